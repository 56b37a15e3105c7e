#pragma once

#include <QString>

// Why a generated column is never written: the server computes its value
// from the column's expression, and refuses a value given to it (or, under
// a lenient sql_mode, drops it with a warning).
inline QString generatedNotEdited()
{
    return QStringLiteral("Cannot edit: the server computes the values of a generated column from its expression.");
}
