#pragma once

#include <QString>

// A file the application reads could not be read; the file system's reason
// is kept as the system gave it.
struct FileReadError {
    QString fileName;  // the last path component
    QString reason;

    QString errorDescription() const
    {
        return QStringLiteral("Could not read ") + fileName + QStringLiteral(": ") + reason;
    }
};
