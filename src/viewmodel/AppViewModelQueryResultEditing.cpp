#include "viewmodel/AppViewModel.h"

#include "model/TablePageSizes.h"
#include "viewmodel/QueryResultTableColumns.h"
#include "viewmodel/RowIdentity.h"
#include "viewmodel/StatementFailure.h"

namespace {

const QString noIdentity =
    QStringLiteral("Cannot edit: query result does not include a usable primary key or unique index");
const QString staleRow = QStringLiteral("Row not updated: no row on the server matches it any more.");

bool isView(const std::optional<SidebarItem> &item)
{
    return item && item->kind == SidebarItem::Kind::view;
}

}

QList<ColumnInfo> AppViewModel::queryResultEditableColumns(const QueryResult &result) const
{
    if (!result.sourceItem || isView(result.sourceItem))
        return {};
    const QStringList shown = queryResultTableColumns(result);
    QList<ColumnInfo> editable;
    for (const ColumnInfo &column : cachedStructure(*result.sourceItem)) {
        if (shown.contains(column.field) && !column.isAutoIncrement())
            editable.append(column);
    }
    return editable;
}

bool AppViewModel::isQueryResultRowEditable(const QStringList &row, const QueryResult &result) const
{
    if (!result.sourceItem || isView(result.sourceItem) || queryResultEditableColumns(result).isEmpty())
        return false;
    const SidebarItem &item = *result.sourceItem;
    return rowIdentityPredicates(row, queryResultTableColumns(result), cachedIndexes(item), cachedStructure(item),
                                 SQLQuoting())
        .has_value();
}

QCoro::Task<bool> AppViewModel::updateQueryResultRow(QHash<QString, QString> values, QStringList oldRow,
                                                     QueryResult result)
{
    QPointer<AppViewModel> self(this);
    if (isView(result.sourceItem))
        co_return false;
    if (!result.sourceItem) {
        setErrorMessage(noIdentity);
        co_return false;
    }
    const SidebarItem item = *result.sourceItem;
    const QStringList columns = queryResultTableColumns(result);
    const QList<ColumnInfo> structure = cachedStructure(item);
    const QList<ColumnInfo> editable = queryResultEditableColumns(result);
    // Values the server returned are its own to judge: only changed ones are checked.
    const QHash<QString, QString> start = initialRowValues(oldRow, columns, structure);
    if (const std::optional<QString> message = firstValidationMessage(validateEditedRow(values, editable, start))) {
        setErrorMessage(*message);
        co_return false;
    }
    const std::optional<RowIdentity> identity = rowIdentity(oldRow, columns, cachedIndexes(item), structure, false);
    if (!identity) {
        setErrorMessage(noIdentity);
        co_return false;
    }
    RowChanges changes = rowChanges(editable, values, oldRow, columns);
    if (changes.isEmpty()) {
        setStatusMessage(QStringLiteral("No row changes"));
        co_return true;
    }
    const Attempt<QueryResult> ran = co_await runRowUpdate(item, std::move(changes), *identity);
    if (!self)
        co_return false;
    if (const std::optional<QString> failure = statementFailure(ran)) {
        setErrorMessage(*failure);
        co_return false;
    }
    // The row changed or went since the query ran: what is shown is stale.
    if (ran.value->matchedRows.value_or(ran.value->affectedRows) == 0) {
        co_await refreshQueryResultKeepingPage();
        if (self)
            setErrorMessage(staleRow);
        co_return false;
    }
    if (!applyUpdatedRowToQueryResult(values, oldRow, result, editable)) {
        co_await refreshQueryResultKeepingPage();
        if (!self)
            co_return false;
    }
    setStatusMessage(QStringLiteral("Row updated"));
    co_return true;
}

bool AppViewModel::applyUpdatedRowToQueryResult(const QHash<QString, QString> &values, const QStringList &oldRow,
                                                const QueryResult &result, const QList<ColumnInfo> &editableColumns)
{
    const std::optional<qsizetype> tab = selectedQueryTabIndex();
    if (!tab || !m_queryTabs.at(*tab).result)
        return false;
    const QueryResult &shown = *m_queryTabs.at(*tab).result;
    if (shown.columns != result.columns || shown.columnOrigins != result.columnOrigins
        || shown.sourceItem != result.sourceItem)
        return false;
    qsizetype target = -1;
    for (qsizetype i = 0; i < shown.rows.rowCount() && target < 0; ++i) {
        if (shown.rows.rowEquals(i, oldRow))
            target = i;
    }
    if (target < 0)
        return false;
    const QStringList columns = queryResultTableColumns(shown);
    QStringList patched = shown.rows.row(target);
    for (const auto &[column, text] : rowChanges(editableColumns, values, oldRow, columns))
        patched[columns.indexOf(column.field)] = shownAfterUpdate(text, column);
    QueryResult updated = shown;
    updated.rows.replaceRow(target, patched);
    updated.refreshID = QUuid::createUuid();
    setSelectedQueryTabResult(std::move(updated));
    return true;
}

QCoro::Task<> AppViewModel::refreshQueryResultKeepingPage()
{
    QPointer<AppViewModel> self(this);
    const std::optional<qsizetype> before = selectedQueryTabIndex();
    const qint64 noted = before ? m_queryTabs.at(*before).resultPage : 0;
    co_await refreshSelectedQueryResult();
    if (!self)
        co_return;
    const std::optional<qsizetype> after = selectedQueryTabIndex();
    if (!after || !m_queryTabs.at(*after).result)
        co_return;
    const qint64 pageSize = TablePageSizes::read(m_stores.preferences).full;
    const qint64 pages = (m_queryTabs.at(*after).result->rows.rowCount() + pageSize - 1) / pageSize;
    setSelectedQueryTabResultPage(std::min(std::max<qint64>(pages - 1, 0), noted));
}
