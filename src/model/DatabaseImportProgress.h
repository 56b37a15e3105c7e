#pragma once

#include <QString>

// The running state of an SQL-file import, reported repeatedly while the
// import tool reads the file.
struct DatabaseImportProgress {
    QString detail;  // one status line for the user
    qint64 bytesProcessed = 0;
    qint64 totalBytes = 0;
};
