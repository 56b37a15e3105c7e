/*
 * Holds the state behind the content view and carries out its actions on the view model: cell and
 * row edits, copies, deletes, filters, paging and exports. Setters store a value and then signal
 * it. Actions that wait are coroutines, and those that go on afterwards test weak pointers,
 * because the objects, the page or the selection may have changed. An edit in a sheet or a delete
 * first records a snapshot of the row, and the view model later gets that snapshot, not what is
 * then shown. followPage and followSelectedItem drop what belonged to an earlier page or item.
 */
#include "views/content/TableContentViewState.h"

#include "viewmodel/RowWriteText.h"
#include "viewmodel/AppViewModel.h"
#include "model/TableFilterJoinMode.h"
#include "model/PrivateTextFile.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/ExportErrors.h"
#include "views/common/ExportContentType.h"
#include "views/common/SelectedCellsText.h"
#include "views/common/CommandCenter.h"
#include "views/common/MenuCommand.h"

#include <QCoroTimer>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {


std::optional<QString> itemID(const std::optional<SidebarItem> &item)
{
    if (!item)
        return std::nullopt;
    return item->id();
}

// No page counts as 0 rows, like an empty page, so going from one to the other is no change of
// size in followPage.
qsizetype rowCountOf(const std::optional<TableData> &page)
{
    return page ? page->rows.rowCount() : 0;
}

// The text-family types and JSON are edited in the focused editor.
bool takesFocusedEditor(const ColumnInfo &column)
{
    // Built once, on the first call. A varchar column is not in the set and so gets no external
    // editor.
    static const QSet<QString> baseNames{QStringLiteral("tinytext"), QStringLiteral("text"),
                                         QStringLiteral("mediumtext"), QStringLiteral("longtext"),
                                         QStringLiteral("json")};
    return baseNames.contains(column.typeBaseName()) && !column.isBinaryLike() && !column.isAutoIncrement();
}

// The indexes that lie on the page.
RowIndexSet onPage(const RowIndexSet &rows, qsizetype rowCount)
{
    // Clips each range to the rows 0 to rowCount - 1: on a page of 10 rows the range 3 to 12
    // becomes 3 to 9.
    RowIndexSet kept;
    for (const RowIndexSet::Range &range : rows.ranges())
        kept.insert(std::max<qint64>(range.first, 0), std::min<qint64>(range.last, rowCount - 1));
    return kept;
}

// Takes its arguments by value, so they live in the coroutine frame while the insert waits.
// Without a view model the answer is false and nothing is sent.
QCoro::Task<bool> insertRow(QPointer<AppViewModel> vm, QHash<QString, QString> values)
{
    if (!vm)
        co_return false;
    // The task is named apart from the co_await: this compiler destroys
    // objects made inside an awaited expression twice.
    QCoro::Task<bool> inserting = vm->insertRow(std::move(values));
    co_return co_await std::move(inserting);
}

QCoro::Task<bool> updateRow(QPointer<AppViewModel> vm, QHash<QString, QString> values, EditRowSession session)
{
    if (!vm)
        co_return false;
    // The recorded row goes along with the new values, together with its null flags, columns and
    // page number, so the view model learns what the editor was opened on and not what is shown at
    // the moment of saving.
    std::optional<QStringList> row = session.row;
    std::optional<QStringList> columns = session.columns;
    std::optional<qint64> page = session.page;
    QCoro::Task<bool> updating =
        vm->updateRow(std::move(values), std::move(row), session.nulls, std::move(columns), page);
    co_return co_await std::move(updating);
}

}

// Starts from the page, row count and item id the view model already has. Without them the first
// signal would be compared with nothing and could clear a selection or close an editor although
// nothing had changed.
TableContentViewState::TableContentViewState(AppViewModel &vm, QObject *parent)
    : QObject(parent)
    , m_vm(&vm)
    , m_shownPage(vm.tableData())
    , m_lastRowCount(rowCountOf(vm.tableData()))
    , m_lastItemID(itemID(vm.selectedItem()))
{
    QObject::connect(&vm, &AppViewModel::tableDataChanged, this, &TableContentViewState::followPage);
    QObject::connect(&vm, &AppViewModel::selectedItemChanged, this, &TableContentViewState::followSelectedItem);
    // A menu command may arrive when it cannot be carried out; the handlers, or the methods they
    // call, test the selection and the structure themselves.
    CommandCenter::observe(this, MenuCommand::sqlVexelAddRow, [this] { handleAddRowCommand(); });
    CommandCenter::observe(this, MenuCommand::sqlVexelEditSelectedRow, [this] { handleEditSelectedRowCommand(); });
    CommandCenter::observe(this, MenuCommand::sqlVexelDeleteSelectedRow, [this] { handleDeleteSelectedRowCommand(); });
    CommandCenter::observe(this, MenuCommand::sqlVexelShowTableFilters, [this] { handleShowTableFiltersCommand(); });
}

// Setters: each announces a change only.

void TableContentViewState::setShowAddRow(bool show)
{
    // exchange stores the new value before the signal goes out and returns the old one for the
    // comparison, so a slot that reads the getter sees the new state.
    if (std::exchange(m_showAddRow, show) != show)
        emit showAddRowChanged();
}

