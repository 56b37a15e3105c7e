/*
 * Shows one of five pages for the selected item and runs the editors, confirmations and sheets
 * opened from it. View model signals lead to the follow methods, which read the state afresh and
 * update the grid, buttons and page, while user actions go the other way as view model commands.
 * Everything that opens a window copies the table first, so a later change of selection does not
 * redirect the command. The view model is held by a guarded pointer and tested before use, because
 * windows and waiting coroutines can outlast it.
 */
#include "views/structure/TableStructureView.h"

#include "views/common/AlertDialog.h"
#include "look/Appearance.h"
#include "views/common/IconButton.h"
#include "views/common/SeparatorLine.h"
#include "views/structure/ColumnEditorSheet.h"
#include "views/structure/CreateStatementSheet.h"
#include "views/structure/DatabaseObjectsSheet.h"
#include "views/structure/DatabaseObjectsSheetWiring.h"
#include "views/structure/FooterSymbolButton.h"
#include "views/structure/ForeignKeyManagerSheet.h"
#include "views/structure/IndexManagerSheet.h"
#include "views/structure/KeySheetWiring.h"
#include "views/structure/StructureColumnDelegate.h"
#include "views/structure/StructureColumnGrid.h"
#include "views/structure/StructureColumnModel.h"
#include "views/structure/StructureDetailsPanel.h"
#include "views/common/ErrorMessageBanner.h"
#include "views/structure/StructureFooterBar.h"
#include "views/structure/StructureHeaderBar.h"
#include "views/structure/StructurePlaceholders.h"
#include "views/structure/StructureText.h"
#include "views/structure/TableOptionsSheet.h"
#include "views/structure/TableOptionsSheetWiring.h"
#include "views/structure/ValueChangeConfirmation.h"

#include "viewmodel/AppViewModel.h"
#include "viewmodel/ValueChangeCheck.h"

#include <QPainter>
#include <QScopeGuard>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The editor's callbacks: plain functions, so that what they capture lives
// in the coroutine frame while they wait. Each changes the table the editor
// was opened for, whatever is selected when it is submitted.
QCoro::Task<bool> addColumnSubmit(QPointer<AppViewModel> vm, SidebarItem table, ColumnDraft draft)
{
    // Answering false reports that the column was not added.
    if (!vm)
        co_return false;
    co_await vm->addColumn(table, draft);
    // The outcome is read from the error the command left. The pointer is tested again because the
    // view model may have been destroyed during the wait.
    co_return vm && !vm->errorMessage();
}

// The check of a change that may alter values, shown on the editor while it
// runs; closing the editor stops it on the server.
QCoro::Task<std::optional<ValueChangeQuestion>> checkValueChange(QPointer<AppViewModel> vm,
                                                                QPointer<ColumnEditorSheet> editor, SidebarItem table,
                                                                QString column, ColumnDraft startDraft,
                                                                ColumnDraft draft,
                                                                std::shared_ptr<ValueChangeCheckStop> stop)
{
    // Stays an empty connection when there is no editor; disconnecting it later then does nothing.
    QMetaObject::Connection closing;
    if (editor) {
        editor->startWork(QStringLiteral("Checking values\u2026"));
        // The closure shares ownership of stop, so it remains valid for the running check, for the
        // caller and for this connection, whichever ends last.
        closing = QObject::connect(editor.data(), &QDialog::finished, editor.data(), [stop] { stop->stop(); });
    }
    // Runs on every way out of the coroutine, an exception included, so the editor does not stay
    // in its working state. Disconnecting matters as well: closing the editor after the check has
    // ended must no longer mark it as stopped.
    const auto done = qScopeGuard([editor, closing] {
        QObject::disconnect(closing);
        if (editor)
            editor->endWork();
    });
    co_return co_await valueChangeQuestion(vm, table, column, startDraft, draft, stop);
}

