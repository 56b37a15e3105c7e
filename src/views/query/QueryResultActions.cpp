/*
 * Carries out what the user does in the result grid, against the page the grid's callbacks were
 * built for. The three edits begin in beginEdit, which copies the row and waits for the source
 * table's structure. The inline edit then writes through the view model, while the two editors
 * store a session here and signal it. The setups made from those sessions save through saveRow,
 * which saveCell also uses. Copies read raw cells from the page, and failed row copies are
 * reported by copyFailed.
 */
#include "views/query/QueryResultActions.h"

#include "viewmodel/RowWriteText.h"
#include "model/ResultRows.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/QueryResultEditRefusal.h"
#include "viewmodel/QueryResultTableColumns.h"
#include "views/common/SelectedCellsText.h"
#include "views/query/QueryResultsPane.h"

namespace {

// Text and JSON columns are edited in the cell editor, binary ones never.
bool takesCellEditor(const ColumnInfo &column)
{
    // Types are matched by substring after lowering the case: MEDIUMTEXT contains "text" and jsonb
    // contains "json", so both give true, while varchar(20) contains neither and gives false. The
    // exclusions win over a match.
    const QString type = column.type.toLower();
    return (type.contains(QStringLiteral("text")) || type.contains(QStringLiteral("json")))
        && !type.contains(QStringLiteral("blob")) && !type.contains(QStringLiteral("binary"))
        && !type.contains(QStringLiteral("bytea"));
}

// The result position a grid column shows, with the editable column it
// stands for (null when it stands for none); none off the page.
struct EditedColumn {
    qsizetype index;
    std::optional<ColumnInfo> column;
};

std::optional<EditedColumn> editedColumnOf(const QueryResultPage &page, qint64 column, const AppViewModel &vm)
{
    // Two kinds of absence are kept apart: no value at all means the page has no such column,
    // while a value with an empty column means the column is there but has no editable
    // counterpart.
    const std::optional<qsizetype> index = page.columnIndex(column);
    if (!index)
        return std::nullopt;
    return EditedColumn{*index, vm.queryResultEditableColumn(page.result, *index)};
}

QList<qint64> positionsOf(const RowIndexSet &rows)
{
    QList<qint64> positions;
    for (const qint64 row : rows)
        positions.append(row);
    return positions;
}

}

// The references say that both objects exist at construction. They are kept as guarded pointers
// because either may be destroyed while a task waits.
QueryResultActions::QueryResultActions(AppViewModel &vm, QueryResultsPane &pane, QObject *parent)
    : QObject(parent)
    , m_vm(&vm)
    , m_pane(&pane)
{
}

GridCallbacks QueryResultActions::callbacksFor(Page page)
{
    prepareEditing(page->result);
    // The lambdas share ownership of the page, which keeps it alive as long as the callbacks, but
    // hold this object only through a guarded pointer, so a callback that outlives it does
    // nothing. The actions that are coroutines get the shared pointer, since they may still need
    // the page after the callback has returned; the immediate ones get a plain reference.
    QPointer<QueryResultActions> self(this);
    GridCallbacks callbacks;
    // The last argument is ignored: the commit reads the row again from the captured page, raw
    // cells and NULL flags together.
    callbacks.onCellEdit = [self, page](qint64 row, qint64 column, const QString &text, const QStringList &) {
        if (self)
            self->commitResultCellEdit(page, row, column, text);
    };
    callbacks.usesExternalCellEditor = [self, page](qint64 row, qint64 column) {
        return self && self->usesExternalResultCellEditor(*page, row, column);
    };
    callbacks.onCellEditRequest = [self, page](qint64 row, qint64 column) {
        if (self)
            self->openResultCellEditor(page, row, column);
    };
    callbacks.onEditRow = [self, page](qint64 row, std::optional<qint64> column) {
        if (self)
            self->openResultRowEditor(page, row, column);
    };
    callbacks.onCopyCell = [self, page](qint64 row, qint64 column) {
        if (self)
            self->copyResultCell(*page, row, column);
    };
    callbacks.onCopyCells = [self, page](const RowIndexSet &rows, qint64 column) {
        if (self)
            self->copyResultCells(*page, rows, column);
    };
    callbacks.onCopySelectedCells = [self, page](const CellSelection &cells) {
        if (self)
            self->copySelectedResultCells(*page, cells);
    };
    // Makes one callback for each kind of copy. The inner lambda captures by value, so it does not
    // depend on this local function once it is returned.
    const auto rowCopy = [self, page](RowCopy kind) {
        return [self, page, kind](const RowIndexSet &rows) {
            if (self)
                self->copyResultRows(*page, kind, rows);
        };
    };
    callbacks.onCopyRow = rowCopy(RowCopy::text);
    callbacks.onCopyRowCSV = rowCopy(RowCopy::csv);
    callbacks.onCopyRowJSON = rowCopy(RowCopy::json);
    callbacks.onCopyInsert = [self, page](const RowIndexSet &rows) {
        if (self)
            self->copyResultRowsAsInsert(page, rows);
    };
    callbacks.onInspectRow = [self, page](qint64 row) {
        if (self)
            self->inspectResultRow(*page, row);
    };
    return callbacks;
}