void TableContentViewState::setShowDeleteConfirm(bool show)
{
    if (std::exchange(m_showDeleteConfirm, show) != show)
        emit showDeleteConfirmChanged();
}

void TableContentViewState::setShowFilterSheet(bool show)
{
    if (std::exchange(m_showFilterSheet, show) != show)
        emit showFilterSheetChanged();
}

void TableContentViewState::setShowCSVImport(bool show)
{
    if (std::exchange(m_showCSVImport, show) != show)
        emit showCSVImportChanged();
}

void TableContentViewState::setExportErrorMessage(std::optional<QString> message)
{
    if (m_exportErrorMessage == message)
        return;
    m_exportErrorMessage = std::move(message);
    emit exportErrorMessageChanged();
}

void TableContentViewState::setCopyErrorMessage(std::optional<QString> message)
{
    if (m_copyErrorMessage == message)
        return;
    m_copyErrorMessage = std::move(message);
    emit copyErrorMessageChanged();
}

void TableContentViewState::setIsExporting(bool exporting)
{
    if (std::exchange(m_isExporting, exporting) != exporting)
        emit isExportingChanged();
}

// Two pending exports are not compared: only empty over empty is silent, and a new one replacing
// an old one is announced. Pending deletes and the edit sessions work the same way.
void TableContentViewState::setPendingLargeExport(std::optional<PendingLargeTableExport> pending)
{
    if (!m_pendingLargeExport && !pending)
        return;
    m_pendingLargeExport = std::move(pending);
    emit pendingLargeExportChanged();
}

void TableContentViewState::setPendingDelete(std::optional<PendingRowDelete> pending)
{
    if (!m_pendingDelete && !pending)
        return;
    m_pendingDelete = std::move(pending);
    emit pendingDeleteChanged();
}

void TableContentViewState::setEditUnavailableMessage(std::optional<QString> message)
{
    if (m_editUnavailableMessage == message)
        return;
    m_editUnavailableMessage = std::move(message);
    emit editUnavailableMessageChanged();
}

void TableContentViewState::setSelectedRowIndexes(RowIndexSet rows)
{
    if (m_selectedRowIndexes == rows)
        return;
    m_selectedRowIndexes = std::move(rows);
    emit selectedRowIndexesChanged();
}

void TableContentViewState::setIsPaging(bool paging)
{
    if (std::exchange(m_isPaging, paging) != paging)
        emit isPagingChanged();
}

void TableContentViewState::setPreferredEditField(std::optional<QString> field)
{
    if (m_preferredEditField == field)
        return;
    m_preferredEditField = std::move(field);
    emit preferredEditFieldChanged();
}

void TableContentViewState::setEditRowSession(std::optional<EditRowSession> session)
{
    if (!m_editRowSession && !session)
        return;
    m_editRowSession = std::move(session);
    emit editRowSessionChanged();
}

void TableContentViewState::setEditCellSession(std::optional<EditCellSession> session)
{
    if (!m_editCellSession && !session)
        return;
    m_editCellSession = std::move(session);
    emit editCellSessionChanged();
}

// Derived values.

std::optional<SidebarItem> TableContentViewState::selectedTable() const
{
    // A selected view gives an empty answer, which is how editing, filters and CSV import are kept
    // to tables.
    const std::optional<SidebarItem> &item = m_vm->selectedItem();
    if (item && item->kind == SidebarItem::Kind::table)
        return item;
    return std::nullopt;
}

bool TableContentViewState::showsPagingProgress() const
{
    // A reload over an existing page counts as paging too. A first load does not, since the
    // loading panel covers it.
    return m_isPaging || (m_vm->isLoading() && m_vm->tableData());
}

// Needs a table, a loaded structure and at least one primary or unique index. A table with plain
// indexes alone opens neither the cell editor nor the row editor.
bool TableContentViewState::isRowEditingAvailable() const
{
    if (!selectedTable() || m_vm->tableStructure().isEmpty())
        return false;
    const QList<IndexInfo> &indexes = m_vm->tableIndexes();
    return std::any_of(indexes.cbegin(), indexes.cend(),
                       [](const IndexInfo &index) { return index.isPrimary || index.isUnique; });
}

// If the page brings no column names, the structure's fields fill the header instead; with
// neither, the list is empty.
QStringList TableContentViewState::emptyGridColumns() const
{
    const std::optional<TableData> &page = m_vm->tableData();
    if (page && !page->columns.isEmpty())
        return page->columns;
    QStringList fields;
    for (const ColumnInfo &column : m_vm->tableStructure())
        fields.append(column.field);
    return fields;
}

QString TableContentViewState::gridScrollResetID(const TableData &page) const
{
    // Joins what makes this a different page to scroll in. Item t, page 2, columns id and name and
    // an empty filter text give t:2:id|name: as the ID. The sort is not part of it, so sorting
    // alone leaves the ID unchanged.
    return QStringList{itemID(m_vm->selectedItem()).value_or(QString()), QString::number(page.page),
                       page.columns.join(u'|'), page.filterText}
        .join(u':');
}

