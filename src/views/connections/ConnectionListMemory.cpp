/*
 * Keeps one memory object per view model as its direct child, so Qt's parent ownership stores it
 * between screens and deletes it along with the view model.
 */
#include "views/connections/ConnectionListMemory.h"

#include "viewmodel/AppViewModel.h"

ConnectionListMemory::ConnectionListMemory(AppViewModel &vm)
    : QObject(&vm)
{
}

ConnectionListMemory &ConnectionListMemory::of(AppViewModel &vm)
{
    if (auto *kept = vm.findChild<ConnectionListMemory *>(QString(), Qt::FindDirectChildrenOnly))
        return *kept;
    return *new ConnectionListMemory(vm);
}

const ConnectionListMemory *ConnectionListMemory::find(const AppViewModel &vm)
{
    return vm.findChild<const ConnectionListMemory *>(QString(), Qt::FindDirectChildrenOnly);
}
