#pragma once

#include "model/ColumnInfo.h"
#include "model/TableFilterJoinMode.h"
#include "model/TableFilterRule.h"
#include "service/SQLQuoting.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The pieces of a table page's SELECT. Values are always written as string
// literals, numbers included, with the quoting of the connection the
// statement goes to.

// " WHERE " and the conditions, or empty when there is none: the quick
// filter text searched (LIKE, as text) in each of columns, then each rule,
// all joined by joinMode.
QString tableWhereClause(const QString &filterText, const QList<TableFilterRule> &rules,
                         TableFilterJoinMode joinMode, const QStringList &columns,
                         const SQLQuoting &quoting);

// The condition of one rule on column (already trimmed); none when a value
// is needed and the trimmed value is empty.
std::optional<QString> filterRuleSQL(const TableFilterRule &rule, const QString &column,
                                     const SQLQuoting &quoting);

// The columns by name, binary-like ones as "<TYPE n bytes>" (NULL as
// "NULL") under their own name; "*" without columns.
QString tableSelectList(const QList<ColumnInfo> &columns, const SQLQuoting &quoting);
