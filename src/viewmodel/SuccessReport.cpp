/*
 * Clears the view model's error and then sets its status message.
 */
#include "viewmodel/SuccessReport.h"

#include "viewmodel/AppViewModel.h"

void reportSuccess(AppViewModel &vm, QString status)
{
    vm.setErrorMessage(std::nullopt);
    vm.setStatusMessage(std::move(status));
}
