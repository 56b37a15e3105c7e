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

// The conditions, or empty when there is none: the quick filter text
// searched (LIKE, as text) in each of columns, then each rule, all joined by
// joinMode.
QString tableWhereConditions(const QString &filterText, const QList<TableFilterRule> &rules,
                             TableFilterJoinMode joinMode, const QStringList &columns,
                             const SQLQuoting &quoting);
// " WHERE " and the conditions, or empty when there is none.
QString tableWhereClause(const QString &filterText, const QList<TableFilterRule> &rules,
                         TableFilterJoinMode joinMode, const QStringList &columns,
                         const SQLQuoting &quoting);

// The condition of one rule on column (already trimmed), with the value as
// typed (blanks at its ends may be what the column holds); none when a value
// is needed and it is empty.
std::optional<QString> filterRuleSQL(const TableFilterRule &rule, const QString &column,
                                     const SQLQuoting &quoting);

// A column's item of a select list that reads its exact value, under its
// own name: a FLOAT as CAST(… AS DOUBLE), which the text protocol writes
// with every digit, where the FLOAT itself comes with six.
QString exactValueItem(const ColumnInfo &column);
// The columns by name (each as exactValueItem), binary-like ones as
// "<TYPE n bytes>" (NULL as NULL) under their own name; "*" without columns.
QString tableSelectList(const QList<ColumnInfo> &columns, const SQLQuoting &quoting);

// What one page of a table is asked for with.
struct TablePageQuery {
    QString database;
    QString table;
    // The table's known columns; none selects "*".
    QList<ColumnInfo> columns;
    QString filterText;
    QList<TableFilterRule> rules;
    TableFilterJoinMode joinMode = TableFilterJoinMode::and_;
    // Where the quick filter text is searched.
    QStringList filterColumns;
    // None or empty: the server's order.
    std::optional<QString> sortColumn;
    bool sortAscending = true;
    qint64 page = 0;  // from 0
    qint64 pageSize = 1;
};

// The SELECT of one page: select list, FROM, WHERE, ORDER BY, then one row
// beyond the page, so the caller learns whether more rows follow without a
// COUNT: " LIMIT pageSize + 1 OFFSET page × pageSize". A sorted page is
// ordered totally, as for a table without a key (see TablePageOrder.h).
QString tablePageSelect(const TablePageQuery &query, const SQLQuoting &quoting);
