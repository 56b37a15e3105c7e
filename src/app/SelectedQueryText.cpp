/*
 * Turns an optional tab index into text; no index gives empty text.
 */
#include "app/SelectedQueryText.h"

#include "viewmodel/AppViewModel.h"

QString selectedQueryText(const AppViewModel &vm)
{
    const std::optional<qsizetype> index = vm.selectedQueryTabIndex();
    return index ? vm.queryTabs().at(*index).text : QString();
}
