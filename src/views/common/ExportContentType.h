#pragma once

#include "model/QueryExportFormat.h"

#include <QString>

// What a save dialog offers for an export format: its name filter, the
// suffix a bare file name gets, and the file's MIME type (SQL is
// "application/sql" where the system's MIME database knows it, else plain
// text).
struct ExportContentType {
    QString nameFilter;
    QString suffix;
    QString mimeType;
};

ExportContentType contentType(QueryExportFormat format);
