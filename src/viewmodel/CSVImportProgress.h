#pragma once

#include <QString>

// The progress of a running CSV import. It has no equality: every write of
// the view model's progress announces a change.
struct CSVImportProgress {
    qint64 importedRows = 0;
    qint64 totalRows = 0;
    QString detail;
};