void QueryResultActions::prepareEditing(const QueryResult &result)
{
    // Loading is skipped for a result without a source, for a source that is not a table and for
    // the table asked for last. Only that last one is remembered: results from a, a, b, a ask for
    // a, b and a again. An edit does not rely on this early loading, as beginEdit asks for the
    // structure itself and waits.
    const std::optional<SidebarItem> item = editableSourceItem(result);
    if (!item || item->kind != SidebarItem::Kind::table || item == m_preparedItem || !m_vm)
        return;
    m_preparedItem = item;
    // Not awaited: it stores what it finds in the view model and reports nothing.
    m_vm->ensureQueryEditableStructure(*item);
}

std::optional<SidebarItem> QueryResultActions::editableSourceItem(const QueryResult &result)
{
    return result.sourceItem;
}

std::optional<SidebarItem> QueryResultActions::insertCopyTarget(const QueryResult &result) const
{
    if (result.sourceItem)
        return result.sourceItem;
    // The sidebar's selection counts only when it is a table; otherwise there is no target, and
    // the copy is handed none.
    const std::optional<SidebarItem> &selected = m_vm->selectedItem();
    if (selected && selected->kind == SidebarItem::Kind::table)
        return selected;
    return std::nullopt;
}

// Editing.

QCoro::Task<std::optional<QueryResultActions::BegunEdit>> QueryResultActions::beginEdit(Page page, qint64 row)
{
    // Copied before any wait, so the edit concerns the row the user acted on. A row the page
    // cannot give ends the edit.
    std::optional<QStringList> cells = page->rawRow(row);
    std::optional<QList<bool>> nulls = page->rawNulls(row);
    if (!cells || !nulls)
        co_return std::nullopt;
    // After the wait below, this object or the view model may be gone. The guards are locals of
    // the coroutine, so they can be tested then without touching a member.
    QPointer<QueryResultActions> self(this);
    QPointer<AppViewModel> vm = m_vm;
    if (!vm)
        co_return std::nullopt;
    if (const std::optional<SidebarItem> item = editableSourceItem(page->result)) {
        QCoro::Task<> ensuring = vm->ensureQueryEditableStructure(*item);
        co_await std::move(ensuring);
        if (!self || !vm)
            co_return std::nullopt;
    }
    // The editable columns are read only after the wait; asked for earlier, they could come from a
    // structure that is not loaded yet.
    BegunEdit begun{std::move(*cells), std::move(*nulls), vm, vm->queryResultEditableColumns(page->result)};
    co_return begun;
}

QCoro::Task<> QueryResultActions::commitResultCellEdit(Page page, qint64 row, qint64 column, QString text)
{
    // The edit was made on the page it captured; a re-run, a page flip or a
    // sort since then put other rows where it was made.
    if (!m_pane || !m_pane->shownPage() || !m_pane->shownPage()->showsSameRowsAs(*page))
        co_return;
    // Needed besides the check in beginEdit, because the save further down is a second wait.
    QPointer<QueryResultActions> self(this);
    QCoro::Task<std::optional<BegunEdit>> beginning = beginEdit(page, row);
    const std::optional<BegunEdit> edit = co_await std::move(beginning);
    if (!edit)
        co_return;

    const std::optional<qsizetype> index = page->columnIndex(column);
    if (!index || !edit->vm)
        co_return;
    const QStringList &cells = edit->cells;
    // A position past the row's end counts as empty text. Text equal to the old raw text ends the
    // edit without a write.
    const QString old = *index < cells.size() ? cells.at(*index) : QString();
    if (text == old)
        co_return;
    // GCC 12: named before co_await
    QCoro::Task<bool> saving =
        edit->vm->updateQueryResultCell(cells, edit->nulls, page->result, *index, std::move(text));
    const bool saved = co_await std::move(saving);
    // The grid shows the stored value again.
    if (!saved && self && m_pane)
        m_pane->rebuildResultRowCaches();
}

