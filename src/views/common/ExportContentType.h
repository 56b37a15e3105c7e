#pragma once

#include "model/QueryExportFormat.h"

#include <QString>

// What a save dialog offers for an export format: its name filter and the
// suffix a bare file name gets.
struct ExportContentType {
    QString nameFilter;
    QString suffix;
};

ExportContentType contentType(QueryExportFormat format);
