#pragma once

#include "viewmodel/CSVImportDuplicateHandling.h"

#include <QString>
#include <QStringList>

// The outcome of the last CSV import.
struct CSVImportResult {
    qint64 totalRows = 0;
    qint64 insertedRows = 0;
    qint64 skippedRows = 0;
    qint64 replacedRows = 0;
    CSVImportDuplicateHandling duplicateHandling = CSVImportDuplicateHandling::abort;
    // What the server said it changed or dropped in the values (a session
    // that is not strict turns bad values into warnings), and the first
    // three of those messages with their rows ("Rows 201-400: Data truncated
    // for column 'n' at row 3").
    qint64 warningCount = 0;
    QStringList warningSamples;

    // "3 inserted • 2 replaced": the non-zero counts; "0 imported" when none;
    // then "2 warnings" when the server left any.
    QString summary() const;
};
