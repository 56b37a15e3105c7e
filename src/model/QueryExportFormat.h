/*
 * Names the export formats and gives each its raw text.
 */
#pragma once

#include "model/RawValue.h"

// The formats of the export engine.
enum class QueryExportFormat { csv, json, insertStatements };

template <>
struct RawValueTable<QueryExportFormat> {
    // A new enumerator needs its own row here to have a text.
    static constexpr std::pair<QueryExportFormat, const char *> values[] = {
        {QueryExportFormat::csv, "csv"},
        {QueryExportFormat::json, "json"},
        {QueryExportFormat::insertStatements, "insertStatements"},
    };
};
