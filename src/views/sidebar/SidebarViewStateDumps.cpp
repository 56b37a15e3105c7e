/*
 * Exports one table or several to a file the user picks. A dump command asks the chooser for a
 * path, beginDump shows the first progress and hands out a generation number, and a task runs the
 * dump and passes its outcome to finishDump. Progress reports and the end of a dump carry that
 * number, so an older dump can't alter the progress of a newer one. The coroutines hold the view
 * state through a QPointer and test it after a wait, since it may be gone by then.
 */
#include "views/sidebar/SidebarViewState.h"

#include "service/DatabaseDumpProcess.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/DumpedMessage.h"
#include "viewmodel/ErrorDescription.h"

#include <QFileInfo>

namespace {

// Stands in the sheet from beginDump until the dump's first own report replaces it.
DatabaseDumpProgress preparing(qint64 total, std::optional<QString> currentObject)
{
    return DatabaseDumpProgress{QStringLiteral("Preparing export…"), 0, total, std::move(currentObject), 0};
}

}

void SidebarViewState::setDumpFileChooser(DumpFileChooser chooser)
{
    m_dumpFileChooser = std::move(chooser);
}

QString SidebarViewState::proposedDumpFileName(const QString &name)
{
    // A table may be called "../x" on the server; the proposal must stay a
    // file of the folder the dialog shows.
    QString plain = name;
    // The name "../x.sql" becomes ".._x.sql", which no longer leads out of the folder.
    plain.replace(QLatin1Char('/'), QLatin1Char('_'));
    plain.replace(QChar(u'\0'), QLatin1Char('_'));
    return plain;
}

void SidebarViewState::dumpTable(const SidebarItem &item)
{
    if (m_dumpFileChooser)
        chooseThenDumpTable(QPointer<SidebarViewState>(this), item);
}

QCoro::Task<> SidebarViewState::chooseThenDumpTable(QPointer<SidebarViewState> self, SidebarItem item)
{
    QCoro::Task<std::optional<QString>> choosing =
        self->m_dumpFileChooser(proposedDumpFileName(item.name + QStringLiteral(".sql")));
    const std::optional<QString> path = co_await std::move(choosing);
    // No path means no file was chosen. The return comes before beginDump, so a dump that is
    // already shown keeps its name, progress and generation.
    if (!self || !path)
        co_return;
    const quint64 generation = self->beginDump(*path, preparing(1, item.name));
    QCoro::Task<> dumping = runDumpTask(self, std::move(item), *path, generation);
    co_await std::move(dumping);
}

void SidebarViewState::dumpSelectedTables(const QList<SidebarItem> &items)
{
    const std::optional<QString> database = m_vm->selectedDatabase();
    if (!database || !m_dumpFileChooser)
        return;
    QList<DatabaseDumpObject> objects;
    for (const SidebarItem &item : items) {
        // One dump covers one database, so tables of another database are left out, as are views.
        // If nothing remains, no dialog opens.
        if (item.kind == SidebarItem::Kind::table && item.database == *database)
            objects.append(DatabaseDumpObject{item.name, DatabaseDumpObject::Kind::table});
    }
    if (!objects.isEmpty())
        chooseThenDumpTables(QPointer<SidebarViewState>(this), *database, std::move(objects));
}

QCoro::Task<> SidebarViewState::chooseThenDumpTables(QPointer<SidebarViewState> self, QString database,
                                                     QList<DatabaseDumpObject> objects)
{
    QCoro::Task<std::optional<QString>> choosing =
        self->m_dumpFileChooser(proposedDumpFileName(database + QStringLiteral("-selected-tables.sql")));
    const std::optional<QString> path = co_await std::move(choosing);
    if (!self || !path)
        co_return;
    const quint64 generation = self->beginDump(*path, preparing(objects.size(), std::nullopt));
    QCoro::Task<> dumping = runSelectedTablesDumpTask(self, std::move(database), std::move(objects), *path, generation);
    co_await std::move(dumping);
}

void SidebarViewState::updateDumpProgress(const DatabaseDumpProgress &progress)
{
    setDumpProgress(progress);
}

void SidebarViewState::handleDumpFailure(const QString &description)
{
    setDumpProgress(std::nullopt);
    // A cancel arrives as an error like any other and is known by its text alone. It clears the
    // message instead of showing one.
    setDumpErrorMessage(description == DatabaseDumpProcess::canceledText() ? std::nullopt : std::optional<QString>(description));
}

