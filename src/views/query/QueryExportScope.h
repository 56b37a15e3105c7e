#pragma once

#include <QString>

// Which rows of a query result an export writes: every row in the shown
// order, the page on show, or the page's selected rows.
enum class QueryExportScope { allResults, currentPage, selectedRows };

inline QString queryExportScopeID(QueryExportScope scope)
{
    switch (scope) {
    case QueryExportScope::allResults:
        return QStringLiteral("allResults");
    case QueryExportScope::currentPage:
        return QStringLiteral("currentPage");
    case QueryExportScope::selectedRows:
        return QStringLiteral("selectedRows");
    }
    return QStringLiteral("allResults");
}
