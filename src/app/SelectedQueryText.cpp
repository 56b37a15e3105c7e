#include "app/SelectedQueryText.h"

#include "viewmodel/AppViewModel.h"

QString selectedQueryText(const AppViewModel &vm)
{
    if (!vm.selectedQueryTabID())
        return QString();
    for (const QueryTab &tab : vm.queryTabs()) {
        if (tab.id == *vm.selectedQueryTabID())
            return tab.text;
    }
    return QString();
}
