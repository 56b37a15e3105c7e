/*
 * Joins the SQL editor, tab strip, toolbar, results and dialogs into one pane around the view
 * model. Keystrokes stay in the editor until commitEditorBuffer() writes them to the shown tab, so
 * actions that run, switch, close or open something based on that text commit first. Signals from
 * the child widgets become view model calls, and the view model's signals come back through the
 * sync methods. Sheets opened by a flag or by a production warning share one host, while each
 * result or export dialog has its own slot that follows a request. The editor height is derived
 * from the stored preference and the current room.
 */
#include "views/query/QueryEditorView.h"

#include "model/PreferenceValues.h"
#include "model/Preferences.h"
#include "viewmodel/AppViewModel.h"
#include "views/common/CommandCenter.h"
#include "views/common/MenuCommand.h"
#include "views/common/AlertDialog.h"
#include "views/common/ErrorMessageBanner.h"
#include "views/common/SeparatorLine.h"
#include "views/content/FocusedCellEditorSheet.h"
#include "views/common/PresentationSlot.h"
#include "views/content/RowEditorSheet.h"
#include "views/query/AddQueryTabButton.h"
#include "views/query/EditorPaneDivider.h"
#include "views/query/QueryCompletionWordSource.h"
#include "views/query/QueryEditorTextSync.h"
#include "views/common/SaveFileChooser.h"
#include "views/query/QueryInsertExportTargetSheet.h"
#include "views/query/QueryResultActions.h"
#include "views/query/QueryResultExport.h"
#include "views/query/QueryResultsFooter.h"
#include "views/query/QueryResultsPane.h"
#include "views/query/QueryRowInspectorSheet.h"
#include "views/query/QuerySheetHost.h"
#include "views/query/QueryTabStrip.h"
#include "views/query/QueryToolbar.h"
#include "views/query/QueryWorkArea.h"
#include "views/query/SQLEditor.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString historySheet = QStringLiteral("queryHistorySheet");
const QString savedQueriesSheet = QStringLiteral("savedQueriesSheet");
const QString saveQuerySheet = QStringLiteral("saveQuerySheet");
// Also compared with the host's current name in syncProductionWarning(), to tell the warning from
// the other sheets.
const QString productionWarningSheet = QStringLiteral("productionWarningSheet");

}

QueryEditorView::QueryEditorView(AppViewModel &vm, QWidget *parent)
    : QueryEditorView(vm, Preferences::shared(), parent)
{
}

