#pragma once

#include "model/TableFilterOperator.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// One condition of a table filter: column, comparison and the operand as the
// user typed it (unused by isNull and isNotNull).
struct TableFilterRule {
    QUuid id = QUuid::createUuid();
    QString column;
    TableFilterOperator operator_ = TableFilterOperator::contains;
    QString value;

    friend bool operator==(const TableFilterRule &, const TableFilterRule &) = default;

    // Keys "id", "column", "operator" (the raw value) and "value".
    QJsonObject toJson() const;
    // Strict: all four keys present with the right type and form.
    static std::optional<TableFilterRule> fromJson(const QJsonValue &value);
};

inline size_t qHash(const TableFilterRule &rule, size_t seed = 0)
{
    return qHashMulti(seed, rule.id, rule.column, rawValue(rule.operator_), rule.value);
}