bool QueryResultActions::usesExternalResultCellEditor(const QueryResultPage &page, qint64 row, qint64 column) const
{
    // The checks run from the cheapest to those that need the table's structure. The grid needs
    // its answer at once, so this method works with what the view model already knows and waits
    // for nothing.
    const std::optional<QString> raw = page.rawCell(row, column);
    if (!raw)
        return false;
    // A value with line breaks, tabs, runs of blanks or more than 240
    // characters is never edited in place, nor bytes: their text is not the
    // value.
    const std::optional<qsizetype> index = page.columnIndex(column);
    // A display text that differs from the raw one decides the matter before the table is asked
    // about, so it holds even while the structure is still loading. value() gives false where no
    // flag is stored for the column.
    if (page.displayCell(row, column) != raw || (index && page.result.byteColumns.value(*index)))
        return true;
    const std::optional<QStringList> cells = page.rawRow(row);
    const std::optional<QList<bool>> nulls = page.rawNulls(row);
    if (!m_vm || !cells || !nulls)
        return false;
    // What cannot be edited opens no editor in place: the request says why.
    if (!index || QueryResultEditRefusal::ofCell(*m_vm, *cells, *nulls, page.result, *index))
        return true;
    // Reached only by cells that may be edited, so the column type alone decides here: a json
    // column goes to the cell editor, a varchar one is edited in place.
    const std::optional<ColumnInfo> edited = m_vm->queryResultEditableColumn(page.result, *index);
    return edited && takesCellEditor(*edited);
}

QCoro::Task<> QueryResultActions::openResultCellEditor(Page page, qint64 row, qint64 column)
{
    QCoro::Task<std::optional<BegunEdit>> beginning = beginEdit(page, row);
    const std::optional<BegunEdit> edit = co_await std::move(beginning);
    // beginEdit gives none when this object or the view model went away during its wait, so the
    // code below can use members again.
    if (!edit)
        co_return;

    const QStringList &cells = edit->cells;
    if (!edit->vm)
        co_return;
    const std::optional<EditedColumn> edited = editedColumnOf(*page, column, *edit->vm);
    if (!edited || edited->index >= cells.size())
        co_return;
    // A refusal is shown as a failure and no session is stored, so no editor is requested. This
    // asks again what usesExternalResultCellEditor asked, now with the structure loaded.
    if (const std::optional<QString> refusal =
            QueryResultEditRefusal::ofCell(*edit->vm, cells, edit->nulls, page->result, edited->index)) {
        edit->vm->showFailure(*refusal, rowUpdateFailed());
        co_return;
    }
    // The session holds copies of the result, the row and the structure, so saving later does not
    // need the page.
    QueryResultCellEditSession session;
    session.result = page->result;
    session.row = cells;
    session.nulls = edit->nulls;
    session.structure = edit->editable;
    session.column = *edited->column;
    // SQL NULL starts empty; a text that reads "NULL" starts as that text.
    session.initialValue = edit->nulls.value(edited->index) ? QString() : cells.at(edited->index);
    setEditableResultCellSession(std::move(session));
}

QCoro::Task<> QueryResultActions::openResultRowEditor(Page page, qint64 row, std::optional<qint64> column)
{
    QCoro::Task<std::optional<BegunEdit>> beginning = beginEdit(page, row);
    const std::optional<BegunEdit> edit = co_await std::move(beginning);
    if (!edit)
        co_return;

    const QStringList &cells = edit->cells;
    const QList<ColumnInfo> &editable = edit->editable;
    // Names the field the row editor should scroll to, taken from the column the action was made
    // on. It stays empty when no column was given or the page does not have it.
    std::optional<QString> scrollField;
    if (column) {
        if (const std::optional<qsizetype> index = page->columnIndex(*column))
            scrollField = page->result.columns.at(*index);
    }
    // A row that cannot be edited is still worth showing, so its raw cells go to the inspector and
    // no edit session is stored.
    if (editable.isEmpty() || !edit->vm->isQueryResultRowEditable(cells, edit->nulls, page->result)) {
        inspect(page->result, cells);
        co_return;
    }
    QueryResultEditSession session;
    session.result = page->result;
    session.row = cells;
    session.nulls = edit->nulls;
    session.initialValues =
        AppViewModel::initialRowValues(cells, edit->nulls, queryResultTableColumns(page->result), editable);
    session.structure = editable;
    session.initialScrollField = scrollField;
    setEditableResultSession(std::move(session));
}

