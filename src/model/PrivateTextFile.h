#pragma once

#include <QString>

// Writes text to path as UTF-8, whole or not at all: the file is written next
// to the destination and put in its place only when complete, so an existing
// file is replaced only by a finished one. Created readable and writable by
// the owner alone, since it holds the user's data. Fails with FileWriteError.
void writePrivateTextFile(const QString &path, const QString &text);
