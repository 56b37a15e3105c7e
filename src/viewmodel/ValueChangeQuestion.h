#pragma once

#include "model/AlteredValues.h"

#include <QString>
#include <QStringList>

#include <optional>

// What a change of a column's type would do to the values the column holds,
// put to the user before the change is sent.
struct ValueChangeQuestion {
    QString column;
    AlteredValues values;
    // Why the values could not be counted; the change may still alter them.
    std::optional<QString> countFailure;
    // Generated columns computed from this one: a new type may change their
    // values too (a wider decimal divides to more places, another collation
    // compares otherwise), which the count does not cover.
    QStringList computedColumns;
};
