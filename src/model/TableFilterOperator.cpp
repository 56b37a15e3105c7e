/*
 * Gives each filter operator its title and picks the operators that suit a column's type text.
 * Numeric and date types get ordering comparisons, booleans get equality only, and everything else
 * gets text matching; the null tests are in every set. The numeric and date tests are substring
 * searches, so the order of the checks in availableTableFilterOperators decides which set a type
 * gets.
 */
#include "model/TableFilterOperator.h"

#include <QStringList>

namespace {

bool containsAnyOf(const QString &columnType, const QStringList &words)
{
    // Only the type text is lower-cased; the words must already be lower case to match.
    const QString lower = columnType.toLower();
    for (const QString &word : words) {
        if (lower.contains(word))
            return true;
    }
    return false;
}

}

QString title(TableFilterOperator op)
{
    switch (op) {
    case TableFilterOperator::contains: return QStringLiteral("Contains");
    case TableFilterOperator::equals: return QStringLiteral("Equals");
    case TableFilterOperator::notEquals: return QStringLiteral("Does Not Equal");
    case TableFilterOperator::startsWith: return QStringLiteral("Starts With");
    case TableFilterOperator::endsWith: return QStringLiteral("Ends With");
    case TableFilterOperator::greaterThan: return QStringLiteral("Greater Than");
    case TableFilterOperator::greaterThanOrEqual: return QStringLiteral("Greater Than or Equal");
    case TableFilterOperator::lessThan: return QStringLiteral("Less Than");
    case TableFilterOperator::lessThanOrEqual: return QStringLiteral("Less Than or Equal");
    case TableFilterOperator::isNull: return QStringLiteral("Is Null");
    case TableFilterOperator::isNotNull: return QStringLiteral("Is Not Null");
    }
    // Reached only for a value outside the enum; with no default case above, the compiler can warn
    // when a new operator has no title.
    return {};
}

bool takesValue(TableFilterOperator op)
{
    return op != TableFilterOperator::isNull && op != TableFilterOperator::isNotNull;
}

QList<TableFilterOperator> availableTableFilterOperators(const QString &columnType)
{
    using O = TableFilterOperator;
    if (isNumericColumnType(columnType) || isDateColumnType(columnType)) {
        return {O::equals, O::notEquals, O::greaterThan, O::greaterThanOrEqual,
                O::lessThan, O::lessThanOrEqual, O::isNull, O::isNotNull};
    }
    const QString lower = columnType.toLower();
    // Matches the whole text, unlike the substring tests above; a "tinyint(1)" column never gets
    // here, since it holds "int" and counts as numeric.
    if (lower == QLatin1StringView("boolean") || lower == QLatin1StringView("bool"))
        return {O::equals, O::notEquals, O::isNull, O::isNotNull};
    return {O::contains, O::equals, O::notEquals, O::startsWith, O::endsWith, O::isNull, O::isNotNull};
}

bool isNumericColumnType(const QString &columnType)
{
    // "int" already covers the longer integer names; the list stays whole so
    // it reads as the set of numeric types it stands for.
    static const QStringList words = {
        QStringLiteral("int"),     QStringLiteral("integer"), QStringLiteral("tinyint"),
        QStringLiteral("smallint"), QStringLiteral("mediumint"), QStringLiteral("bigint"),
        QStringLiteral("decimal"), QStringLiteral("numeric"), QStringLiteral("float"),
        QStringLiteral("double"),  QStringLiteral("real"),    QStringLiteral("bit"),
        QStringLiteral("year"),
    };
    return containsAnyOf(columnType, words);
}

bool isDateColumnType(const QString &columnType)
{
    // "date" and "time" alone already cover the two longer words.
    static const QStringList words = {QStringLiteral("date"), QStringLiteral("datetime"),
                                      QStringLiteral("timestamp"), QStringLiteral("time")};
    return containsAnyOf(columnType, words);
}
