/*
 * Takes an export request from the menu to a written file, stopping for up to two questions on the
 * way. exportQueryResults checks the shown page and parks a large request in m_pendingLargeExport,
 * or an INSERT request without a known table in m_pendingInsertScope, and returns.
 * confirmLargeExport and exportInsertStatements pick such a request up again. What passes ends in
 * startExport and its coroutine runExport, which asks for the path, takes the rows and waits for
 * the view model to write them. m_isExporting spans that coroutine and turns away a second
 * request.
 */
#include "views/query/QueryResultExport.h"

#include "viewmodel/AppViewModel.h"
#include "viewmodel/ErrorDescription.h"
#include "views/query/QueryEditorViewState.h"
#include "views/query/QueryResultsPane.h"

#include <QFileInfo>
#include <QMenu>

namespace {

QString formatName(QueryExportFormat format)
{
    switch (format) {
    case QueryExportFormat::csv:
        return QStringLiteral("CSV");
    case QueryExportFormat::json:
        return QStringLiteral("JSON");
    case QueryExportFormat::insertStatements:
        break;
    }
    // The INSERT case breaks out to here, so the function returns a text on every path.
    return QStringLiteral("INSERT Statements");
}

}

// The view model and the pane are held through QPointer and checked before use where they may have
// gone. The state is a plain reference, so it must outlive this object.
QueryResultExport::QueryResultExport(AppViewModel &vm, QueryResultsPane &pane, QueryEditorViewState &state,
                                     QObject *parent)
    : QObject(parent)
    , m_vm(&vm)
    , m_pane(&pane)
    , m_state(state)
{
}

void QueryResultExport::setSavePathChooser(SavePathChooser chooser)
{
    m_chooser = std::move(chooser);
}

// Guards the export steps: code that dereferences shownPage() relies on this having returned true
// with no suspension in between. A SELECT that found no rows still passes.
bool QueryResultExport::canExportResults() const
{
    if (!m_pane || !m_pane->shownPage())
        return false;
    const QueryResult &result = m_pane->shownPage()->result;
    return result.isSelect && !result.error;
}

// The result's own table decides first, since the sidebar may have moved to another database after
// the query ran. Only without one do the selected database and then the selected item's database
// count.
std::optional<QString> QueryResultExport::targetDatabase() const
{
    if (m_pane && m_pane->shownPage() && m_pane->shownPage()->result.sourceItem)
        return m_pane->shownPage()->result.sourceItem->database;
    if (m_vm->selectedDatabase())
        return m_vm->selectedDatabase();
    if (m_vm->selectedItem())
        return m_vm->selectedItem()->database;
    return std::nullopt;
}

// An empty list, also the outcome without a target database, makes fillMenu disable the INSERT
// items.
QStringList QueryResultExport::insertTargetTables() const
{
    const std::optional<QString> database = targetDatabase();
    return database ? m_vm->tablesForDatabase().value(*database) : QStringList();
}

std::optional<QString> QueryResultExport::defaultInsertTargetTable() const
{
    if (m_pane && m_pane->shownPage() && m_pane->shownPage()->result.sourceItem)
        return m_pane->shownPage()->result.sourceItem->name;
    const std::optional<SidebarItem> &selected = m_vm->selectedItem();
    if (selected && selected->kind == SidebarItem::Kind::table)
        return selected->name;
    return std::nullopt;
}

// Unlike targetDatabase, this skips the result's own table. When exportQueryResults asks for a
// target the result has no such table, so both then give the same database, with the empty text
// here in place of none.
QString QueryResultExport::insertTargetDatabase() const
{
    if (m_vm->selectedDatabase())
        return *m_vm->selectedDatabase();
    if (m_vm->selectedItem())
        return m_vm->selectedItem()->database;
    return QString();
}

