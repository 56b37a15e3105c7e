#pragma once

#include "model/AppError.h"

// The errors of the export texts and the whole-table export.
namespace ExportErrors {

// A whole-table export the user stopped: no failure to report.
struct Cancelled {
    QString errorDescription() const { return QStringLiteral("Export canceled"); }
};

inline AppError noTableData()
{
    return AppError{3, QStringLiteral("There is no table data to export.")};
}
inline AppError noInsertTarget()
{
    return AppError{4, QStringLiteral("Select a table target before exporting INSERT statements.")};
}
inline AppError noColumns()
{
    return AppError{5, QStringLiteral("There are no columns available to export.")};
}
inline AppError jsonEncoding()
{
    return AppError{6, QStringLiteral("Could not encode JSON export.")};
}
// An INSERT text must hold a binary value's bytes, which a shown row lacks,
// and they could not be read back from the table.
inline AppError binaryBytesUnreadable()
{
    return AppError{7, QStringLiteral("The bytes of a binary value could not be read: the row has no key that finds "
                                      "it in the table, or it is no longer there.")};
}

// The session that read the batches was lost and opened again meanwhile:
// the batches after it may not read the state the first ones read.
inline AppError snapshotLost()
{
    return AppError{9, QStringLiteral("The connection was lost during the export, so its rows may not be one state "
                                      "of the table. Nothing was written; export again.")};
}

// A query result's FLOAT values come from the server rounded to six digits;
// written as data they would store other values.
inline AppError roundedFloat(const QString &column)
{
    return AppError{8, QStringLiteral("The FLOAT column \u201C%1\u201D came from the server rounded to six digits, so its "
                                      "values cannot be exported exactly. Select it as CAST(%1 AS DOUBLE), or "
                                      "export the table itself.")
                           .arg(column)};
}

}
