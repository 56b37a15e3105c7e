/*
 * Sends sidebar commands on to a sheet, a pending confirmation or a call on the view model. Drops
 * and truncates take two steps: the target is first stored as pending, and the matching confirm
 * method later reads it, clears it and makes the call. The coroutines run a create or duplicate on
 * a guarded view model and answer whether it is still there with no error message set.
 */
#include "views/sidebar/SidebarViewState.h"

#include "viewmodel/AppViewModel.h"

QStringList SidebarViewState::copyDataCandidates(const SidebarItem &source) const
{
    // value() gives an empty list for a database without an entry, so there are then no
    // candidates. The source itself is taken out because a table is no target for its own rows.
    QStringList names = m_vm->tablesForDatabase().value(source.database);
    names.removeAll(source.name);
    return names;
}

QStringList SidebarViewState::crossDatabaseCandidates(const SidebarItem &source) const
{
    QStringList names = visibleDatabases();
    names.removeAll(source.database);
    return names;
}

QCoro::Task<bool> SidebarViewState::createTable(QPointer<AppViewModel> vm, QString tableName, QString columnName,
                                                QString columnType, bool primaryKey, bool autoIncrement)
{
    if (!vm)
        co_return false;
    co_await vm->createTable(std::move(tableName), std::move(columnName), std::move(columnType), primaryKey,
                             autoIncrement);
    // The view model may be destroyed during the wait, so the guarded pointer is tested again
    // before the error is read. A lost view model counts as failure.
    co_return vm && !vm->errorMessage();
}

QCoro::Task<bool> SidebarViewState::createDatabase(QPointer<AppViewModel> vm, QString name)
{
    if (!vm)
        co_return false;
    co_await vm->createDatabase(std::move(name));
    co_return vm && !vm->errorMessage();
}

QCoro::Task<bool> SidebarViewState::duplicateTableAcrossDatabases(QPointer<AppViewModel> vm, SidebarItem source,
                                                                  QString targetDatabase, QString targetName,
                                                                  bool includeRows)
{
    if (!vm)
        co_return false;
    co_await vm->duplicateTableAcrossDatabases(std::move(source), std::move(targetDatabase), std::move(targetName),
                                               includeRows);
    co_return vm && !vm->errorMessage();
}

void SidebarViewState::confirmDropDatabase()
{
    // Copied first, because the next line empties the member. Clearing before the call also means
    // that a second confirm finds nothing pending and does nothing.
    const std::optional<QString> name = m_pendingDropDatabase;
    setPendingDropDatabase(std::nullopt);
    if (name)
        m_vm->dropDatabase(*name);
}

void SidebarViewState::confirmDropTable()
{
    const std::optional<SidebarItem> item = m_pendingDropTable;
    setPendingDropTable(std::nullopt);
    if (item)
        m_vm->dropTable(*item);
}

void SidebarViewState::confirmTruncateTable()
{
    const std::optional<SidebarItem> item = m_pendingTruncateTable;
    setPendingTruncateTable(std::nullopt);
    if (item)
        m_vm->truncateTable(*item);
}

void SidebarViewState::handleCreateTableCommand()
{
    if (m_vm->isConnected() && m_vm->selectedDatabase())
        setShowCreateTableSheet(true);
}

void SidebarViewState::handleCreateDatabaseCommand()
{
    if (m_vm->isConnected())
        setShowCreateDatabaseSheet(true);
}

void SidebarViewState::handleDropDatabaseCommand()
{
    if (const std::optional<QString> &database = m_vm->selectedDatabase())
        setPendingDropDatabase(*database);
}

void SidebarViewState::handleDumpTableCommand()
{
    QList<SidebarItem> tables = selectedItems();
    // Views don't count towards the choice below. With one table and two views selected, one entry
    // is left, so the dump falls back to the open item.
    tables.removeIf([](const SidebarItem &item) { return item.kind != SidebarItem::Kind::table; });
    if (tables.size() > 1) {
        dumpSelectedTables(tables);
        return;
    }
    const std::optional<SidebarItem> &current = m_vm->selectedItem();
    if (current && current->kind == SidebarItem::Kind::table)
        dumpTable(*current);
}

void SidebarViewState::handleTruncateTableCommand()
{
    const std::optional<SidebarItem> &current = m_vm->selectedItem();
    if (current && current->kind == SidebarItem::Kind::table)
        setPendingTruncateTable(*current);
}
