#pragma once

#include "grid/CellCoordinate.h"
#include "grid/CellSelection.h"
#include "grid/GridCallbacks.h"
#include "model/ResultRows.h"
#include "model/RowIndexSet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The grid's rules under the mouse and the keyboard, without widgets: the row
// selection, the cell selection and its anchor, the context menu's entries and
// actions, copying and the one inline edit. The widgets translate their
// events into the inputs below and carry out the view requests; every
// outcome reaches the owner through its callbacks, and the grid never
// changes its own rows.
//
// Invariants: a user action that changes one kind of selection empties the
// other (rows selected by the owner leave the cell selection alone); at most
// one cell is edited, and an edit ends at most once.
class GridInteraction {
public:
    enum class MenuAction {
        copyCell,
        copyMenuCell,
        copySelectedCells,
        copyRow,
        copyRowCSV,
        copyRowJSON,
        copyInsert,
        editRow,
        inspectRow,
        deleteRow,
    };

    // One entry of a context menu; without an action it is a separator.
    struct MenuEntry {
        QString title;
        std::optional<MenuAction> action;
        bool operator==(const MenuEntry &) const = default;
    };

    // What the rules ask of the widgets.
    struct ViewRequests {
        // The row or cell selection changed: repaint the highlights.
        std::function<void()> selectionChanged;
        // Open the view's editor on the cell, whole text selected, focused.
        std::function<void(const CellCoordinate &)> openEditor;
        // Close the open editor, writing nothing back.
        std::function<void()> closeEditor;
        // Give the keyboard focus to the data table.
        std::function<void()> focusTable;
    };

    void setCallbacks(const GridCallbacks &callbacks) { m_callbacks = callbacks; }
    const GridCallbacks &callbacks() const { return m_callbacks; }
    void setViewRequests(const ViewRequests &requests) { m_view = requests; }

    // The owner handed in new columns or rows. An open edit stays open only
    // while the columns are the same and the row at its index still holds
    // the cells it was opened on; otherwise it closes without a callback.
    // Answers whether the edit stays open.
    bool replaceContent(qint64 columnCount, const ResultRows &rows, bool columnsChanged);
    // The owner's row selection, applied on every update: the cell selection
    // stays as it is, and nothing is reported.
    void applyOwnerSelection(const RowIndexSet &rows);

    // A press on a row number, or right of the last column. Answers whether
    // it was handled (false for a row that does not exist).
    bool pressRowNumber(qint64 row, Qt::KeyboardModifiers modifiers);
    // A press on a data cell; a click count of 2 or more is a double click.
    // Answers false for a cell that does not exist.
    bool pressDataCell(qint64 row, qint64 column, Qt::KeyboardModifiers modifiers, int clickCount);
    // A double click the press handlers declined (a cell a ragged row lacks,
    // below the last row).
    void doubleClickElsewhere(std::optional<qint64> row, std::optional<qint64> column);
    // A press below the last row: the table's rows are deselected.
    void pressBelowRows();
    // Up (-1) or Down (+1), extending from the anchor row with Shift. Answers
    // the row to scroll into view.
    std::optional<qint64> moveRowSelection(int step, bool extend);
    void selectAllRows();

    // The context menu for a right click on a data cell; empty: none.
    QList<MenuEntry> dataCellContextMenu(qint64 row, qint64 column);
    // The menu for a right click on a row: its number (the selection is left
    // alone), or the table right of the last column or on a cell its row
    // lacks (the table selects the row unless it is selected already).
    QList<MenuEntry> rowContextMenu(qint64 row, std::optional<qint64> column, bool selectsRow);
    void perform(MenuAction action);

    // The copy key and the Edit menu's Copy: answers whether it was handled.
    bool performCopyAction();

    void commitInlineEdit(const QString &newText);
    void cancelInlineEdit();

    const RowIndexSet &selectedRowIndexes() const { return m_selectedRowIndexes; }
    const CellSelection &selectedCells() const { return m_selectedCells; }
    const std::optional<CellCoordinate> &selectedCellAnchor() const { return m_selectedCellAnchor; }
    const RowIndexSet &menuRows() const { return m_menuRows; }
    const std::optional<qint64> &menuColumn() const { return m_menuColumn; }
    const std::optional<CellCoordinate> &menuCell() const { return m_menuCell; }
    const std::optional<CellCoordinate> &activeInlineEdit() const { return m_activeInlineEdit; }

private:
    bool cellExists(qint64 row, qint64 column) const;
    std::optional<qint64> dataColumn(std::optional<qint64> position) const;
    void updateCellSelection(const CellCoordinate &cell, Qt::KeyboardModifiers modifiers);
    // Row selection set by the user: the cell selection goes.
    void selectRows(const RowIndexSet &rows);
    // The table's own row selection changed (keys, Select All, a declined press).
    void changeTableRows(const RowIndexSet &rows);
    void clearRowSelectionForCells();
    void reportRowSelection();
    void repaint();
    void openCellEditor(const CellCoordinate &cell);
    void beginInlineEdit(const CellCoordinate &cell);
    void endInlineEdit();
    QList<MenuEntry> buildContextMenu(const RowIndexSet &rows, std::optional<qint64> column);

    GridCallbacks m_callbacks;
    ViewRequests m_view;
    qint64 m_columnCount = 0;
    ResultRows m_rows;

    RowIndexSet m_selectedRowIndexes;
    CellSelection m_selectedCells;
    std::optional<CellCoordinate> m_selectedCellAnchor;
    // Where Shift with Up or Down extends from, and the row it reached.
    std::optional<qint64> m_rowAnchor;
    std::optional<qint64> m_rowLead;

    RowIndexSet m_menuRows;
    std::optional<qint64> m_menuColumn;
    std::optional<CellCoordinate> m_menuCell;

    std::optional<CellCoordinate> m_activeInlineEdit;
    // The edited row's cells when the edit opened.
    QStringList m_editedRowCells;
    // The owner's edit callback of the moment the edit opened: an owner that
    // hands in new callbacks with new content meanwhile can tell, from what
    // its callback captured, that the edit was made on content since replaced.
    decltype(GridCallbacks::onCellEdit) m_editCommit;
};