QString TableContentViewState::emptyGridScrollResetID() const
{
    // The word empty takes the place of the page number, and the filter text is left out, so going
    // from one empty result to another of the same item and columns keeps the ID.
    return QStringList{itemID(m_vm->selectedItem()).value_or(QString()), QStringLiteral("empty"),
                       emptyGridColumns().join(u'|')}
        .join(u':');
}

// Grid answers.

std::optional<ColumnInfo> TableContentViewState::externalEditorColumn(qint64 column) const
{
    // The column is a position on the page, so its bounds are checked before the name is read. The
    // structure is then searched by name, since its order need not be the page's.
    if (!m_shownPage || column < 0 || column >= m_shownPage->columns.size())
        return std::nullopt;
    const ColumnInfo *found = columnNamed(m_vm->tableStructure(), m_shownPage->columns[column]);
    if (!found || !takesFocusedEditor(*found))
        return std::nullopt;
    return *found;
}

std::optional<QString> TableContentViewState::editRefusal(qint64 column) const
{
    // An empty answer means that no refusal is known, which also covers a column off the page or
    // missing from the structure. openCellEditor catches those through externalEditorColumn.
    if (!m_shownPage || column < 0 || column >= m_shownPage->columns.size())
        return std::nullopt;
    const ColumnInfo *found = columnNamed(m_vm->tableStructure(), m_shownPage->columns[column]);
    return found ? AppViewModel::writeRefusal(*found) : std::nullopt;
}

// Null flags are sent only if the page's row still equals the one the grid showed. After a reload
// the same position may hold another row, and then an empty list goes instead of that row's flags.
void TableContentViewState::commitCellEdit(qint64 row, qint64 column, const QString &text,
                                           const QStringList &shownRow)
{
    if (!m_shownPage)
        return;
    // The grid edits the page's own row: its null flags tell SQL NULL from a
    // text that reads "NULL".
    const QList<bool> nulls = m_shownPage->rows.rowEquals(row, shownRow) ? m_shownPage->rows.nullFlags(row) : QList<bool>();
    // Not awaited: the view model reports through its status line.
    m_vm->editCell(int(row), int(column), text, shownRow, m_shownPage->columns, nulls);
}

// The checks run from general to particular: can rows be edited at all, is this column refused, is
// there such a cell with an external editor. The first two leave a message for the user, the last
// only clears the session. On success the session is stored last and complete, because its signal
// makes the view build the sheet.
void TableContentViewState::openCellEditor(qint64 row, qint64 column)
{
    if (!isRowEditingAvailable()) {
        setEditUnavailableMessage(editUnavailableText);
        setEditCellSession(std::nullopt);
        return;
    }
    if (const std::optional<QString> refusal = editRefusal(column)) {
        setEditUnavailableMessage(*refusal);
        return;
    }
    // shownRow answers only for a row of an existing page, so a value here also proves that
    // m_shownPage can be dereferenced below.
    const std::optional<QStringList> cells = shownRow(row);
    const std::optional<ColumnInfo> editorColumn = externalEditorColumn(column);
    if (!cells || column < 0 || column >= cells->size() || !editorColumn) {
        setEditCellSession(std::nullopt);
        return;
    }
    // The selection is kept twice, as a set here and as a single index in the view model, so both
    // are set together.
    setSelectedRowIndexes(RowIndexSet{row});
    m_vm->setSelectedRowIndex(int(row));
    EditCellSession session;
    session.row = int(row);
    session.columnIndex = int(column);
    session.column = *editorColumn;
    // SQL NULL starts empty; a text that reads "NULL" starts as that text.
    session.initialValue = m_shownPage->rows.isNull(row, column) ? QString() : (*cells)[column];
    // isRowEditingAvailable has established a selected table, so the item exists. saveCell
    // compares it with the selection at the time of saving.
    session.item = *m_vm->selectedItem();
    session.rowCells = *cells;
    session.rowNulls = m_shownPage->rows.nullFlags(row);
    session.columns = m_shownPage->columns;
    setEditCellSession(std::move(session));
}

