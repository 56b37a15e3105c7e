/*
 * Awaits the command and tests the guarded pointer again afterwards, as the view model may be
 * destroyed while it is suspended.
 */
#include "views/common/CommandRefusal.h"

#include "viewmodel/AppViewModel.h"

QCoro::Task<SheetFrame::SaveRefusal> refusalAfter(QPointer<AppViewModel> vm,
                                                  std::function<QCoro::Task<>(AppViewModel &)> command)
{
    if (!vm)
        co_return std::nullopt;
    co_await command(*vm);
    if (!vm)
        co_return std::nullopt;
    co_return vm->errorMessage();
}
