/*
 * Works out which sidebar rows are selected and what a click or a row menu does with them. The
 * selection is an unordered set of ids; selectedItems gets the items and their order back by
 * walking the visible rows, so an id without a visible row yields nothing. A click passes through
 * applyItemTap, which updates the selection and its anchor, before handleItemTap opens the item.
 * rowMenu chooses the items a command will act on, and runRowCommand carries the command out.
 */
#include "views/sidebar/SidebarViewState.h"

#include "viewmodel/AppViewModel.h"

#include <algorithm>
#include <cstdlib>

QList<SidebarItem> SidebarViewState::visibleSidebarItems() const
{
    const std::optional<QString> &database = m_vm->selectedDatabase();
    if (!database)
        return {};
    // Tables come before views, and extendSelection counts its range in this order, so it has to
    // match the order of the rows on screen.
    const QStringList tables = filteredTables();
    const QStringList views = filteredViews();
    QList<SidebarItem> items;
    items.reserve(tables.size() + views.size());
    for (const QString &name : tables)
        items.append(SidebarItem{*database, name, SidebarItem::Kind::table});
    for (const QString &name : views)
        items.append(SidebarItem{*database, name, SidebarItem::Kind::view});
    return items;
}

QList<SidebarItem> SidebarViewState::selectedItems() const
{
    QList<SidebarItem> selected;
    if (m_selectedSidebarItemIDs.isEmpty())
        return selected;
    for (SidebarItem &item : visibleSidebarItems()) {
        if (m_selectedSidebarItemIDs.contains(item.id()))
            selected.append(std::move(item));
    }
    return selected;
}

// A click inside the selection acts on all of it; a click on a row outside it acts on that row
// alone and leaves the selection as it is.
QList<SidebarItem> SidebarViewState::contextItems(const SidebarItem &clicked) const
{
    const QString clickedID = clicked.id();
    QList<SidebarItem> selected = selectedItems();
    for (const SidebarItem &item : selected) {
        if (item.id() == clickedID)
            return selected;
    }
    return {clicked};
}

void SidebarViewState::extendSelection(const SidebarItem &item)
{
    const QString itemID = item.id();
    const auto selectOnly = [this, &itemID] {
        setSelectedSidebarItemIDs({itemID});
        setSidebarSelectionAnchorID(itemID);
    };
    const QList<SidebarItem> list = visibleSidebarItems();
    if (list.isEmpty())
        return selectOnly();
    // The range starts at the stored anchor, else at the open item, else at the clicked item
    // itself, which gives a range of one.
    QString anchorID = itemID;
    if (m_sidebarSelectionAnchorID)
        anchorID = *m_sidebarSelectionAnchorID;
    else if (m_vm->selectedItem())
        anchorID = m_vm->selectedItem()->id();
    qsizetype a = -1;
    qsizetype b = -1;
    for (qsizetype i = 0; i < list.size() && (a < 0 || b < 0); ++i) {
        const QString id = list.at(i).id();
        if (a < 0 && id == anchorID)
            a = i;
        if (b < 0 && id == itemID)
            b = i;
    }
    // The anchor may be filtered out or belong to another database. With no range to draw, the
    // clicked item becomes the whole selection and the new anchor.
    if (a < 0 || b < 0)
        return selectOnly();
    QSet<QString> range;
    // With the anchor at row 5 and the click at row 2, a is 5 and b is 2: rows 2 to 5 are taken,
    // and |2 - 5| + 1 reserves room for 4.
    range.reserve(std::abs(b - a) + 1);
    for (qsizetype i = std::min(a, b); i <= std::max(a, b); ++i)
        range.insert(list.at(i).id());
    // This replaces the old selection but leaves the stored anchor, so the next Shift click
    // measures from the same row.
    setSelectedSidebarItemIDs(std::move(range));
}

void SidebarViewState::toggleSelection(const SidebarItem &item)
{
    QSet<QString> ids = m_selectedSidebarItemIDs;
    const QString id = item.id();
    // remove() answers false when the id was not in the set, which is the case where it has to be
    // added.
    if (!ids.remove(id))
        ids.insert(id);
    setSelectedSidebarItemIDs(std::move(ids));
}

bool SidebarViewState::applyItemTap(const SidebarItem &item, Qt::KeyboardModifiers modifiers)
{
    // On the query tab a click leaves the selection alone, and the false answer keeps
    // handleItemTap from opening the item.
    if (m_vm->activeTab() == ContentTab::query)
        return false;
    // Shift is tested first, so Shift and Control together extend the range.
    if (modifiers & Qt::ShiftModifier) {
        extendSelection(item);
    } else if (modifiers & Qt::ControlModifier) {
        toggleSelection(item);
        setSidebarSelectionAnchorID(item.id());
    } else {
        setSelectedSidebarItemIDs({item.id()});
        setSidebarSelectionAnchorID(item.id());
    }
    return true;
}

void SidebarViewState::handleItemTap(const SidebarItem &item, Qt::KeyboardModifiers modifiers)
{
    // A plain click on the item already open and alone selected changes
    // nothing: opening it again would drop its page and structure.
    const bool again = modifiers == Qt::NoModifier && m_vm->selectedItem() == item
        && m_selectedSidebarItemIDs == QSet<QString>{item.id()};
    // The value of again is taken before applyItemTap runs, because that call changes the
    // selection it compares.
    if (!applyItemTap(item, modifiers) || again)
        return;
    // Runs on by itself; a later click starts its own and cancels nothing.
    m_vm->selectSidebarItem(item);
}

SidebarRowMenu SidebarViewState::rowMenu(const SidebarItem &clicked) const
{
    if (clicked.kind == SidebarItem::Kind::view)
        return {};
    QList<SidebarItem> items = contextItems(clicked);
    const bool allTables = std::all_of(items.cbegin(), items.cend(), [](const SidebarItem &item) {
        return item.kind == SidebarItem::Kind::table;
    });
    // Two tables and a view in the selection fail the test, so the menu then offers the commands
    // for the clicked table alone.
    if (items.size() >= 2 && allTables)
        return SidebarRowMenu{SidebarRowMenu::Kind::dumpSelectedTables, std::move(items)};
    return SidebarRowMenu{SidebarRowMenu::Kind::tableCommands, {clicked}};
}

void SidebarViewState::runRowCommand(SidebarRowCommand command, const QList<SidebarItem> &items)
{
    if (items.isEmpty())
        return;
    // Apart from the dump of several tables, the commands act on this first item and ignore the
    // rest.
    const SidebarItem &table = items.first();
    using Sheet = TableUtilitySheet::Kind;
    const auto sheet = [this, &table](Sheet kind) { setTableUtilitySheet(TableUtilitySheet{kind, table}); };
    switch (command) {
    case SidebarRowCommand::dumpSelectedTables:
        return dumpSelectedTables(items);
    case SidebarRowCommand::dumpTable:
        return dumpTable(table);
    case SidebarRowCommand::renameTable:
        return setRenamingTable(table);
    case SidebarRowCommand::dropTable:
        return setPendingDropTable(table);
    case SidebarRowCommand::truncateTable:
        return setPendingTruncateTable(table);
    case SidebarRowCommand::duplicateTable:
        return sheet(Sheet::duplicate);
    case SidebarRowCommand::copySchema:
        return sheet(Sheet::copySchema);
    case SidebarRowCommand::copyData:
        return sheet(Sheet::copyData);
    case SidebarRowCommand::duplicateToDatabase:
        return sheet(Sheet::duplicateToDatabase);
    case SidebarRowCommand::copySchemaToDatabase:
        return sheet(Sheet::copySchemaToDatabase);
    }
}
