#pragma once

#include <QString>

// Writes text to path as UTF-8, whole or not at all (PrivateSaveFile): an
// existing file, or a symlink, which is replaced and not followed, gives way
// only to a finished one. Readable and writable by the owner alone, since it
// holds the user's data. Fails with FileWriteError.
void writePrivateTextFile(const QString &path, const QString &text);
