#pragma once

#include "model/OptionalHash.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// One entry of the user's library of saved SQL texts.
struct SavedQuery {
    QUuid id = QUuid::createUuid();
    QString name;
    QString sql;
    QString group;  // the folder; empty: none
    std::optional<QString> database;
    QDateTime createdAt;
    QDateTime updatedAt;

    friend bool operator==(const SavedQuery &, const SavedQuery &) = default;

    // Keys named as the fields; "database" is left out when there is none.
    QJsonObject toJson() const;
    // Strict: every key present with the right type, except "database",
    // which may be absent or null. Other keys are ignored.
    static std::optional<SavedQuery> fromJson(const QJsonValue &value);

    // The library's order: by folder without regard to case (queries without
    // a folder after the folders), then by name, newest update first.
    static bool listOrder(const SavedQuery &a, const SavedQuery &b);
};

inline size_t qHash(const SavedQuery &query, size_t seed = 0)
{
    return qHashMulti(seed, query.id, query.name, query.sql, query.group, OptionalHash{query.database},
                      query.createdAt, query.updatedAt);
}