// An empty row means the one the view model has selected, which is how the menu command calls it.
// Selection and preferred field are set before the wait, the page is read after it. No session
// results without a usable key, a selected row on the page or an editable column.
QCoro::Task<> TableContentViewState::openRowEditor(std::optional<qint64> row, std::optional<qint64> column,
                                                   std::optional<QStringList> names)
{
    QPointer<TableContentViewState> self(this);
    QPointer<AppViewModel> vm = m_vm;
    const std::optional<SidebarItem> item = selectedTable();
    if (!item)
        co_return;
    if (row) {
        setSelectedRowIndexes(RowIndexSet{*row});
        vm->setSelectedRowIndex(int(*row));
    }
    // Turns the position into a field name, since that is what the session carries. A missing or
    // out-of-range column clears the field, so a preference from an earlier opening is not reused.
    if (names && column && *column >= 0 && *column < names->size())
        setPreferredEditField((*names)[*column]);
    else
        setPreferredEditField(std::nullopt);

    const SidebarItem target = *item;
    // The structure has to be in place before isRowEditingAvailable can judge; asked earlier, it
    // would refuse a table whose structure is not loaded yet.
    QCoro::Task<> ensuring = vm->ensureQueryEditableStructure(target);
    co_await std::move(ensuring);
    if (!self || !vm)
        co_return;
    if (!isRowEditingAvailable()) {
        setEditUnavailableMessage(editUnavailableText);
        setEditRowSession(std::nullopt);
        co_return;
    }
    // Read after the wait: the page, the selection and the structure may have
    // changed meanwhile.
    const std::optional<TableData> &page = vm->tableData();
    const std::optional<int> selected = vm->selectedRowIndex();
    // The index may now lie past the end of a shorter page, for example 40 on a page of 25 rows;
    // then no editor opens.
    if (!page || !selected || *selected < 0 || *selected >= page->rows.rowCount()) {
        setEditRowSession(std::nullopt);
        co_return;
    }
    QList<ColumnInfo> editable;
    // A field must also be among the page's columns, since its starting value is taken from the
    // page's row.
    for (const ColumnInfo &candidate : vm->tableStructure()) {
        // A page holds a placeholder for bytes, never the value to edit.
        if (!candidate.isAutoIncrement() && !candidate.isBinaryLike() && page->columns.contains(candidate.field))
            editable.append(candidate);
    }
    if (editable.isEmpty()) {
        setEditRowSession(std::nullopt);
        co_return;
    }
    EditRowSession session;
    session.item = target;
    session.row = page->rows.row(*selected);
    session.nulls = page->rows.nullFlags(*selected);
    session.columns = page->columns;
    session.page = page->page;
    session.initialValues = AppViewModel::initialRowValues(session.row, session.nulls, session.columns, editable);
    // Moved only now, because initialRowValues above still reads the list.
    session.structure = std::move(editable);
    session.initialScrollField = m_preferredEditField;
    setEditRowSession(std::move(session));
}

void TableContentViewState::sortByColumn(const QString &name)
{
    m_vm->toggleSort(name);
}

void TableContentViewState::selectRow(std::optional<qint64> row)
{
    // The view model gets a row only while exactly one is selected. The count is that of the
    // stored selection, which changeSelection sets, not of the row passed in.
    m_vm->setSelectedRowIndex(m_selectedRowIndexes.count() == 1 && row ? std::optional<int>(int(*row)) : std::nullopt);
}

void TableContentViewState::changeSelection(const RowIndexSet &rows)
{
    setSelectedRowIndexes(rows);
    // The rows {4} give index 4; {4, 5} or no rows give none, so the actions for a single row have
    // nothing to act on.
    m_vm->setSelectedRowIndex(rows.count() == 1 ? std::optional<int>(int(rows.first())) : std::nullopt);
}

std::optional<QStringList> TableContentViewState::shownRow(qint64 row) const
{
    // A missing page and a row off either end give no value, which callers use as their bounds
    // check.
    if (!m_shownPage || row < 0 || row >= m_shownPage->rows.rowCount())
        return std::nullopt;
    return m_shownPage->rows.row(row);
}

void TableContentViewState::copyCell(qint64 row, qint64 column)
{
    // The order of the tests matters: the cell count is asked for only once the row is known to
    // exist.
    if (!m_shownPage || row < 0 || row >= m_shownPage->rows.rowCount() || column < 0
        || column >= m_shownPage->rows.cellCount(row))
        return;
    m_vm->copyCellText(m_shownPage->rows.cell(row, column), 1);
}

void TableContentViewState::copyCells(const RowIndexSet &rows, qint64 column)
{
    if (!m_shownPage)
        return;
    QStringList texts;
    for (const qint64 row : rows) {
        // Leaving at the first row past the end relies on the rows coming in ascending order. A
        // row with too few cells is skipped, so fewer texts than rows may be copied.
        if (row >= m_shownPage->rows.rowCount())
            break;
        if (column >= 0 && column < m_shownPage->rows.cellCount(row))
            texts.append(m_shownPage->rows.cell(row, column));
    }
    if (!texts.isEmpty())
        m_vm->copyCells(texts);
}

void TableContentViewState::copySelectedCells(const CellSelection &cells)
{
    if (!m_shownPage)
        return;
    const ResultRows &rows = m_shownPage->rows;
    // The lookup may be asked for cells that are not on the page and answers those with no value.
    // Without a block nothing is copied.
    const std::optional<SelectedCellsText> block =
        SelectedCellsText::of(cells, [&rows](qint64 row, qint64 column) -> std::optional<QString> {
            if (row < 0 || row >= rows.rowCount() || column < 0 || column >= rows.cellCount(row))
                return std::nullopt;
            return rows.cell(row, column);
        });
    if (block)
        m_vm->copyCellText(block->text, block->count);
}

void TableContentViewState::copyRows(RowCopy kind, const RowIndexSet &rows)
{
    if (!m_shownPage)
        return;
    // Clipped first, so a selection that reaches past the page copies only rows that exist. Plain
    // text goes to the view model directly; CSV and JSON go through copyTableRows, which is not
    // awaited here and reports a failure itself.
    const RowIndexSet only = onPage(rows, m_shownPage->rows.rowCount());
    if (only.isEmpty())
        return;
    switch (kind) {
    case RowCopy::text:
        m_vm->copyRows(m_shownPage->columns, m_shownPage->rows, only);
        return;
    case RowCopy::csv:
        copyTableRows(QueryExportFormat::csv, only);
        return;
    case RowCopy::json:
        copyTableRows(QueryExportFormat::json, only);
        return;
    }
}

