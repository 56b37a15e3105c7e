/*
 * Dumps one table or view to a file, cancels a dump, imports an SQL file and lists what a database
 * has to dump. The service does the work and reports progress through handlers; these are wrapped
 * so that the caller's handler runs later, from the application object's event loop. Import also
 * keeps state in the view model: a running number, a flag and the progress shown. That state is
 * set before the service is asked and cleared once the lists have been read again. Failures of a
 * dump or an import reach the caller as exceptions.
 */
#include "viewmodel/AppViewModel.h"

#include "model/AppError.h"
#include "model/ListOrders.h"
#include "service/DumpProcessController.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/DumpedMessage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtConcurrent>

QCoro::Task<QList<DatabaseDumpObject>> AppViewModel::loadDumpObjects(QString database)
{
    // A failure to list either kind passes straight to the caller, with no partial list. No member
    // is used after this wait, so no guard on the view model is needed.
    const auto [tables, views] = co_await listTablesAndViews(database);
    QList<DatabaseDumpObject> objects;
    objects.reserve(tables.size() + views.size());
    for (const QString &name : tables)
        objects.append(DatabaseDumpObject{name, DatabaseDumpObject::Kind::table});
    for (const QString &name : views)
        objects.append(DatabaseDumpObject{name, DatabaseDumpObject::Kind::view});
    stableSort(objects, dumpObjectOrder);
    co_return objects;
}

QCoro::Task<> AppViewModel::runDatabaseDump(SidebarItem item, QString outputPath,
                                            DatabaseService::DumpProgressHandler progress)
{
    QPointer<AppViewModel> self(this);
    QList<DatabaseDumpObject> objects;
    objects.append(DatabaseDumpObject{item.name, item.kind == SidebarItem::Kind::view
                                                     ? DatabaseDumpObject::Kind::view
                                                     : DatabaseDumpObject::Kind::table});
    // Stays empty when the caller wants no progress, so the service gets an empty handler.
    DatabaseService::DumpProgressHandler relay;
    if (progress)
        relay = [progress](const DatabaseDumpProgress &report) { relayDumpProgress(report, progress); };
    // Throws the service's error as it is.
    QFuture<void> dump = m_db->dumpDatabase(item.database, objects, objectDumpOptions(), outputPath, std::move(relay));
    co_await awaitFuture(std::move(dump));
    if (self)
        self->setStatusMessage(dumpedMessage(item.database, objects, false, outputPath));
}

DatabaseDumpOptions AppViewModel::objectDumpOptions()
{
    DatabaseDumpOptions options;
    options.includeCreateStatements = true;
    options.includeData = true;
    options.includeViews = true;
    options.includeRoutines = true;
    options.includeTriggers = true;
    options.includeEvents = false;
    options.includeCreateDatabase = false;
    return options;
}

QCoro::Task<> AppViewModel::cancelDump()
{
    QPointer<AppViewModel> self(this);
    // Terminating waits on the process thread; the main thread does not.
    std::shared_ptr<DumpProcessController> controller = m_db->dumpProcessController();
    // The lambda holds its own share of the controller, which therefore outlives the view model if
    // that goes away during the wait.
    QFuture<bool> cancel = QtConcurrent::run([controller] { return controller->cancel(); });
    const bool stopped = co_await awaitFuture(std::move(cancel));
    if (self)
        self->setStatusMessage(stopped ? QStringLiteral("Canceling dump…") : QStringLiteral("No dump is running"));
}

void AppViewModel::relayDumpProgress(const DatabaseDumpProgress &progress,
                                     const DatabaseService::DumpProgressHandler &handler)
{
    if (!handler)
        return;
    // Report and handler are captured by copy, because the references may be dead when the event
    // loop gets to the call.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [progress, handler] { handler(progress); }, Qt::QueuedConnection);
}

QCoro::Task<> AppViewModel::importDatabase(QString database, QString inputPath,
                                           DatabaseService::ImportProgressHandler progress)
{
    // Two imports would share the import state, and the first to end would
    // show the other as idle.
    if (m_isImportingDatabase)
        throw AppError{importAlreadyRunningCode, QStringLiteral("An import is already running.")};
    QPointer<AppViewModel> self(this);
    // Numbers are not reused, and 0 means that no import runs. A late report of import 1 finds 0
    // here after its end, or 2 once the next import has started, and is dropped either way.
    m_runningImport = ++m_importCount;
    setIsImportingDatabase(true);
    setImportProgress(DatabaseImportProgress{QStringLiteral("Preparing import…"), 0, 0});
    DatabaseService::ImportProgressHandler relay = importProgressRelay(self, m_runningImport, std::move(progress));
    QFuture<void> import = m_db->importSQLFile(database, inputPath, std::move(relay));
    // The failure is held, not thrown, so that the lists can be read again before it is passed on.
    const Attempt<void> imported = co_await attempt(awaitFuture(std::move(import)));
    if (!self) {
        if (imported.error)
            std::rethrow_exception(imported.error);
        co_return;
    }
    // A failed file may have run its first statements: what the lists show
    // is read again either way.
    co_await reloadAfterImport(database);
    if (imported.error) {
        if (self) {
            // Set after the reload, whose own "Connected" message would otherwise replace it. The
            // import state is cleared before the rethrow, so the caller can start another import
            // at once.
            setStatusMessage(QStringLiteral("Import failed"));
            finishImport();
        }
        std::rethrow_exception(imported.error);
    }
    if (!self)
        co_return;
    // Both arguments go into one arg call: with two chained calls, a "%2" in the file name would
    // be taken for the second placeholder.
    setStatusMessage(QStringLiteral("Imported %1 into %2").arg(QFileInfo(inputPath).fileName(), database));
    finishImport();
}

QCoro::Task<> AppViewModel::reloadAfterImport(QString database)
{
    QPointer<AppViewModel> self(this);
    // The database list too: a file may create or drop databases.
    co_await loadDatabaseObjectListsIfNeeded();
    // Relisting closes a selected table or view that the import removed, so the selection is
    // looked at only now.
    if (!self || !m_selectedItem || m_selectedItem->database != database)
        co_return;
    co_await reloadInActiveMode(*m_selectedItem);
}

DatabaseService::ImportProgressHandler AppViewModel::importProgressRelay(QPointer<AppViewModel> vm, quint64 import,
                                                                        DatabaseService::ImportProgressHandler handler)
{
    // A report of an import that has ended is dropped: applied after the
    // end, it would cover that import's outcome.
    return [vm, import, handler](const DatabaseImportProgress &report) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [vm, import, handler, report] {
                // Tested on delivery, not when the report is posted: the import can end while the
                // report waits in the queue.
                if (!vm || vm->m_runningImport != import)
                    return;
                vm->setImportProgress(report);
                if (handler)
                    handler(report);
            },
            Qt::QueuedConnection);
    };
}

void AppViewModel::finishImport()
{
    m_runningImport = 0;
    setIsImportingDatabase(false);
    setImportProgress(std::nullopt);
}
