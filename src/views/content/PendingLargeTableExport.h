#pragma once

#include "model/QueryExportFormat.h"
#include "views/content/TableExportScope.h"

#include <QUuid>

// A whole-table export waiting for the user's confirmation.
struct PendingLargeTableExport {
    QUuid id = QUuid::createUuid();
    QueryExportFormat format = QueryExportFormat::csv;
    TableExportScope scope = TableExportScope::allRows;
    // The count that asked for the confirmation; shown in its title.
    qint64 rowCount = 0;
};
