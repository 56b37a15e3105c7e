#include "viewmodel/QueryResultEditRefusal.h"

#include "viewmodel/AppViewModel.h"

const QString QueryResultEditRefusal::noSourceTable =
    QStringLiteral("Cannot edit: this result is not the rows of one table (a join, a view or a subquery shows rows "
                   "no single table holds).");
const QString QueryResultEditRefusal::viewRows = QStringLiteral("Cannot edit: the rows of a view are not edited here.");
const QString QueryResultEditRefusal::notAnEditableColumn =
    QStringLiteral("Cannot edit: this column of the result is not an editable column of its table.");
const QString QueryResultEditRefusal::noRowIdentity =
    QStringLiteral("Cannot edit: query result does not include a usable primary key or unique index");

std::optional<QString> QueryResultEditRefusal::ofCell(const AppViewModel &vm, const QStringList &row,
                                                      const QueryResult &result, qsizetype index)
{
    if (result.sourceItem && result.sourceItem->kind == SidebarItem::Kind::view)
        return viewRows;
    if (!result.sourceItem)
        return noSourceTable;
    if (!vm.queryResultEditableColumn(result, index))
        return notAnEditableColumn;
    if (!vm.isQueryResultRowEditable(row, result))
        return noRowIdentity;
    return std::nullopt;
}