// Without an exportable result the returned Rows is left as constructed. Otherwise the scopes
// differ in rowNumbers alone; columns and rows are those of the whole result.
QueryResultExport::Rows QueryResultExport::exportRows(QueryExportScope scope) const
{
    Rows taken;
    if (!canExportResults())
        return taken;
    const QueryResultPage &page = *m_pane->shownPage();
    // Every column, also those the grid leaves out.
    taken.columns = page.result.columns;
    taken.rows = page.result.rows;
    switch (scope) {
    case QueryExportScope::allResults:
        taken.rowNumbers = m_pane->displayedOrder();
        break;
    case QueryExportScope::currentPage:
        taken.rowNumbers = std::make_shared<const std::vector<qint32>>(page.rowNumbers);
        break;
    case QueryExportScope::selectedRows: {
        // Positions past the end of a shorter page select nothing.
        std::vector<qint32> numbers;
        // Positions count within the shown page and are mapped to result rows. With page rows 4,
        // 0, 3, 1, 2 and positions 2 and 7 selected, position 2 gives result row 3 and 7 ends the
        // loop. Stopping there instead of skipping relies on the set yielding its positions in
        // ascending order.
        for (const qint64 position : m_state.selectedResultRowIndexes) {
            if (position >= page.rowCount())
                break;
            numbers.push_back(page.rowNumbers[size_t(position)]);
        }
        taken.rowNumbers = std::make_shared<const std::vector<qint32>>(std::move(numbers));
        break;
    }
    }
    return taken;
}

void QueryResultExport::fillMenu(QMenu &menu)
{
    menu.clear();
    // The enabled states are fixed when the menu is filled, so it has to be filled again before
    // each showing. The export methods repeat the checks when an item is triggered.
    const bool can = canExportResults() && !m_isExporting;
    const bool canInsert = can && !insertTargetTables().isEmpty();
    QPointer<QueryResultExport> self(this);
    const auto addGroup = [&](const QString &scopeName, QueryExportScope scope) {
        for (const QueryExportFormat format :
             {QueryExportFormat::csv, QueryExportFormat::json, QueryExportFormat::insertStatements}) {
            QAction *item = menu.addAction(QStringLiteral("Export ") + scopeName + QStringLiteral(" as ") + formatName(format));
            item->setEnabled(format == QueryExportFormat::insertStatements ? canInsert : can);
            QObject::connect(item, &QAction::triggered, this, [self, format, scope] {
                if (self)
                    self->exportQueryResults(format, scope, false);
            });
        }
    };
    addGroup(QStringLiteral("All Results"), QueryExportScope::allResults);
    menu.addSeparator();
    addGroup(QStringLiteral("Current Page"), QueryExportScope::currentPage);
    if (m_state.selectedResultRowIndexes.isEmpty())
        return;
    menu.addSeparator();
    addGroup(QStringLiteral("Selected Rows"), QueryExportScope::selectedRows);
    menu.addSeparator();
    QAction *clear = menu.addAction(QStringLiteral("Clear Selection"));
    QObject::connect(clear, &QAction::triggered, this, [self] {
        if (self)
            self->clearResultSelection();
    });
}

// Runs twice for a large export: first with confirmed false, which parks the request, then from
// confirmLargeExport with true.
void QueryResultExport::exportQueryResults(QueryExportFormat format, QueryExportScope scope, bool confirmed)
{
    if (!canExportResults() || m_isExporting)
        return;
    const qint64 count = exportRows(scope).count();
    const std::optional<QString> defaultTarget = defaultInsertTargetTable();
    // Only the whole result can raise the question: 49999 rows go straight on, 50000 ask. A page
    // or a selection is written unasked whatever its size.
    if (scope == QueryExportScope::allResults && !confirmed && count >= largeExportWarningRowThreshold) {
        PendingLargeQueryExport pending;
        pending.format = format;
        pending.scope = scope;
        pending.rowCount = count;
        // Keeps the table known when the question is asked, so a later change of the sidebar
        // selection does not redirect the confirmed export.
        if (format == QueryExportFormat::insertStatements)
            pending.targetTableName = defaultTarget;
        setPendingLargeExport(pending);
        return;
    }
    if (format == QueryExportFormat::insertStatements) {
        // The size question is settled by this point, so true keeps exportInsertStatements from
        // raising it again.
        if (defaultTarget)
            exportInsertStatements(scope, *defaultTarget, true);
        else
            setPendingInsertExportScope(scope);
        return;
    }
    startExport(format, scope, std::nullopt,
                QStringLiteral("query-results.") + (format == QueryExportFormat::csv ? QStringLiteral("csv") : QStringLiteral("json")));
}

void QueryResultExport::exportInsertStatements(QueryExportScope scope, const QString &targetTable, bool confirmed)
{
    if (!canExportResults() || m_isExporting)
        return;
    const std::optional<QString> database = targetDatabase();
    // INSERT needs a database for its target; without one the request ends here with no signal.
    if (!database)
        return;
    const qint64 count = exportRows(scope).count();
    if (scope == QueryExportScope::allResults && !confirmed && count >= largeExportWarningRowThreshold) {
        PendingLargeQueryExport pending;
        pending.format = QueryExportFormat::insertStatements;
        pending.scope = scope;
        pending.rowCount = count;
        pending.targetTableName = targetTable;
        setPendingLargeExport(pending);
        return;
    }
    // The table also names the file: "users" proposes "users-results.sql".
    startExport(QueryExportFormat::insertStatements, scope, SidebarItem{*database, targetTable, SidebarItem::Kind::table},
                targetTable + QStringLiteral("-results.sql"));
}

