/*
 * Turns presses, keys, menu choices and edit commits into changes of the row selection, the cell
 * selection, the menu target and the inline edit, then asks the view to repaint or move its editor
 * and calls the owner back. Selections and their anchors are settled before the owner hears of
 * them, so a callback that reads them back sees the finished state. A context menu takes two
 * steps: building its entries stores the rows and column it was opened on, and performing an
 * action later works on that stored target. Rows must be handed in first, because presses and
 * menus outside the current rows are declined.
 */
#include "grid/GridInteraction.h"

#include "grid/GridLog.h"

#include <algorithm>
#include <utility>

bool GridInteraction::replaceContent(qint64 columnCount, const ResultRows &rows, bool columnsChanged)
{
    // The new rows are stored before the edit is checked, so that cellExists and rowEquals judge
    // the new content.
    m_columnCount = columnCount;
    m_rows = rows;
    if (!m_activeInlineEdit)
        return false;
    // A reference is enough here, since the cell is not read again once endInlineEdit has emptied
    // the optional.
    const CellCoordinate &cell = *m_activeInlineEdit;
    // The edit belongs to the row it was opened on, not to whatever row now
    // sits at its index.
    if (!columnsChanged && cellExists(cell.row, cell.col) && m_rows.rowEquals(cell.row, m_editedRowCells))
        return true;
    endInlineEdit();
    return false;
}

void GridInteraction::applyOwnerSelection(const RowIndexSet &rows)
{
    // An owner that hands back the selection it was just told about causes no repaint. The row
    // anchor and lead are not adjusted here, so moveRowSelection checks them before use.
    if (rows == m_selectedRowIndexes)
        return;
    m_selectedRowIndexes = rows;
    repaint();
}

bool GridInteraction::pressRowNumber(qint64 row, Qt::KeyboardModifiers modifiers)
{
    // A declined press changes nothing, neither selection nor menu cell.
    if (row < 0 || row >= m_rows.rowCount())
        return false;
    m_menuCell.reset();
    m_selectedCells.clear();
    m_selectedCellAnchor.reset();

    RowIndexSet rows;
    if (modifiers.testFlag(Qt::ShiftModifier) && !m_selectedRowIndexes.isEmpty()) {
        // The lowest selected row is the anchor; the rest of the old selection goes.
        const qint64 anchor = m_selectedRowIndexes.first();
        // With rows 3 and 7 selected, Shift on row 5 gives 3 to 5, and row 7 is dropped.
        rows = RowIndexSet::range(std::min(row, anchor), std::max(row, anchor));
        m_rowAnchor = anchor;
    } else if (modifiers.testFlag(Qt::ControlModifier)) {
        // Control toggles one row in a copy of the selection. The anchor moves to the pressed row
        // even when the press deselected it; moveRowSelection then finds the anchor outside the
        // selection and falls back to the selection's ends.
        rows = m_selectedRowIndexes;
        if (rows.contains(row))
            rows.remove(row);
        else
            rows.insert(row);
        m_rowAnchor = row;
    } else {
        rows = {row};
        m_rowAnchor = row;
    }
    m_rowLead = row;
    selectRows(rows);
    return true;
}

bool GridInteraction::pressDataCell(qint64 row, qint64 column, Qt::KeyboardModifiers modifiers, int clickCount)
{
    if (!cellExists(row, column))
        return false;
    const CellCoordinate cell{row, column};
    // Without an edit callback a double click falls through and selects like a single one. With
    // one, the cell selection is emptied but the selected rows stay.
    if (clickCount >= 2 && m_callbacks.onCellEdit) {
        m_menuCell.reset();
        m_selectedCells.clear();
        m_selectedCellAnchor.reset();
        // The repaint is asked for here because the external-editor path asks nothing of the view.
        repaint();
        openCellEditor(cell);
        return true;
    }
    m_menuCell.reset();
    // This does not repaint by itself; the repaint in clearRowSelectionForCells covers both the
    // new cells and the rows that lose their highlight.
    updateCellSelection(cell, modifiers);
    clearRowSelectionForCells();
    // Sent on every accepted selecting press, even if no row was selected before; the owner then
    // hears of an empty set.
    reportRowSelection();
    if (m_view.focusTable)
        m_view.focusTable();
    return true;
}

