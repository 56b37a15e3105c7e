/*
 * Saves, updates, lists and deletes table filters through AppViewModel and checks the stored list,
 * its order and the status message. Saving looks for a filter of the same name on the same table
 * and overwrites it, while updating and deleting go by id. The view models of a test share the
 * fixture's store, so a change made through one tab appears in the other. Calls that find nothing
 * to change must leave list and status alone, which the tests check by setting a known status
 * first.
 */
#include "ViewModelFixture.h"

#include "model/SavedTableFilterStore.h"
#include "support/FilterRule.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

class AppViewModelSavedTableFilters : public ViewModelFixture {
protected:
    static SidebarItem item(const QString &database, const QString &name)
    {
        return SidebarItem{database, name, SidebarItem::Kind::table};
    }
    // Keeps the order of the list, so comparing names checks the order as well as the content.
    static QStringList names(const QList<SavedTableFilter> &filters)
    {
        QStringList result;
        for (const SavedTableFilter &filter : filters)
            result.append(filter.name);
        return result;
    }

    const SidebarItem m_orders = item(QStringLiteral("shop"), QStringLiteral("orders"));
    // This set and m_otherRules differ, so a test can tell whether a save or an update replaced
    // the rules.
    const QList<TableFilterRule> m_rules = {filterRule(QStringLiteral("id"), TableFilterOperator::isNotNull)};
    const QList<TableFilterRule> m_otherRules = {
        filterRule(QStringLiteral("note"), TableFilterOperator::contains, QStringLiteral("x"))};
};

TEST_F(AppViewModelSavedTableFilters, SavingTheSameNameInAnyCaseOverwritesInPlace)
{
    auto model = newViewModel();
    model->saveTableFilter(QStringLiteral("first"), m_orders, m_rules, TableFilterJoinMode::and_);
    model->saveTableFilter(QStringLiteral("recent"), m_orders, m_rules, TableFilterJoinMode::and_);
    ASSERT_EQ(model->savedTableFilters().size(), 2);
    const SavedTableFilter before = model->savedTableFilters().at(1);
    EXPECT_EQ(before.createdAt, before.updatedAt);

    // Waits until the clock has moved past the first save. Two saves within the same clock tick
    // would get equal times, and the later check for a greater updatedAt would fail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDateTime::currentDateTimeUtc() > before.updatedAt; }, 1000));
    // The name is trimmed to Recent and matches recent without regard to case. The entry at index
    // 1 takes the new spelling, rules and join mode but keeps its place, id and createdAt.
    model->saveTableFilter(QStringLiteral(" Recent \n"), m_orders, m_otherRules, TableFilterJoinMode::or_);
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Saved filter Recent"));
    ASSERT_EQ(model->savedTableFilters().size(), 2);
    const SavedTableFilter after = model->savedTableFilters().at(1);
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.name, QStringLiteral("Recent"));
    EXPECT_EQ(after.rules, m_otherRules);
    EXPECT_EQ(after.joinMode, TableFilterJoinMode::or_);
    EXPECT_EQ(after.createdAt, before.createdAt);
    EXPECT_GT(after.updatedAt, before.updatedAt);
    EXPECT_EQ(after.database, QStringLiteral("shop"));
    EXPECT_EQ(after.table, QStringLiteral("orders"));

    // Another table, or the same table name in another database: a new filter.
    model->saveTableFilter(QStringLiteral("Recent"), item(QStringLiteral("shop"), QStringLiteral("Orders")), m_rules,
                           TableFilterJoinMode::and_);
    model->saveTableFilter(QStringLiteral("Recent"), item(QStringLiteral("archive"), QStringLiteral("orders")), m_rules,
                           TableFilterJoinMode::and_);
    // Two filters from before plus two new ones. Unlike filter names, table names are compared
    // with case, so Orders and orders are different tables.
    EXPECT_EQ(model->savedTableFilters().size(), 4);
    // Three filters are now called Recent, but only one belongs to orders in shop.
    EXPECT_EQ(names(model->savedFiltersForCurrentTable(m_orders)).count(QStringLiteral("Recent")), 1);
}

TEST_F(AppViewModelSavedTableFilters, NamesAreKeptAsTypedAndBlankNamesIgnored)
{
    auto model = newViewModel();
    // A known text, so that any status written by the three ignored calls below would show.
    model->setStatusMessage(QStringLiteral("before"));
    QSignalSpy changes(model.get(), &AppViewModel::savedTableFiltersChanged);
    model->saveTableFilter(QStringLiteral(" \t\n "), m_orders, m_rules, TableFilterJoinMode::and_);
    // An unknown id neither creates a filter nor raises a change signal; the same holds for the
    // delete.
    model->updateTableFilter(QUuid::createUuid(), QStringLiteral("x"), m_orders, m_rules, TableFilterJoinMode::and_);
    model->deleteTableFilter(QUuid::createUuid());
    EXPECT_TRUE(model->savedTableFilters().isEmpty());
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(model->statusMessage(), QStringLiteral("before"));

    // Quotes, a character that takes two UTF-16 units and a name of 1000 characters must come
    // through unaltered and in the order they were saved.
    const QStringList typed = {QStringLiteral("it's \"quoted\""), QStringLiteral("🦊 fox"), QString(1000, u'n')};
    for (const QString &name : typed)
        model->saveTableFilter(name, m_orders, m_rules, TableFilterJoinMode::and_);
    EXPECT_EQ(names(model->savedTableFilters()), typed);
    auto reread = newViewModel();
    EXPECT_EQ(reread->savedTableFilters(), model->savedTableFilters());

    // A blank name on update changes nothing either.
    const QUuid id = model->savedTableFilters().first().id;
    model->updateTableFilter(id, QStringLiteral("  "), m_orders, m_otherRules, TableFilterJoinMode::or_);
    // The rules are still the old ones, so the blank name stopped the whole update and not just
    // the renaming.
    EXPECT_EQ(model->savedTableFilters().first().rules, m_rules);
}

