#pragma once

#include <QString>

#include <optional>

// The running state of a dump, reported repeatedly while the dump tool writes.
struct DatabaseDumpProgress {
    QString detail;  // one status line for the user
    qint64 completedObjects = 0;
    qint64 totalObjects = 0;
    std::optional<QString> currentObject;  // as far as the tool's messages tell
    qint64 bytesWritten = 0;
};