// A change that would alter values is put to the user over the editor
// first; declined, or the editor closed meanwhile, the change is not sent
// and the editor (if open) keeps its draft.
QCoro::Task<bool> editColumnSubmit(QPointer<AppViewModel> vm, QPointer<ColumnEditorSheet> editor, SidebarItem table,
                                   QString column, ColumnDraft startDraft, ColumnDraft draft)
{
    if (!vm)
        co_return false;
    // A change that cannot alter values skips both the check and the question and goes straight to
    // the update.
    if (changeMayAlterValues(startDraft, draft)) {
        const auto stop = std::make_shared<ValueChangeCheckStop>();
        const std::optional<ValueChangeQuestion> question =
            co_await checkValueChange(vm, editor, table, column, startDraft, draft, stop);
        // Tested before the question is looked at, since a stopped check means the editor was
        // closed and its answer no longer counts.
        if (stop->isStopped())
            co_return false;
        // No question means that there is nothing to confirm, and the update goes ahead.
        if (question) {
            const bool agreed = co_await confirmValueChange(editor.data(), *question);
            if (!agreed)
                co_return false;
        }
        // The check and the confirmation both suspend, so the test at the top no longer vouches
        // for the pointer.
        if (!vm)
            co_return false;
    }
    co_await vm->updateColumn(table, column, startDraft, draft);
    co_return vm && !vm->errorMessage();
}
}

// The order of the steps matters: the main page creates the grid and footer that followColumns()
// and followSelectedItem() write to, and those two calls bring the view up to the current state,
// because the signals report later changes only.
TableStructureView::TableStructureView(AppViewModel &vm, QWidget *parent)
    : QWidget(parent)
    , m_vm(&vm)
    , m_builtItem(vm.selectedItem())
    , m_pages(new QStackedLayout(this))
    , m_loading(StructurePlaceholders::loading(this))
    , m_failure(new StructureFailureView(this))
    , m_automaticLoad(new QWidget(this))
    , m_empty(StructurePlaceholders::emptyState(this))
{
    setObjectName(QStringLiteral("tableStructure"));
    m_main = buildMainLayout();
    // page() casts the stack's index to Page and followContent() casts back, so the pages must be
    // added in the order of that enumeration's values.
    for (QWidget *page : {m_loading, static_cast<QWidget *>(m_failure), m_main, m_automaticLoad, m_empty})
        m_pages->addWidget(page);

    // Retries the item that was selected when the view was built, not whatever is selected now.
    QObject::connect(m_failure->tryAgainButton(), &QPushButton::clicked, this, [this] {
        if (m_vm && m_builtItem)
            m_vm->loadTableStructure(*m_builtItem);
    });
    // The two signals may come in either order; followContent() reads the whole state each time,
    // so the last one settles the page.
    for (auto signal : {&AppViewModel::isLoadingChanged, &AppViewModel::errorMessageChanged})
        QObject::connect(&vm, signal, this, &TableStructureView::followContent);
    QObject::connect(&vm, &AppViewModel::tableStructureChanged, this, &TableStructureView::followColumns);
    QObject::connect(&vm, &AppViewModel::selectedItemChanged, this, &TableStructureView::followSelectedItem);
    followColumns();
    followSelectedItem();

    const auto isTable = [](const AppViewModel &model) {
        return model.selectedItem() && model.selectedItem()->kind == SidebarItem::Kind::table;
    };
    // One entry for each sheet: the flag that identifies it, the condition under which it may open
    // and stay open, the function that builds it, and the open dialog, empty at first.
    // requestSheet() and followSheets() both work from this table, so a new sheet needs an entry
    // here and a request for its flag.
    m_sheets = {
        {&TableStructureState::showIndexManager, isTable,
         [](AppViewModel &model, QWidget *parent) -> QDialog * { return makeIndexManagerSheet(model, parent); }, {}},
        {&TableStructureState::showForeignKeyManager, isTable,
         [](AppViewModel &model, QWidget *parent) -> QDialog * { return makeForeignKeyManagerSheet(model, parent); }, {}},
        {&TableStructureState::showTableOptions,
         [isTable](const AppViewModel &model) { return isTable(model) && model.tableDetails().has_value(); },
         [](AppViewModel &model, QWidget *parent) -> QDialog * { return makeTableOptionsSheet(model, parent); }, {}},
        {&TableStructureState::showCreateStatementSheet,
         [](const AppViewModel &model) { return model.selectedItem() && model.tableDetails().has_value(); },
         [](AppViewModel &model, QWidget *parent) -> QDialog * { return makeCreateStatementSheet(model, parent); }, {}},
        {&TableStructureState::showDatabaseObjects,
         [](const AppViewModel &model) { return model.selectedDatabase().has_value(); },
         [](AppViewModel &model, QWidget *parent) -> QDialog * { return makeDatabaseObjectsSheet(model, parent); }, {}},
    };
    // These are the parts of the state that the conditions above read; a condition on anything
    // else would need its signal added here.
    for (auto signal : {&AppViewModel::selectedItemChanged, &AppViewModel::tableDetailsChanged,
                        &AppViewModel::selectedDatabaseChanged})
        QObject::connect(&vm, signal, this, &TableStructureView::followSheets);
}

