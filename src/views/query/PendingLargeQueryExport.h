#pragma once

#include "model/QueryExportFormat.h"
#include "views/query/QueryExportScope.h"

#include <QString>
#include <QUuid>

#include <optional>

// An export of many rows waiting for the user's yes.
struct PendingLargeQueryExport {
    QUuid id = QUuid::createUuid();
    QueryExportFormat format = QueryExportFormat::csv;
    QueryExportScope scope = QueryExportScope::allResults;
    qint64 rowCount = 0;
    // The INSERT target known when asked; none for CSV and JSON, and for an
    // INSERT export whose target is still to be chosen.
    std::optional<QString> targetTableName;
};