void GridInteraction::doubleClickElsewhere(std::optional<qint64> row, std::optional<qint64> column)
{
    if (!row || *row < 0) {
        if (m_selectedRowIndexes.isEmpty())
            return;
        // Without a usable row, the last selected row stands in for the clicked one.
        row = m_selectedRowIndexes.last();
    }
    column = dataColumn(column);
    // Editing needs a data column, an edit callback and at most one selected row. With two rows
    // selected, or a position past the last column, the row callback gets the double click
    // instead, with no column in the latter case.
    if (column && m_callbacks.onCellEdit && m_selectedRowIndexes.count() <= 1) {
        m_menuCell.reset();
        m_selectedCells.clear();
        m_selectedCellAnchor.reset();
        repaint();
        openCellEditor({*row, *column});
    } else if (m_callbacks.onRowDoubleClick) {
        m_callbacks.onRowDoubleClick(*row, column);
    }
}

void GridInteraction::pressBelowRows()
{
    // With no row selected nothing is reported, and a cell selection survives the press.
    if (!m_selectedRowIndexes.isEmpty())
        changeTableRows({});
}

std::optional<qint64> GridInteraction::moveRowSelection(int step, bool extend)
{
    const qint64 rowCount = m_rows.rowCount();
    if (rowCount == 0)
        return std::nullopt;
    const auto clamped = [rowCount](qint64 row) { return std::clamp<qint64>(row, 0, rowCount - 1); };
    RowIndexSet rows;
    qint64 lead = 0;
    if (m_selectedRowIndexes.isEmpty()) {
        // From nothing, Down starts at the first row and Up at the last.
        lead = step > 0 ? 0 : rowCount - 1;
        rows = {lead};
        m_rowAnchor = lead;
    } else {
        // Anchor and lead can be stale after the owner set the selection or Control removed a row,
        // so they count only while both are still selected.
        const bool known = m_rowLead && m_rowAnchor && m_selectedRowIndexes.contains(*m_rowLead)
            && m_selectedRowIndexes.contains(*m_rowAnchor);
        // The fallback grows the selection in the direction of the key. With rows 2 to 4 set by
        // the owner, Shift and Down take 4 as the start and 2 as the anchor, giving 2 to 5; Shift
        // and Up take 2 and 4, giving 1 to 4.
        const qint64 from = known ? *m_rowLead : (step > 0 ? m_selectedRowIndexes.last() : m_selectedRowIndexes.first());
        const qint64 anchor = known ? *m_rowAnchor : (step > 0 ? m_selectedRowIndexes.first() : m_selectedRowIndexes.last());
        lead = clamped(from + step);
        if (extend) {
            // Moving back towards the anchor shrinks the range: anchor 5 and lead 7 with Up become
            // 5 to 6.
            rows = RowIndexSet::range(std::min(anchor, lead), std::max(anchor, lead));
            m_rowAnchor = anchor;
        } else {
            rows = {lead};
            m_rowAnchor = lead;
        }
    }
    m_rowLead = lead;
    // At the first or last row the clamp can leave the selection as it was. Nothing is reported
    // then, but the row is still returned so that the view can scroll to it.
    if (rows != m_selectedRowIndexes)
        changeTableRows(rows);
    return lead;
}

void GridInteraction::selectAllRows()
{
    if (m_rows.isEmpty())
        return;
    const RowIndexSet all = RowIndexSet::range(0, m_rows.rowCount() - 1);
    if (all == m_selectedRowIndexes)
        return;
    // The lead sits on the last row, so with ten rows a following Shift and Up leaves 0 to 8
    // selected.
    m_rowAnchor = 0;
    m_rowLead = m_rows.rowCount() - 1;
    changeTableRows(all);
}

