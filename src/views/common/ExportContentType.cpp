/*
 * Gives the save dialog's filter, suffix and MIME type for an export format, looking up the SQL
 * type in the system's MIME database.
 */
#include "views/common/ExportContentType.h"

#include <QMimeDatabase>

namespace {

QString sqlMimeType()
{
    const QMimeType known = QMimeDatabase().mimeTypeForName(QStringLiteral("application/sql"));
    return known.isValid() ? known.name() : QStringLiteral("text/plain");
}

}

ExportContentType contentType(QueryExportFormat format)
{
    switch (format) {
    // CSV leaves the switch for the return below, which thus also answers for a value outside the
    // cases.
    case QueryExportFormat::csv:
        break;
    case QueryExportFormat::json:
        return {QStringLiteral("JSON (*.json)"), QStringLiteral("json"), QStringLiteral("application/json")};
    case QueryExportFormat::insertStatements:
        return {QStringLiteral("SQL (*.sql)"), QStringLiteral("sql"), sqlMimeType()};
    }
    return {QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"), QStringLiteral("text/csv")};
}
