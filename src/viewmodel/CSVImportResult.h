#pragma once

#include "viewmodel/CSVImportDuplicateHandling.h"

#include <QString>

// The outcome of the last CSV import.
struct CSVImportResult {
    qint64 totalRows = 0;
    qint64 insertedRows = 0;
    qint64 skippedRows = 0;
    qint64 replacedRows = 0;
    CSVImportDuplicateHandling duplicateHandling = CSVImportDuplicateHandling::abort;

    // "3 inserted • 2 replaced": the non-zero counts; "0 imported" when none.
    QString summary() const;
};
