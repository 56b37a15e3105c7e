#pragma once

#include "viewmodel/ValueChangeQuestion.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

// Asks over parent (the column editor) whether a column change that alters
// the values in question may go ahead: true only for "Change Column"; any
// other way of closing, or a parent gone, is false.
QCoro::Task<bool> confirmValueChange(QPointer<QWidget> parent, ValueChangeQuestion question);