TEST_F(AppViewModelSavedTableFilters, ATablesFiltersComeNewestFirstThenByName)
{
    const QDateTime ten(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    const QDateTime eleven(QDate(2026, 3, 1), QTime(11, 0), Qt::UTC);
    // Builds filters by hand because the times must be fixed, whereas saveTableFilter stamps them
    // from the clock.
    auto stored = [&](const QString &name, const QDateTime &at, const SidebarItem &of) {
        SavedTableFilter filter;
        filter.name = name;
        filter.database = of.database;
        filter.table = of.name;
        filter.rules = m_rules;
        filter.createdAt = at;
        filter.updatedAt = at;
        return filter;
    };
    // Stored in an order that is neither by time nor by name, so the expected order has to come
    // from sorting. Alpha and beta share eleven o'clock and go by name, zeta from ten o'clock
    // follows, and other drops out because it belongs to items.
    m_filters.modify([&](QList<SavedTableFilter> &filters) {
        filters = {stored(QStringLiteral("zeta"), ten, m_orders), stored(QStringLiteral("beta"), eleven, m_orders),
                   stored(QStringLiteral("other"), eleven, item(QStringLiteral("shop"), QStringLiteral("items"))),
                   stored(QStringLiteral("Alpha"), eleven, m_orders)};
    });
    auto model = newViewModel();
    EXPECT_EQ(names(model->savedFiltersForCurrentTable(m_orders)),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("zeta")}));
    // Listing changes nothing.
    EXPECT_EQ(names(model->savedTableFilters()).first(), QStringLiteral("zeta"));
}

TEST_F(AppViewModelSavedTableFilters, UpdateAndDeleteWorkByID)
{
    auto model = newViewModel();
    model->saveTableFilter(QStringLiteral("a"), m_orders, m_rules, TableFilterJoinMode::and_);
    model->saveTableFilter(QStringLiteral("b"), m_orders, m_rules, TableFilterJoinMode::and_);
    model->saveTableFilter(QStringLiteral("c"), m_orders, m_rules, TableFilterJoinMode::and_);
    // A copy, so it still holds the old values after the update and can be compared with them.
    const SavedTableFilter b = model->savedTableFilters().at(1);

    // Moved to another table of another database, keeping its place and id.
    const SidebarItem items = item(QStringLiteral("archive"), QStringLiteral("items"));
    // The name is trimmed to a. A filter called a already exists for orders, but this one moves to
    // another table, so both stay.
    model->updateTableFilter(b.id, QStringLiteral(" a "), items, m_otherRules, TableFilterJoinMode::or_);
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Updated filter a"));
    const SavedTableFilter moved = model->savedTableFilters().at(1);
    EXPECT_EQ(moved.id, b.id);
    EXPECT_EQ(moved.name, QStringLiteral("a"));
    EXPECT_EQ(moved.database, QStringLiteral("archive"));
    EXPECT_EQ(moved.table, QStringLiteral("items"));
    EXPECT_EQ(moved.rules, m_otherRules);
    EXPECT_EQ(moved.createdAt, b.createdAt);
    EXPECT_EQ(names(model->savedFiltersForCurrentTable(items)), QStringList{QStringLiteral("a")});
    // The filters a and c are left for orders.
    EXPECT_EQ(model->savedFiltersForCurrentTable(m_orders).size(), 2);

    model->deleteTableFilter(b.id);
    // The status gives the name the filter had last, not the b it was created with.
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Deleted filter a"));
    // The remaining a is the one for orders: its namesake was removed by id, so sharing a name
    // does not matter.
    EXPECT_EQ(names(model->savedTableFilters()), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));

    // Gone already: nothing, and no status.
    model->setStatusMessage(QStringLiteral("before"));
    model->deleteTableFilter(b.id);
    // Updating a deleted id must not bring the filter back.
    model->updateTableFilter(b.id, QStringLiteral("b"), m_orders, m_rules, TableFilterJoinMode::and_);
    EXPECT_EQ(model->statusMessage(), QStringLiteral("before"));
    EXPECT_EQ(model->savedTableFilters().size(), 2);
}

TEST_F(AppViewModelSavedTableFilters, TwoTabsKeepEachOthersFilters)
{
    auto first = newViewModel();
    auto second = newViewModel();
    first->saveTableFilter(QStringLiteral("from first"), m_orders, m_rules, TableFilterJoinMode::and_);
    // The second tab was opened before the first one saved. Its save must add to the shared list
    // and not write back an older copy, which would lose the first tab's filter.
    second->saveTableFilter(QStringLiteral("from second"), m_orders, m_rules, TableFilterJoinMode::and_);
    const QStringList both = {QStringLiteral("from first"), QStringLiteral("from second")};
    EXPECT_EQ(names(first->savedTableFilters()), both);
    EXPECT_EQ(names(second->savedTableFilters()), both);

    // The id is read from one tab and used in the other, which works because both show the same
    // stored entry.
    first->deleteTableFilter(second->savedTableFilters().at(1).id);
    EXPECT_EQ(names(second->savedTableFilters()), QStringList{QStringLiteral("from first")});

    // New stores over the same preferences read them back.
    SavedTableFilterStore reopened(m_preferences.preferences());
    // A separate store object reads the same list, so the changes reached the preferences and not
    // just the memory of the shared store.
    EXPECT_EQ(reopened.load(), first->savedTableFilters());
}
