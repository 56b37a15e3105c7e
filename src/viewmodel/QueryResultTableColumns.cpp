/*
 * Matches a result's columns to those of its source table by position, using the origins reported
 * for them. One column read from elsewhere blanks the entire list, while a computed or renamed one
 * blanks only its own position.
 */
#include "viewmodel/QueryResultTableColumns.h"

namespace {

// Whether every column read from a table reads the source table under one
// alias.
bool readsOnlySource(const QList<ResultColumnOrigin> &origins, const SidebarItem &source)
{
    const ResultColumnOrigin *first = nullptr;
    for (const ResultColumnOrigin &origin : origins) {
        if (origin.isComputed())
            continue;
        if (origin.database != source.database || origin.originalTable != source.name)
            return false;
        if (first && origin.table != first->table)
            return false;
        first = &origin;
    }
    return true;
}

}

QStringList queryResultTableColumns(const QueryResult &result)
{
    QStringList columns(result.columns.size());
    if (!result.sourceItem || result.sourceItem->kind != SidebarItem::Kind::table
        || result.columnOrigins.size() != result.columns.size()
        || !readsOnlySource(result.columnOrigins, *result.sourceItem))
        return columns;
    for (qsizetype i = 0; i < result.columns.size(); ++i) {
        const QString &name = result.columns[i];
        const ResultColumnOrigin &origin = result.columnOrigins[i];
        // With columns id, id the second has i = 1 but indexOf gives 0, so only the first keeps
        // the name.
        if (!origin.isComputed() && origin.originalColumn == name && result.columns.indexOf(name) == i)
            columns[i] = name;
    }
    return columns;
}
