#pragma once

#include <QString>

#include <optional>

// The progress of an export of a whole table to a file.
struct TableExportProgress {
    enum class Phase { preparing, loadingRows, writingFile };

    QString tableName;  // without its database
    QString outputFileName;  // the last path component
    Phase phase = Phase::preparing;
    qint64 loadedRows = 0;
    std::optional<qint64> totalRows;  // when known

    // The same for every value, so that a view presents at most one progress
    // and keeps presenting it while the fields change.
    static QString id() { return QStringLiteral("table-export-progress"); }

    friend bool operator==(const TableExportProgress &, const TableExportProgress &) = default;

    // "Loaded 1,200 of 5,000 rows", with the locale's digit grouping.
    QString displayText() const;
};