// Awaits the copy, unlike copyRows, so a caller can wait for its end. The rows come by value,
// because the copy may run on after the caller's set is gone.
QCoro::Task<> TableContentViewState::copyRowsAsInsertStatements(RowIndexSet rows)
{
    if (!m_shownPage)
        co_return;
    const RowIndexSet only = onPage(rows, m_shownPage->rows.rowCount());
    if (!only.isEmpty())
        co_await copyTableRows(QueryExportFormat::insertStatements, only);
}

// Binary values are read back from the table, so the copy holds their bytes.
QCoro::Task<> TableContentViewState::copyTableRows(QueryExportFormat format, RowIndexSet only)
{
    QPointer<TableContentViewState> self(this);
    const std::optional<SidebarItem> target = m_vm->selectedItem();
    if (!m_shownPage || !target)
        co_return;
    // Copied before the wait, so a page change in the meantime does not mix the rows of two pages.
    QStringList columns = m_shownPage->columns;
    ResultRows pageRows = m_shownPage->rows;
    try {
        QCoro::Task<> copying = m_vm->copyTableRows(format, std::move(columns), std::move(pageRows), *target, only);
        co_await std::move(copying);
    } catch (...) {
        // The exception is turned into text while it is being handled, since current_exception()
        // is empty outside the catch. If the state is gone, there is no one left to show the
        // message.
        const QString message = describeError(std::current_exception());
        if (self)
            self->setCopyErrorMessage(message);
    }
}

// Delete.

void TableContentViewState::recordDelete(qint64 row)
{
    const std::optional<QStringList> cells = shownRow(row);
    if (!cells)
        return;
    // Callers have made sure of a selected table, so the item is dereferenced here. The pending
    // delete is stored before the flag goes up, so the confirmation opens with its row already in
    // place.
    setPendingDelete(PendingRowDelete{*m_vm->selectedItem(), m_shownPage->columns, *cells,
                                      m_shownPage->rows.nullFlags(row), int(row)});
    setShowDeleteConfirm(true);
}

void TableContentViewState::requestDeleteRow(qint64 row)
{
    if (!selectedTable() || !shownRow(row))
        return;
    // The row becomes the only selected one first, so the grid marks the row the question is
    // about.
    setSelectedRowIndexes(RowIndexSet{row});
    m_vm->setSelectedRowIndex(int(row));
    recordDelete(row);
}

void TableContentViewState::requestDeleteSelectedRow()
{
    // The view model has an index only for a single selection, so with several rows selected the
    // request ends here.
    const std::optional<int> selected = m_vm->selectedRowIndex();
    if (!selectedTable() || !selected)
        return;
    recordDelete(*selected);
}

void TableContentViewState::confirmDelete()
{
    // Taken out before use, so a second confirmation finds nothing and deletes nothing.
    const std::optional<PendingRowDelete> pending = std::exchange(m_pendingDelete, std::nullopt);
    if (pending)
        emit pendingDeleteChanged();
    // The row belongs to the item it was asked about, never to another one.
    if (!pending || m_vm->selectedItem() != pending->item)
        return;
    m_vm->deleteRow(pending->cells, pending->columns, pending->rowIndex, pending->nulls);
}

void TableContentViewState::endDeleteConfirm()
{
    // After confirmDelete the pending delete is already empty, and the second setter then stays
    // silent.
    setShowDeleteConfirm(false);
    setPendingDelete(std::nullopt);
}

QCoro::Task<> TableContentViewState::applyTableFilters(QList<TableFilterRule> rules, TableFilterJoinMode joinMode)
{
    // Both are set before the load, which starts at page 0, since the page shown until now may not
    // exist in the filtered result. Without a selected item the filters are only stored.
    m_vm->setTableFilters(std::move(rules));
    m_vm->setTableFilterJoinMode(joinMode);
    if (const std::optional<SidebarItem> item = m_vm->selectedItem()) {
        QCoro::Task<> loading = m_vm->loadTableContent(*item, 0, false);
        co_await std::move(loading);
    }
}

QCoro::Task<> TableContentViewState::retryLoad(SidebarItem item)
{
    QCoro::Task<> loading = m_vm->loadTableContent(std::move(item), 0, false);
    co_await std::move(loading);
}

// Sheet setups.

RowEditorSetup TableContentViewState::addRowSetup() const
{
    QPointer<AppViewModel> vm = m_vm;
    RowEditorSetup setup;
    setup.title = QStringLiteral("Add Row");
    setup.subtitle = QStringLiteral("Insert a new record into the selected table.");
    setup.submitLabel = QStringLiteral("Insert");
    setup.structure = m_vm->tableStructure();
    setup.newRow = true;
    // The structure is read afresh at each validation, not taken from the copy in the setup. With
    // the view model gone the answer is an empty set of values.
    setup.validate = [vm](const RowEditorSetup::Values &values) {
        return vm ? AppViewModel::validateEditedRow(values, vm->tableStructure()) : RowEditorSetup::Values();
    };
    setup.onSubmit = [vm](RowEditorSetup::Values values) { return insertRow(vm, std::move(values)); };
    return setup;
}

