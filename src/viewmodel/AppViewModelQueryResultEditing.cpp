/*
 * Edits the rows of a query result: it decides which columns and rows can be changed, writes a
 * change to the server and brings the shown result into line. A cell edit is turned into a row
 * edit, with the row's present values filled in and one of them replaced. After the write, the
 * shown row is patched in place if it can be matched with certainty; otherwise the query is run
 * again and the page is kept. All of this depends on the result having a source item that is not a
 * view, and on that item's cached structure and indexes.
 */
#include "viewmodel/AppViewModel.h"

#include "model/TablePageSizes.h"
#include "viewmodel/QueryResultEditRefusal.h"
#include "viewmodel/QueryResultTableColumns.h"
#include "viewmodel/RowIdentity.h"
#include "viewmodel/RowWriteText.h"
#include "viewmodel/StatementFailure.h"
#include "viewmodel/SuccessReport.h"
#include "viewmodel/TableCopyColumns.h"

namespace {

const QString staleRow = QStringLiteral("Row not updated: no row on the server matches it any more.");

// A missing item is not a view, so callers have to test for that case separately.
bool isView(const std::optional<SidebarItem> &item)
{
    return item && item->kind == SidebarItem::Kind::view;
}

}

// The list follows the order of the table structure, not that of the result, so a result index
// must not be used on it. An empty structure gives an empty list, which makes the rows not
// editable.
QList<ColumnInfo> AppViewModel::queryResultEditableColumns(const QueryResult &result) const
{
    if (!result.sourceItem || isView(result.sourceItem))
        return {};
    const QStringList shown = queryResultTableColumns(result);
    QList<ColumnInfo> editable;
    for (const ColumnInfo &column : cachedStructure(*result.sourceItem)) {
        // Bytes are never edited as text: their cells are not the value.
        if (shown.contains(column.field) && !column.isAutoIncrement() && !TableCopyColumns::isGenerated(column)
            && !column.isBinaryLike())
            editable.append(column);
    }
    return editable;
}

// The index counts result columns and is translated through the table column name. With table
// columns "id", "" and "name", index 2 looks for "name", while index 1 has no table column behind
// it and gives nullopt.
std::optional<ColumnInfo> AppViewModel::queryResultEditableColumn(const QueryResult &result, qsizetype index) const
{
    const QStringList tableColumns = queryResultTableColumns(result);
    if (index < 0 || index >= tableColumns.size() || tableColumns[index].isEmpty())
        return std::nullopt;
    for (const ColumnInfo &column : queryResultEditableColumns(result)) {
        if (column.field == tableColumns[index])
            return column;
    }
    return std::nullopt;
}

bool AppViewModel::isQueryResultRowEditable(const QStringList &row, const QList<bool> &nulls,
                                            const QueryResult &result) const
{
    if (!result.sourceItem || isView(result.sourceItem) || queryResultEditableColumns(result).isEmpty())
        return false;
    const SidebarItem &item = *result.sourceItem;
    // Having editable columns is not enough: the row's own values and null flags must also yield
    // predicates that identify it in the table.
    return rowIdentityPredicates(row, nulls, queryResultTableColumns(result), cachedIndexes(item),
                                 cachedStructure(item), SQLQuoting())
        .has_value();
}

QCoro::Task<bool> AppViewModel::updateQueryResultCell(QStringList row, QList<bool> nulls, QueryResult result,
                                                      qsizetype index, QString text)
{
    if (const std::optional<QString> refusal = QueryResultEditRefusal::ofCell(*this, row, nulls, result, index)) {
        showFailure(*refusal, rowUpdateFailed());
        co_return false;
    }
    // Dereferenced below without a test, so ofCell has to refuse every index for which no editable
    // column is found.
    const std::optional<ColumnInfo> column = queryResultEditableColumn(result, index);
    // Starting from the present values leaves the typed cell as the only possible difference from
    // the old row. They are worked out before row, nulls and result are moved away.
    QHash<QString, QString> values =
        initialRowValues(row, nulls, queryResultTableColumns(result), queryResultEditableColumns(result));
    values[column->field] = std::move(text);
    // GCC 12: named before co_await
    QCoro::Task<bool> updating =
        updateQueryResultRow(std::move(values), std::move(row), std::move(nulls), std::move(result));
    co_return co_await std::move(updating);
}