// Their parent is the window, not this view, so they would otherwise outlive it. The
// confirmation's buttons capture this view and would then write to freed memory.
TableStructureView::~TableStructureView()
{
    // The editor, the confirmation and the sheets are windows of their own.
    delete m_editor;
    delete m_dropConfirmation;
    for (const StructureSheet &sheet : m_sheets)
        delete sheet.open;
}

QWidget *TableStructureView::buildMainLayout()
{
    AppViewModel &vm = *m_vm;
    auto *main = new QWidget(this);
    m_header = new StructureHeaderBar(vm, main);
    m_banner = new ErrorMessageBanner(vm, main);
    m_details = new StructureDetailsPanel(vm, main);
    m_grid = new StructureColumnGrid(main);
    m_footer = new StructureFooterBar(main);

    auto *gridInset = new QVBoxLayout;
    gridInset->setContentsMargins(12, 12, 12, 12);
    gridInset->addWidget(m_grid);
    auto *layout = new QVBoxLayout(main);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_banner);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, main));
    layout->addWidget(m_details);
    // The stretch of 1 gives the grid all the height that the bars and the details panel leave
    // over.
    layout->addLayout(gridInset, 1);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, main));
    layout->addWidget(m_footer);

    QObject::connect(m_header, &StructureHeaderBar::databaseObjectsRequested, this,
                     [this] { requestSheet(&TableStructureState::showDatabaseObjects); });
    QObject::connect(m_header, &StructureHeaderBar::createStatementRequested, this,
                     [this] { requestSheet(&TableStructureState::showCreateStatementSheet); });
    QObject::connect(m_header, &StructureHeaderBar::tableOptionsRequested, this,
                     [this] { requestSheet(&TableStructureState::showTableOptions); });
    QObject::connect(m_header, &StructureHeaderBar::foreignKeysRequested, this,
                     [this] { requestSheet(&TableStructureState::showForeignKeyManager); });
    QObject::connect(m_header, &StructureHeaderBar::indexesRequested, this,
                     [this] { requestSheet(&TableStructureState::showIndexManager); });
    QObject::connect(m_grid, &StructureColumnGrid::rowClicked, this, &TableStructureView::selectRow);
    // Remembers the table at the start of the drag, because the selection may have changed by the
    // time the column is dropped.
    QObject::connect(m_grid, &StructureColumnGrid::columnDragStarted, this, [this] {
        m_dragTable = m_vm ? m_vm->selectedItem() : std::nullopt;
    });
    QObject::connect(m_grid, &StructureColumnGrid::columnDropped, this, &TableStructureView::reorderColumn);
    QObject::connect(m_grid->columnDelegate(), &StructureColumnDelegate::editRequested, this,
                     &TableStructureView::openEditColumn);
    // The row comes from the delegate and may no longer exist in the model, so it is checked
    // before the column is read.
    QObject::connect(m_grid->columnDelegate(), &StructureColumnDelegate::deleteRequested, this, [this](int row) {
        if (selectedIsTable() && row >= 0 && row < m_grid->columnModel()->rowCount())
            askToDrop(m_grid->columnModel()->column(row));
    });
    QObject::connect(m_footer->plusButton(), &QAbstractButton::clicked, this, &TableStructureView::openAddColumn);
    // Both conditions are checked again at the click, whatever state the button was last given.
    QObject::connect(m_footer->minusButton(), &QAbstractButton::clicked, this, [this] {
        if (const std::optional<ColumnInfo> column = selectedColumn(); column && selectedIsTable())
            askToDrop(*column);
    });
    QObject::connect(m_footer->refreshButton(), &QAbstractButton::clicked, this, &TableStructureView::refresh);
    return main;
}

