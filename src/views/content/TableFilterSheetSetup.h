#pragma once

#include "model/ColumnInfo.h"
#include "model/SavedTableFilter.h"
#include "model/SidebarItem.h"
#include "model/TableFilterJoinMode.h"
#include "model/TableFilterRule.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

// What the host gives the filter sheet when it builds it. The callbacks return
// at once and report nothing back: the host stores saved-filter changes and
// hands the sheet the fresh list (TableFilterSheet::setSavedFilters).
struct TableFilterSheetSetup {
    SidebarItem table;
    // In table order, as the server describes them.
    QList<ColumnInfo> columns;
    // The rules and join mode the table page is filtered by now.
    QList<TableFilterRule> initialFilters;
    TableFilterJoinMode initialJoinMode = TableFilterJoinMode::and_;
    // The table's saved filters, in the host's order.
    QList<SavedTableFilter> savedFilters;
    std::function<void(const QString &name, const QList<TableFilterRule> &rules, TableFilterJoinMode joinMode)>
        onSaveFilter;
    std::function<void(const QUuid &id, const QString &name, const QList<TableFilterRule> &rules,
                       TableFilterJoinMode joinMode)>
        onUpdateSavedFilter;
    std::function<void(const QUuid &id)> onDeleteSavedFilter;
    std::function<void(const QList<TableFilterRule> &rules, TableFilterJoinMode joinMode)> onApply;
    using Dismiss = std::function<void()>;
    // Told once when the sheet has closed, whichever way.
    Dismiss dismiss;
};