// Returns true when the row was updated or needed no change, and false when the write was refused
// or the shown row turned out to be stale.
QCoro::Task<bool> AppViewModel::updateQueryResultRow(QHash<QString, QString> values, QStringList oldRow,
                                                     QList<bool> oldNulls, QueryResult result)
{
    QPointer<AppViewModel> self(this);
    if (isView(result.sourceItem)) {
        showFailure(QueryResultEditRefusal::viewRows, rowUpdateFailed());
        co_return false;
    }
    if (!result.sourceItem) {
        showFailure(QueryResultEditRefusal::noSourceTable, rowUpdateFailed());
        co_return false;
    }
    const SidebarItem item = *result.sourceItem;
    const QStringList columns = queryResultTableColumns(result);
    const QList<ColumnInfo> structure = cachedStructure(item);
    const QList<ColumnInfo> editable = queryResultEditableColumns(result);
    // Values the server returned are its own to judge: only changed ones are checked.
    const RowUpdate update = co_await updateIdentifiedRow(item, editable, structure, values, oldRow, oldNulls,
                                                          columns, QueryResultEditRefusal::noRowIdentity);
    // self is tested first, since the view model may have gone during the write.
    if (!self || update.outcome == RowUpdateOutcome::refused)
        co_return false;
    if (update.outcome == RowUpdateOutcome::unchanged)
        co_return true;
    // The row changed or went since the query ran, or the server stored
    // something else than was typed: what is shown is stale.
    if (update.outcome == RowUpdateOutcome::matchedNothing || update.outcome == RowUpdateOutcome::keptByServer) {
        co_await refreshQueryResultKeepingPage();
        if (self)
            showFailure(update.serverNote ? ServerChangeNote::notUpdated(*update.serverNote) : staleRow,
                        rowUpdateFailed());
        co_return false;
    }
    // With a server note the patch is not even tried and the query is run again. Without one, that
    // happens only if the patch returns false.
    if (update.serverNote || !applyUpdatedRowToQueryResult(values, oldRow, oldNulls, result, editable)) {
        co_await refreshQueryResultKeepingPage();
        if (!self)
            co_return false;
    }
    reportSuccess(*this, QStringLiteral("Row updated"));
    // A note does not turn the update into a failure: it is set as the error message and the
    // result is still true.
    if (update.serverNote)
        setErrorMessage(*update.serverNote);
    co_return true;
}

// Patches the row without asking the server. Returning false means nothing was changed and the
// caller has to run the query again.
bool AppViewModel::applyUpdatedRowToQueryResult(const QHash<QString, QString> &values, const QStringList &oldRow,
                                                const QList<bool> &oldNulls, const QueryResult &result,
                                                const QList<ColumnInfo> &editableColumns)
{
    const std::optional<qsizetype> tab = selectedQueryTabIndex();
    if (!tab || !m_queryTabs.at(*tab).result)
        return false;
    const QueryResult &shown = *m_queryTabs.at(*tab).result;
    // The selected tab may have changed during the write, so its result must have the same
    // columns, origins and source as the edited one.
    if (shown.columns != result.columns || shown.columnOrigins != result.columnOrigins
        || shown.sourceItem != result.sourceItem)
        return false;
    qsizetype target = -1;
    for (qsizetype i = 0; i < shown.rows.rowCount() && target < 0; ++i) {
        // The flags are compared as well as the texts, because a cell with the text "NULL" and an
        // SQL NULL read alike.
        if (shown.rows.rowEquals(i, oldRow) && shown.rows.nullFlags(i) == oldNulls)
            target = i;
    }
    if (target < 0)
        return false;
    const QStringList columns = queryResultTableColumns(shown);
    QStringList patched = shown.rows.row(target);
    QList<bool> patchedNulls = shown.rows.nullFlags(target);
    for (const auto &[column, text] : rowChanges(editableColumns, values, oldRow, oldNulls, columns)) {
        // Used without a test for -1: editableColumns has to hold only fields that are among the
        // table columns of this result.
        const qsizetype i = columns.indexOf(column.field);
        patched[i] = shownAfterUpdate(text, column);
        patchedNulls[i] = sendsNull(text, column);
    }
    // replaceRow takes a cell of "NULL" for SQL NULL: a row that holds the
    // text "NULL" is read again instead.
    for (qsizetype i = 0; i < patched.size(); ++i) {
        // Text and flag must agree: "NULL" with a true flag passes, and so does "abc" with a false
        // one, but "NULL" with a false flag ends the patch.
        if ((patched[i] == nullCellText()) != patchedNulls.value(i))
            return false;
    }
    // The changes go into a copy, so the tab's result stays untouched until the finished one
    // replaces it.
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
    // Noted before the refresh, because the page is set again from this value afterwards. Without
    // a selected tab it is 0.
    const qint64 noted = before ? m_queryTabs.at(*before).resultPage : 0;
    co_await refreshSelectedQueryResult();
    if (!self)
        co_return;
    // Looked up again, as the selection may have moved while the query ran.
    const std::optional<qsizetype> after = selectedQueryTabIndex();
    if (!after || !m_queryTabs.at(*after).result)
        co_return;
    const qint64 pageSize = TablePageSizes::read(m_stores.preferences).full;
    // Rounds up, so the page size must be above zero. With 250 rows and a size of 100 there are 3
    // pages, numbered from 0: a noted page 4 becomes 2, and page 1 stays. No rows give page 0.
    const qint64 pages = (m_queryTabs.at(*after).result->rows.rowCount() + pageSize - 1) / pageSize;
    setSelectedQueryTabResultPage(std::min(std::max<qint64>(pages - 1, 0), noted));
}
