#include "viewmodel/AppViewModel.h"

#include <QPointer>

QCoro::Task<> AppViewModel::setActiveTab(ContentTab mode)
{
    if (mode != ContentTab::query) {
        for (const TaskHandle &task : std::as_const(m_queryAutocompleteWarmupTasks))
            task.cancel();
        setQueryAutocompleteWarmupTasks({});
    }
    enterMode(mode);
    if (!m_selectedItem)
        co_return;
    const SidebarItem item = *m_selectedItem;
    switch (mode) {
    case ContentTab::query: {
        QPointer<AppViewModel> self(this);
        co_await loadAutocompleteColumns(item);
        if (self)
            self->scheduleAutocompleteWarmup();
        co_return;
    }
    case ContentTab::structure: {
        const bool hasIndexes = item.kind == SidebarItem::Kind::view
            || m_queryEditableIndexesByItemID.contains(item.key());
        if (!m_tableStructure.isEmpty() && m_tableDetails && hasIndexes)
            co_return;
        co_await loadTableStructure(item);
        co_return;
    }
    case ContentTab::content:
        if (m_tableData && !m_contentNeedsRefresh)
            co_return;
        // A page already shown is reloaded at its own number, in full.
        co_await loadTableContent(item, m_tableData ? m_tableData->page : 0, !m_tableData.has_value());
        co_return;
    }
}

QCoro::Task<> AppViewModel::toggleSort(std::optional<QString> column)
{
    if (column != m_tableSortColumn) {
        setTableSortColumn(std::move(column));
        setTableSortAscending(true);
    } else if (m_tableSortAscending) {
        setTableSortAscending(false);
    } else {
        setTableSortColumn(std::nullopt);
        setTableSortAscending(true);
    }
    if (!m_selectedItem)
        co_return;
    co_await loadTableContent(*m_selectedItem, 0, false);
}

QCoro::Task<> AppViewModel::refreshContent()
{
    if (!m_selectedItem)
        co_return;
    const SidebarItem item = *m_selectedItem;
    QPointer<AppViewModel> self(this);
    co_await loadDatabaseObjectListsIfNeeded();
    // A click made meanwhile wins: only the item still selected reloads.
    if (!self || m_selectedItem != item)
        co_return;
    switch (m_activeTab) {
    case ContentTab::content:
        co_await loadTableContent(item, 0, false);
        // Rows the refresh could not read again are stale (a table dropped
        // from outside): the load's error stands alone, as for a first load.
        if (self && m_errorMessage && isSelectedItem(item))
            setTableData(std::nullopt);
        co_return;
    case ContentTab::query:
        co_return;
    case ContentTab::structure:
        co_await loadTableStructure(item);
        co_return;
    }
}
