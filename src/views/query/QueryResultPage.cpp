/*
 * Translates grid positions into cells of the result through rowNumbers and visibleColumns. The
 * lookups check their positions first and answer none, so a stale position from the grid does no
 * harm. Cell reads go through columnIndex and rawCell, with displayCell falling back on them.
 */
#include "views/query/QueryResultPage.h"

std::optional<QStringList> QueryResultPage::rawRow(qint64 position) const
{
    if (position < 0 || position >= rowCount())
        return std::nullopt;
    return result.rows.row(rowNumbers[size_t(position)]);
}

std::optional<QList<bool>> QueryResultPage::rawNulls(qint64 position) const
{
    if (position < 0 || position >= rowCount())
        return std::nullopt;
    return result.rows.nullFlags(rowNumbers[size_t(position)]);
}

std::optional<qsizetype> QueryResultPage::columnIndex(qint64 visiblePosition) const
{
    if (visiblePosition < 0 || visiblePosition >= visibleColumns.size())
        return std::nullopt;
    const qsizetype index = visibleColumns[visiblePosition];
    // visibleColumns is filled apart from the result, so its entries are checked against the
    // result's columns too.
    if (index < 0 || index >= result.columns.size())
        return std::nullopt;
    return index;
}

std::optional<QString> QueryResultPage::rawCell(qint64 row, qint64 visiblePosition) const
{
    const std::optional<qsizetype> column = columnIndex(visiblePosition);
    if (row < 0 || row >= rowCount() || !column)
        return std::nullopt;
    const qint32 number = rowNumbers[size_t(row)];
    // A row may hold fewer cells than the result has columns.
    if (*column >= result.rows.cellCount(number))
        return std::nullopt;
    return result.rows.cell(number, *column);
}

std::optional<QString> QueryResultPage::displayCell(qint64 row, qint64 visiblePosition) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    if (row < displayRows.rowCount() && visiblePosition >= 0 && visiblePosition < displayRows.cellCount(row))
        return displayRows.cell(row, visiblePosition);
    return rawCell(row, visiblePosition);
}

// Positions off the page are skipped, so the outcome can be shorter than the list; a position
// given twice is added twice.
ResultRows QueryResultPage::rawRows(const QList<qint64> &positions) const
{
    ResultRows rows;
    for (const qint64 position : positions) {
        if (position < 0 || position >= rowCount())
            continue;
        rows.appendRow(result.rows, rowNumbers[size_t(position)]);
    }
    return rows;
}

bool QueryResultPage::showsSameRowsAs(const QueryResultPage &other) const
{
    // The refresh ID stands for the result's content, so no cells are compared. displayRows is
    // left out.
    return result.refreshID == other.result.refreshID && rowNumbers == other.rowNumbers
        && visibleColumns == other.visibleColumns;
}