// The sheet lists the session's editable columns, while validation reads the view model's whole
// structure. The submit callback owns a copy of the session, so the original row is still known
// when the session field has been cleared.
RowEditorSetup TableContentViewState::editRowSetup(const EditRowSession &session) const
{
    QPointer<AppViewModel> vm = m_vm;
    RowEditorSetup setup;
    setup.title = QStringLiteral("Edit Row");
    setup.subtitle = QStringLiteral("Update the selected record in the current table.");
    setup.submitLabel = QStringLiteral("Save Changes");
    setup.structure = session.structure;
    setup.initialValues = session.initialValues;
    setup.emptyTextFields = RowEditorSetup::emptyTextFieldsOf(session.row, session.nulls, session.columns, session.structure);
    setup.initialScrollField = session.initialScrollField;
    // Only what the user changed is checked: values the server gave pass.
    setup.validate = [vm, start = session.initialValues](const RowEditorSetup::Values &values) {
        return vm ? AppViewModel::validateEditedRow(values, vm->tableStructure(), start) : RowEditorSetup::Values();
    };
    setup.onSubmit = [vm, session](RowEditorSetup::Values values) { return updateRow(vm, std::move(values), session); };
    return setup;
}

FocusedCellEditorSetup TableContentViewState::cellEditorSetup(const EditCellSession &session) const
{
    QPointer<AppViewModel> vm = m_vm;
    FocusedCellEditorSetup setup;
    setup.title = QStringLiteral("Edit ") + session.column.field;
    setup.subtitle = session.column.type;
    setup.column = session.column;
    setup.initialValue = session.initialValue;
    // Works from the copies captured here and not from m_editCellSession, which may be cleared or
    // replaced before the user submits.
    setup.onSubmit = [vm, session](QString text) { return saveCell(vm, session, std::move(text)); };
    return setup;
}

QCoro::Task<bool> TableContentViewState::saveCell(QPointer<AppViewModel> vm, EditCellSession session, QString text)
{
    if (!vm)
        co_return false;
    // The editor stays open across a change of item; its row is then gone.
    if (vm->selectedItem() != session.item) {
        // The session's row and column are positions; applied now, they would point into another
        // item's page.
        vm->showFailure(cellEditStaleText, rowUpdateFailed());
        co_return false;
    }
    // The session is this coroutine's own copy, so its lists can be moved out.
    QCoro::Task<bool> editing = vm->editCell(session.row, session.columnIndex, std::move(text),
                                             std::move(session.rowCells), std::move(session.columns),
                                             std::move(session.rowNulls));
    co_return co_await std::move(editing);
}

std::optional<TableFilterSheetSetup> TableContentViewState::filterSheetSetup()
{
    const std::optional<SidebarItem> item = selectedTable();
    if (!item)
        return std::nullopt;
    QPointer<AppViewModel> vm = m_vm;
    TableFilterSheetSetup setup;
    setup.table = *item;
    setup.columns = m_vm->tableStructure();
    setup.initialFilters = m_vm->tableFilters();
    setup.initialJoinMode = m_vm->tableFilterJoinMode();
    setup.savedFilters = m_vm->savedFiltersForCurrentTable(*item);
    const SidebarItem table = *item;
    // Saving and updating keep the table the sheet was opened for, whatever is selected by then.
    // Deleting needs only the id.
    setup.onSaveFilter = [vm, table](const QString &name, const QList<TableFilterRule> &rules,
                                     TableFilterJoinMode joinMode) {
        if (vm)
            vm->saveTableFilter(name, table, rules, joinMode);
    };
    setup.onUpdateSavedFilter = [vm, table](const QUuid &id, const QString &name, const QList<TableFilterRule> &rules,
                                            TableFilterJoinMode joinMode) {
        if (vm)
            vm->updateTableFilter(id, name, table, rules, joinMode);
    };
    setup.onDeleteSavedFilter = [vm](const QUuid &id) {
        if (vm)
            vm->deleteTableFilter(id);
    };
    // Applying goes through the state, because it has to start a load as well as store the rules.
    QPointer<TableContentViewState> state(this);
    setup.onApply = [state](const QList<TableFilterRule> &rules, TableFilterJoinMode joinMode) {
        if (state)
            state->applyTableFilters(rules, joinMode);
    };
    return setup;
}

// Footer.

bool TableContentViewState::canAddRow() const
{
    // handleAddRowCommand and handleShowTableFiltersCommand test the same two conditions, so a
    // change here belongs there as well.
    return selectedTable() && !m_vm->tableStructure().isEmpty();
}

bool TableContentViewState::canEditSelectedRow() const
{
    return isRowEditingAvailable() && m_vm->selectedRowIndex();
}

bool TableContentViewState::canDeleteSelectedRow() const
{
    // Asks for a table and a row but, unlike canEditSelectedRow, for no primary or unique index.
    return selectedTable() && m_vm->selectedRowIndex();
}

bool TableContentViewState::canShowFilters() const
{
    return canAddRow();
}

bool TableContentViewState::canRefresh() const
{
    return m_vm->selectedItem().has_value();
}

bool TableContentViewState::canImportCSV() const
{
    return selectedTable() && !m_vm->isImportingCSV();
}

