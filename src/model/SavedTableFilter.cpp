/*
 * Converts a saved table filter to and from JSON, hashes it and orders it for lists. Writing and
 * reading use the same keys and the same StoredJson forms, so a key changed in toJson must change
 * in fromJson too, or filters already stored stop reading. Reading is all or nothing: one bad
 * field or rule rejects the whole filter.
 */
#include "model/SavedTableFilter.h"

#include "model/ListOrders.h"
#include "model/StoredJson.h"

#include <QJsonArray>

namespace {

std::optional<QList<TableFilterRule>> readRules(const QJsonValue &value)
{
    // An empty array gives an empty list, which is a valid result; a missing key is not an array
    // and gives none.
    if (!value.isArray())
        return std::nullopt;
    QList<TableFilterRule> rules;
    for (const QJsonValue &element : value.toArray()) {
        std::optional<TableFilterRule> rule = TableFilterRule::fromJson(element);
        if (!rule)
            return std::nullopt;
        rules.append(*rule);
    }
    return rules;
}

}

QJsonObject SavedTableFilter::toJson() const
{
    QJsonArray ruleArray;
    for (const TableFilterRule &rule : rules)
        ruleArray.append(rule.toJson());
    return {{QStringLiteral("id"), StoredJson::fromUuid(id)},
            {QStringLiteral("name"), name},
            {QStringLiteral("database"), database},
            {QStringLiteral("table"), table},
            {QStringLiteral("joinMode"), rawValue(joinMode)},
            {QStringLiteral("rules"), ruleArray},
            {QStringLiteral("createdAt"), StoredJson::fromDate(createdAt)},
            {QStringLiteral("updatedAt"), StoredJson::fromDate(updatedAt)}};
}

std::optional<SavedTableFilter> SavedTableFilter::fromJson(const QJsonValue &value)
{
    // For a value that is not an object this is an empty one, so the lookups below find nothing
    // and the isObject test can wait.
    const QJsonObject object = value.toObject();
    const auto id = StoredJson::toUuid(object.value(QStringLiteral("id")));
    const auto name = StoredJson::toString(object.value(QStringLiteral("name")));
    const auto database = StoredJson::toString(object.value(QStringLiteral("database")));
    const auto table = StoredJson::toString(object.value(QStringLiteral("table")));
    const auto joinText = StoredJson::toString(object.value(QStringLiteral("joinMode")));
    // The raw value is looked up only when the text was read, since dereferencing an empty
    // optional is undefined.
    const auto joinMode = joinText ? fromRawValue<TableFilterJoinMode>(*joinText) : std::nullopt;
    const auto rules = readRules(object.value(QStringLiteral("rules")));
    const auto createdAt = StoredJson::toDate(object.value(QStringLiteral("createdAt")));
    const auto updatedAt = StoredJson::toDate(object.value(QStringLiteral("updatedAt")));
    if (!value.isObject() || !id || !name || !database || !table || !joinMode || !rules || !createdAt
        || !updatedAt)
        return std::nullopt;
    // Aggregate initialization: the values must follow the order of the struct's fields.
    return SavedTableFilter{*id, *name, *database, *table, *joinMode, *rules, *createdAt, *updatedAt};
}

size_t qHash(const SavedTableFilter &filter, size_t seed)
{
    // The rule count goes in here and each rule is then folded into the running seed, so the order
    // of the rules counts, as it does for operator==.
    seed = qHashMulti(seed, filter.id, filter.name, filter.database, filter.table, rawValue(filter.joinMode),
                      filter.rules.size());
    for (const TableFilterRule &rule : filter.rules)
        seed = qHash(rule, seed);
    return qHashMulti(seed, filter.createdAt, filter.updatedAt);
}

bool SavedTableFilter::listOrder(const SavedTableFilter &a, const SavedTableFilter &b)
{
    if (a.updatedAt != b.updatedAt)
        return a.updatedAt > b.updatedAt;
    return caseInsensitiveNameOrder(a.name, b.name);
}
