/*
 * Builds the SELECT that reads one batch of a table export or, without key paging, every row in
 * one statement. tableExportBatchSelect takes the select list from selectList, the filter from
 * tableWhereConditions and, with key paging, the starting point from afterKeyCondition. That
 * condition and the ORDER BY must name the key columns in one order and one direction, or batches
 * would skip or repeat rows. Nothing is kept between calls: the caller passes the last key values
 * in again.
 */
#include "service/TableExportSQL.h"

#include "service/TablePageOrder.h"

namespace {

QString selectList(const QList<ColumnInfo> &columns, bool binaryAsHex, const SQLQuoting &quoting)
{
    if (!binaryAsHex || columns.isEmpty())
        return tableSelectList(columns, quoting);
    QStringList items;
    items.reserve(columns.size());
    for (const ColumnInfo &column : columns) {
        const QString name = quoteIdentifier(column.field);
        // The alias keeps the column's own name in the result. HEX of a NULL is NULL, so it stays
        // apart from an empty value.
        items.append(column.isBinaryLike() ? QStringLiteral("HEX(") + name + QStringLiteral(") AS ") + name
                                           : exactValueItem(column));
    }
    return items.join(QStringLiteral(", "));
}

// A bare number goes into the statement without quoting or escaping, so bareNumber may be set only
// for text that is a number.
QString keyValueSQL(const TableExportBatchQuery::KeyValue &value, const SQLQuoting &quoting)
{
    return value.bareNumber ? value.text : quoting.literal(value.text);
}

// k1 > v1 OR (k1 = v1 AND k2 > v2) OR ...: the rows after the key values in
// the key's order.
QString afterKeyCondition(const QStringList &keys, const QList<TableExportBatchQuery::KeyValue> &values,
                          bool descending, const SQLQuoting &quoting)
{
    const QString beyond = descending ? QStringLiteral(" < ") : QStringLiteral(" > ");
    QStringList alternatives;
    // Keys a, b with the values 5, 7 (bare) give `a` > 5 OR (`a` = 5 AND `b` > 7). Without values,
    // as for the first batch, the result is empty and adds no condition.
    for (qsizetype i = 0; i < keys.size() && i < values.size(); ++i) {
        QStringList terms;
        for (qsizetype j = 0; j < i; ++j)
            terms.append(quoteIdentifier(keys[j]) + QStringLiteral(" = ") + keyValueSQL(values[j], quoting));
        terms.append(quoteIdentifier(keys[i]) + beyond + keyValueSQL(values[i], quoting));
        alternatives.append(terms.size() == 1 ? terms.first()
                                              : u'(' + terms.join(QStringLiteral(" AND ")) + u')');
    }
    return alternatives.join(QStringLiteral(" OR "));
}

}

QString tableExportBatchSelect(const TableExportBatchQuery &query, const SQLQuoting &quoting)
{
    const TablePageQuery &page = query.page;
    const bool sorted = page.sortColumn && !page.sortColumn->isEmpty();
    // Key paging runs along the sort when the sort column is the key.
    const bool descending = query.keyPaging && sorted && !page.sortAscending;

    QString sql = QStringLiteral("SELECT ") + selectList(page.columns, query.binaryAsHex, quoting)
        + QStringLiteral(" FROM ") + qualifiedTableName(page.database, page.table);
    const QString filter = tableWhereConditions(page.filterText, page.rules, page.joinMode, page.filterColumns, quoting);
    const QString after = query.keyPaging ? afterKeyCondition(query.keyColumns, query.after, descending, quoting)
                                          : QString();
    // Both parts can hold an OR at their top level, so each needs its parentheses before the AND.
    // In the other branch at most one is not empty, and joining the two gives just that one.
    if (!filter.isEmpty() && !after.isEmpty())
        sql += QStringLiteral(" WHERE (") + filter + QStringLiteral(") AND (") + after + u')';
    else if (!filter.isEmpty() || !after.isEmpty())
        sql += QStringLiteral(" WHERE ") + filter + after;

    QStringList order;
    if (sorted)
        order.append(quoteIdentifier(*page.sortColumn) + (page.sortAscending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    // A key column that is also the sort column is already in the list. Sorted by a descending
    // with key (a, b), key paging gives `a` DESC, `b` DESC, which matches the " < " of the
    // condition; without key paging the remaining keys run ascending.
    for (const QString &key : query.keyColumns) {
        if (!sorted || !sameColumnName(key, *page.sortColumn))
            order.append(quoteIdentifier(key) + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    }
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    // The row beyond the batch tells that more follow. page.page is not read here, since the key
    // condition sets the position.
    if (query.keyPaging)
        sql += QStringLiteral(" LIMIT ") + QString::number(page.pageSize + 1);
    return sql;
}
