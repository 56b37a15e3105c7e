#pragma once

#include "model/SidebarItem.h"
#include "viewmodel/ValueChangeQuestion.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class AppViewModel;

// Whether a change of a column's type from startType to type (the column
// editor's texts) must be put to the user before it is sent, and what to put.
// None when the new type keeps every value (told from the two texts alone,
// so such a change costs nothing more) or when the server counts no value it
// would alter; otherwise the count and the first few altered values, or why
// they could not be counted. Reads the table's definition afresh, then runs
// AlteredValuesSQL's statements on vm's connection, each an operation of its
// own; the temporary copy is dropped again whatever happens. None too when
// vm is gone: the caller then sends nothing anyway.
QCoro::Task<std::optional<ValueChangeQuestion>> valueChangeQuestion(QPointer<AppViewModel> vm, SidebarItem table,
                                                                    QString column, QString startType, QString type);