// Static, as saveCell is: both work from their arguments alone, so a submit from a sheet does not
// need the object that made its setup. A view model that is gone counts as a failed save.
QCoro::Task<bool> QueryResultActions::saveRow(QPointer<AppViewModel> vm, QHash<QString, QString> values,
                                              QStringList row, QList<bool> nulls, QueryResult result)
{
    if (!vm)
        co_return false;
    // Named apart from the co_await: this compiler destroys objects made
    // inside an awaited expression twice.
    QCoro::Task<bool> updating =
        vm->updateQueryResultRow(std::move(values), std::move(row), std::move(nulls), std::move(result));
    co_return co_await std::move(updating);
}

QCoro::Task<bool> QueryResultActions::saveCell(QPointer<AppViewModel> vm, QPointer<QueryResultsPane> pane,
                                               QueryResultCellEditSession session, QString text)
{
    // A single cell is saved as a whole row: the row's starting values are rebuilt, the edited
    // field is replaced, and the result goes the same way as a save from the row editor.
    QHash<QString, QString> values = AppViewModel::initialRowValues(
        session.row, session.nulls, queryResultTableColumns(session.result), session.structure);
    values[session.column.field] = std::move(text);
    QCoro::Task<bool> saving = saveRow(vm, std::move(values), session.row, session.nulls, session.result);
    const bool saved = co_await std::move(saving);
    // As with the inline edit, a failed save makes the grid show the stored values again. The pane
    // may have been destroyed during the wait, hence the test.
    if (!saved && pane)
        pane->rebuildResultRowCaches();
    co_return saved;
}

RowEditorSetup QueryResultActions::rowEditorSetup(const QueryResultEditSession &session) const
{
    QPointer<AppViewModel> vm = m_vm;
    RowEditorSetup setup;
    setup.title = QStringLiteral("Edit Row");
    setup.subtitle = QStringLiteral("Update the selected query result row in the current table.");
    setup.submitLabel = QStringLiteral("Save Changes");
    setup.structure = session.structure;
    setup.initialValues = session.initialValues;
    setup.emptyTextFields = RowEditorSetup::emptyTextFieldsOf(session.row, session.nulls,
                                                              queryResultTableColumns(session.result), session.structure);
    setup.initialScrollField = session.initialScrollField;
    // Only what the user changed is checked: values the server gave pass.
    setup.validate = [structure = session.structure, start = session.initialValues](const RowEditorSetup::Values &values) {
        return AppViewModel::validateEditedRow(values, structure, start);
    };
    // The row, flags and result are captured as copies, so the stored session may be replaced or
    // cleared while the sheet is open. A submit passes on copies of them, which leaves the
    // originals for another try after a failed save.
    setup.onSubmit = [vm, row = session.row, nulls = session.nulls, result = session.result](RowEditorSetup::Values values) {
        return saveRow(vm, std::move(values), row, nulls, result);
    };
    return setup;
}

FocusedCellEditorSetup QueryResultActions::cellEditorSetup(const QueryResultCellEditSession &session) const
{
    QPointer<AppViewModel> vm = m_vm;
    QPointer<QueryResultsPane> pane = m_pane;
    FocusedCellEditorSetup setup;
    setup.title = QStringLiteral("Edit ") + session.column.field;
    setup.subtitle = session.column.type;
    setup.column = session.column;
    setup.initialValue = session.initialValue;
    // The pane is captured along with the session because saveCell has to refresh it when the save
    // fails.
    setup.onSubmit = [vm, pane, session](QString text) { return saveCell(vm, pane, session, std::move(text)); };
    return setup;
}

// Copies.

void QueryResultActions::copyResultCell(const QueryResultPage &page, qint64 row, qint64 column)
{
    // The second argument is the number of cells in the text, here one; the copy of a selection
    // passes its block's count in the same place.
    if (const std::optional<QString> cell = page.rawCell(row, column))
        m_vm->copyCellText(*cell, 1);
}

