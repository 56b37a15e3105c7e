#include "viewmodel/AppViewModel.h"
#include "viewmodel/AppViewModelFetch.h"

#include "model/TablePageSizes.h"
#include "service/TablePageOrder.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/TableOrderKey.h"

#include <QElapsedTimer>

#include <algorithm>
#include <memory>

namespace {

const QString errorStatus = QStringLiteral("Error loading table");

QString flagText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

QString seconds(const QElapsedTimer &timer)
{
    return QString::number(double(timer.nsecsElapsed()) / 1e9, 'f', 3);
}

// "Loaded 100 rows from db.t" when rows lie beyond the page, else
// "100 rows in db.t" (always plural there).
QString pageStatus(qint64 kept, qint64 total, bool moreRows, const SidebarItem &item)
{
    const QString table = item.database + u'.' + item.name;
    if (!moreRows)
        return QString::number(total) + QStringLiteral(" rows in ") + table;
    return QStringLiteral("Loaded ") + QString::number(kept) + (kept == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"))
        + QStringLiteral(" from ") + table;
}

// The columns a page's SELECT names: the known ones, else read now, so a
// binary value shows as its placeholder on the first visit as on every later
// one. None when the read fails: the page then asks for "*".
QCoro::Task<QList<ColumnInfo>> tablePageColumns(DatabaseService &db, SidebarItem item, QList<ColumnInfo> known)
{
    if (!known.isEmpty())
        co_return known;
    const Attempt<QList<ColumnInfo>> read = co_await attempt(awaitFuture(db.describeColumns(item.database, item.name)));
    co_return read.error ? QList<ColumnInfo>() : *read.value;
}

bool hasColumnIgnoringCase(const QList<ColumnInfo> &columns, const QString &name)
{
    return std::any_of(columns.cbegin(), columns.cend(), [&name](const ColumnInfo &column) {
        return column.field.compare(name, Qt::CaseInsensitive) == 0;
    });
}

}

// What a page load captured when it started.
struct AppViewModel::PageLoad {
    SidebarItem item;
    qint64 page = 0;
    QUuid requestID;
    QElapsedTimer started;
    qint64 pageSize = 1;
    bool preview = false;
    bool hadStructure = false;
};

QCoro::Task<> AppViewModel::selectSidebarItem(SidebarItem item)
{
    setErrorMessage(std::nullopt);
    openItemClean(item);
    switch (m_activeTab) {
    case ContentTab::content:
        co_await loadTableContent(std::move(item), 0, true);
        break;
    case ContentTab::structure:
        co_await loadTableStructure(std::move(item));
        break;
    case ContentTab::query:
        break;
    }
}

void AppViewModel::openItemClean(const SidebarItem &item)
{
    setSelectedItem(item);
    // A content load still running belongs to the previous selection: it must
    // publish nothing now, and the flag it set is nobody's any more.
    setLatestTableContentRequestID(QUuid::createUuid());
    if (m_runningContentLoads > 0)
        setIsLoading(false);
    setTableData(std::nullopt);
    setTableStructure({});
    setTableIndexes({});
    setTableForeignKeys({});
    setTableDetails(std::nullopt);
    setSelectedRowIndex(std::nullopt);
    setTableFilterText(QString());
    setTableFilters({});
    setTableSortColumn(std::nullopt);
    setTableSortAscending(true);
    setTableContentScrollPosition(QPointF(0, 0));
    setContentNeedsRefresh(false);
}

QCoro::Task<> AppViewModel::loadTableContent(SidebarItem item, qint64 page, bool preferFastPreview)
{
    QPointer<AppViewModel> self(this);
    if (!m_tableData || m_tableData->page != page)
        setTableContentScrollPosition(QPointF(0, 0));
    PageLoad load;
    load.item = item;
    load.page = page;
    load.started.start();
    load.requestID = QUuid::createUuid();
    setLatestTableContentRequestID(load.requestID);
    setIsLoading(true);
    setErrorMessage(std::nullopt);
    setStatusMessage(QStringLiteral("Loading ") + item.name + QStringLiteral("…"));

    const TablePageSizes sizes = TablePageSizes::read(m_stores.preferences);
    load.preview = sizes.isPreviewLoad(page, preferFastPreview);
    load.pageSize = sizes.effectiveSize(page, preferFastPreview);
    load.hadStructure = !cachedStructure(item).isEmpty();
    ++m_runningContentLoads;
    QCoro::Task<QList<ColumnInfo>> reading = tablePageColumns(db(), item, cachedStructure(item));
    const QList<ColumnInfo> known = co_await std::move(reading);
    if (!self)
        co_return;
    if (m_tableSortColumn && !known.isEmpty() && !hasColumnIgnoringCase(known, *m_tableSortColumn))
        setTableSortColumn(std::nullopt);

    Attempt<FetchedPage> fetched = co_await attempt(fetchTablePage(item, known, page, load.pageSize));
    if (!self)
        co_return;
    --m_runningContentLoads;
    if (m_latestTableContentRequestID != load.requestID)
        co_return;
    if (!isSelectedItem(item)) {
        // Rows of a table that is not the selected one must never be shown or
        // edited; only the flag this load set is ended.
        setIsLoading(false);
        co_return;
    }
    if (fetched.error) {
        reportPageFailure(load, describeError(fetched.error));
        setIsLoading(false);
        co_return;
    }
    const qint64 kept = publishPage(load, std::move(*fetched.value));
    setIsLoading(false);
    // Columns this load read itself are not read again by what follows it.
    const QList<ColumnInfo> readNow = load.hadStructure ? QList<ColumnInfo>() : known;
    preloadContentStructure(item, readNow);
    if (load.preview && m_latestTableContentRequestID == load.requestID && isSelectedItem(item))
        loadFullPageAfterPreview(item, load.requestID, sizes.full, readNow);
    logPageLoad(load, kept);
}

QCoro::Task<> AppViewModel::loadFullPageAfterPreview(SidebarItem item, QUuid requestID, qint64 fullPageSize,
                                                     QList<ColumnInfo> previewColumns)
{
    QPointer<AppViewModel> self(this);
    PageLoad load;
    load.item = item;
    load.requestID = requestID;
    load.started.start();
    load.pageSize = fullPageSize;
    load.hadStructure = !cachedStructure(item).isEmpty();
    QCoro::Task<QList<ColumnInfo>> reading =
        tablePageColumns(db(), item, load.hadStructure ? cachedStructure(item) : previewColumns);
    const QList<ColumnInfo> known = co_await std::move(reading);
    if (!self)
        co_return;
    Attempt<FetchedPage> fetched = co_await attempt(fetchTablePage(item, known, 0, fullPageSize));
    if (!self)
        co_return;
    if (m_latestTableContentRequestID != requestID || !isSelectedItem(item))
        co_return;
    if (fetched.error) {
        // The preview stays; it offers the next page when it saw rows beyond
        // itself, since the table did not end there.
        if (m_tableData && !m_tableData->totalRowsExact && !m_tableData->hasMoreRowsHint) {
            TableData preview = *m_tableData;
            preview.hasMoreRowsHint = true;
            setTableData(std::move(preview));
        }
        reportPageFailure(load, describeError(fetched.error));
        co_return;
    }
    publishPage(load, std::move(*fetched.value));
    preloadContentStructure(item, load.hadStructure ? QList<ColumnInfo>() : known);
}

bool AppViewModel::isSelectedItem(const SidebarItem &item) const
{
    return m_selectedItem && m_selectedItem->key() == item.key();
}

// Where the quick filter looks: the known columns that hold text, else the
// names the completion cache holds for the item.
QStringList AppViewModel::quickFilterColumns(const SidebarItem &item, const QList<ColumnInfo> &known) const
{
    if (known.isEmpty())
        return m_queryAutocompleteColumnsByItemID.value(item.key());
    QStringList names;
    for (const ColumnInfo &column : known) {
        if (!column.isBinaryLike())
            names.append(column.field);
    }
    return names;
}

TablePageQuery AppViewModel::pageQuery(const SidebarItem &item, const QList<ColumnInfo> &known, qint64 page,
                                       qint64 pageSize) const
{
    TablePageQuery query;
    query.database = item.database;
    query.table = item.name;
    query.columns = known;
    query.filterText = m_tableFilterText;
    query.rules = m_tableFilters;
    query.joinMode = m_tableFilterJoinMode;
    query.filterColumns = quickFilterColumns(item, known);
    query.sortColumn = m_tableSortColumn;
    query.sortAscending = m_tableSortAscending;
    query.page = page;
    query.pageSize = pageSize;
    return query;
}

AppViewModel::RunningFetch AppViewModel::startFetch(DatabaseService::SQLBuilder build, qint64 keep,
                                                    const QList<ColumnInfo> &selected)
{
    auto page = std::make_shared<FetchedPage>();
    for (const ColumnInfo &column : selected)
        page->rows.singlePrecisionColumns.append(column.isSinglePrecision());
    // A retry after a lost connection starts over with no row collected, so
    // the handler needs no reset.
    QFuture<void> ran = m_db->runSimpleQuery(std::move(build), m_db->currentDatabase(), [page, keep](const ResultRow &row) {
        if (++page->fetched > keep)
            return;
        page->rows.append(row);
    });
    return RunningFetch{std::move(ran), std::move(page)};
}

// Runs the page's SELECT on the service, written for the session it goes to.
QCoro::Task<AppViewModel::FetchedPage> AppViewModel::fetchPage(TablePageQuery query)
{
    const qint64 keep = query.pageSize;
    const QList<ColumnInfo> selected = query.columns;
    // The key, when known, breaks the ties of the sort.
    QStringList key;
    const SidebarItem item{query.database, query.table, SidebarItem::Kind::table};
    for (const ColumnInfo &column : tableOrderKey(cachedIndexes(item), query.columns))
        key.append(column.field);
    RunningFetch fetch = startFetch(
        [query = std::move(query), key = std::move(key)](const SQLQuoting &quoting) {
            return tablePageSelect(query, key, quoting);
        },
        keep, selected);
    co_await awaitFuture(std::move(fetch.ran));
    co_return std::move(*fetch.page);
}

// A page read without the table's columns (their read failed) names none,
// and the server rounds its FLOAT values to six digits: such a page is read
// again with the columns, each FLOAT by its exact value, so no rounded value
// is shown, edited or copied.
QCoro::Task<AppViewModel::FetchedPage> AppViewModel::fetchTablePage(SidebarItem item, QList<ColumnInfo> known,
                                                                    qint64 page, qint64 pageSize)
{
    QPointer<AppViewModel> self(this);
    // GCC 12: named before co_await
    QCoro::Task<FetchedPage> fetching = fetchPage(pageQuery(item, known, page, pageSize));
    FetchedPage fetched = co_await std::move(fetching);
    if (!known.isEmpty() || !fetched.rows.roundsAnyColumn())
        co_return fetched;
    const QList<ColumnInfo> columns = co_await awaitFuture(m_db->describeColumns(item.database, item.name));
    if (!self)
        throw OperationCancelledError();
    QCoro::Task<FetchedPage> fetchingExactly = fetchPage(pageQuery(item, columns, page, pageSize));
    co_return co_await std::move(fetchingExactly);
}

qint64 AppViewModel::publishPage(const PageLoad &load, FetchedPage fetched)
{
    const bool moreRows = fetched.fetched > load.pageSize;
    TableData data;
    data.columns = std::move(fetched.rows.columnNames);
    data.rows = std::move(fetched.rows.rows);
    const qint64 kept = data.rows.rowCount();
    data.totalRows = load.page * load.pageSize + kept;
    data.totalRowsExact = !moreRows;
    data.page = load.page;
    data.pageSize = load.pageSize;
    data.filterText = m_tableFilterText;
    data.sortColumn = m_tableSortColumn;
    data.sortAscending = m_tableSortAscending;
    data.hasMoreRowsHint = moreRows && !load.preview;
    const qint64 total = data.totalRows;
    setTableData(std::move(data));
    if (load.preview)
        setStatusMessage(QStringLiteral("Loaded preview of ") + QString::number(kept) + QStringLiteral(" rows from ")
                         + load.item.database + u'.' + load.item.name + QStringLiteral("…"));
    else
        setStatusMessage(pageStatus(kept, total, moreRows, load.item));
    setContentNeedsRefresh(false);
    return kept;
}

// Leaves isLoading to the caller: the follow-up after a preview never sets it.
void AppViewModel::reportPageFailure(const PageLoad &load, const QString &description)
{
    showFailure(description, errorStatus);
    logPageLoad(load, std::nullopt, description);
}

// The timing line of a load: kept rows when it published, else the failure.
void AppViewModel::logPageLoad(const PageLoad &load, const std::optional<qint64> &keptRows, const QString &failure)
{
    const QString details = QStringLiteral("s [table=") + load.item.database + u'.' + load.item.name
        + QStringLiteral(", page=") + QString::number(load.page) + QStringLiteral(", preview=") + flagText(load.preview)
        + QStringLiteral(", cachedStructure=") + flagText(load.hadStructure);
    if (keptRows)
        qCInfo(AppViewModel::logger).noquote().nospace() << "Content load completed in " << seconds(load.started)
                                                          << details << ", rows=" << *keptRows << "]";
    else
        qCCritical(AppViewModel::logger).noquote().nospace() << "Content load failed after " << seconds(load.started)
                                                              << details << "]: " << failure;
}
