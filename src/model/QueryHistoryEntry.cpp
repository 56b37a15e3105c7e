/*
 * Converts a history entry to a JSON object and back; both directions must use the same keys.
 * Reading is all or nothing: one missing or malformed required field rejects the entry.
 */
#include "model/QueryHistoryEntry.h"

#include "model/StoredJson.h"

QJsonObject QueryHistoryEntry::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), StoredJson::fromUuid(id)},
                       {QStringLiteral("sql"), sql},
                       {QStringLiteral("ranAt"), StoredJson::fromDate(ranAt)}};
    if (database)
        object.insert(QStringLiteral("database"), *database);
    return object;
}

std::optional<QueryHistoryEntry> QueryHistoryEntry::fromJson(const QJsonValue &value)
{
    // A value that is not an object gives an empty one here, so the lookups are harmless and the
    // check below rejects it.
    const QJsonObject object = value.toObject();
    const auto id = StoredJson::toUuid(object.value(QStringLiteral("id")));
    const auto sql = StoredJson::toString(object.value(QStringLiteral("sql")));
    const auto ranAt = StoredJson::toDate(object.value(QStringLiteral("ranAt")));
    const QJsonValue database = object.value(QStringLiteral("database"));
    // Missing and null both mean no database, while another non-string, such as a number, rejects
    // the entry.
    const bool noDatabase = database.isUndefined() || database.isNull();
    if (!value.isObject() || !id || !sql || !ranAt || (!noDatabase && !database.isString()))
        return std::nullopt;
    QueryHistoryEntry entry{*id, *sql, std::nullopt, *ranAt};
    if (!noDatabase)
        entry.database = database.toString();
    return entry;
}
