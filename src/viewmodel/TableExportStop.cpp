/*
 * Uses Qt's object tree as the registry of the running export: a stop is found because it is a
 * direct child of its view model.
 */
#include "viewmodel/TableExportStop.h"

#include "viewmodel/AppViewModel.h"

TableExportStop::TableExportStop(AppViewModel &vm)
    : QObject(&vm)
{
}

bool TableExportStop::request(AppViewModel &vm)
{
    auto *stop = vm.findChild<TableExportStop *>(QString(), Qt::FindDirectChildrenOnly);
    if (!stop)
        return false;
    stop->raise();
    return true;
}
