#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>

// One index of a table as the server reports it.
struct IndexInfo {
    QString id;  // the index name
    QString name;  // "PRIMARY" for the primary key
    QStringList columns;  // in index order
    bool isUnique = false;
    QString type;  // the index method, "BTREE" say
    bool isPrimary = false;

    friend bool operator==(const IndexInfo &, const IndexInfo &) = default;

    // The order in which indexes are tried to identify a row: the primary
    // key, then fewer columns, then the name without regard to case.
    static bool identityOrder(const IndexInfo &a, const IndexInfo &b);
};

inline size_t qHash(const IndexInfo &index, size_t seed = 0)
{
    return qHashMulti(seed, index.id, index.name, index.columns, index.isUnique, index.type,
                      index.isPrimary);
}