void QueryResultExport::confirmLargeExport()
{
    // Copied before the clearing below, which would otherwise drop the request. Clearing first
    // also means that listeners see the question closed before the export starts.
    const std::optional<PendingLargeQueryExport> pending = m_pendingLargeExport;
    setPendingLargeExport(std::nullopt);
    if (!pending)
        return;
    // An INSERT request without a table takes the other branch, where exportQueryResults goes on
    // to ask for one.
    if (pending->format == QueryExportFormat::insertStatements && pending->targetTableName)
        exportInsertStatements(pending->scope, *pending->targetTableName, true);
    else
        exportQueryResults(pending->format, pending->scope, true);
}

void QueryResultExport::cancelLargeExport()
{
    setPendingLargeExport(std::nullopt);
}

void QueryResultExport::clearResultSelection()
{
    m_state.selectedResultRowIndexes = RowIndexSet();
    emit selectionCleared();
}

void QueryResultExport::startExport(QueryExportFormat format, QueryExportScope scope, std::optional<SidebarItem> target,
                                    QString proposedName)
{
    // The task is not awaited: a QCoro task starts at once and runs on after its handle is
    // dropped. Its outcome is reported through signals and the status line.
    runExport(this, format, scope, std::move(target), std::move(proposedName));
}

// Static, with self passed as a QPointer, because this object can be destroyed during either
// co_await. After each one self is tested before it is touched.
QCoro::Task<> QueryResultExport::runExport(QPointer<QueryResultExport> self, QueryExportFormat format,
                                           QueryExportScope scope, std::optional<SidebarItem> target,
                                           QString proposedName)
{
    if (!self || !self->m_chooser)
        co_return;
    // Set before the first suspension, so no other export can start while the path is being
    // chosen.
    self->setIsExporting(true);
    QCoro::Task<std::optional<QString>> choosing = self->m_chooser(proposedName, format);
    const std::optional<QString> path = co_await std::move(choosing);
    if (!self)
        co_return;
    QPointer<AppViewModel> vm = self->m_vm;
    // The event loop ran while the user chose, so the result may have been replaced or the pane
    // closed. This check also covers the shownPage() dereferences below.
    if (!path || !vm || !self->canExportResults()) {
        self->setIsExporting(false);
        co_return;
    }
    // The rows of this moment, shared: what changes meanwhile is not written.
    Rows rows = self->exportRows(scope);
    QList<CellBytes> bytes = rawCellBytes(self->m_pane->shownPage()->result);
    vm->setStatusMessage(QStringLiteral("Exporting results to ") + QFileInfo(*path).fileName() + QStringLiteral("\u2026"));
    try {
        QCoro::Task<> writing = vm->exportRowsToFile(*path, std::move(rows.columns), std::move(rows.rows),
                                                     std::move(rows.rowNumbers), format, std::move(target),
                                                     std::move(bytes));
        co_await std::move(writing);
    } catch (...) {
        const QString message = describeError(std::current_exception());
        // The failure is the line's last word, not a note from before it.
        if (vm)
            vm->setStatusMessage(QStringLiteral("Export failed"));
        if (self)
            emit self->exportFailed(message);
    }
    if (self)
        self->setIsExporting(false);
}

void QueryResultExport::setIsExporting(bool exporting)
{
    // The new value is stored before the signal, so slots that call isExporting() read it.
    if (std::exchange(m_isExporting, exporting) != exporting)
        emit isExportingChanged();
}

void QueryResultExport::setPendingLargeExport(std::optional<PendingLargeQueryExport> pending)
{
    // Only none over none is silent. Replacing one pending request with another signals even if
    // they are equal, unlike setPendingInsertExportScope, which compares the values.
    if (!m_pendingLargeExport && !pending)
        return;
    m_pendingLargeExport = std::move(pending);
    emit pendingLargeExportChanged();
}

void QueryResultExport::setPendingInsertExportScope(std::optional<QueryExportScope> scope)
{
    if (m_pendingInsertScope == scope)
        return;
    m_pendingInsertScope = scope;
    emit pendingInsertExportScopeChanged();
}
