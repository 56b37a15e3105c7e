#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>

// One foreign key of a table as the server reports it.
struct ForeignKeyInfo {
    QString id;  // the constraint name
    QString name;
    QStringList columns;  // referencing columns, in key order
    QString referencedDatabase;
    QString referencedTable;
    QStringList referencedColumns;  // position i pairs with columns[i]
    QString updateRule;  // "RESTRICT", "CASCADE", ... as the server names it
    QString deleteRule;

    friend bool operator==(const ForeignKeyInfo &, const ForeignKeyInfo &) = default;
};

inline size_t qHash(const ForeignKeyInfo &key, size_t seed = 0)
{
    return qHashMulti(seed, key.id, key.name, key.columns, key.referencedDatabase,
                      key.referencedTable, key.referencedColumns, key.updateRule, key.deleteRule);
}