QList<GridInteraction::MenuEntry> GridInteraction::dataCellContextMenu(qint64 row, qint64 column)
{
    if (!cellExists(row, column))
        return {};
    const CellCoordinate cell{row, column};
    // A right click inside the cell selection keeps it, so the menu can copy all of it. A click
    // outside makes the clicked cell the whole selection.
    if (!m_selectedCells.contains(cell)) {
        m_selectedCells.clear();
        m_selectedCells.toggle(m_rows, cell);
        m_selectedCellAnchor = cell;
        clearRowSelectionForCells();
        reportRowSelection();
    }
    // Must be set before the entries are built, since buildContextMenu compares it with the menu's
    // row and column.
    m_menuCell = cell;
    return buildContextMenu({row}, column);
}

QList<GridInteraction::MenuEntry> GridInteraction::rowContextMenu(qint64 row, std::optional<qint64> column,
                                                                   bool selectsRow)
{
    if (row < 0 || row >= m_rows.rowCount())
        return {};
    // A click on a selected row makes the menu act on the whole selection, not just that row.
    if (m_selectedRowIndexes.contains(row))
        return buildContextMenu(m_selectedRowIndexes, column);
    if (selectsRow) {
        m_rowAnchor = row;
        m_rowLead = row;
        changeTableRows({row});
    }
    return buildContextMenu({row}, column);
}

QList<GridInteraction::MenuEntry> GridInteraction::buildContextMenu(const RowIndexSet &rows,
                                                                     std::optional<qint64> column)
{
    if (rows.isEmpty())
        return {};
    // Kept for perform, which reads them when an entry is chosen.
    m_menuRows = rows;
    m_menuColumn = dataColumn(column);
    const bool oneRow = rows.count() == 1;
    const auto title = [oneRow](const char *one, const char *several) {
        return QString::fromUtf8(oneRow ? one : several);
    };

    // Only none, one and several matter below, so 2 stands for two or more.
    const qint64 selectedCells = m_selectedCells.countUpTo(2);
    QList<MenuEntry> entries;
    // Exactly one cell entry at most is added, in this order: several selected cells, the clicked
    // cell, a single selected cell, and last the menu's column across its rows. The stored menu
    // cell can stem from an earlier menu, so it counts only if it matches this menu's row and
    // column.
    if (selectedCells == 2) {
        entries.append({QStringLiteral("Copy Cells"), MenuAction::copySelectedCells});
    } else if (oneRow && m_menuColumn && m_menuCell && *m_menuCell == CellCoordinate{rows.first(), *m_menuColumn}
               && m_callbacks.onCopyCell) {
        entries.append({QStringLiteral("Copy Cell"), MenuAction::copyMenuCell});
    } else if (selectedCells == 1) {
        entries.append({QStringLiteral("Copy Cell"), MenuAction::copySelectedCells});
    } else if (m_menuColumn && (m_callbacks.onCopyCell || m_callbacks.onCopyCells)) {
        entries.append({title("Copy Cell", "Copy Cells"), MenuAction::copyCell});
    }
    if (m_callbacks.onCopyRow)
        entries.append({title("Copy Row", "Copy Rows"), MenuAction::copyRow});
    if (m_callbacks.onCopyRowCSV)
        entries.append({title("Copy Row as CSV", "Copy Rows as CSV"), MenuAction::copyRowCSV});
    if (m_callbacks.onCopyRowJSON)
        entries.append({title("Copy Row as JSON", "Copy Rows as JSON"), MenuAction::copyRowJSON});
    if (m_callbacks.onCopyInsert)
        entries.append({title("Copy Row as INSERT", "Copy Rows as INSERT"), MenuAction::copyInsert});
    // The separator is added only if at least one of the single-row entries follows it.
    if (oneRow && (m_callbacks.onEditRow || m_callbacks.onInspectRow || m_callbacks.onDeleteRow))
        entries.append({QString(), std::nullopt});
    if (oneRow && m_callbacks.onEditRow)
        entries.append({QStringLiteral("Edit Row\u2026"), MenuAction::editRow});
    if (oneRow && m_callbacks.onInspectRow)
        entries.append({QStringLiteral("Inspect Row"), MenuAction::inspectRow});
    if (oneRow && m_callbacks.onDeleteRow)
        entries.append({QStringLiteral("Delete Row\u2026"), MenuAction::deleteRow});
    return entries;
}