ColumnEditorSheet *TableStructureView::columnEditor() const
{
    return m_editor;
}

AlertDialog *TableStructureView::dropConfirmation() const
{
    return m_dropConfirmation;
}

TableStructureView::Page TableStructureView::page() const
{
    return Page(m_pages->currentIndex());
}

// Looks the stored ID up in the current structure, so the caller gets the column as last loaded.
// An ID that has gone from the list counts as no selection.
std::optional<ColumnInfo> TableStructureView::selectedColumn() const
{
    if (!m_state.selectedColumnID || !m_vm)
        return std::nullopt;
    for (const ColumnInfo &column : m_vm->tableStructure()) {
        if (column.id == *m_state.selectedColumnID)
            return column;
    }
    return std::nullopt;
}

bool TableStructureView::selectedIsTable() const
{
    return m_vm && m_vm->selectedItem() && m_vm->selectedItem()->kind == SidebarItem::Kind::table;
}

// Picks the page by priority. Loading wins over everything; an error takes the page only when
// there are no columns, so a failed command on a table with ten columns still shows the grid. A
// selection with neither columns nor an error gives the automatic load page, and no selection
// gives the empty one.
void TableStructureView::followContent()
{
    if (!m_vm)
        return;
    const AppViewModel &vm = *m_vm;
    Page shown = Page::empty;
    if (vm.isLoading())
        shown = Page::loading;
    else if (vm.selectedItem() && vm.errorMessage() && vm.tableStructure().isEmpty())
        shown = Page::failure;
    else if (!vm.tableStructure().isEmpty())
        shown = Page::main;
    else if (vm.selectedItem())
        shown = Page::automaticLoad;
    m_failure->setMessage(vm.errorMessage().value_or(QString()));
    m_pages->setCurrentIndex(int(shown));
    // Once columns have been shown, the pending automatic load has no purpose; left armed, it
    // would fire if the structure were emptied later.
    if (shown == Page::main)
        m_automaticLoadArmed = false;
    // Only a showing or a new selection starts a load: a load that yields
    // nothing must not start another.
    if (shown == Page::automaticLoad && m_automaticLoadArmed && isVisible()) {
        // Disarmed before the call, because loading changes the state this method follows and can
        // bring it back here before the call returns.
        m_automaticLoadArmed = false;
        m_vm->loadTableStructure(*vm.selectedItem());
    }
}

// Compares the IDs in order and refills the grid only when they differ, so a repeated signal for
// the same list does not disturb it. The count, buttons and page are updated either way, since
// they also depend on other state.
void TableStructureView::followColumns()
{
    if (!m_vm)
        return;
    const QList<ColumnInfo> &columns = m_vm->tableStructure();
    QList<QUuid> ids;
    ids.reserve(columns.size());
    for (const ColumnInfo &column : columns)
        ids.append(column.id);
    if (ids != m_columnIDs) {
        m_columnIDs = ids;
        // The selection survives a new list that still contains its column. It is cleared before
        // the grid is told, so the two never disagree about the selected row.
        if (m_state.selectedColumnID && !ids.contains(*m_state.selectedColumnID))
            m_state.selectedColumnID.reset();
        m_grid->columnModel()->setColumns(columns);
        m_grid->columnModel()->setSelectedColumnID(m_state.selectedColumnID);
    }
    m_footer->setCount(columns.size());
    followButtons();
    followContent();
}

