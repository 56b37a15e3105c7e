#pragma once

#include <QString>

// SHOW CREATE writes the COMMENT of a routine or event with backslash escapes
// (\\, \n, \r, \0) whatever the object's sql_mode, while the rest of the text
// is the object's own. Under NO_BACKSLASH_ESCAPES such a literal reads as
// another text, and each replay would change the comment (a\b, a\\b, ...).
//
// Returns statement, read under NO_BACKSLASH_ESCAPES, with its first
// top-level COMMENT clause whose literal spells comment the server's way
// written as a literal of that mode; statement as it is when it has no such
// clause (an empty comment is not written at all).
QString commentWrittenWithoutBackslashEscapes(const QString &statement, const QString &comment);
