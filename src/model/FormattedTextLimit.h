#pragma once

#include <QtGlobal>

// The longest text, in UTF-16 code units, that a formatter may hand back for
// editing. Re-indenting and column alignment grow with nesting and width, so
// a small value can ask for terabytes; beyond this the value is left alone.
inline constexpr qsizetype formattedTextLimit = 67'108'864;
