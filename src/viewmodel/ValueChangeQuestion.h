#pragma once

#include "model/AlteredValues.h"

#include <QString>

#include <optional>

// What a change of a column's type would do to the values the column holds,
// put to the user before the change is sent.
struct ValueChangeQuestion {
    QString column;
    AlteredValues values;
    // Why the values could not be counted; the change may still alter them.
    std::optional<QString> countFailure;
};
