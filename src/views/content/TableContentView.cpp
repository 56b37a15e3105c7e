/*
 * Shows the view model's page in a data grid or, for a page without rows, an empty grid, and
 * without a page a loading, error or prompt panel. Signals from the view model and from
 * TableContentViewState lead to the sync methods, which read both afresh. Grid callbacks go the
 * other way, into the state, which changes its fields; the dialogs held by PresentationSlots
 * follow one such field each, and the slot's callback clears it again. syncContent picks the stack
 * page before it refreshes the grids, the panels and the overlays.
 */
#include "views/content/TableContentView.h"

#include "grid/ContextMenuTableView.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/TableExportStop.h"
#include "views/common/AlertDialog.h"
#include "views/common/ErrorMessageBanner.h"
#include "views/content/ContentFooterBar.h"
#include "views/content/ContentFooterControls.h"
#include "views/content/ContentLoadingState.h"
#include "views/content/ContentStatePanel.h"
#include "views/content/FocusedCellEditorSheet.h"
#include "views/content/PagingIndicator.h"
#include "views/common/PresentationSlot.h"
#include "views/content/RowEditorSheet.h"
#include "views/content/TableContentViewState.h"
#include "views/content/TableExportProgressSheet.h"
#include "views/content/TableFilterSheet.h"
#include "views/common/SaveFileChooser.h"
#include "views/common/SeparatorLine.h"

#include <QEvent>
#include <QLocale>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Gap between the top edge of the rows and the paging indicator.
constexpr int pillTopInset = 10;

// False becomes an invalid QVariant rather than QVariant(false), so nothing to present has the
// same empty key here as in sessionKey and textKey.
QVariant flagKey(bool shown)
{
    return shown ? QVariant(true) : QVariant();
}

// The key carries the session's id alone: a change of session is told by the id, not by comparing
// contents.
template <typename Session>
QVariant sessionKey(const std::optional<Session> &session)
{
    return session ? QVariant(session->id) : QVariant();
}

// The text itself is the key, so two failures with the same wording give equal keys. A message
// that exists but is empty still gives a valid QVariant.
QVariant textKey(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

}