void GridInteraction::perform(MenuAction action)
{
    const GridCallbacks &c = m_callbacks;
    // Guards each first() below against an empty set.
    const bool rows = !m_menuRows.isEmpty();
    switch (action) {
    case MenuAction::copyCell:
        if (!m_menuColumn || !rows)
            return;
        if (m_menuRows.count() > 1 && c.onCopyCells)
            c.onCopyCells(m_menuRows, *m_menuColumn);
        else if (c.onCopyCell)
            c.onCopyCell(m_menuRows.first(), *m_menuColumn);
        return;
    case MenuAction::copyMenuCell:
        if (m_menuCell && c.onCopyCell)
            c.onCopyCell(m_menuCell->row, m_menuCell->col);
        return;
    case MenuAction::copySelectedCells:
        // The callback is called without a test; NativeDataGrid::takeCallbacks fills in the
        // default of GridCallbacks when the owner leaves it empty.
        if (!m_selectedCells.isEmpty())
            c.onCopySelectedCells(m_selectedCells);
        return;
    case MenuAction::copyRow:
        if (rows && c.onCopyRow)
            c.onCopyRow(m_menuRows);
        return;
    case MenuAction::copyRowCSV:
        if (rows && c.onCopyRowCSV)
            c.onCopyRowCSV(m_menuRows);
        return;
    case MenuAction::copyRowJSON:
        if (rows && c.onCopyRowJSON)
            c.onCopyRowJSON(m_menuRows);
        return;
    case MenuAction::copyInsert:
        if (rows && c.onCopyInsert)
            c.onCopyInsert(m_menuRows);
        return;
    case MenuAction::editRow:
        if (rows && c.onEditRow)
            c.onEditRow(m_menuRows.first(), m_menuColumn);
        return;
    case MenuAction::inspectRow:
        if (rows && c.onInspectRow)
            c.onInspectRow(m_menuRows.first());
        return;
    case MenuAction::deleteRow:
        if (rows && c.onDeleteRow)
            c.onDeleteRow(m_menuRows.first());
        return;
    }
}

bool GridInteraction::performCopyAction()
{
    // Selected cells win over selected rows; both can exist at once when the owner selected the
    // rows.
    if (!m_selectedCells.isEmpty()) {
        m_callbacks.onCopySelectedCells(m_selectedCells);
        return true;
    }
    if (m_selectedRowIndexes.isEmpty() || !m_callbacks.onCopyRow)
        return false;
    m_callbacks.onCopyRow(m_selectedRowIndexes);
    return true;
}

void GridInteraction::commitInlineEdit(const QString &newText)
{
    if (!m_activeInlineEdit)
        return;
    // Cell, row and callback are taken out first because endInlineEdit clears all three. Ending
    // before the callback runs means that a second commit arriving meanwhile finds no active edit
    // and returns.
    const CellCoordinate cell = *m_activeInlineEdit;
    const QStringList shownRow = m_editedRowCells;
    const auto commit = std::exchange(m_editCommit, nullptr);
    endInlineEdit();
    // If the row no longer holds the cells the edit was opened on, the typed text is dropped
    // rather than written to another row.
    if (!cellExists(cell.row, cell.col) || !m_rows.rowEquals(cell.row, shownRow))
        return;
    if (newText == m_rows.cell(cell.row, cell.col) || !commit)
        return;
    qCInfo(gridLog).noquote() << QStringLiteral("Committing inline grid edit [row=%1, column=%2]").arg(cell.row).arg(cell.col);
    // The owner also gets the row as it was shown, so it can tell which row was meant by content
    // and not just by index.
    commit(cell.row, cell.col, newText, shownRow);
}

void GridInteraction::cancelInlineEdit()
{
    if (m_activeInlineEdit)
        endInlineEdit();
}

bool GridInteraction::cellExists(qint64 row, qint64 column) const
{
    // The row is checked first because its own cell count is the column limit: a ragged row may
    // have fewer cells than the grid has columns.
    return row >= 0 && row < m_rows.rowCount() && column >= 0 && column < m_rows.cellCount(row);
}

std::optional<qint64> GridInteraction::dataColumn(std::optional<qint64> position) const
{
    // Tests the grid's columns only. With 5 columns and a row of 3 cells, position 4 passes here
    // but fails cellExists.
    if (!position || *position < 0 || *position >= m_columnCount)
        return std::nullopt;
    return position;
}

