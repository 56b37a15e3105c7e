/*
 * Turns the conditions that bar a cell edit into the one text to show, by asking them in turn and
 * returning the first that applies. The order runs from the whole result (its source item) to the
 * column and last to the row, so the broadest reason wins. No value means the cell can be edited.
 */
#include "viewmodel/QueryResultEditRefusal.h"

#include "viewmodel/AppViewModel.h"
#include "viewmodel/GeneratedValueEditing.h"
#include "viewmodel/QueryResultTableColumns.h"
#include "viewmodel/TableCopyColumns.h"

const QString QueryResultEditRefusal::noSourceTable =
    QStringLiteral("Cannot edit: this result is not the rows of one table (a join, a view or a subquery shows rows "
                   "no single table holds).");
const QString QueryResultEditRefusal::viewRows = QStringLiteral("Cannot edit: the rows of a view are not edited here.");
const QString QueryResultEditRefusal::notAnEditableColumn =
    QStringLiteral("Cannot edit: this column of the result is not an editable column of its table.");
const QString QueryResultEditRefusal::noRowIdentity =
    QStringLiteral("Cannot edit: query result does not include a usable primary key or unique index");

std::optional<QString> QueryResultEditRefusal::ofCell(const AppViewModel &vm, const QStringList &row,
                                                      const QList<bool> &nulls, const QueryResult &result,
                                                      qsizetype index)
{
    if (result.sourceItem && result.sourceItem->kind == SidebarItem::Kind::view)
        return viewRows;
    if (!result.sourceItem)
        return noSourceTable;
    // A generated column is looked for before the general column check, so that it gets its own
    // text. A position outside the list, or one with an empty name, skips this and goes on to that
    // check.
    const QStringList tableColumns = queryResultTableColumns(result);
    if (index >= 0 && index < tableColumns.size() && !tableColumns[index].isEmpty()) {
        const QList<ColumnInfo> structure = vm.cachedStructure(*result.sourceItem);
        const ColumnInfo *column = columnNamed(structure, tableColumns[index]);
        if (column && TableCopyColumns::isGenerated(*column))
            return generatedNotEdited();
    }
    if (!vm.queryResultEditableColumn(result, index))
        return notAnEditableColumn;
    if (!vm.isQueryResultRowEditable(row, nulls, result))
        return noRowIdentity;
    return std::nullopt;
}
