#pragma once

#include "viewmodel/AppViewModel.h"

#include <QObject>
#include <QStringList>

// What the wiring of the structure sheets to the view model shares.
namespace SheetWiring {

// The columns of the table the view model has loaded, in table order.
inline QStringList columnNames(const AppViewModel &vm)
{
    QStringList names;
    names.reserve(vm.tableStructure().size());
    for (const ColumnInfo &column : vm.tableStructure())
        names.append(column.field);
    return names;
}

// Runs update whenever signal announces new state of the item the sheet
// shows, not of another item selected meanwhile.
template <typename Signal, typename Update>
void follow(AppViewModel &vm, QObject *sheet, const SidebarItem &item, Signal signal, Update update)
{
    QObject::connect(&vm, signal, sheet, [&vm, item, update] {
        if (vm.selectedItem() == item)
            update();
    });
}

}
