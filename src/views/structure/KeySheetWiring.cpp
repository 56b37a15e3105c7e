/*
 * Builds the two manager sheets from the view model's state and joins them to it in both
 * directions. Requests go out through callbacks that hold a guarded view model pointer and a copy
 * of the table taken at opening. Reloaded lists come back through signal connections that have the
 * sheet as their context, so they end with it. The factories only construct and connect; showing
 * the sheet is left to the caller.
 */
#include "views/structure/KeySheetWiring.h"

#include "views/structure/ForeignKeyManagerSheet.h"
#include "views/structure/IndexManagerSheet.h"
#include "views/common/CommandRefusal.h"
#include "views/structure/SheetWiring.h"

#include "viewmodel/AppViewModel.h"

namespace {

using SheetWiring::columnNames;
using SheetWiring::follow;

// Answers a copy, so the table stays the same for the sheet when the selection changes later. No
// selection, or a selected item of another kind, gives nullopt.
std::optional<SidebarItem> selectedTable(const AppViewModel &vm)
{
    const std::optional<SidebarItem> &item = vm.selectedItem();
    if (!item || item->kind != SidebarItem::Kind::table)
        return std::nullopt;
    return item;
}

QString tableLabel(const SidebarItem &table)
{
    // Joined without quoting: database shop and table orders give shop.orders.
    return table.database + u'.' + table.name;
}

// A coroutine of its own, so that what it needs lives in its frame while it
// waits. The error of the read reaches the sheet as it came.
QCoro::Task<QStringList> referencedColumns(QPointer<AppViewModel> vm, QString database, QString table)
{
    // The view model may be gone by the time a sheet asks; the sheet then gets an empty list
    // instead of an error.
    if (!vm)
        co_return QStringList();
    co_return co_await vm->loadReferencedColumns(table, database);
}

}

void startIndexDropTask(QPointer<AppViewModel> vm, SidebarItem table, IndexInfo index)
{
    if (vm)
        vm->dropIndex(std::move(table), std::move(index));
}

IndexManagerSheet *makeIndexManagerSheet(AppViewModel &vm, QWidget *parent)
{
    const std::optional<SidebarItem> table = selectedTable(vm);
    if (!table)
        return nullptr;
    const QPointer<AppViewModel> model(&vm);
    // The table is captured by value, so an index is created on the table the sheet was opened for
    // even if another one is selected by then.
    IndexManagerSheet::CreateIndex create = [model, table = *table](QString name, IndexManagerSheet::IndexKind kind,
                                                                    QStringList columns) {
        return refusalAfter(model, [table, name, kind, columns](AppViewModel &vm) {
            return vm.createIndex(table, name, IndexManagerSheet::rawValue(kind), columns);
        });
    };
    IndexManagerSheet::DropIndex drop = [model, table = *table](IndexInfo index) {
        startIndexDropTask(model, table, std::move(index));
    };
    auto *sheet = new IndexManagerSheet(tableLabel(*table), columnNames(vm), vm.tableIndexes(), std::move(create),
                                        std::move(drop), parent);
    // The lambda may hold a plain sheet pointer and a reference to the view model because Qt
    // removes the connection when either of them is destroyed.
    follow(vm, sheet, *table, &AppViewModel::tableStructureChanged, [sheet, &vm] { sheet->setColumns(columnNames(vm)); });
    follow(vm, sheet, *table, &AppViewModel::tableIndexesChanged, [sheet, &vm] { sheet->setIndexes(vm.tableIndexes()); });
    return sheet;
}

ForeignKeyManagerSheet *makeForeignKeyManagerSheet(AppViewModel &vm, QWidget *parent)
{
    const std::optional<SidebarItem> table = selectedTable(vm);
    if (!table)
        return nullptr;
    const QPointer<AppViewModel> model(&vm);
    using Rule = ForeignKeyManagerSheet::ActionRule;
    // The database is fixed at opening; the sheet supplies only the name of the referenced table,
    // which is looked up in that same database.
    ForeignKeyManagerSheet::LoadColumns load = [model, database = table->database](QString referenced) {
        return referencedColumns(model, database, std::move(referenced));
    };
    ForeignKeyManagerSheet::CreateForeignKey create = [model, table = *table](QString name, QString column,
                                                                              QString referencedTable,
                                                                              QString referencedColumn, Rule onDelete,
                                                                              Rule onUpdate) {
        // Captures copies, since the inner lambda must not refer to the parameters of this call.
        return refusalAfter(model, [=](AppViewModel &vm) {
            return vm.createForeignKey(table, name, column, referencedTable, referencedColumn,
                                       ForeignKeyManagerSheet::rawValue(onDelete), ForeignKeyManagerSheet::rawValue(onUpdate));
        });
    };
    ForeignKeyManagerSheet::DropForeignKey drop = [model, table = *table](ForeignKeyInfo key) {
        if (model)
            model->dropForeignKey(table, std::move(key));
    };
    auto *sheet = new ForeignKeyManagerSheet(tableLabel(*table), columnNames(vm),
                                             vm.tablesForDatabase().value(table->database), vm.tableForeignKeys(),
                                             std::move(load), std::move(create), std::move(drop), parent);
    follow(vm, sheet, *table, &AppViewModel::tableStructureChanged,
           [sheet, &vm] { sheet->setSourceColumns(columnNames(vm)); });
    follow(vm, sheet, *table, &AppViewModel::tableForeignKeysChanged,
           [sheet, &vm] { sheet->setForeignKeys(vm.tableForeignKeys()); });
    // Connected directly and not through follow: the list belongs to the database, so it is
    // refreshed even while another table is selected.
    QObject::connect(&vm, &AppViewModel::tablesForDatabaseChanged, sheet, [sheet, &vm, database = table->database] {
        sheet->setReferencedTables(vm.tablesForDatabase().value(database));
    });
    return sheet;
}
