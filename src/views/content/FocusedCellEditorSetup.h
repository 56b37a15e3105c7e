#pragma once

#include "model/ColumnInfo.h"

#include <QCoroTask>
#include <QString>

#include <functional>

// What a caller gives the focused cell editor; saving is the caller's.
struct FocusedCellEditorSetup {
    QString title;
    QString subtitle;
    // The edited column, carried for the caller.
    ColumnInfo column;
    QString initialValue;
    // Saves the text exactly as given; true closes the sheet.
    std::function<QCoro::Task<bool>(QString)> onSubmit;
};
