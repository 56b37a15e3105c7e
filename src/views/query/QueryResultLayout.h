#pragma once

#include "model/QueryResult.h"

#include <QList>
#include <QString>

#include <optional>

// The arithmetic and texts of a query result's pages and footer, apart from
// any widget: which columns show, how many rows make a page, and what the
// footer's chips and range read.
class QueryResultLayout {
public:
    static constexpr qint64 maximumVisibleResultCells = 20000;
    static constexpr qsizetype compactWideResultColumnLimit = 48;
    static constexpr qint64 minimumRowsPerPage = 25;

    // The first 48 columns, or all of them with Show All.
    static QList<qsizetype> visibleColumnIndexes(qsizetype columnCount, bool showAll);
    // min(max(20000 / visible columns, 25), max(preference, 25)).
    static qint64 rowsPerPage(qsizetype visibleColumns, qint64 pageSizePreference);
    // At least 1, so an empty result has one page.
    static qint64 pageCount(qint64 rows, qint64 rowsPerPage);

    // "13 ms": the time in milliseconds, halves rounded away from zero.
    static QString executionTimeText(double seconds);
    // "Auto LIMIT k applied" below the limit, "Showing first k rows" at it;
    // none without an automatic limit.
    static std::optional<QString> autoLimitText(const QueryResult &result);
    static bool autoLimitReached(const QueryResult &result);
    // "48 / 60 cols · Show All" or "All 60 cols · Compact"; none for 48
    // columns or fewer.
    static std::optional<QString> columnModeText(qsizetype columnCount, bool showAll);
    // "Rows a - b of n", or "Rows 0 - 0 of 0".
    static QString rowRangeText(qint64 displayedRows, qint64 pageStart, qint64 pageRows);

    // Keys whose change the view acts on.
    static QString columnsSignature(const std::optional<QueryResult> &result);
    static QString refreshKey(const std::optional<QueryResult> &result);
    // Changes with the columns, the row count, the time or the page: the grid
    // then scrolls back to the top-left.
    static QString scrollResetID(const QueryResult &result, qint64 page);
};
