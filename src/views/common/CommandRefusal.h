#pragma once

#include "views/common/SheetFrame.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>

class AppViewModel;

// Runs a command of the view model for a sheet's save and answers the error
// it left: none when it succeeded (or the view model went away meanwhile).
// A plain function, so that what the command captures lives in its frame
// while it runs.
QCoro::Task<SheetFrame::SaveRefusal> refusalAfter(QPointer<AppViewModel> vm,
                                                  std::function<QCoro::Task<>(AppViewModel &)> command);