void SidebarViewState::cancelDump()
{
    // Runs on by itself; the dump's own end closes the sheet.
    m_vm->cancelDump();
}

std::optional<SidebarDumpProgress> SidebarViewState::shownDump() const
{
    if (!m_dumpProgress)
        return std::nullopt;
    return SidebarDumpProgress{*m_dumpProgress, m_dumpOutputName};
}

quint64 SidebarViewState::beginDump(const QString &path, const DatabaseDumpProgress &first)
{
    setDumpOutputName(QFileInfo(path).fileName());
    setDumpProgress(first);
    // Raising the number makes earlier dumps stale: once dump 5 has begun, reports that still come
    // from dump 4 no longer match and are dropped.
    return ++m_dumpGeneration;
}

std::function<void(const DatabaseDumpProgress &)> SidebarViewState::dumpProgressHandler(quint64 generation)
{
    QPointer<SidebarViewState> self(this);
    return [self, generation](const DatabaseDumpProgress &progress) {
        // The last test matters after the end of a dump: finishDump has cleared the progress, and
        // a late report with the same generation would otherwise bring the sheet back.
        if (self && self->m_dumpGeneration == generation && self->m_dumpProgress)
            self->updateDumpProgress(progress);
    };
}

void SidebarViewState::finishDump(quint64 generation, const std::exception_ptr &error)
{
    // The end of an older dump leaves a newer one's sheet alone.
    const bool newest = generation == m_dumpGeneration;
    if (!error) {
        if (newest)
            setDumpProgress(std::nullopt);
        return;
    }
    const QString description = describeError(error);
    // A cancel leaves no note ("Canceling dump…" no longer applies); a
    // failure its own.
    if (m_vm)
        m_vm->setStatusMessage(description == DatabaseDumpProcess::canceledText() ? QString()
                                                                                 : QStringLiteral("Dump failed"));
    // The newest dump closes its sheet and shows its error. An older one that failed still shows
    // its error but leaves the progress alone, and an older one that was canceled shows nothing.
    if (newest) {
        handleDumpFailure(description);
    } else if (description != DatabaseDumpProcess::canceledText()) {
        setDumpErrorMessage(description);
    }
}

QCoro::Task<> SidebarViewState::runDumpTask(QPointer<SidebarViewState> self, SidebarItem item, QString path,
                                            quint64 generation)
{
    // Guarded on its own, since the view model and the view state may go away at different times.
    QPointer<AppViewModel> vm = self->m_vm;
    if (!vm)
        co_return;
    // The view model sets the status on success.
    QCoro::Task<> dump = vm->runDatabaseDump(std::move(item), path, self->dumpProgressHandler(generation));
    // attempt() hands a failure back as a value, so finishDump is reached after success and
    // failure alike.
    const Attempt<void> outcome = co_await attempt(std::move(dump));
    if (self)
        self->finishDump(generation, outcome.error);
}

QCoro::Task<> SidebarViewState::runSelectedTablesDumpTask(QPointer<SidebarViewState> self, QString database,
                                                          QList<DatabaseDumpObject> objects, QString path,
                                                          quint64 generation)
{
    QPointer<AppViewModel> vm = self->m_vm;
    if (!vm)
        co_return;
    const DatabaseService::DumpProgressHandler handler = self->dumpProgressHandler(generation);
    // The relay owns a copy of the handler, so it can still be called after this scope has ended.
    // The handler in turn checks whether the view state is alive.
    DatabaseService::DumpProgressHandler relay = [handler](const DatabaseDumpProgress &progress) {
        AppViewModel::relayDumpProgress(progress, handler);
    };
    // Made before the co_await: temporaries inside it are not safe with this compiler.
    QFuture<void> dump
        = vm->db().dumpDatabase(database, objects, AppViewModel::objectDumpOptions(), path, std::move(relay));
    const Attempt<void> outcome = co_await attempt(awaitFuture(std::move(dump)));
    // This path calls the database service directly, so the success status has to be set here,
    // unlike in runDumpTask. It is set even if the sidebar has gone meanwhile.
    if (!outcome.error && vm)
        vm->setStatusMessage(dumpedMessage(database, objects, false, path));
    if (self)
        self->finishDump(generation, outcome.error);
}
