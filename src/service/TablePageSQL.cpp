/*
 * Turns the description of a table page into its SELECT, and supplies the filter and select list
 * pieces that the export uses too. User text passes through likePattern where it is a LIKE
 * pattern, then through the connection's quoting; names pass through quoteIdentifier.
 * tablePageSelect joins select list, WHERE, ORDER BY and LIMIT, and tieBreakers completes the
 * order so that pages do not overlap. The functions share no state, and an empty result from a
 * condition builder means there is nothing to filter.
 */
#include "service/TablePageSQL.h"

#include "service/TablePageOrder.h"

namespace {

// A backslash is LIKE's escape character in every SQL mode, so the user's
// backslashes are doubled to match themselves; "%" and "_" stay wildcards.
QString likePattern(const QString &prefix, const QString &text, const QString &suffix)
{
    // The text is copied because replace() changes it in place. With "%" at both ends a\b becomes
    // %a\\b%; the escaping of the string literal comes on top of that, in textMatch.
    return prefix + QString(text).replace(u'\\', QStringLiteral("\\\\")) + suffix;
}

// The cast lets numbers and dates be searched as the text they show. The pattern must come from
// likePattern, as only the literal's quoting is added here.
QString textMatch(const QString &column, const QString &pattern, const SQLQuoting &quoting)
{
    return QStringLiteral("CAST(") + quoteIdentifier(column) + QStringLiteral(" AS CHAR) LIKE ")
        + quoting.literal(pattern);
}

// op goes into the statement as it stands, so it must be a fixed operator and not user text.
QString comparison(const QString &column, const char *op, const QString &value,
                   const SQLQuoting &quoting)
{
    return quoteIdentifier(column) + QLatin1Char(' ') + QLatin1String(op) + QLatin1Char(' ')
        + quoting.literal(value);
}

bool comparesByCollation(const ColumnInfo &column)
{
    static const QStringList types{QStringLiteral("char"),     QStringLiteral("varchar"),
                                   QStringLiteral("tinytext"), QStringLiteral("text"),
                                   QStringLiteral("mediumtext"), QStringLiteral("longtext")};
    return types.contains(column.typeBaseName());
}

// A column as ORDER BY reads it. A binary column's name would name its
// placeholder in the select list, so the table's column is named in full.
QString orderTerm(const TablePageQuery &query, const QString &name)
{
    // A name that is not among the known columns gives null here and is then used as a plain
    // quoted name.
    const ColumnInfo *column = columnNamed(query.columns, name);
    if (column && column->isBinaryLike())
        return qualifiedTableName(query.database, query.table) + u'.' + quoteIdentifier(name);
    return quoteIdentifier(name);
}

// What follows the sort column: the key, else every column and then the
// bytes of each character column, since a collation holds distinct texts
// ('a' and 'A', 'a' and 'a ') equal.
QStringList tieBreakers(const TablePageQuery &query, const QStringList &keyColumns)
{
    // Reads *query.sortColumn without a check, so it may be called only when a sort column is set.
    QStringList terms;
    for (const QString &key : keyColumns) {
        if (!sameColumnName(key, *query.sortColumn))
            terms.append(orderTerm(query, key));
    }
    // Tests the key and not the terms: when the sort column is the whole key, terms is empty, yet
    // the order is already total and needs no further columns.
    if (!keyColumns.isEmpty())
        return terms;
    for (const ColumnInfo &column : query.columns) {
        if (!sameColumnName(column.field, *query.sortColumn))
            terms.append(orderTerm(query, column.field));
    }
    // This pass includes the sort column, whose own values may be equal only by collation. For
    // columns id and name, sorted by name without a key, the whole order is `name`, `id`,
    // CAST(`name` AS BINARY).
    for (const ColumnInfo &column : query.columns) {
        if (comparesByCollation(column))
            terms.append(QStringLiteral("CAST(") + quoteIdentifier(column.field) + QStringLiteral(" AS BINARY)"));
    }
    return terms;
}

// Keeps the first of each name in the given order. The comparison is exact, so names that differ
// only in case both stay.
QStringList distinctNonEmpty(const QStringList &names)
{
    QStringList result;
    for (const QString &name : names) {
        if (!name.isEmpty() && !result.contains(name))
            result.append(name);
    }
    return result;
}

}

std::optional<QString> filterRuleSQL(const TableFilterRule &rule, const QString &column,
                                     const SQLQuoting &quoting)
{
    using Op = TableFilterOperator;
    // The two null tests need no value, so they come before the check that drops a rule with an
    // empty one.
    if (rule.operator_ == Op::isNull)
        return quoteIdentifier(column) + QStringLiteral(" IS NULL");
    if (rule.operator_ == Op::isNotNull)
        return quoteIdentifier(column) + QStringLiteral(" IS NOT NULL");
    // The value as typed: blanks at its ends may be what the column holds.
    const QString &value = rule.value;
    if (value.isEmpty())
        return std::nullopt;
    switch (rule.operator_) {
    case Op::contains:
        return textMatch(column, likePattern(QStringLiteral("%"), value, QStringLiteral("%")), quoting);
    case Op::startsWith:
        return textMatch(column, likePattern(QString(), value, QStringLiteral("%")), quoting);
    case Op::endsWith:
        return textMatch(column, likePattern(QStringLiteral("%"), value, QString()), quoting);
    case Op::equals:
        return comparison(column, "=", value, quoting);
    case Op::notEquals:
        return comparison(column, "<>", value, quoting);
    case Op::greaterThan:
        return comparison(column, ">", value, quoting);
    case Op::greaterThanOrEqual:
        return comparison(column, ">=", value, quoting);
    case Op::lessThan:
        return comparison(column, "<", value, quoting);
    case Op::lessThanOrEqual:
        return comparison(column, "<=", value, quoting);
    // Both returned before the switch, so these labels are not reached.
    case Op::isNull:
    case Op::isNotNull:
        break;
    }
    return std::nullopt;
}