void GridInteraction::updateCellSelection(const CellCoordinate &cell, Qt::KeyboardModifiers modifiers)
{
    // Shift without an anchor falls through to the Control or plain case.
    if (modifiers.testFlag(Qt::ShiftModifier) && m_selectedCellAnchor) {
        m_selectedCells.clear();
        // The anchor stays put, so the next Shift press spans a new rectangle from the same
        // corner.
        m_selectedCells.addRectangle(m_rows, *m_selectedCellAnchor, cell);
    } else if (modifiers.testFlag(Qt::ControlModifier)) {
        const bool wasSelected = m_selectedCells.contains(cell);
        m_selectedCells.toggle(m_rows, cell);
        // Only an added cell becomes the anchor. Removing one leaves the anchor alone until the
        // last cell is gone.
        if (!wasSelected)
            m_selectedCellAnchor = cell;
        else if (m_selectedCells.isEmpty())
            m_selectedCellAnchor.reset();
    } else {
        m_selectedCells.clear();
        m_selectedCells.toggle(m_rows, cell);
        m_selectedCellAnchor = cell;
    }
}

void GridInteraction::selectRows(const RowIndexSet &rows)
{
    m_selectedRowIndexes = rows;
    repaint();
    reportRowSelection();
}

void GridInteraction::changeTableRows(const RowIndexSet &rows)
{
    // The cell state goes before selectRows repaints and reports, so neither sees both selections.
    m_menuCell.reset();
    m_selectedCells.clear();
    m_selectedCellAnchor.reset();
    selectRows(rows);
}

void GridInteraction::clearRowSelectionForCells()
{
    m_selectedRowIndexes.clear();
    m_rowAnchor.reset();
    m_rowLead.reset();
    repaint();
}

void GridInteraction::reportRowSelection()
{
    if (m_callbacks.onSelectionChange)
        m_callbacks.onSelectionChange(m_selectedRowIndexes);
    if (m_callbacks.onRowSelect) {
        // The first and last row are equal only when the set holds one row: {4} reports 4, while
        // {2, 5} and the empty set report no row.
        const bool one = !m_selectedRowIndexes.isEmpty() && m_selectedRowIndexes.first() == m_selectedRowIndexes.last();
        m_callbacks.onRowSelect(one ? std::optional<qint64>(m_selectedRowIndexes.first()) : std::nullopt);
    }
}

void GridInteraction::repaint()
{
    if (m_view.selectionChanged)
        m_view.selectionChanged();
}

void GridInteraction::openCellEditor(const CellCoordinate &cell)
{
    // An external editor leaves no inline edit behind, so commitInlineEdit plays no part in it.
    if (m_callbacks.usesExternalCellEditor && m_callbacks.usesExternalCellEditor(cell.row, cell.col)) {
        if (m_callbacks.onCellEditRequest)
            m_callbacks.onCellEditRequest(cell.row, cell.col);
        return;
    }
    qCInfo(gridLog).noquote() << QStringLiteral("Opening inline grid editor [row=%1, column=%2]").arg(cell.row).arg(cell.col);
    beginInlineEdit(cell);
}

void GridInteraction::beginInlineEdit(const CellCoordinate &cell)
{
    if (!cellExists(cell.row, cell.col))
        return;
    // An edit still open is dropped without a commit.
    if (m_activeInlineEdit)
        endInlineEdit();
    m_activeInlineEdit = cell;
    // This snapshot is what replaceContent and commitInlineEdit compare with to recognise the row.
    m_editedRowCells = m_rows.row(cell.row);
    m_editCommit = m_callbacks.onCellEdit;
    if (m_view.openEditor)
        m_view.openEditor(cell);
}

void GridInteraction::endInlineEdit()
{
    // The state is emptied before the view closes its editor, so an end of edit triggered by the
    // closing finds nothing to commit.
    m_activeInlineEdit.reset();
    m_editedRowCells.clear();
    m_editCommit = nullptr;
    if (m_view.closeEditor)
        m_view.closeEditor();
}
