#include "views/common/ExportContentType.h"

ExportContentType contentType(QueryExportFormat format)
{
    switch (format) {
    case QueryExportFormat::csv:
        return {QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")};
    case QueryExportFormat::json:
        return {QStringLiteral("JSON (*.json)"), QStringLiteral("json")};
    case QueryExportFormat::insertStatements:
        return {QStringLiteral("SQL (*.sql)"), QStringLiteral("sql")};
    }
    return {QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")};
}
