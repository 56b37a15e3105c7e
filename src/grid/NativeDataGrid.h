#pragma once

#include "grid/CellSelection.h"
#include "model/ResultRows.h"
#include "model/RowIndexSet.h"

#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class ContextMenuTableView;
class GridTableModel;
class RowNumberHeader;

// The spreadsheet grid behind a table page and a query result: pinned row
// numbers, text cells read straight from the compact rows, sort arrows in the
// column headers and an optional footer strip of the owner's. It runs no SQL
// and builds no text: the owner hands in a Value on every change of its own
// state (apply), and every user action goes back through the Value's
// callbacks. Rows and columns handed to callbacks are 0-based positions in the
// shown rows and columns.
class NativeDataGrid : public QWidget {
    Q_OBJECT

public:
    // The owner's side of a two-way binding to the data table's scroll offset.
    struct ScrollPositionBinding {
        std::function<QPointF()> get;
        std::function<void(const QPointF &)> set;
    };

    // Everything the owner hands in. A callback left empty is absent: the
    // feature it serves is then off.
    struct Value {
        QStringList columns;
        // Shared with the owner, never copied; SQL NULL is the text "NULL". A
        // row may hold fewer cells than there are columns.
        ResultRows rows;
        // Row r shows the number rowNumberOffset + r + 1.
        qint64 rowNumberOffset = 0;
        RowIndexSet selectedRowIndexes;
        std::optional<QString> sortColumn;
        bool sortAscending = true;
        // (row, column, new text, the row's cells as shown when the edit
        // opened, so the owner identifies the row it was made on).
        std::function<void(qint64, qint64, const QString &, const QStringList &)> onCellEdit;
        std::function<bool(qint64, qint64)> usesExternalCellEditor;
        std::function<void(qint64, qint64)> onCellEditRequest;
        std::function<void(std::optional<qint64>)> onRowSelect;
        std::function<void(const RowIndexSet &)> onSelectionChange;
        std::function<void(qint64, std::optional<qint64>)> onRowDoubleClick;
        std::function<void(qint64, std::optional<qint64>)> onEditRow;
        std::function<void(const QString &)> onColumnHeaderClick;
        double footerHeight = 0;
        // Taken over by the grid; a footer replaced by another one is deleted.
        QPointer<QWidget> footer;
        std::optional<ScrollPositionBinding> scrollPosition;
        // Identity of the shown content; a change scrolls to the top-left corner.
        std::optional<QString> scrollResetID;
        std::function<void(qint64, qint64)> onCopyCell;
        std::function<void(const RowIndexSet &, qint64)> onCopyCells;
        std::function<void(const CellSelection &)> onCopySelectedCells = [](const CellSelection &) {};
        std::function<void(const RowIndexSet &)> onCopyRow;
        std::function<void(const RowIndexSet &)> onCopyRowCSV;
        std::function<void(const RowIndexSet &)> onCopyRowJSON;
        std::function<void(const RowIndexSet &)> onCopyInsert;
        std::function<void(qint64)> onInspectRow;
        std::function<void(qint64)> onDeleteRow;
    };

    explicit NativeDataGrid(QWidget *parent = nullptr);

    // Brings the grid up to date with the owner's value. Reloads only when the
    // column names or the rows (by storage, never by content) changed.
    void apply(const Value &value);

    ContextMenuTableView *tableView() const { return m_table; }
    RowNumberHeader *rowNumberHeader() const { return m_rowNumbers; }
    GridTableModel *model() const { return m_model; }

protected:
    void changeEvent(QEvent *event) override;

private:
    // The owner's callbacks as last handed in.
    struct Callbacks {
        decltype(Value::onCellEdit) onCellEdit;
        decltype(Value::onRowSelect) onRowSelect;
        decltype(Value::onSelectionChange) onSelectionChange;
        decltype(Value::onRowDoubleClick) onRowDoubleClick;
        decltype(Value::onEditRow) onEditRow;
        decltype(Value::onColumnHeaderClick) onColumnHeaderClick;
        decltype(Value::onCopyCell) onCopyCell;
        decltype(Value::onCopyCells) onCopyCells;
        decltype(Value::onCopySelectedCells) onCopySelectedCells;
        decltype(Value::onCopyRow) onCopyRow;
        decltype(Value::onCopyRowCSV) onCopyRowCSV;
        decltype(Value::onCopyRowJSON) onCopyRowJSON;
        decltype(Value::onCopyInsert) onCopyInsert;
        decltype(Value::onInspectRow) onInspectRow;
        decltype(Value::onDeleteRow) onDeleteRow;
        decltype(Value::usesExternalCellEditor) usesExternalCellEditor;
        decltype(Value::onCellEditRequest) onCellEditRequest;
    };

    void create(const Value &value);
    void update(const Value &value);
    void takeCallbacks(const Value &value);
    void rebuildColumns(const QStringList &columns, const ResultRows &rows);
    void applyRowHeaderWidth();
    void applySelection(const RowIndexSet &rows);
    void updateFooter(const Value &value);
    void handleHeaderClick(int section);
    void handleScroll();
    void restoreScrollPosition(std::optional<double> x);
    void resetScrollPosition();
    static std::optional<double> boundX(const Value &value);

    GridTableModel *m_model;
    ContextMenuTableView *m_table;
    RowNumberHeader *m_rowNumbers;
    QWidget *m_footerStrip;
    QPointer<QWidget> m_footer;

    Callbacks m_callbacks;
    std::function<void(const QPointF &)> m_onScrollPositionChange;
    std::optional<QString> m_lastScrollResetID;
    bool m_created = false;
    bool m_isInitializingScrollPosition = false;
    bool m_isRestoringScrollPosition = false;
};
