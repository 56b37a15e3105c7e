#pragma once

#include "model/AppError.h"

// The errors of the export texts and the whole-table export.
namespace ExportErrors {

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

}
