/*
 * Connects the sheets to the view model in both directions. Each maker checks that the selection
 * fits, copies the selected item, builds the sheet from the current state and then subscribes it
 * to the signals that bring newer state. The options sheet's commands go back through callbacks
 * bound to the copied table, so they keep their target when the selection moves on.
 */
#include "views/structure/TableOptionsSheetWiring.h"

#include "viewmodel/AppViewModel.h"
#include "views/structure/CreateStatementSheet.h"
#include "views/common/CommandRefusal.h"
#include "views/structure/SheetWiring.h"
#include "views/structure/TableOptionsSheet.h"

#include <QPointer>

namespace {

using SheetWiring::columnNames;
using SheetWiring::follow;

// Takes the columns of the first index marked primary, in that index's order. A table without a
// primary key, or one whose indexes are not loaded, gives an empty list.
QStringList primaryKeyColumns(const AppViewModel &vm)
{
    for (const IndexInfo &index : vm.tableIndexes()) {
        if (index.isPrimary)
            return index.columns;
    }
    return {};
}

// The primary index is left out even if it is also marked unique, because the sheet edits it in a
// card of its own. Given PRIMARY, a unique uq_email and a plain idx_name, the result is uq_email
// alone.
QList<IndexInfo> uniqueIndexes(const AppViewModel &vm)
{
    QList<IndexInfo> unique;
    for (const IndexInfo &index : vm.tableIndexes()) {
        if (index.isUnique && !index.isPrimary)
            unique.append(index);
    }
    return unique;
}
}

TableOptionsSheet *makeTableOptionsSheet(AppViewModel &vm, QWidget *parent)
{
    const std::optional<SidebarItem> &selected = vm.selectedItem();
    if (!selected || selected->kind != SidebarItem::Kind::table || !vm.tableDetails())
        return nullptr;
    // A copy, since selected refers to the view model's own state, which changes with the
    // selection while the sheet is open.
    const SidebarItem table = *selected;
    // The callbacks may run after the view model is gone; the guarded pointer is then null, where
    // a captured reference would dangle.
    QPointer<AppViewModel> model(&vm);
    // Save and create answer the error their command left; a drop starts
    // its command and returns, reporting through the view model.
    TableOptionsSheet::SaveCallback save = [model, table](QString engine, QString collation, QString comment,
                                                         QStringList primaryKey) {
        // Capturing by value keeps the arguments alive for as long as the command waits, after
        // this callback has returned.
        return refusalAfter(model, [=](AppViewModel &vm) {
            return vm.updateTableOptions(table, engine, collation, comment, primaryKey);
        });
    };
    TableOptionsSheet::CreateUniqueCallback createUnique = [model, table](QString name, QStringList columns) {
        return refusalAfter(model, [=](AppViewModel &vm) {
            return vm.createIndex(table, name, QStringLiteral("UNIQUE"), columns);
        });
    };
    TableOptionsSheet::DropUniqueCallback dropUnique = [model, table](IndexInfo index) {
        if (model)
            model->dropIndex(table, index);
    };
    // The title text for table orders in database shop is "shop.orders".
    auto *sheet = new TableOptionsSheet(table.database + u'.' + table.name, *vm.tableDetails(), columnNames(vm),
                                        primaryKeyColumns(vm), uniqueIndexes(vm), std::move(save),
                                        std::move(createUnique), std::move(dropUnique), parent);
    follow(vm, sheet, table, &AppViewModel::tableStructureChanged,
           [sheet, &vm] { sheet->setColumns(columnNames(vm)); });
    // Key and unique constraints both come from the index list, so one signal refreshes both.
    follow(vm, sheet, table, &AppViewModel::tableIndexesChanged, [sheet, &vm] {
        sheet->setPrimaryKeyColumns(primaryKeyColumns(vm));
        sheet->setUniqueIndexes(uniqueIndexes(vm));
    });
    sheet->setServerCollations(vm.serverCollations());
    sheet->setServerEngines(vm.serverEngines());
    // Capturing vm by reference holds here because vm is the sender: the connection ends when
    // either it or the sheet is destroyed.
    QObject::connect(&vm, &AppViewModel::serverCollationsChanged, sheet,
                     [sheet, &vm] { sheet->setServerCollations(vm.serverCollations()); });
    QObject::connect(&vm, &AppViewModel::serverEnginesChanged, sheet,
                     [sheet, &vm] { sheet->setServerEngines(vm.serverEngines()); });
    // Comes after the connections, so that lists arriving at once, even during this call, still
    // reach the menus.
    vm.loadTableOptionChoices();
    return sheet;
}

CreateStatementSheet *makeCreateStatementSheet(AppViewModel &vm, QWidget *parent)
{
    if (!vm.selectedItem() || !vm.tableDetails())
        return nullptr;
    const SidebarItem item = *vm.selectedItem();
    auto *sheet = new CreateStatementSheet(*vm.tableDetails(), item, parent);
    follow(vm, sheet, item, &AppViewModel::tableDetailsChanged, [sheet, &vm] {
        // Details can be absent when the signal arrives; the sheet then keeps the statement it
        // already shows.
        if (vm.tableDetails())
            sheet->setDetails(*vm.tableDetails());
    });
    return sheet;
}
