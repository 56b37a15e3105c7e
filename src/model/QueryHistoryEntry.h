#pragma once

#include "model/OptionalHash.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// One statement in the persisted query history.
struct QueryHistoryEntry {
    QUuid id = QUuid::createUuid();
    QString sql;  // as it was run
    std::optional<QString> database;  // none when no database was selected
    QDateTime ranAt;

    friend bool operator==(const QueryHistoryEntry &, const QueryHistoryEntry &) = default;

    // Keys "id", "sql", "database" (left out when none) and "ranAt".
    QJsonObject toJson() const;
    // Strict: "id", "sql" and "ranAt" must be present with the right type;
    // "database" may be absent or null; other keys are ignored.
    static std::optional<QueryHistoryEntry> fromJson(const QJsonValue &value);
};

inline size_t qHash(const QueryHistoryEntry &entry, size_t seed = 0)
{
    return qHashMulti(seed, entry.id, entry.sql, OptionalHash{entry.database}, entry.ranAt);
}