void TableStructureView::followSelectedItem()
{
    m_grid->columnModel()->setIsTable(selectedIsTable());
    // The add editor only has a use for a selected table.
    if (m_editor && m_state.showAddColumn && !selectedIsTable())
        closeEditor();
    // While hidden, nothing is armed, so a selection made then loads nothing; showEvent() arms the
    // load once the view appears.
    if (isVisible())
        m_automaticLoadArmed = true;
    followButtons();
    followContent();
}

// The first flag needs a table, the second also a selected column, and the third any selected
// item, a view included.
void TableStructureView::followButtons()
{
    const bool isTable = selectedIsTable();
    m_footer->setEnabledButtons(isTable, isTable && selectedColumn().has_value(), m_vm && m_vm->selectedItem());
}

void TableStructureView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. They are not a new showing and must not start a load.
    if (event->spontaneous())
        return;
    m_automaticLoadArmed = true;
    followContent();
}

// The tint belongs to the main page; the others are left with the plain window background.
void TableStructureView::paintEvent(QPaintEvent *)
{
    if (m_pages->currentWidget() != m_main)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::withOpacity(Appearance::controlBackground(palette()), 0.16));
}

// A click outside the rows changes nothing, so the earlier selection stays.
void TableStructureView::selectRow(int row)
{
    if (row < 0 || row >= m_grid->columnModel()->rowCount())
        return;
    m_state.selectedColumnID = m_grid->columnModel()->column(row).id;
    m_grid->columnModel()->setSelectedColumnID(m_state.selectedColumnID);
    followButtons();
}

// Null both for a sheet that is not open and for a flag that has no entry in the table.
QDialog *TableStructureView::presentedSheet(bool TableStructureState::*flag) const
{
    for (const StructureSheet &sheet : m_sheets) {
        if (sheet.flag == flag)
            return sheet.open;
    }
    return nullptr;
}

// Sets the flag and announces the request before it is known whether a sheet can open; the flag
// goes back to false when the condition fails or the maker returns null. A repeated request for a
// sheet that is already open builds no second one.
void TableStructureView::requestSheet(bool TableStructureState::*flag)
{
    m_state.*flag = true;
    emit structureSheetRequested();
    const auto found = std::find_if(m_sheets.begin(), m_sheets.end(),
                                    [flag](const StructureSheet &sheet) { return sheet.flag == flag; });
    if (found == m_sheets.end() || found->open)
        return;
    QDialog *dialog = m_vm && found->holds(*m_vm) ? found->make(*m_vm, window()) : nullptr;
    if (!dialog) {
        m_state.*flag = false;
        return;
    }
    found->open = dialog;
    QObject::connect(dialog, &QDialog::finished, this, [this, flag, dialog] {
        m_state.*flag = false;
        // Deletion is deferred because the dialog is still emitting its signal at this point.
        dialog->deleteLater();
    });
    dialog->open();
}

void TableStructureView::followSheets()
{
    // A sheet whose content no longer applies (a view selected under the
    // index sheet, say) has no use open.
    for (const StructureSheet &sheet : m_sheets) {
        // Ending the dialog through done() emits finished, so the flag and the dialog are cleaned
        // up by the handler set in requestSheet().
        if (sheet.open && (!m_vm || !sheet.holds(*m_vm)))
            sheet.open->done(QDialog::Rejected);
    }
}

// Shares m_editor with openEditColumn(), so an add and an edit editor cannot be open together, and
// a request made while one is open is ignored.
void TableStructureView::openAddColumn()
{
    if (!m_vm || !selectedIsTable() || m_editor)
        return;
    m_state.showAddColumn = true;
    const SidebarItem table = *m_vm->selectedItem();
    const QPointer<AppViewModel> vm = m_vm;
    ColumnEditorSheet::Submit submit = [vm, table](ColumnDraft draft) { return addColumnSubmit(vm, table, std::move(draft)); };
    presentEditor(new ColumnEditorSheet(*m_vm, QStringLiteral("Add Column"), QStringLiteral("Add Column"), std::nullopt,
                                        columnDraft(std::nullopt), std::move(submit), window()));
}

