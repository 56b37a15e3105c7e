#pragma once

#include <QString>

// A file the application writes could not be written; the file system's
// reason is kept as the system gave it.
struct FileWriteError {
    QString fileName;  // the last path component
    QString reason;

    QString errorDescription() const
    {
        return QStringLiteral("Could not write ") + fileName + QStringLiteral(": ") + reason;
    }
};