QString TableContentViewState::filterToolTip() const
{
    const qsizetype count = m_vm->tableFilters().size();
    if (count == 0)
        return QStringLiteral("Filter rows");
    // A count of 1 reads "1 active filter", a count of 3 reads "3 active filters".
    return QString::number(count) + QStringLiteral(" active filter") + (count == 1 ? QString() : QStringLiteral("s"));
}

std::optional<QString> TableContentViewState::filterSummaryText() const
{
    const qsizetype count = m_vm->tableFilters().size();
    if (count == 0)
        return std::nullopt;
    // Two filters read "2 filters", then a middle dot and the label of the join mode.
    return QString::number(count) + QStringLiteral(" filter") + (count == 1 ? QString() : QStringLiteral("s"))
        + QStringLiteral(" \u00b7 ") + tableFilterJoinModeLabel(m_vm->tableFilterJoinMode());
}

bool TableContentViewState::canGoToPreviousPage() const
{
    const std::optional<TableData> &page = m_vm->tableData();
    // Page numbers start at 0, so page 0 has no previous one. Both directions are closed while a
    // page change runs.
    return page && page->page > 0 && !m_isPaging;
}

bool TableContentViewState::canGoToNextPage() const
{
    const std::optional<TableData> &page = m_vm->tableData();
    return page && page->hasNextPage() && !m_isPaging;
}

QString TableContentViewState::pageRangeText() const
{
    if (const std::optional<TableData> &page = m_vm->tableData())
        return page->rangeLabel();
    return showsPagingProgress() ? QStringLiteral("Loading\u2026") : QStringLiteral("\u2014");
}

// Does nothing while a page change is under way. The target is the page's number plus the offset:
// page 3 with -1 gives 2. The bounds are left to canGoToPreviousPage and canGoToNextPage.
void TableContentViewState::changeTablePage(std::optional<TableData> page, int offset)
{
    if (!page || m_isPaging)
        return;
    // Set before the task starts, so a second click finds it set.
    setIsPaging(true);
    runPageChange(this, m_vm, page->page + offset);
}

QCoro::Task<> TableContentViewState::runPageChange(QPointer<TableContentViewState> self, QPointer<AppViewModel> vm,
                                                    qint64 target)
{
    // Lets what waits on the main thread go first.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // The item is read after the pause, so the load is for what is selected by then. With nothing
    // selected the load is left out and the flag is still lowered below.
    if (vm && vm->selectedItem()) {
        QCoro::Task<> loading = vm->loadTableContent(*vm->selectedItem(), target, false);
        co_await std::move(loading);
    }
    // The flag may be down already, since followPage lowers it when the row count changes; the
    // setter is then silent.
    if (self)
        self->setIsPaging(false);
}

QCoro::Task<> TableContentViewState::refresh()
{
    QCoro::Task<> refreshing = m_vm->refreshContent();
    co_await std::move(refreshing);
}

// Exports.

void TableContentViewState::setSaveFileChooser(SaveFileChooser chooser)
{
    m_saveFileChooser = std::move(chooser);
}

QString TableContentViewState::proposedExportFileName(QueryExportFormat format)
{
    return QStringLiteral("table-results.") + contentType(format).suffix;
}

bool TableContentViewState::canExport(QueryExportFormat format) const
{
    if (!m_vm->tableData())
        return false;
    // INSERT statements are offered only for a table; the other formats need just a page, so they
    // work for a view too.
    return format != QueryExportFormat::insertStatements || selectedTable().has_value();
}

void TableContentViewState::requestExport(QueryExportFormat format, TableExportScope scope)
{
    const std::optional<TableData> &page = m_vm->tableData();
    if (!page)
        return;
    // Starts unconfirmed and with no known count, so an export of all rows is counted first. The
    // selection is clipped and copied now, since it may change while the user picks a file.
    exportTableRows(format, scope, *page, std::nullopt, false, onPage(m_selectedRowIndexes, page->rows.rowCount()));
}

void TableContentViewState::confirmLargeExport()
{
    // Taken out first, so a later clearing finds it empty and stays silent. The count goes along,
    // so runExport neither counts nor asks again. The row set is empty because runExport makes a
    // pending export only for all rows.
    const std::optional<PendingLargeTableExport> pending = std::exchange(m_pendingLargeExport, std::nullopt);
    if (!pending)
        return;
    emit pendingLargeExportChanged();
    if (const std::optional<TableData> &page = m_vm->tableData())
        exportTableRows(pending->format, pending->scope, *page, pending->rowCount, true, RowIndexSet());
}

QCoro::Task<> TableContentViewState::exportTableRows(QueryExportFormat format, TableExportScope scope, TableData page,
                                                     std::optional<qint64> knownRowCount, bool confirmed,
                                                     RowIndexSet rows)
{
    // Packs the arguments into one request that runExport owns, so the page and rows stay as they
    // were when asked for, however long the run takes.
    ExportRequest request{format, scope, std::move(page), knownRowCount, confirmed, std::move(rows)};
    QCoro::Task<> running = runExport(this, std::move(request));
    co_await std::move(running);
}