void TableStructureView::openEditColumn(int row)
{
    if (!m_vm || !selectedIsTable() || m_editor || row < 0 || row >= m_grid->columnModel()->rowCount())
        return;
    // A copy, since the model's rows may be replaced while the editor is open.
    const ColumnInfo column = m_grid->columnModel()->column(row);
    m_state.editingColumn = column;
    const SidebarItem table = *m_vm->selectedItem();
    // Seeded from the server's own definition of the column where it has one.
    const ColumnDraft startDraft =
        columnDraft(column, m_vm->tableDetails() ? m_vm->tableDetails()->createStatement : QString());
    const QPointer<AppViewModel> vm = m_vm;
    const QPointer<TableStructureView> view(this);
    ColumnEditorSheet::Submit submit = [vm, view, table, field = column.field, startDraft](ColumnDraft draft) {
        // The editor does not exist yet when this closure is built, so it is looked up at submit
        // time. It is null if the view has gone by then.
        const QPointer<ColumnEditorSheet> editor = view ? view->m_editor.data() : nullptr;
        return editColumnSubmit(vm, editor, table, field, startDraft, std::move(draft));
    };
    presentEditor(new ColumnEditorSheet(*m_vm, QStringLiteral("Edit Column"), QStringLiteral("Save Changes"), column,
                                        startDraft, std::move(submit), window()));
}

// Common end of both open methods, which set their state field beforehand; the finished handler
// clears both fields, whichever was set.
void TableStructureView::presentEditor(ColumnEditorSheet *editor)
{
    m_editor = editor;
    QObject::connect(editor, &QDialog::finished, this, [this, editor] {
        // If another editor has taken the place in the meantime, its state is left alone and only
        // this dialog is deleted.
        if (m_editor == editor) {
            m_state.showAddColumn = false;
            m_state.editingColumn.reset();
            m_editor = nullptr;
        }
        editor->deleteLater();
    });
    editor->open();
}

// Rejecting emits finished, so the handler in presentEditor() does the clearing; nothing more is
// needed here.
void TableStructureView::closeEditor()
{
    if (m_editor)
        m_editor->reject();
}

void TableStructureView::askToDrop(const ColumnInfo &column)
{
    // One question at a time: a second request would overwrite the pending column while the first
    // message is still on screen.
    if (!m_vm || !m_vm->selectedItem() || m_dropConfirmation)
        return;
    m_state.pendingDropColumn = column;
    // The table is the one named in the message, whatever is selected when
    // the button is pressed.
    const SidebarItem table = *m_vm->selectedItem();
    auto *alert = new AlertDialog(QStringLiteral("Delete this column?"), window());
    // The alert deletes itself on closing, which empties m_dropConfirmation and lets the next
    // request through.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setMessage(StructureText::dropColumnMessage(column.field, table));
    const QPointer<AppViewModel> vm = m_vm;
    // The column is captured by its field name, so a reload that replaces the column objects does
    // not affect the command.
    alert->addButton(QStringLiteral("Delete Column"), AlertDialog::Role::destructive, [this, vm, table, field = column.field] {
        if (vm)
            vm->dropColumn(table, field);
        m_state.pendingDropColumn.reset();
    });
    alert->addButton(QStringLiteral("Cancel"), AlertDialog::Role::cancel, [this] { m_state.pendingDropColumn.reset(); });
    m_dropConfirmation = alert;
    alert->open();
}

void TableStructureView::refresh()
{
    if (m_vm && m_vm->selectedItem())
        m_vm->loadTableStructure(*m_vm->selectedItem());
}

// Does nothing when no item was selected at the start of the drag.
void TableStructureView::reorderColumn(const QString &moved, const QString &target)
{
    if (!m_dragTable)
        return;
    // Started after the drop event has returned, on the table the grid
    // showed when the drag began. The command ignores a drop on itself, a
    // view and a name that is no longer a column.
    const QPointer<AppViewModel> vm = m_vm;
    // With this view as the context object, the queued call is discarded if the view is destroyed
    // first. The table and both names are copied, because the references do not last until the
    // event loop runs it.
    QMetaObject::invokeMethod(
        this,
        [vm, table = *m_dragTable, moved, target] {
            if (vm)
                vm->reorderColumn(table, moved, target);
        },
        Qt::QueuedConnection);
}