// Members are built in the order the class declares them, and later ones lean on earlier ones: the
// grids need m_grids, the paging indicator needs the data grid's viewport, and the panels need
// m_states. The two grid footers start without a parent and reach a grid only through gridValue.
// The body ends with a first sync, because no signal has announced what the view model already
// holds.
TableContentView::TableContentView(AppViewModel &vm, CSVImportSheetFactory csvImportSheet, QWidget *parent)
    : QWidget(parent)
    , m_vm(&vm)
    , m_state(new TableContentViewState(vm, this))
    , m_csvImportSheet(std::move(csvImportSheet))
    , m_stack(new QStackedLayout(this))
    , m_page(new QWidget(this))
    , m_banner(new ErrorMessageBanner(vm, m_page))
    , m_grids(new QStackedWidget(m_page))
    , m_dataGrid(new NativeDataGrid(m_grids))
    , m_emptyGrid(new NativeDataGrid(m_grids))
    , m_dataFooter(new ContentFooterBar(ContentFooterBar::Placement::underGrid))
    , m_emptyFooter(new ContentFooterBar(ContentFooterBar::Placement::underGrid))
    , m_pagingIndicator(new PagingIndicator(m_dataGrid->tableView()->viewport()))
    , m_emptyTableMessage(new ContentStatePanel(m_emptyGrid->tableView()->viewport()))
    , m_noPage(new QWidget(this))
    , m_states(new QStackedWidget(m_noPage))
    , m_loadingState(new ContentLoadingState(m_states))
    , m_statePanel(new ContentStatePanel(m_states))
    , m_stateFooter(new ContentFooterBar(ContentFooterBar::Placement::underState, m_noPage))
{
    setObjectName(QStringLiteral("tableContent"));
    m_dataGrid->setObjectName(QStringLiteral("dataGrid"));
    m_emptyGrid->setObjectName(QStringLiteral("emptyGrid"));
    m_grids->addWidget(m_dataGrid);
    m_grids->addWidget(m_emptyGrid);

    // The overlays lie on the rows alone: the column header and the footer
    // stay uncovered, and clicks go through to the grid.
    m_pagingIndicator->hide();
    m_emptyTableMessage->setObjectName(QStringLiteral("emptyTableMessage"));
    m_emptyTableMessage->setAttribute(Qt::WA_TransparentForMouseEvents);
    ContentStatePanel::Content empty;
    empty.symbol = IconFactory::Symbol::tray;
    empty.symbolSize = 38;
    empty.title = QStringLiteral("No Rows Yet");
    empty.message =
        QStringLiteral("This table is empty. Add a row, import a CSV, or change your filters to see data here.");
    empty.filled = true;
    m_emptyTableMessage->setContent(empty);
    m_emptyTableMessage->hide();
    // Resizes of either viewport reach eventFilter, which places the overlays again; no layout
    // does it, since the overlays are plain children of the viewports.
    m_dataGrid->tableView()->viewport()->installEventFilter(this);
    m_emptyGrid->tableView()->viewport()->installEventFilter(this);

    m_states->addWidget(m_loadingState);
    m_states->addWidget(m_statePanel);
    auto *noPageLayout = new QVBoxLayout(m_noPage);
    noPageLayout->setContentsMargins(0, 0, 0, 0);
    noPageLayout->setSpacing(0);
    // The stretch of 1 gives spare height to the panels, which keeps the separator and the footer
    // at the bottom.
    noPageLayout->addWidget(m_states, 1);
    noPageLayout->addWidget(new SeparatorLine(Qt::Horizontal, m_noPage));
    noPageLayout->addWidget(m_stateFooter);

    // Each bar has its own controls; all follow the same state.
    for (ContentFooterBar *bar : {m_dataFooter, m_emptyFooter, m_stateFooter})
        new ContentFooterControls(*m_state, *bar);

    auto *pageLayout = new QVBoxLayout(m_page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(m_banner);
    pageLayout->addWidget(m_grids, 1);

    m_stack->addWidget(m_page);
    m_stack->addWidget(m_noPage);

    // The callbacks capture the state, not this view. The rows and columns they pass on are
    // positions on the shown page, not in the whole table: row 5 of page 2 arrives as 5.
    TableContentViewState *state = m_state;
    m_dataCallbacks.onCellEdit = [state](qint64 row, qint64 column, const QString &text, const QStringList &shown) {
        state->commitCellEdit(row, column, text, shown);
    };
    m_dataCallbacks.usesExternalCellEditor = [state](qint64, qint64 column) {
        // Bytes and generated columns open no text editor: the request
        // explains why instead.
        return state->externalEditorColumn(column).has_value() || state->editRefusal(column).has_value();
    };
    m_dataCallbacks.onCellEditRequest = [state](qint64 row, qint64 column) { state->openCellEditor(row, column); };
    m_dataCallbacks.onRowSelect = [state](std::optional<qint64> row) { state->selectRow(row); };
    m_dataCallbacks.onSelectionChange = [state](const RowIndexSet &rows) { state->changeSelection(rows); };
    m_dataCallbacks.onEditRow = [state](qint64 row, std::optional<qint64> column) {
        // The names travel with the request, because openRowEditor turns the column position into
        // a field name and the position means nothing without the list it came from.
        std::optional<QStringList> names;
        if (state->shownPage())
            names = state->shownPage()->columns;
        state->openRowEditor(row, column, names);
    };
    m_dataCallbacks.onColumnHeaderClick = [state](const QString &name) { state->sortByColumn(name); };
    m_dataCallbacks.onCopyCell = [state](qint64 row, qint64 column) { state->copyCell(row, column); };
    m_dataCallbacks.onCopyCells = [state](const RowIndexSet &rows, qint64 column) { state->copyCells(rows, column); };
    m_dataCallbacks.onCopySelectedCells = [state](const CellSelection &cells) { state->copySelectedCells(cells); };
    m_dataCallbacks.onCopyRow = [state](const RowIndexSet &rows) {
        state->copyRows(TableContentViewState::RowCopy::text, rows);
    };
    m_dataCallbacks.onCopyRowCSV = [state](const RowIndexSet &rows) {
        state->copyRows(TableContentViewState::RowCopy::csv, rows);
    };
    m_dataCallbacks.onCopyRowJSON = [state](const RowIndexSet &rows) {
        state->copyRows(TableContentViewState::RowCopy::json, rows);
    };
    m_dataCallbacks.onCopyInsert = [state](const RowIndexSet &rows) { state->copyRowsAsInsertStatements(rows); };
    m_dataCallbacks.onDeleteRow = [state](qint64 row) { state->requestDeleteRow(row); };

    // Changes that can swap the page, the panel or the grid run the whole syncContent. A selection
    // or sort change touches only the shown grid, paging only the overlays, and an error message
    // only the panel, since the banner is given the view model itself.
    const auto content = [this] { syncContent(); };
    QObject::connect(m_state, &TableContentViewState::shownPageChanged, this, content);
    QObject::connect(m_state, &TableContentViewState::selectedRowIndexesChanged, this, [this] { syncGrids(); });
    QObject::connect(m_state, &TableContentViewState::isPagingChanged, this, [this] { syncOverlays(); });
    QObject::connect(&vm, &AppViewModel::isLoadingChanged, this, content);
    QObject::connect(&vm, &AppViewModel::errorMessageChanged, this, [this] { syncStates(); });
    QObject::connect(&vm, &AppViewModel::selectedItemChanged, this, content);
    QObject::connect(&vm, &AppViewModel::tableStructureChanged, this, content);
    QObject::connect(&vm, &AppViewModel::tableSortColumnChanged, this, [this] { syncGrids(); });
    QObject::connect(&vm, &AppViewModel::tableSortAscendingChanged, this, [this] { syncGrids(); });

    // The state keeps the chooser, so it holds the view weakly and passes a null parent once the
    // view is gone.
    QPointer<TableContentView> self(this);
    m_state->setSaveFileChooser([self](QString proposedName, QueryExportFormat format) {
        return chooseExportFile(self ? QPointer<QWidget>(self->window()) : QPointer<QWidget>(), std::move(proposedName),
                                format);
    });
    QObject::connect(&vm, &AppViewModel::tableExportProgressChanged, this, [this] { syncExportProgress(); });

    buildPresentations();
    syncContent();
}

// Deletes what Qt's parent chain would miss or delete too late. The slots go in the destructor
// body so that they end before QObject deletes the remaining children, among them the state their
// callbacks write to.
TableContentView::~TableContentView()
{
    // A footer no grid has taken yet is still ours.
    for (ContentFooterBar *footer : {m_dataFooter, m_emptyFooter}) {
        // A footer with a parent widget goes with that widget; one without would be left behind,
        // since Qt deletes only children.
        if (!footer->parentWidget())
            delete footer;
    }
    // The presentations close with the view; their fields go with the state.
    for (PresentationSlot *slot : findChildren<PresentationSlot *>(QString(), Qt::FindDirectChildrenOnly))
        delete slot;
}

// The cast relies on m_grids holding nothing but the two NativeDataGrid widgets added in the
// constructor.
NativeDataGrid *TableContentView::shownGrid() const
{
    if (m_stack->currentWidget() != m_page)
        return nullptr;
    return static_cast<NativeDataGrid *>(m_grids->currentWidget());
}

// Three bars exist at once, and the answer is the one whose grid or panel is in front now, so it
// can differ after the next sync.
ContentFooterBar *TableContentView::footerBar() const
{
    if (const NativeDataGrid *grid = shownGrid())
        return grid == m_dataGrid ? m_dataFooter : m_emptyFooter;
    return m_stateFooter;
}

QDialog *TableContentView::addRowSheet() const
{
    return m_addRow->dialog();
}

QDialog *TableContentView::editRowSheet() const
{
    return m_editRow->dialog();
}

QDialog *TableContentView::cellEditorSheet() const
{
    return m_editCell->dialog();
}

QDialog *TableContentView::csvImportSheet() const
{
    return m_csvImport->dialog();
}

// qobject_cast passes a null dialog through as null, so a closed sheet needs no test of its own.
TableFilterSheet *TableContentView::filterSheet() const
{
    return qobject_cast<TableFilterSheet *>(m_filter->dialog());
}

QDialog *TableContentView::deleteConfirmation() const
{
    return m_deleteConfirm->dialog();
}

QDialog *TableContentView::exportFailedAlert() const
{
    return m_exportFailed->dialog();
}

QDialog *TableContentView::copyFailedAlert() const
{
    return m_copyFailed->dialog();
}

QDialog *TableContentView::editUnavailableAlert() const
{
    return m_editUnavailable->dialog();
}

QDialog *TableContentView::largeExportConfirmation() const
{
    return m_largeExport->dialog();
}

TableExportProgressSheet *TableContentView::exportProgressSheet() const
{
    return m_progressSheet;
}

// Follows the view model's progress directly instead of a field of the state: the first value
// opens the sheet, later values update the same sheet, and an empty value closes it.
void TableContentView::syncExportProgress()
{
    const std::optional<TableExportProgress> &progress = m_vm->tableExportProgress();
    if (!progress) {
        // The sheet goes only when the view model clears the progress.
        if (TableExportProgressSheet *closing = m_progressSheet) {
            // Cleared before finish(), so anything that runs during the closing already finds no
            // sheet on show. deleteLater() puts the deletion off until control is back in the
            // event loop.
            m_progressSheet = nullptr;
            closing->finish();
            closing->deleteLater();
        }
        return;
    }
    if (!m_progressSheet) {
        QPointer<AppViewModel> vm = m_vm;
        // The callback only requests the stop and leaves the sheet open, since the export may
        // still need time to end. The weak pointer covers a view model that is gone by then.
        m_progressSheet = new TableExportProgressSheet([vm] {
            if (vm)
                TableExportStop::request(*vm);
        }, window());
        m_progressSheet->open();
    }
    m_progressSheet->setProgress(*progress);
}

// What is shown.

void TableContentView::syncContent()
{
    if (!m_vm)
        return;
    // syncGrids does nothing without a page and syncStates nothing with one, so calling both needs
    // no branch here.
    const bool hasPage = m_vm->tableData().has_value();
    m_stack->setCurrentWidget(hasPage ? m_page : m_noPage);
    syncGrids();
    syncStates();
    syncOverlays();
}

// Builds the complete input for one grid. With withRows true it dereferences the shown page, so
// the caller must have checked that there is one, as syncGrids does.
NativeDataGrid::Value TableContentView::gridValue(bool withRows) const
{
    NativeDataGrid::Value value;
    if (withRows) {
        // Assigns just the GridCallbacks base of the value, which hands over the callbacks in one
        // step without naming them again.
        static_cast<GridCallbacks &>(value) = m_dataCallbacks;
        const TableData &page = *m_state->shownPage();
        value.columns = page.columns;
        // Shared with the view model, never copied.
        value.rows = page.rows;
        // The number of rows before this page: page 2, counted from 0, with a page size of 100
        // gives 200.
        value.rowNumberOffset = page.page * page.pageSize;
        value.scrollResetID = m_state->gridScrollResetID(page);
        value.footer = m_dataFooter;
    } else {
        // Without rows there is nothing to edit, copy or delete, so the header click is the only
        // callback set.
        TableContentViewState *state = m_state;
        value.onColumnHeaderClick = [state](const QString &name) { state->sortByColumn(name); };
        value.columns = m_state->emptyGridColumns();
        value.scrollResetID = m_state->emptyGridScrollResetID();
        value.footer = m_emptyFooter;
    }
    value.selectedRowIndexes = m_state->selectedRowIndexes();
    value.sortColumn = m_vm->tableSortColumn();
    value.sortAscending = m_vm->tableSortAscending();
    value.footerHeight = TableContentViewState::footerHeight;
    // The scroll position lives in the view model and not in a grid, so both grids read and write
    // the same one. The binding outlives this call, hence the weak pointer.
    QPointer<AppViewModel> vm = m_vm;
    value.scrollPosition = NativeDataGrid::ScrollPositionBinding{
        [vm] { return vm ? vm->tableContentScrollPosition() : QPointF(); },
        [vm](const QPointF &point) {
            if (vm)
                vm->setTableContentScrollPosition(point);
        }};
    return value;
}

void TableContentView::syncGrids()
{
    if (!m_vm || !m_state->shownPage())
        return;
    // Only the grid brought to the front gets a value; the other keeps what it last had until it
    // is shown again.
    const bool withRows = !m_state->shownPage()->rows.isEmpty();
    NativeDataGrid *grid = withRows ? m_dataGrid : m_emptyGrid;
    m_grids->setCurrentWidget(grid);
    grid->apply(gridValue(withRows));
}

void TableContentView::syncOverlays()
{
    if (!m_vm)
        return;
    const std::optional<TableData> &page = m_state->shownPage();
    // A page with rows can carry the paging indicator, a page without rows carries the message,
    // and without a page both are hidden.
    const bool withRows = page && !page->rows.isEmpty();
    // Only the overlays change here: the grid, its selection and its scroll
    // position stay as they are.
    m_pagingIndicator->setVisible(withRows && m_state->showsPagingProgress());
    m_emptyTableMessage->setVisible(page && !withRows);
    layOutOverlays();
}

// The order of the tests decides what wins: loading hides an error left from before, and an error
// is shown only with a selected item. With no item the prompt to select one appears, whatever the
// error message says.
void TableContentView::syncStates()
{
    if (!m_vm || m_vm->tableData())
        return;
    const std::optional<SidebarItem> &item = m_vm->selectedItem();
    if (m_vm->isLoading()) {
        m_states->setCurrentWidget(m_loadingState);
        return;
    }
    m_states->setCurrentWidget(m_statePanel);
    ContentStatePanel::Content content;
    const bool isView = item && item->kind == SidebarItem::Kind::view;
    if (item && m_vm->errorMessage()) {
        // The object name changes with the content, so the one panel can be told apart as error
        // card, open prompt or selection prompt.
        m_statePanel->setObjectName(QStringLiteral("loadErrorCard"));
        content.symbol = IconFactory::Symbol::exclamationmarkTriangleFill;
        content.symbolSize = 28;
        content.badge = true;
        content.title = isView ? QStringLiteral("Unable to Open View") : QStringLiteral("Unable to Load Data");
        content.message = *m_vm->errorMessage();
        content.selectableMessage = true;
        content.buttonText = QStringLiteral("Try Again");
        // The item the card was drawn for, whatever is selected by the click.
        QPointer<TableContentViewState> state(m_state);
        content.onButton = [state, drawnFor = *item] {
            if (state)
                state->retryLoad(drawnFor);
        };
    } else if (item) {
        m_statePanel->setObjectName(QStringLiteral("openPrompt"));
        content.symbol = isView ? IconFactory::Symbol::eye : IconFactory::Symbol::tableCells;
        content.title = isView ? QStringLiteral("Open This View") : QStringLiteral("Open This Table");
        content.message = isView ? QStringLiteral("Load the current view to inspect its rows.")
                                 : QStringLiteral("Load the current table to inspect its rows.");
    } else {
        m_statePanel->setObjectName(QStringLiteral("noSelectionPrompt"));
        content.symbol = IconFactory::Symbol::tableCells;
        content.message = QStringLiteral("Select a table from the sidebar");
    }
    m_statePanel->setContent(std::move(content));
}

// The indicator is sized to its content first, since the centring uses its width: rows 800 wide
// and an indicator 120 wide put it at x 340. The empty message fills the whole viewport of its
// grid instead, and raise() lifts both above their siblings.
void TableContentView::layOutOverlays()
{
    QWidget *rows = m_dataGrid->tableView()->viewport();
    m_pagingIndicator->adjustSize();
    m_pagingIndicator->move((rows->width() - m_pagingIndicator->width()) / 2, pillTopInset);
    m_pagingIndicator->raise();
    m_emptyTableMessage->setGeometry(m_emptyGrid->tableView()->viewport()->rect());
    m_emptyTableMessage->raise();
}

// Qt delivers a resize after the new size is set, so layOutOverlays already reads the new width.
// The base filter's answer is returned, so the viewports still get their event.
bool TableContentView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        layOutOverlays();
    return QWidget::eventFilter(watched, event);
}

