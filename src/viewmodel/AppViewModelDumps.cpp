#include "viewmodel/AppViewModel.h"

#include "service/DumpProcessController.h"
#include "viewmodel/AwaitFuture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtConcurrent>

QCoro::Task<> AppViewModel::runDatabaseDump(SidebarItem item, QString outputPath,
                                            DatabaseService::DumpProgressHandler progress)
{
    QPointer<AppViewModel> self(this);
    QList<DatabaseDumpObject> objects;
    objects.append(DatabaseDumpObject{item.name, item.kind == SidebarItem::Kind::view
                                                     ? DatabaseDumpObject::Kind::view
                                                     : DatabaseDumpObject::Kind::table});
    DatabaseService::DumpProgressHandler relay;
    if (progress)
        relay = [progress](const DatabaseDumpProgress &report) { relayDumpProgress(report, progress); };
    // Throws the service's error as it is.
    QFuture<void> dump = m_db->dumpDatabase(item.database, objects, objectDumpOptions(), outputPath, std::move(relay));
    co_await awaitFuture(std::move(dump));
    if (self)
        self->setStatusMessage(QStringLiteral("Dumped %1 to %2").arg(item.name, QFileInfo(outputPath).fileName()));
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
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [progress, handler] { handler(progress); }, Qt::QueuedConnection);
}
