/*
 * Converts one filter rule to and from a JSON object with four keys. Reading first collects every
 * field as an optional, then builds the rule only if all are present, so no half-read rule gets
 * out.
 */
#include "model/TableFilterRule.h"

#include "model/StoredJson.h"

QJsonObject TableFilterRule::toJson() const
{
    return {{QStringLiteral("id"), StoredJson::fromUuid(id)},
            {QStringLiteral("column"), column},
            {QStringLiteral("operator"), rawValue(operator_)},
            {QStringLiteral("value"), value}};
}

std::optional<TableFilterRule> TableFilterRule::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const auto id = StoredJson::toUuid(object.value(QStringLiteral("id")));
    const auto column = StoredJson::toString(object.value(QStringLiteral("column")));
    const auto operatorText = StoredJson::toString(object.value(QStringLiteral("operator")));
    const auto op = operatorText ? fromRawValue<TableFilterOperator>(*operatorText) : std::nullopt;
    // An empty string is a valid operand; a missing or non-string value rejects the rule, even for
    // isNull.
    const auto value = StoredJson::toString(object.value(QStringLiteral("value")));
    if (!json.isObject() || !id || !column || !op || !value)
        return std::nullopt;
    return TableFilterRule{*id, *column, *op, *value};
}