// Presentations: each follows its field of the state.

void TableContentView::buildPresentations()
{
    // Each slot gets the callback that empties its field in the state. The setters are silent when
    // empty meets empty, so a field cleared first by the state and then by the callback is
    // announced once.
    TableContentViewState *state = m_state;
    m_addRow = new PresentationSlot([state] { state->setShowAddRow(false); }, this);
    m_editRow = new PresentationSlot([state] { state->setEditRowSession(std::nullopt); }, this);
    m_editCell = new PresentationSlot([state] { state->setEditCellSession(std::nullopt); }, this);
    m_csvImport = new PresentationSlot([state] { state->setShowCSVImport(false); }, this);
    m_filter = new PresentationSlot([state] { state->setShowFilterSheet(false); }, this);
    m_deleteConfirm = new PresentationSlot([state] { state->endDeleteConfirm(); }, this);
    m_exportFailed = new PresentationSlot([state] { state->setExportErrorMessage(std::nullopt); }, this);
    m_copyFailed = new PresentationSlot([state] { state->setCopyErrorMessage(std::nullopt); }, this);
    m_editUnavailable = new PresentationSlot([state] { state->setEditUnavailableMessage(std::nullopt); }, this);
    m_largeExport = new PresentationSlot([state] { state->setPendingLargeExport(std::nullopt); }, this);
    QObject::connect(m_state, &TableContentViewState::pendingLargeExportChanged, this, [this, state] {
        const std::optional<PendingLargeTableExport> &pending = m_state->pendingLargeExport();
        // The pending export is copied into the builder, so the alert's row count does not depend
        // on the field afterwards. The builder dereferences it and so must run only for a key that
        // is not empty.
        m_largeExport->sync(sessionKey(pending), [this, state, pending]() -> QDialog * {
            // QLocale groups the digits by the default locale: in US English 250000 reads 250,000.
            auto *alert = new AlertDialog(
                QStringLiteral("Export ") + QLocale().toString(pending->rowCount) + QStringLiteral(" rows?"), window());
            alert->setObjectName(QStringLiteral("largeExportConfirmation"));
            alert->setMessage(QStringLiteral("This may take a while and create a large file."));
            // The alert's parent is the window, not this view, so its button holds the state
            // weakly.
            QPointer<TableContentViewState> guarded(state);
            alert->addButton(QStringLiteral("Export"), AlertDialog::Role::normal, [guarded] {
                if (guarded)
                    guarded->confirmLargeExport();
            });
            alert->addButton(QStringLiteral("Cancel"), AlertDialog::Role::cancel, [] {});
            return alert;
        });
    });

    QObject::connect(m_state, &TableContentViewState::showAddRowChanged, this, [this] {
        m_addRow->sync(flagKey(m_state->showAddRow()), [this]() -> QDialog * {
            // The flag can be up with no table selected; the builder then answers null and makes
            // no sheet.
            if (!m_state->selectedTable())
                return nullptr;
            return new RowEditorSheet(*m_vm, m_state->addRowSetup(), window());
        });
    });
    QObject::connect(m_state, &TableContentViewState::editRowSessionChanged, this, [this] {
        const std::optional<EditRowSession> &session = m_state->editRowSession();
        // Captures the session by value, since the state hands out a reference to a field that may
        // be emptied or replaced later.
        m_editRow->sync(sessionKey(session), [this, session]() -> QDialog * {
            return new RowEditorSheet(*m_vm, m_state->editRowSetup(*session), window());
        });
    });
    QObject::connect(m_state, &TableContentViewState::editCellSessionChanged, this, [this] {
        const std::optional<EditCellSession> &session = m_state->editCellSession();
        m_editCell->sync(sessionKey(session), [this, session]() -> QDialog * {
            return new FocusedCellEditorSheet(*m_vm, m_state->cellEditorSetup(*session), window());
        });
    });
    QObject::connect(m_state, &TableContentViewState::showCSVImportChanged, this, [this] {
        m_csvImport->sync(flagKey(m_state->showCSVImport()), [this]() -> QDialog * {
            const std::optional<SidebarItem> table = m_state->selectedTable();
            // Two cases give no sheet: the selection is not a table, or the view was built without
            // a factory, which is the default.
            if (!table || !m_csvImportSheet)
                return nullptr;
            return m_csvImportSheet(*m_vm, *table, window());
        });
    });
    QObject::connect(m_state, &TableContentViewState::showFilterSheetChanged, this, [this] {
        m_filter->sync(flagKey(m_state->showFilterSheet()), [this]() -> QDialog * {
            std::optional<TableFilterSheetSetup> setup = m_state->filterSheetSetup();
            if (!setup)
                return nullptr;
            // Noted before the setup is moved into the sheet, since the setup must not be read
            // after that.
            m_filterSheetItem = setup->table;
            return new TableFilterSheet(std::move(*setup), window());
        });
    });
    QObject::connect(m_vm, &AppViewModel::savedTableFiltersChanged, this, [this] {
        // The filters are looked up for the table the sheet was opened on, so a change of
        // selection does not bring another table's filters into it. m_filterSheetItem is not
        // cleared on closing, so the open sheet is tested as well.
        if (TableFilterSheet *sheet = filterSheet(); sheet && m_filterSheetItem)
            sheet->setSavedFilters(m_vm->savedFiltersForCurrentTable(*m_filterSheetItem));
    });
    QObject::connect(m_state, &TableContentViewState::showDeleteConfirmChanged, this, [this, state] {
        // The alert does not carry the row; the state's pending delete does, recorded before the
        // flag was raised.
        m_deleteConfirm->sync(flagKey(m_state->showDeleteConfirm()), [this, state]() -> QDialog * {
            auto *alert = new AlertDialog(QStringLiteral("Delete this row?"), window());
            alert->setObjectName(QStringLiteral("deleteRowConfirmation"));
            alert->setMessage(QStringLiteral("This cannot be undone."));
            QPointer<TableContentViewState> guarded(state);
            alert->addButton(QStringLiteral("Delete"), AlertDialog::Role::destructive, [guarded] {
                if (guarded)
                    guarded->confirmDelete();
            });
            alert->addButton(QStringLiteral("Cancel"), AlertDialog::Role::cancel, [] {});
            return alert;
        });
    });
    // Shared by three alerts that differ only in field, title and name. The connections copy this
    // lambda, since the local one ends when buildPresentations returns. It dereferences the
    // message, so the builder must run only for a message that exists.
    const auto messageAlert = [this](PresentationSlot *slot, const std::optional<QString> &message,
                                     const QString &title, const QString &name) {
        slot->sync(textKey(message), [this, message, title, name]() -> QDialog * {
            auto *alert = new AlertDialog(title, window());
            alert->setObjectName(name);
            alert->setMessage(*message);
            alert->addButton(QStringLiteral("OK"), AlertDialog::Role::cancel, [] {});
            return alert;
        });
    };
    QObject::connect(m_state, &TableContentViewState::exportErrorMessageChanged, this, [this, messageAlert] {
        messageAlert(m_exportFailed, m_state->exportErrorMessage(), QStringLiteral("Export Failed"),
                     QStringLiteral("exportFailedAlert"));
    });
    QObject::connect(m_state, &TableContentViewState::copyErrorMessageChanged, this, [this, messageAlert] {
        messageAlert(m_copyFailed, m_state->copyErrorMessage(), QStringLiteral("Copy Failed"),
                     QStringLiteral("copyFailedAlert"));
    });
    QObject::connect(m_state, &TableContentViewState::editUnavailableMessageChanged, this, [this, messageAlert] {
        messageAlert(m_editUnavailable, m_state->editUnavailableMessage(), QStringLiteral("Row Editing Unavailable"),
                     QStringLiteral("editUnavailableAlert"));
    });
}
