#pragma once

#include "model/ResultColumnOrigin.h"
#include "model/ResultRows.h"
#include "model/SidebarItem.h"

#include <QStringList>
#include <QUuid>

#include <optional>

// The outcome of one statement, or the combined outcome of a script.
struct QueryResult {
    QStringList columns;  // empty when no rows came
    // Per column of the statement's first result set, where it comes from;
    // kept also when no row came (columns is empty then).
    QList<ResultColumnOrigin> columnOrigins;
    // Per column, whether its cells hold bytes (binary strings, BLOBs,
    // spatial values) rather than text: exports write them as hexadecimal.
    QList<bool> byteColumns;
    // Per column, whether its cells are the server's six-digit rounding of a
    // FLOAT rather than the stored value: never exported or copied as data.
    QList<bool> roundedColumns;
    ResultRows rows;
    qint64 affectedRows = 0;  // 0 for a query; the sum over a script's statements
    // For an UPDATE, the rows its WHERE matched, changed or not (the server's
    // info line); absent for other statements.
    std::optional<qint64> matchedRows;
    bool isSelect = false;  // shown as a grid
    double executionTime = 0;  // seconds
    std::optional<QString> error;  // present exactly when the statement failed
    std::optional<qint64> autoAppliedLimit;  // the row limit appended on the user's behalf
    std::optional<SidebarItem> sourceItem;  // the one table result rows can be edited against
    // Result sets the statement or script returned besides the one shown
    // (a procedure's further SELECTs, a script's earlier ones).
    qint64 unshownResultSets = 0;
    // New for every result value that is built, so that a view notices a
    // result replaced after a row edit.
    QUuid refreshID = QUuid::createUuid();

    // "3 rows in 0.0123s", "1 row affected in 0.5000s" or "Error: " and the
    // message; " · 2 more result sets were not shown" follows when some were not.
    QString summaryText() const;
};
