/*
 * Computes the paging numbers and the footer and key texts from plain arguments, keeping no state.
 * The column count passes through visibleColumnIndexes, whose length is meant for rowsPerPage, and
 * that result in turn divides the rows in pageCount. The texts use the same column limit, so the
 * column chip agrees with the columns shown.
 */
#include "views/query/QueryResultLayout.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

QList<qsizetype> QueryResultLayout::visibleColumnIndexes(qsizetype columnCount, bool showAll)
{
    const qsizetype shown = !showAll && columnCount > compactWideResultColumnLimit ? compactWideResultColumnLimit
                                                                                     : columnCount;
    QList<qsizetype> indexes;
    indexes.reserve(shown);
    for (qsizetype i = 0; i < shown; ++i)
        indexes.append(i);
    return indexes;
}

// The cell budget keeps wide pages short. 48 columns allow 20000 / 48 = 416 rows, so a preference
// of 500 gives 416 and one of 100 gives 100. With 1000 columns the budget of 20 is raised to 25.
qint64 QueryResultLayout::rowsPerPage(qsizetype visibleColumns, qint64 pageSizePreference)
{
    const qint64 columns = std::max<qint64>(visibleColumns, 1);
    const qint64 byCells = std::max(maximumVisibleResultCells / columns, minimumRowsPerPage);
    const qint64 byPreference = std::max(pageSizePreference, minimumRowsPerPage);
    return std::min(byCells, byPreference);
}

qint64 QueryResultLayout::pageCount(qint64 rows, qint64 rowsPerPage)
{
    // Rounds up: 101 rows at 50 per page give 150 / 50 = 3 pages. rowsPerPage must not be zero,
    // which the minimum in rowsPerPage() ensures.
    return std::max<qint64>(1, (rows + rowsPerPage - 1) / rowsPerPage);
}

QString QueryResultLayout::executionTimeText(double seconds)
{
    const double milliseconds = seconds * 1000;
    // std::lround has no defined result for infinity or NaN, so those read as 0 ms. 0.0125 seconds
    // give 13 ms.
    return QString::number(std::isfinite(milliseconds) ? std::lround(milliseconds) : 0) + QStringLiteral(" ms");
}

bool QueryResultLayout::autoLimitReached(const QueryResult &result)
{
    // A result of exactly the limit counts as reached, since the row count alone cannot tell
    // whether more rows exist.
    return result.autoAppliedLimit && result.rows.rowCount() >= *result.autoAppliedLimit;
}

std::optional<QString> QueryResultLayout::autoLimitText(const QueryResult &result)
{
    if (!result.autoAppliedLimit)
        return std::nullopt;
    const QString limit = QString::number(*result.autoAppliedLimit);
    if (autoLimitReached(result))
        return QStringLiteral("Showing first ") + limit + QStringLiteral(" rows");
    return QStringLiteral("Auto LIMIT ") + limit + QStringLiteral(" applied");
}

std::optional<QString> QueryResultLayout::columnModeText(qsizetype columnCount, bool showAll)
{
    if (columnCount <= compactWideResultColumnLimit)
        return std::nullopt;
    const QString total = QString::number(columnCount);
    if (showAll)
        return QStringLiteral("All ") + total + QStringLiteral(" cols · Compact");
    return QString::number(compactWideResultColumnLimit) + QStringLiteral(" / ") + total
        + QStringLiteral(" cols · Show All");
}

QString QueryResultLayout::rowRangeText(qint64 displayedRows, qint64 pageStart, qint64 pageRows)
{
    if (displayedRows == 0)
        return QStringLiteral("Rows 0 - 0 of 0");
    // pageStart counts from zero. With 101 rows, start 100 and 50 rows a page this reads "Rows 101
    // - 101 of 101", as the end is capped at the total.
    return QStringLiteral("Rows ") + QString::number(pageStart + 1) + QStringLiteral(" - ")
        + QString::number(std::min(displayedRows, pageStart + pageRows)) + QStringLiteral(" of ")
        + QString::number(displayedRows);
}

QString QueryResultLayout::columnsSignature(const std::optional<QueryResult> &result)
{
    return result ? result->columns.join(u'|') : QStringLiteral("none");
}

QString QueryResultLayout::refreshKey(const std::optional<QueryResult> &result)
{
    return result ? result->refreshID.toString(QUuid::WithoutBraces) : QStringLiteral("none");
}

QString QueryResultLayout::scrollResetID(const QueryResult &result, qint64 page)
{
    // The shortest round-trip form in the C locale keeps different times apart and does not vary
    // with the user's number format.
    const QString time = QLocale::c().toString(result.executionTime, 'g', QLocale::FloatingPointShortest);
    return result.columns.join(u'|') + u':' + QString::number(result.rows.rowCount()) + u':' + time + u':'
        + QString::number(page);
}