// Counts all rows if needed and may stop there for a confirmation, then lets the user choose a
// file, exports and reports. After each wait both pointers are tested, since either object may be
// gone. The returns for a confirmation or a cancelled choice lower isExporting themselves; success
// and errors lower it at the end.
QCoro::Task<> TableContentViewState::runExport(QPointer<TableContentViewState> self, ExportRequest request)
{
    if (!self)
        co_return;
    QPointer<AppViewModel> vm = self->m_vm;
    self->setIsExporting(true);
    std::optional<qint64> count = request.knownRowCount;
    try {
        if (request.scope == TableExportScope::allRows && !request.confirmed) {
            QCoro::Task<qint64> counting = vm->countRowsForTableExport();
            const qint64 counted = co_await std::move(counting);
            if (!self || !vm)
                co_return;
            // A count equal to the threshold already asks. This run ends instead of waiting for
            // the answer; confirmLargeExport starts a new one.
            if (counted >= largeExportWarningRowThreshold) {
                self->setPendingLargeExport(PendingLargeTableExport{QUuid::createUuid(), request.format,
                                                                    TableExportScope::allRows, counted});
                self->setIsExporting(false);
                co_return;
            }
            // Kept so that the export below need not count a second time.
            count = counted;
        }
        std::optional<QString> path;
        // With no chooser set the path stays empty, and the run ends as it does after a cancelled
        // choice.
        if (self->m_saveFileChooser) {
            QCoro::Task<std::optional<QString>> choosing =
                self->m_saveFileChooser(proposedExportFileName(request.format), request.format);
            path = co_await std::move(choosing);
        }
        if (!self || !vm)
            co_return;
        if (!path) {
            self->setIsExporting(false);
            co_return;
        }
        if (request.scope == TableExportScope::allRows) {
            if (!count) {
                QCoro::Task<qint64> counting = vm->countRowsForTableExport();
                count = co_await std::move(counting);
                if (!self || !vm)
                    co_return;
            }
            QCoro::Task<> exporting = vm->exportTableToFile(*path, request.format, count);
            co_await std::move(exporting);
        } else {
            // Left empty unless the request is for selected rows, so no limit differs from a limit
            // with no rows in it.
            std::optional<RowIndexSet> only;
            if (request.scope == TableExportScope::selectedRows)
                only = request.rows;
            const std::optional<SidebarItem> target = vm->selectedItem();
            // Caught by the handler below, so a missing item ends in the same alert as a failed
            // export.
            if (!target)
                throw ExportErrors::noTableData();
            // The bytes of binary values are read back, so the text holds them.
            QCoro::Task<QString> building = vm->tableRowsExportText(request.page.columns, request.page.rows,
                                                                    request.format, *target, only);
            const QString text = co_await std::move(building);
            if (!self || !vm)
                co_return;
            // The status line is set after the write, so a write that throws announces no success.
            writePrivateTextFile(*path, text);
            vm->setStatusMessage(QStringLiteral("Exported results to ") + QFileInfo(*path).fileName());
        }
    } catch (const ExportErrors::Cancelled &) {
        // The user stopped it: the status line says so, no alert.
    } catch (...) {
        // A failure while counting, choosing, building or writing arrives here and becomes one
        // message.
        const QString message = describeError(std::current_exception());
        if (self)
            self->setExportErrorMessage(message);
    }
    if (self)
        self->setIsExporting(false);
}

// Menu commands.

void TableContentViewState::handleAddRowCommand()
{
    if (selectedTable() && !m_vm->tableStructure().isEmpty())
        setShowAddRow(true);
}

void TableContentViewState::handleEditSelectedRowCommand()
{
    // With no row and no names, openRowEditor takes the view model's selected row and clears the
    // preferred field.
    openRowEditor(std::nullopt, std::nullopt, std::nullopt);
}

void TableContentViewState::handleDeleteSelectedRowCommand()
{
    requestDeleteSelectedRow();
}

void TableContentViewState::handleShowTableFiltersCommand()
{
    if (selectedTable() && !m_vm->tableStructure().isEmpty())
        setShowFilterSheet(true);
}

// Resets.

void TableContentViewState::followPage()
{
    // Replaced before any signal goes out, since slots such as the grid's sync read the shown page
    // at once.
    m_shownPage = m_vm->tableData();
    const qsizetype count = rowCountOf(m_shownPage);
    // Only a different row count resets: going from 100 rows to 100 keeps the selected positions,
    // going from 100 to 37 clears them.
    if (count != std::exchange(m_lastRowCount, count)) {
        // A page of another size: nothing stays shown as selected, so nothing
        // may act on a selected row either.
        setSelectedRowIndexes(RowIndexSet());
        m_vm->setSelectedRowIndex(std::nullopt);
        setIsPaging(false);
    }
    // Sent with or without the reset, and last, so listeners find the selection settled.
    emit shownPageChanged();
}

void TableContentViewState::followSelectedItem()
{
    // Compared by id, so a signal for the same item resets nothing. The cell session is left alone
    // here, which is why saveCell checks the item when it saves.
    const std::optional<QString> id = itemID(m_vm->selectedItem());
    if (id == m_lastItemID)
        return;
    m_lastItemID = id;
    setIsPaging(false);
    setPreferredEditField(std::nullopt);
    setEditRowSession(std::nullopt);
}