// The children are built in the initializer list and connected in the body. Some of them have
// already loaded their data by then, so the body also reads their first values directly instead of
// waiting for a signal that has passed.
QueryEditorView::QueryEditorView(AppViewModel &vm, Preferences &preferences, QWidget *parent)
    : QWidget(parent)
    , vm_(&vm)
    , preferences_(preferences)
    , factories_(QuerySheetFactories::standard())
    , toolbar_(buildToolbarRow())
    , strip_(new QueryTabStrip(this))
    , banner_(new ErrorMessageBanner(vm, this))
    , toolbarContent_(new QueryToolbar(vm, preferences, toolbar_))
    , editor_(new SQLEditor(this))
    , results_(new QueryResultsPane(vm, preferences, state_, this))
    , workArea_(new QueryWorkArea(editor_, results_, this))
    , textSync_(new QueryEditorTextSync(vm, *editor_, this))
    , completions_(new QueryCompletionWordSource(vm, this))
    , sheets_(new QuerySheetHost(*this, this))
    , resultActions_(new QueryResultActions(vm, *results_, this))
    , resultExport_(new QueryResultExport(vm, *results_, state_, this))
{
    setObjectName(QStringLiteral("queryEditor"));
    editor_->setObjectName(QStringLiteral("sqlEditor"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(strip_);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(banner_);
    // The stretch factor gives all spare height to the work area; the rows above it have none.
    layout->addWidget(workArea_, 1);

    // The toolbar.
    toolbarLayout_->addWidget(toolbarContent_);
    QObject::connect(toolbarContent_, &QueryToolbar::runRequested, this, [this] { runQueryFromEditor(RunKind::normal); });
    QObject::connect(toolbarContent_, &QueryToolbar::cancelRequested, this, &QueryEditorView::cancelRunningQuery);
    QObject::connect(toolbarContent_, &QueryToolbar::saveRequested, this, &QueryEditorView::openSaveQuery);
    QObject::connect(toolbarContent_, &QueryToolbar::savedQueriesRequested, this, &QueryEditorView::openSavedQueries);
    QObject::connect(toolbarContent_, &QueryToolbar::historyRequested, this, &QueryEditorView::openHistory);
    QObject::connect(this, &QueryEditorView::editorEmptinessChanged, toolbarContent_, &QueryToolbar::setEditorIsEmpty);

    // The results.
    QObject::connect(this, &QueryEditorView::editorEmptinessChanged, results_, &QueryResultsPane::setEditorIsEmpty);
    QObject::connect(results_, &QueryResultsPane::runFullRequested, this, [this] { runQueryFromEditor(RunKind::fullResult); });
    QObject::connect(results_, &QueryResultsPane::refreshRequested, this, &QueryEditorView::refreshResults);
    // The page callbacks hold a guarded pointer, so a callback request that comes after the
    // actions object is gone gets empty callbacks instead of a dangling pointer.
    QPointer<QueryResultActions> actions(resultActions_);
    results_->setPageCallbacks([actions](std::shared_ptr<const QueryResultPage> page) {
        return actions ? actions->callbacksFor(std::move(page)) : GridCallbacks();
    });
    buildResultPresentations();
    buildExportPresentations();

    // The editor.
    QObject::connect(editor_, &SQLEditor::runRequested, this, [this] { runQueryFromEditor(RunKind::normal); });
    // The word source makes its first list in its own constructor, before this connection exists,
    // so the words already there are handed over by hand.
    editor_->setCompletions(completions_->words());
    QObject::connect(completions_, &QueryCompletionWordSource::wordsChanged, editor_, &SQLEditor::setCompletions);
    QObject::connect(editor_, &SQLEditor::emptinessChanged, this, [this](bool isEmpty) {
        state_.editorIsEmpty = isEmpty;
        // The menus read the stored text to enable Save Query. Queued: the
        // report comes inside the edit, before the document counts as edited.
        QTimer::singleShot(0, this, &QueryEditorView::commitEditorBuffer);
        emit editorEmptinessChanged(isEmpty);
    });
    QObject::connect(editor_, &SQLEditor::selectedRangeChanged, this,
                     [this](SQLEditor::Range range) { state_.querySelectionRange = range; });
    // The text sync loaded the selected tab during construction, before emptiness reports were
    // connected. The first state is therefore read from the text here, where one of nothing but
    // spaces or line breaks counts as empty.
    state_.editorIsEmpty = editor_->text().trimmed().isEmpty();
    toolbarContent_->setEditorIsEmpty(state_.editorIsEmpty);
    results_->setEditorIsEmpty(state_.editorIsEmpty);

    // The tab strip.
    QObject::connect(strip_, &QueryTabStrip::addRequested, this, &QueryEditorView::openNewQueryTab);
    QObject::connect(strip_, &QueryTabStrip::selectRequested, this, &QueryEditorView::selectQueryTab);
    QObject::connect(strip_, &QueryTabStrip::closeRequested, this, &QueryEditorView::closeQueryTabFromStrip);
    QObject::connect(strip_->addButton(), &AddQueryTabButton::hoveringChanged, this,
                     [this](bool hovering) { state_.isHoveringAddQueryTab = hovering; });
    QObject::connect(&vm, &AppViewModel::queryTabsChanged, this, &QueryEditorView::syncTabStrip);
    QObject::connect(&vm, &AppViewModel::selectedQueryTabIDChanged, this, &QueryEditorView::syncTabStrip);
    syncTabStrip();

    // The split.
    QObject::connect(workArea_, &QueryWorkArea::availableHeightChanged, this, [this](double available) {
        // The height logic hears of the new room first; applyEditorHeight() then asks it for the
        // result. The drag and preference handlers below keep the same order.
        heights_.availableHeightChanged(storedEditorHeight(), available);
        applyEditorHeight();
    });
    QObject::connect(workArea_->divider(), &EditorPaneDivider::dragChanged, this, [this](double translation) {
        heights_.dragChanged(translation, storedEditorHeight(), workArea_->height());
        applyEditorHeight();
    });
    QObject::connect(workArea_->divider(), &EditorPaneDivider::dragEnded, this, [this] {
        const double final = heights_.dragEnded(storedEditorHeight(), workArea_->height());
        applyEditorHeight();
        // Stored once, when the drag ends; the steps in between only move the divider.
        preferences_.setValue(queryEditorHeightKey, final);
    });
    QObject::connect(&preferences_, &Preferences::changed, this, [this](const QString &key) {
        // The signal reports changes of other preferences too, and those must not disturb the
        // split.
        if (key != queryEditorHeightKey)
            return;
        heights_.storedHeightChanged(storedEditorHeight(), workArea_->height());
        applyEditorHeight();
    });
    applyEditorHeight();

    // Sheets.
    QObject::connect(&vm, &AppViewModel::pendingProductionQueryWarningChanged, this,
                     &QueryEditorView::syncProductionWarning);
    // A warning that arrives while it cannot be presented stays pending in the view model. The
    // closing of a sheet is the moment to try it again.
    QObject::connect(sheets_, &QuerySheetHost::closed, this, &QueryEditorView::syncProductionWarning);

    // Commands: the pane stays built in the other modes, where it ignores them.
    CommandCenter::observe(this, MenuCommand::sqlVexelNewQueryTab, [this] {
        if (isVisible())
            openNewQueryTab();
    });
    CommandCenter::observe(this, MenuCommand::sqlVexelRunQuery, [this] {
        if (isVisible())
            runQueryFromEditor(RunKind::normal);
    });
    CommandCenter::observe(this, MenuCommand::sqlVexelSaveQuery, [this] {
        if (isVisible())
            openSaveQuery();
    });
    CommandCenter::observe(this, MenuCommand::sqlVexelShowSavedQueries, [this] {
        if (isVisible())
            openSavedQueries();
    });
    CommandCenter::observe(this, MenuCommand::sqlVexelShowQueryHistory, [this] {
        if (isVisible())
            openHistory();
    });
}

// The text is written here because the child widgets still exist at this point: Qt deletes
// children in the base class destructor, after this class's own members are gone.
QueryEditorView::~QueryEditorView()
{
    commitEditorBuffer();
    // The presentations close with the view.
    for (PresentationSlot *slot : {rowEditor_, cellEditor_, inspector_, exportFailed_, largeExport_, insertTarget_})
        delete slot;
}

void QueryEditorView::setSheetFactories(QuerySheetFactories factories)
{
    // A pending warning cannot be presented without a factory for it, so the new set is tried at
    // once. A warning sheet already open for the same warning is kept, not rebuilt.
    factories_ = std::move(factories);
    syncProductionWarning();
}

AppViewModel *QueryEditorView::viewModel() const
{
    return vm_;
}

QString QueryEditorView::currentEditorSQL() const
{
    return editor_->text();
}

// Commits first, so that the tab's stored text matches what is run, then chooses the statement
// from the text and the selection. Does nothing while a query is running, which also covers a
// repeated shortcut.
void QueryEditorView::runQueryFromEditor(RunKind kind)
{
    if (!vm_ || vm_->isRunningQuery())
        return;
    commitEditorBuffer();
    const QString sql = currentEditorSQL();
    const SQLEditor::Range range = editor_->selectedRange();
    // Without a result from the view model, the whole text is passed on as it stands.
    const QString runText = AppViewModel::executableSQLText(sql, range.location, range.length, false).value_or(sql);
    runTask(vm_, runText, kind);
}

void QueryEditorView::cancelRunningQuery()
{
    cancelTask(vm_);
}

// The callers drop the returned task, which is fine with QCoro: a task starts at once and goes on
// without its handle. Parameters are taken by value and no member is touched, so the coroutine
// does not depend on the view or on the caller's variables while it is suspended.
QCoro::Task<> QueryEditorView::runTask(QPointer<AppViewModel> vm, QString sql, RunKind kind)
{
    if (!vm)
        co_return;
    // Named before the await: the compiler must not make the argument a
    // temporary of the awaited call.
    std::optional<QString> text = sql;
    if (kind == RunKind::fullResult)
        co_await vm->runQueryWithoutLimit(text);
    else
        co_await vm->runQuery(text, false);
}

QCoro::Task<> QueryEditorView::cancelTask(QPointer<AppViewModel> vm)
{
    if (vm)
        co_await vm->cancelQuery();
}

void QueryEditorView::refreshResults()
{
    if (!vm_ || vm_->isRunningQuery())
        return;
    commitEditorBuffer();
    vm_->refreshSelectedQueryResult();
}

// Called freely before anything that depends on the stored text; without an edit, the text sync
// returns before writing.
void QueryEditorView::commitEditorBuffer()
{
    // The scroll offset waiting for a pause goes with the text.
    results_->flushScrollPosition();
    textSync_->commit();
}

void QueryEditorView::commitViewState()
{
    commitEditorBuffer();
}

// The commit must precede the new tab, while the editor still shows the old one. The explicit sync
// puts the new tab's document in place before the focus request; if a signal has already done so,
// it finds the same id and text and changes nothing.
void QueryEditorView::openNewQueryTab()
{
    if (!vm_)
        return;
    commitEditorBuffer();
    vm_->addQueryTab(QString());
    textSync_->sync();
    requestEditorFocus();
}

void QueryEditorView::selectQueryTab(const QUuid &id)
{
    if (!vm_)
        return;
    commitEditorBuffer();
    vm_->setSelectedQueryTabID(id);
    textSync_->sync();
}

void QueryEditorView::closeQueryTabFromStrip(const QUuid &id)
{
    if (!vm_)
        return;
    // Closing a tab that is not selected leaves the editor's document in place, so there is
    // nothing to commit or to switch.
    if (vm_->selectedQueryTabID() != id) {
        vm_->closeQueryTab(id);
        return;
    }
    // Written while the tab still exists. The sync below then moves to the next selection with no
    // edit left over for the closed id.
    commitEditorBuffer();
    vm_->closeQueryTab(id);
    textSync_->sync();
}

void QueryEditorView::openHistory()
{
    // The factory may be missing or the view model gone; the maker then returns null.
    presentFlagSheet(historySheet, &QueryEditorViewState::showHistory, [this](QWidget *parent) -> QDialog * {
        return factories_.history && vm_ ? factories_.history(*vm_, parent) : nullptr;
    });
}

void QueryEditorView::openSavedQueries()
{
    // The SQL is read inside the maker, after presentFlagSheet() has committed it, so the sheet
    // and the tab start from the same text.
    presentFlagSheet(savedQueriesSheet, &QueryEditorViewState::showSavedQueries, [this](QWidget *parent) -> QDialog * {
        return factories_.savedQueries && vm_ ? factories_.savedQueries(*vm_, currentEditorSQL(), parent) : nullptr;
    });
}

void QueryEditorView::openSaveQuery()
{
    presentFlagSheet(saveQuerySheet, &QueryEditorViewState::showSaveQuery, [this](QWidget *parent) -> QDialog * {
        return factories_.saveQuery && vm_ ? factories_.saveQuery(*vm_, currentEditorSQL(), parent) : nullptr;
    });
}

// Opens a sheet whose open state is one bool of the view state, chosen by a member pointer. While
// that flag is set, a second request for the same sheet is ignored. The flag falls when the sheet
// closes, or at once when it could not be presented, since otherwise the sheet could never be
// opened again.
void QueryEditorView::presentFlagSheet(const QString &name, bool QueryEditorViewState::*flag,
                                       const std::function<QDialog *(QWidget *)> &make)
{
    if (state_.*flag || !vm_)
        return;
    // A sheet may read the tab's text; it holds what is on screen.
    commitEditorBuffer();
    // Raised before presenting: raised afterwards, it would overwrite a close that happened during
    // the call and stay set.
    state_.*flag = true;
    if (!sheets_->present(name, make, [this, flag] { state_.*flag = false; }))
        state_.*flag = false;
}

// Brings the warning sheet in line with the view model's pending warning, and may be called at any
// time. The sheet carries its warning's id as a property: the same id leaves it alone, another id
// or no pending warning dismisses it, and a pending warning without a sheet gets one. If warning B
// replaces A, A's sheet goes first and B's is then presented.
void QueryEditorView::syncProductionWarning()
{
    if (!vm_)
        return;
    const std::optional<ProductionQueryWarning> &pending = vm_->pendingProductionQueryWarning();
    QDialog *shown = sheets_->currentName() == productionWarningSheet ? sheets_->current() : nullptr;
    const QUuid shownID = shown ? shown->property("warningID").toUuid() : QUuid();
    if (shown && (!pending || pending->id != shownID)) {
        // The view model cleared or replaced the warning; only it puts one up.
        sheets_->dismiss(productionWarningSheet);
        shown = nullptr;
    }
    if (!pending || shown || !factories_.productionWarning)
        return;
    // A copy, because the closures below outlive this call and the view model may clear or replace
    // its own warning meanwhile.
    const ProductionQueryWarning warning = *pending;
    commitEditorBuffer();
    const bool opened = sheets_->present(
        productionWarningSheet,
        [this, warning](QWidget *parent) -> QDialog * {
            QDialog *sheet = factories_.productionWarning(*vm_, warning, parent);
            if (sheet)
                sheet->setProperty("warningID", warning.id);
            return sheet;
        },
        [this, id = warning.id] {
            // Closing the sheet by any means stores none, unless the view
            // model has put up another warning meanwhile.
            if (vm_ && vm_->pendingProductionQueryWarning() && vm_->pendingProductionQueryWarning()->id == id)
                vm_->cancelPendingProductionQuery();
        });
    // A refusal needs no handling: the warning is still pending, and the next change or closed
    // sheet leads back here.
    Q_UNUSED(opened);
}

// The result presentations: each follows its request.

namespace {

// Gives a slot the identity of its request. An invalid QVariant means that there is none;
// otherwise the id tells one request from the next, even if their contents are alike.
template <typename Request>
QVariant requestKey(const std::optional<Request> &request)
{
    return request ? QVariant(request->id) : QVariant();
}

}

// Wires each result dialog as a loop: the actions object holds a request, its change signal syncs
// the slot, and the slot's callback clears the request again. To open or close one of these
// dialogs, change the request and not the dialog, or the two fall out of step.
void QueryEditorView::buildResultPresentations()
{
    QueryResultActions *actions = resultActions_;
    rowEditor_ = new PresentationSlot([actions] { actions->setEditableResultSession(std::nullopt); }, this);
    cellEditor_ = new PresentationSlot([actions] { actions->setEditableResultCellSession(std::nullopt); }, this);
    inspector_ = new PresentationSlot([actions] { actions->setInspectedResultRow(std::nullopt); }, this);
    exportFailed_ = new PresentationSlot([this] { setExportErrorMessage(std::nullopt); }, this);
    copyFailed_ = new PresentationSlot([this] { setCopyErrorMessage(std::nullopt); }, this);
    QObject::connect(actions, &QueryResultActions::editableResultSessionChanged, this, [this, actions] {
        const std::optional<QueryResultEditSession> &session = actions->editableResultSession();
        // Although session is a reference, capturing it by value copies the object, so the maker
        // keeps the request it was synced with. It dereferences that copy and so must run only
        // when the key is valid.
        rowEditor_->sync(requestKey(session), [this, actions, session]() -> QDialog * {
            if (!vm_)
                return nullptr;
            auto *sheet = new RowEditorSheet(*vm_, actions->rowEditorSetup(*session), window());
            sheet->setObjectName(QStringLiteral("queryResultRowEditor"));
            return sheet;
        });
    });
    QObject::connect(actions, &QueryResultActions::editableResultCellSessionChanged, this, [this, actions] {
        const std::optional<QueryResultCellEditSession> &session = actions->editableResultCellSession();
        cellEditor_->sync(requestKey(session), [this, actions, session]() -> QDialog * {
            if (!vm_)
                return nullptr;
            auto *sheet = new FocusedCellEditorSheet(*vm_, actions->cellEditorSetup(*session), window());
            sheet->setObjectName(QStringLiteral("queryResultCellEditor"));
            return sheet;
        });
    });
    QObject::connect(actions, &QueryResultActions::inspectedResultRowChanged, this, [this, actions] {
        const std::optional<QueryInspectorRow> &row = actions->inspectedResultRow();
        // The same rule holds here: the maker dereferences its copied row, which exists only with
        // a valid key.
        inspector_->sync(requestKey(row), [this, row]() -> QDialog * { return new QueryRowInspectorSheet(*row, window()); });
    });
    QObject::connect(actions, &QueryResultActions::copyFailed, this,
                     [this](const QString &message) { setCopyErrorMessage(message); });
}

// Connects the exporter to its menu, its file chooser and its dialogs. The two questions, a large
// export and the target table of INSERT statements, use the same loop of request and slot as the
// result dialogs.
void QueryEditorView::buildExportPresentations()
{
    QueryResultExport *exporter = resultExport_;
    QPointer<QWidget> self(this);
    // The guarded pointer lets the chooser be called after the view is gone; it then gets no
    // parent window.
    exporter->setSavePathChooser([self](QString proposedName, QueryExportFormat format) {
        return chooseExportFile(self ? QPointer<QWidget>(self->window()) : QPointer<QWidget>(), std::move(proposedName),
                                format);
    });
    QMenu *menu = results_->footer()->exportMenu();
    // Filled each time the menu is about to open, so its entries fit the results of that moment.
    QObject::connect(menu, &QMenu::aboutToShow, exporter, [exporter, menu] { exporter->fillMenu(*menu); });
    QObject::connect(exporter, &QueryResultExport::exportFailed, this,
                     [this](const QString &message) { setExportErrorMessage(message); });
    QObject::connect(exporter, &QueryResultExport::selectionCleared, results_, &QueryResultsPane::rebuildResultRowCaches);

    largeExport_ = new PresentationSlot([exporter] { exporter->cancelLargeExport(); }, this);
    QObject::connect(exporter, &QueryResultExport::pendingLargeExportChanged, this, [this, exporter] {
        const std::optional<PendingLargeQueryExport> &pending = exporter->pendingLargeExport();
        largeExport_->sync(requestKey(pending), [this, exporter, pending]() -> QDialog * {
            // The count is written with the locale's digit grouping: 250000 rows read "Export
            // 250,000 rows?" under US English.
            auto *alert = new AlertDialog(
                QStringLiteral("Export ") + QLocale().toString(pending->rowCount) + QStringLiteral(" rows?"), window());
            alert->setObjectName(QStringLiteral("largeExportConfirmation"));
            alert->setMessage(QStringLiteral("This may take a while and create a large file."));
            QPointer<QueryResultExport> guarded(exporter);
            alert->addButton(QStringLiteral("Export"), AlertDialog::Role::normal, [guarded] {
                if (guarded)
                    guarded->confirmLargeExport();
            });
            // Needs no action of its own, as the callback given to the slot cancels the export.
            alert->addButton(QStringLiteral("Cancel"), AlertDialog::Role::cancel, [] {});
            return alert;
        });
    });

    insertTarget_ = new PresentationSlot([exporter] { exporter->setPendingInsertExportScope(std::nullopt); }, this);
    QObject::connect(exporter, &QueryResultExport::pendingInsertExportScopeChanged, this, [this, exporter] {
        const std::optional<QueryExportScope> scope = exporter->pendingInsertExportScope();
        // A scope has no id member to use, so its key comes from queryExportScopeID(); asking
        // again for the same scope gives the same key.
        insertTarget_->sync(scope ? QVariant(queryExportScopeID(*scope)) : QVariant(), [this, exporter, scope]() -> QDialog * {
            QPointer<QueryResultExport> guarded(exporter);
            return new QueryInsertExportTargetSheet(exporter->insertTargetDatabase(), exporter->insertTargetTables(),
                                                    [guarded, scope](const QString &table) {
                                                        // The exporter may be gone by the time a table is
                                                        // chosen, so the guard is checked then and not when
                                                        // the sheet is made.
                                                        if (guarded)
                                                            guarded->exportInsertStatements(*scope, table, false);
                                                    },
                                                    window());
        });
    });
}

QDialog *QueryEditorView::largeExportConfirmation() const
{
    return largeExport_->dialog();
}

QDialog *QueryEditorView::insertTargetSheet() const
{
    return insertTarget_->dialog();
}

// Setting a message shows the alert, and nullopt clears it. The slot's callback comes back here
// with nullopt, and the comparison ends that round trip: once the state is empty, another nullopt
// returns before syncing again.
void QueryEditorView::setExportErrorMessage(std::optional<QString> message)
{
    if (state_.exportErrorMessage == message)
        return;
    state_.exportErrorMessage = std::move(message);
    syncMessageAlert(exportFailed_, state_.exportErrorMessage, QStringLiteral("Export Failed"),
                     QStringLiteral("exportFailedAlert"));
}

void QueryEditorView::syncMessageAlert(PresentationSlot *slot, std::optional<QString> message, const QString &title,
                                       const QString &name)
{
    // A message has no id, so its text is the key. A different text is thus a new request, while a
    // repeat of the current one is already stopped in the setters.
    slot->sync(message ? QVariant(*message) : QVariant(), [this, message, title, name]() -> QDialog * {
        auto *alert = new AlertDialog(title, window());
        alert->setObjectName(name);
        alert->setMessage(*message);
        alert->addButton(QStringLiteral("OK"), AlertDialog::Role::cancel, [] {});
        return alert;
    });
}

// Works like setExportErrorMessage(), with its own state and slot, so a copy error and an export
// error do not replace each other.
void QueryEditorView::setCopyErrorMessage(std::optional<QString> message)
{
    if (state_.copyErrorMessage == message)
        return;
    state_.copyErrorMessage = std::move(message);
    syncMessageAlert(copyFailed_, state_.copyErrorMessage, QStringLiteral("Copy Failed"),
                     QStringLiteral("copyFailedAlert"));
}

QDialog *QueryEditorView::resultRowEditorSheet() const
{
    return rowEditor_->dialog();
}

QDialog *QueryEditorView::resultCellEditorSheet() const
{
    return cellEditor_->dialog();
}

QDialog *QueryEditorView::rowInspectorSheet() const
{
    return inspector_->dialog();
}

QDialog *QueryEditorView::exportFailedAlert() const
{
    return exportFailed_->dialog();
}

QDialog *QueryEditorView::copyFailedAlert() const
{
    return copyFailed_->dialog();
}

void QueryEditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. They must not run appear(), which would reset the result view state and take the
    // focus.
    if (!event->spontaneous())
        appear();
}

void QueryEditorView::hideEvent(QHideEvent *event)
{
    // The menus and other modes read the stored text, so it is written when the application hides
    // the pane; a mere minimizing is skipped.
    if (!event->spontaneous())
        commitEditorBuffer();
    QWidget::hideEvent(event);
}

// The order counts: the selected tab's text is in place before the focus is requested, and the
// result state is reset before the results pane, which was given that same state, appears. The
// split comes last and is computed from the work area's present height.
void QueryEditorView::appear()
{
    textSync_->sync();
    requestEditorFocus();
    state_.resetResultViewState();
    results_->appear();
    heights_.appear(storedEditorHeight(), workArea_->height());
    applyEditorHeight();
}

void QueryEditorView::requestEditorFocus()
{
    ++state_.editorFocusToken;
    editor_->requestFocus();
}

// Hands the strip a complete new list of ids and titles along with the selection, so added,
// closed, renamed and reselected tabs all take this one path.
void QueryEditorView::syncTabStrip()
{
    if (!vm_)
        return;
    QList<QueryTabStrip::Tab> tabs;
    tabs.reserve(vm_->queryTabs().size());
    for (const QueryTab &tab : vm_->queryTabs())
        tabs.append({tab.id, tab.title});
    strip_->setTabs(tabs, vm_->selectedQueryTabID());
}

// The default starting height is passed along as the fallback for the stored value.
double QueryEditorView::storedEditorHeight() const
{
    return PreferenceValues::number(preferences_, queryEditorHeightKey, EditorPaneHeights::defaultStartingHeight);
}

// Computed anew from the stored height and the room there is now, and never written back here.
// Shrinking the window therefore leaves the user's stored height as it was.
void QueryEditorView::applyEditorHeight()
{
    workArea_->setEditorHeight(heights_.editorHeight(storedEditorHeight(), workArea_->height()));
}

// Runs from the constructor's initializer list and leaves the layout in toolbarLayout_; the
// toolbar content is added later, since it needs this row as its parent.
QWidget *QueryEditorView::buildToolbarRow()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("queryToolbar"));
    toolbarLayout_ = new QHBoxLayout(row);
    toolbarLayout_->setContentsMargins(12, 8, 12, 8);
    toolbarLayout_->setSpacing(8);
    // The 16 is the top and bottom margin of 8 each, so a button height of 28 would give a row of
    // at least 44.
    row->setMinimumHeight(toolbarButtonHeight + 16);
    return row;
}
