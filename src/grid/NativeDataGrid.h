#pragma once

#include "grid/CellSelection.h"
#include "grid/GridCallbacks.h"
#include "grid/GridCellDelegate.h"
#include "grid/GridInteraction.h"
#include "model/ResultRows.h"
#include "model/RowIndexSet.h"

#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ContextMenuTableView;
class QLineEdit;
class QMenu;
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

    // Everything the owner hands in: the callbacks (a callback left empty is
    // absent, and the feature it serves is then off) and what is shown.
    struct Value : GridCallbacks {
        QStringList columns;
        // Shared with the owner, never copied; SQL NULL is a null cell. A
        // row may hold fewer cells than there are columns.
        ResultRows rows;
        // Row r shows the number rowNumberOffset + r + 1.
        qint64 rowNumberOffset = 0;
        RowIndexSet selectedRowIndexes;
        std::optional<QString> sortColumn;
        bool sortAscending = true;
        double footerHeight = 0;
        // Taken over by the grid; a footer replaced by another one is deleted.
        QPointer<QWidget> footer;
        std::optional<ScrollPositionBinding> scrollPosition;
        // Identity of the shown content; a change scrolls to the top-left corner.
        std::optional<QString> scrollResetID;
    };

    explicit NativeDataGrid(QWidget *parent = nullptr);

    // Brings the grid up to date with the owner's value. Reloads only when the
    // column names or the rows (by storage, never by content) changed.
    void apply(const Value &value);

    ContextMenuTableView *tableView() const { return m_table; }
    RowNumberHeader *rowNumberHeader() const { return m_rowNumbers; }
    GridTableModel *model() const { return m_model; }
    // The selection, menu and editing state, as the rules keep it.
    const GridInteraction &interaction() const { return m_interaction; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void installHandlers();
    void create(const Value &value);
    void update(const Value &value);
    void takeCallbacks(const Value &value);
    void rebuildColumns(const QStringList &columns, const ResultRows &rows);
    void applyRowHeaderWidth();
    void applySelection(const RowIndexSet &rows);
    void updateFooter(const Value &value);
    // New columns or rows: an open edit stays open, with what was typed, only
    // while its row is still the one it was opened on.
    void replaceContent(const Value &value, bool columnsChanged);
    void showSelection();
    void openEditor(const CellCoordinate &cell);
    void closeEditor();
    void endEdit(QWidget *editor, GridCellDelegate::EditEnd end);
    std::unique_ptr<QMenu> contextMenu(const QList<GridInteraction::MenuEntry> &entries);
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

    GridInteraction m_interaction;
    QPointer<QLineEdit> m_editor;
    std::function<void(const QPointF &)> m_onScrollPositionChange;
    std::optional<QString> m_lastScrollResetID;
    bool m_created = false;
    bool m_isInitializingScrollPosition = false;
    bool m_isRestoringScrollPosition = false;
};
