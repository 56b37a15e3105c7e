#pragma once

#include "model/RawValue.h"

#include <QList>
#include <QString>

// The comparison of one table filter rule.
enum class TableFilterOperator {
    contains,
    equals,
    notEquals,
    startsWith,
    endsWith,
    greaterThan,
    greaterThanOrEqual,
    lessThan,
    lessThanOrEqual,
    isNull,
    isNotNull,
};

template <>
struct RawValueTable<TableFilterOperator> {
    using O = TableFilterOperator;
    static constexpr std::pair<O, const char *> values[] = {
        {O::contains, "contains"},
        {O::equals, "equals"},
        {O::notEquals, "notEquals"},
        {O::startsWith, "startsWith"},
        {O::endsWith, "endsWith"},
        {O::greaterThan, "greaterThan"},
        {O::greaterThanOrEqual, "greaterThanOrEqual"},
        {O::lessThan, "lessThan"},
        {O::lessThanOrEqual, "lessThanOrEqual"},
        {O::isNull, "isNull"},
        {O::isNotNull, "isNotNull"},
    };
};

// The operator's name in the filter builder ("Does Not Equal").
QString title(TableFilterOperator op);
// False for isNull and isNotNull, which ignore the rule's value.
bool takesValue(TableFilterOperator op);

// The operators the filter builder offers for a column of the given type
// text (as the server reports it, parameters included), in menu order.
QList<TableFilterOperator> availableTableFilterOperators(const QString &columnType);

// Plain substring tests on the lower-cased type text, so a word inside the
// parameters counts too.
bool isNumericColumnType(const QString &columnType);
bool isDateColumnType(const QString &columnType);
