#pragma once

#include <QString>

// Why a binary or spatial value is never written from a text: a table page
// holds a placeholder for it ("<BLOB n bytes>") and a query result its bytes
// read as text, neither of which is the value.
inline QString bytesNotEditedAsText()
{
    return QStringLiteral("Cannot edit: binary and spatial values are not edited as text, so their bytes stay as "
                          "they are.");
}
