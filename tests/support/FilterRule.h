#pragma once

#include "model/TableFilterRule.h"

// A filter rule for table page tests.
inline TableFilterRule filterRule(const QString &column, TableFilterOperator op, const QString &value = QString())
{
    TableFilterRule rule;
    rule.column = column;
    rule.operator_ = op;
    rule.value = value;
    return rule;
}
