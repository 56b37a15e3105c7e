#pragma once

#include "model/QueryResult.h"
#include "model/ResultRows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The page of a query result as the grid showed it when it was built: the
// result (a copy that shares its rows), the row numbers of the page's rows in
// shown order, the visible columns and their display texts. The grid's
// positions mean something only against the page they were made on: grid row
// i is result row rowNumbers[i], grid column j is result column
// visibleColumns[j], and cells are always read raw from the result.
struct QueryResultPage {
    QueryResult result;
    std::vector<qint32> rowNumbers;
    QList<qsizetype> visibleColumns;
    ResultRows displayRows;

    qsizetype rowCount() const { return qsizetype(rowNumbers.size()); }
    // The raw cells of the page row at position, all columns; none off the page.
    std::optional<QStringList> rawRow(qint64 position) const;
    // Which of those cells are SQL NULL; none off the page.
    std::optional<QList<bool>> rawNulls(qint64 position) const;
    // The result column of the visible position; none when either is out of range.
    std::optional<qsizetype> columnIndex(qint64 visiblePosition) const;
    // The raw cell at a grid position; none when the position or the row's
    // cell does not exist.
    std::optional<QString> rawCell(qint64 row, qint64 visiblePosition) const;
    // The display text at a grid position (the raw cell where the display row
    // lacks it); none off the page.
    std::optional<QString> displayCell(qint64 row, qint64 visiblePosition) const;
    // The page rows at the valid positions, in the given order.
    ResultRows rawRows(const QList<qint64> &positions) const;
    // Both show the same rows of the same result in the same places.
    bool showsSameRowsAs(const QueryResultPage &other) const;
};
