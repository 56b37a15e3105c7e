#pragma once

#include "model/ResultRows.h"

#include <QString>
#include <QStringList>

#include <optional>

// One page of a table's rows.
struct TableData {
    QStringList columns;
    ResultRows rows;
    // Exact when totalRowsExact; otherwise the rows before this page plus the
    // rows on it.
    qint64 totalRows = 0;
    bool totalRowsExact = false;
    qint64 page = 0;  // from 0
    qint64 pageSize = 1;  // at least 1
    QString filterText;  // the quick filter; empty = none
    std::optional<QString> sortColumn;  // none = server order
    bool sortAscending = true;
    // When the total is not exact: the loader saw a row beyond this page.
    bool hasMoreRowsHint = false;

    bool hasNextPage() const;
    // "Rows 101 - 200 of 1234", or "Rows 1 - 100" when the total is not exact.
    QString rangeLabel() const;
};
