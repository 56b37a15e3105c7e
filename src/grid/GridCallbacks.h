#pragma once

#include "grid/CellSelection.h"
#include "model/RowIndexSet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The owner's callbacks: how every user action leaves the grid. Rows and
// columns are 0-based positions in the shown rows and columns. A callback
// left empty is absent, and the feature it serves is then off (its menu entry
// is left out, its action does nothing).
struct GridCallbacks {
    // (row, column, new text, the row's cells as shown when the edit opened,
    // so the owner identifies the row it was made on).
    std::function<void(qint64, qint64, const QString &, const QStringList &)> onCellEdit;
    std::function<void(std::optional<qint64>)> onRowSelect;
    std::function<void(const RowIndexSet &)> onSelectionChange;
    std::function<void(qint64, std::optional<qint64>)> onRowDoubleClick;
    std::function<void(qint64, std::optional<qint64>)> onEditRow;
    std::function<void(const QString &)> onColumnHeaderClick;
    std::function<void(qint64, qint64)> onCopyCell;
    std::function<void(const RowIndexSet &, qint64)> onCopyCells;
    // Iterating the selection yields its cells in copy order. Never absent.
    std::function<void(const CellSelection &)> onCopySelectedCells = [](const CellSelection &) {};
    std::function<void(const RowIndexSet &)> onCopyRow;
    std::function<void(const RowIndexSet &)> onCopyRowCSV;
    std::function<void(const RowIndexSet &)> onCopyRowJSON;
    std::function<void(const RowIndexSet &)> onCopyInsert;
    std::function<void(qint64)> onInspectRow;
    std::function<void(qint64)> onDeleteRow;
    std::function<bool(qint64, qint64)> usesExternalCellEditor;
    std::function<void(qint64, qint64)> onCellEditRequest;
};