void QueryResultActions::copyResultCells(const QueryResultPage &page, const RowIndexSet &rows, qint64 column)
{
    QStringList values;
    for (const qint64 row : rows) {
        // Stopping here relies on the rows coming in ascending order: the first one past the
        // page's end means the rest are past it too.
        if (row >= page.rowCount())
            break;
        // A cell the page cannot give is left out, so the list may be shorter than the set of
        // rows.
        if (const std::optional<QString> cell = page.rawCell(row, column))
            values.append(*cell);
    }
    m_vm->copyCells(values);
}

void QueryResultActions::copySelectedResultCells(const QueryResultPage &page, const CellSelection &cells)
{
    const std::optional<SelectedCellsText> block = SelectedCellsText::of(
        cells, [&page](qint64 row, qint64 column) { return page.rawCell(row, column); });
    // Without a block there is nothing to copy, and the view model is not called.
    if (block)
        m_vm->copyCellText(block->text, block->count);
}

void QueryResultActions::copyResultRows(const QueryResultPage &page, RowCopy kind, const RowIndexSet &rows)
{
    // Positions that yield no rows end the copy quietly, without a failure message.
    const ResultRows taken = page.rawRows(positionsOf(rows));
    if (taken.isEmpty())
        return;
    // The handler covers all three formats, so an exception from any of them becomes a signal
    // instead of escaping into the grid's callback.
    try {
        switch (kind) {
        case RowCopy::text:
            m_vm->copyRows(page.result.columns, taken);
            return;
        case RowCopy::csv:
            m_vm->copyRowsAsCSV(page.result.columns, taken, std::nullopt, rawCellBytes(page.result));
            return;
        case RowCopy::json:
            m_vm->copyRowsAsJSON(page.result.columns, taken, std::nullopt, rawCellBytes(page.result));
            return;
        }
    } catch (...) {
        emit copyFailed(describeError(std::current_exception()));
    }
}

QCoro::Task<> QueryResultActions::copyResultRowsAsInsert(Page page, RowIndexSet rows)
{
    // The page and the rows are parameters by value because they live on in the coroutine;
    // references to the caller's objects could dangle after the wait.
    ResultRows taken = page->rawRows(positionsOf(rows));
    if (taken.isEmpty())
        co_return;
    QPointer<QueryResultActions> self(this);
    QPointer<AppViewModel> vm = m_vm;
    if (!vm)
        co_return;
    // Worked out before the wait, so a later change of the sidebar's selection does not redirect
    // this copy.
    std::optional<SidebarItem> target = insertCopyTarget(page->result);
    QStringList columns = page->result.columns;
    try {
        QCoro::Task<> copying = vm->copyRowsAsInsertStatements(std::move(columns), std::move(taken), std::move(target),
                                                               std::nullopt, rawCellBytes(page->result));
        co_await std::move(copying);
    } catch (...) {
        // The text is made inside the handler, where the current exception is still available. It
        // is sent only if this object outlived the wait; otherwise the message is dropped.
        const QString message = describeError(std::current_exception());
        if (self)
            emit self->copyFailed(message);
    }
}

// The inspector.

void QueryResultActions::inspectResultRow(const QueryResultPage &page, qint64 row)
{
    if (const std::optional<QStringList> cells = page.rawRow(row))
        inspect(page.result, *cells);
}

void QueryResultActions::inspect(const QueryResult &result, const QStringList &row)
{
    // Used both by the inspect action and by the row editor when it cannot edit. Names and values
    // are matched by position, so they are taken from the same result.
    QueryInspectorRow inspected;
    inspected.columns = result.columns;
    inspected.values = row;
    setInspectedResultRow(std::move(inspected));
}

// State.

void QueryResultActions::setEditableResultSession(std::optional<QueryResultEditSession> session)
{
    // Only none following none is silent. Storing a session signals even when one was already
    // there, so a second request reaches the listeners too.
    if (!m_editSession && !session)
        return;
    // Stored before the signal, so that a slot reading the session sees the new one.
    m_editSession = std::move(session);
    emit editableResultSessionChanged();
}

void QueryResultActions::setEditableResultCellSession(std::optional<QueryResultCellEditSession> session)
{
    // Same rule as for the row session: clearing what is already clear sends no signal.
    if (!m_cellSession && !session)
        return;
    m_cellSession = std::move(session);
    emit editableResultCellSessionChanged();
}

void QueryResultActions::setInspectedResultRow(std::optional<QueryInspectorRow> row)
{
    // The inspected row is kept apart from the two sessions, so setting or clearing it leaves an
    // open edit as it is.
    if (!m_inspectedRow && !row)
        return;
    m_inspectedRow = std::move(row);
    emit inspectedResultRowChanged();
}
