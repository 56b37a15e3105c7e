#pragma once

#include <QStringView>

// Whether an sql_mode value (comma-separated names, as SHOW CREATE and
// @@sql_mode give it) holds NO_BACKSLASH_ESCAPES, under which a backslash in
// a string literal is a plain character.
bool sqlModeHasNoBackslashEscapes(QStringView sqlMode);