QString tableWhereConditions(const QString &filterText, const QList<TableFilterRule> &rules,
                             TableFilterJoinMode joinMode, const QStringList &columns,
                             const SQLQuoting &quoting)
{
    QStringList conditions;
    const QString text = filterText.trimmed();
    const QStringList searched = distinctNonEmpty(columns);
    if (!text.isEmpty() && !searched.isEmpty()) {
        QStringList matches;
        for (const QString &column : searched)
            matches.append(textMatch(column, likePattern(QStringLiteral("%"), text, QStringLiteral("%")), quoting));
        // The parentheses hold the alternatives together when rules follow. Text x in columns a
        // and b with the rule c = 1 gives (a LIKE '%x%' OR b LIKE '%x%') AND c = '1', with the
        // casts and name quotes left out here; without them the AND would bind to b alone.
        conditions.append(u'(' + matches.join(QStringLiteral(" OR ")) + u')');
    }
    for (const TableFilterRule &rule : rules) {
        const QString column = rule.column.trimmed();
        if (column.isEmpty())
            continue;
        // A rule without its column or its value is left out instead of failing the statement, so
        // a half-filled rule does not narrow the rows.
        if (const std::optional<QString> condition = filterRuleSQL(rule, column, quoting))
            conditions.append(*condition);
    }
    if (conditions.isEmpty())
        return QString();
    const QString join = joinMode == TableFilterJoinMode::and_ ? QStringLiteral(" AND ")
                                                                : QStringLiteral(" OR ");
    // The joined text has no parentheses around it, so a caller that combines it with another
    // condition must add them, as tableExportBatchSelect does.
    return conditions.join(join);
}

QString tableWhereClause(const QString &filterText, const QList<TableFilterRule> &rules,
                         TableFilterJoinMode joinMode, const QStringList &columns,
                         const SQLQuoting &quoting)
{
    const QString conditions = tableWhereConditions(filterText, rules, joinMode, columns, quoting);
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions;
}

bool sameColumnName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString exactValueItem(const ColumnInfo &column)
{
    const QString name = quoteIdentifier(column.field);
    if (!column.isSinglePrecision())
        return name;
    // Without the alias the result column would be named after the CAST expression.
    return QStringLiteral("CAST(") + name + QStringLiteral(" AS DOUBLE) AS ") + name;
}

QString tableSelectList(const QList<ColumnInfo> &columns, const SQLQuoting &quoting)
{
    if (columns.isEmpty())
        return QStringLiteral("*");
    QStringList items;
    items.reserve(columns.size());
    for (const ColumnInfo &column : columns) {
        const QString name = quoteIdentifier(column.field);
        // A BLOB of 12 bytes reads as <BLOB 12 bytes>, so its content is not sent. The type stands
        // inside a string literal and is escaped for it, since a type's text can hold quotes.
        if (!column.isBinaryLike()) {
            items.append(exactValueItem(column));
            continue;
        }
        // NULL stays SQL NULL: CONCAT of a NULL is NULL.
        items.append(QStringLiteral("CONCAT('<") + quoting.escaped(column.type.toUpper())
                     + QStringLiteral(" ', OCTET_LENGTH(") + name + QStringLiteral("), ' bytes>') AS ") + name);
    }
    return items.join(QStringLiteral(", "));
}

QString tablePageSelect(const TablePageQuery &query, const SQLQuoting &quoting)
{
    // With no key known, a sorted page falls back to every column as tie breaker.
    return tablePageSelect(query, QStringList(), quoting);
}

QString tablePageSelect(const TablePageQuery &query, const QStringList &keyColumns, const SQLQuoting &quoting)
{
    QString sql = QStringLiteral("SELECT ") + tableSelectList(query.columns, quoting)
        + QStringLiteral(" FROM ") + qualifiedTableName(query.database, query.table)
        + tableWhereClause(query.filterText, query.rules, query.joinMode, query.filterColumns, quoting);
    if (query.sortColumn && !query.sortColumn->isEmpty()) {
        // The tie breakers run the sort's way, so that an index on the sort
        // column (which holds the key) can serve both directions.
        const QString direction = query.sortAscending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
        QStringList order{quoteIdentifier(*query.sortColumn)};
        order += tieBreakers(query, keyColumns);
        // The direction goes between the terms and once more after the last, so each term carries
        // it. Sorted by name descending with key id, this gives ORDER BY `name` DESC, `id` DESC.
        sql += QStringLiteral(" ORDER BY ") + order.join(direction + QStringLiteral(", ")) + direction;
    }
    // Page 2 of size 100 gives LIMIT 101 OFFSET 200. The offset counts in pageSize, not in the
    // limit, so the extra row is read again as the first of page 3.
    return sql + QStringLiteral(" LIMIT ") + QString::number(query.pageSize + 1) + QStringLiteral(" OFFSET ")
        + QString::number(query.page * query.pageSize);
}
