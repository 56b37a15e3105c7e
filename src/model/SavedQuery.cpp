/*
 * Converts a saved query to and from JSON and defines the order in which queries are listed.
 * Reading collects each field as an optional and rejects the record in a single test if one is
 * missing, so a SavedQuery is built only from complete data.
 */
#include "model/SavedQuery.h"

#include "model/ListOrders.h"
#include "model/StoredJson.h"
#include "model/TextComparison.h"

QJsonObject SavedQuery::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), StoredJson::fromUuid(id)},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("sql"), sql},
                       {QStringLiteral("group"), group},
                       {QStringLiteral("createdAt"), StoredJson::fromDate(createdAt)},
                       {QStringLiteral("updatedAt"), StoredJson::fromDate(updatedAt)}};
    if (database)
        object.insert(QStringLiteral("database"), *database);
    return object;
}

std::optional<SavedQuery> SavedQuery::fromJson(const QJsonValue &value)
{
    // A value that is not an object gives an empty one here, so the lookups are harmless and the
    // test below rejects it.
    const QJsonObject object = value.toObject();
    const auto id = StoredJson::toUuid(object.value(QStringLiteral("id")));
    const auto name = StoredJson::toString(object.value(QStringLiteral("name")));
    const auto sql = StoredJson::toString(object.value(QStringLiteral("sql")));
    const auto group = StoredJson::toString(object.value(QStringLiteral("group")));
    const auto createdAt = StoredJson::toDate(object.value(QStringLiteral("createdAt")));
    const auto updatedAt = StoredJson::toDate(object.value(QStringLiteral("updatedAt")));
    const QJsonValue database = object.value(QStringLiteral("database"));
    const bool noDatabase = database.isUndefined() || database.isNull();
    if (!value.isObject() || !id || !name || !sql || !group || !createdAt || !updatedAt
        || (!noDatabase && !database.isString()))
        return std::nullopt;
    // The values are matched to the fields by position. name, sql and group are all QString, so
    // reordering them in the struct would still compile but mix them up.
    SavedQuery query{*id, *name, *sql, *group, std::nullopt, *createdAt, *updatedAt};
    if (!noDatabase)
        query.database = database.toString();
    return query;
}

bool SavedQuery::listOrder(const SavedQuery &a, const SavedQuery &b)
{
    const auto groupKey = [](const SavedQuery &query) {
        return query.group.isEmpty() ? QStringLiteral("zzzz") : query.group.toLower();
    };
    const QString groupA = groupKey(a);
    const QString groupB = groupKey(b);
    // "Work" and "work" share a lowercase key, so their queries form one block sorted by name.
    if (plainTextCompare(groupA, groupB) != 0)
        return plainTextOrder(groupA, groupB);
    if (const int names = localizedCaseInsensitiveCompare(a.name, b.name); names != 0)
        return names < 0;
    // Equal times give false both ways, as a sort comparison requires.
    return a.updatedAt > b.updatedAt;
}
