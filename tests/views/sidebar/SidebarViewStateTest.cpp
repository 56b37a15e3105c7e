/*
 * Checks the parts of the sidebar's view state that live in preferences or follow the view model:
 * the table filter, the database picker with its favourites, the stored width, the selection and
 * the connection title. Tests change the view model or write preferences directly, then read the
 * state. Changes in the view model reach the state through signals, while favourites written
 * straight to preferences are seen only after a sync or a change of database list or connection.
 * The last test covers the ids of the table utility sheets.
 */
#include "support/TempAppStores.h"

#include "model/DatabaseListPreferences.h"
#include "model/SavedConnection.h"
#include "viewmodel/AppViewModel.h"
#include "views/sidebar/SidebarViewState.h"
#include "views/sidebar/TableUtilitySheet.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Owns temporary stores, a view model on them and the state under test. State and tests share one
// preferences object, so a test can plant stored values and read back what the state wrote.
class SidebarViewStateTest : public ::testing::Test {
protected:
    // A saved connection is current; its key is the upper-case UUID text.
    SavedConnection useConnection()
    {
        // Each call makes a connection with an id of its own, so a second call in a test switches
        // to another connection though the name is the same.
        SavedConnection connection;
        connection.name = QStringLiteral("Shop");
        vm.setCurrentConnectionConfig(connection);
        return connection;
    }

    // Writes past the state, straight into preferences, under the key of the current connection.
    // Call useConnection first, and syncFavorites afterwards to make the state read the result.
    void storeFavorites(const QStringList &names)
    {
        DatabaseListPreferences list(temp.preferences());
        for (const QString &name : names)
            list.setFavoriteDatabase(name, true, state.currentConnectionID());
    }

    TempAppStores temp;
    AppViewModel vm{temp.stores()};
    SidebarViewState state{vm, temp.preferences()};
};

// The filter keeps a name that contains the text anywhere, in any case, without sorting: ORD keeps
// orders, Order_Items and Orders in their given order. It is not trimmed, so a single space finds
// only my table.
TEST_F(SidebarViewStateTest, FilterKeepsCaseInsensitiveMatchesInOrder)
{
    vm.setSelectedDatabase(QStringLiteral("shop"));
    vm.setTablesForDatabase({{QStringLiteral("shop"),
                              {QStringLiteral("orders"), QStringLiteral("customers"), QStringLiteral("Order_Items"),
                               QStringLiteral("my table"), QStringLiteral("Orders")}}});
    const struct {
        QString filter;
        QStringList kept;
    } cases[] = {
        {QString(), {"orders", "customers", "Order_Items", "my table", "Orders"}},
        {QStringLiteral("ORD"), {"orders", "Order_Items", "Orders"}},
        {QStringLiteral(" "), {"my table"}},
        {QStringLiteral("zzz"), {}},
    };
    for (const auto &c : cases) {
        state.setSearchText(c.filter);
        EXPECT_EQ(state.filteredTables(), c.kept) << c.filter.toStdString();
    }
    EXPECT_TRUE(state.filteredViews().isEmpty()) << "a database without views lists none";
    vm.setSelectedDatabase(std::nullopt);
    state.setSearchText(QString());
    EXPECT_TRUE(state.filteredTables().isEmpty()) << "without a selected database nothing is listed";
}

// Favourites come first in the picker, then the rest by name, and the count says how many rows the
// first group has. In the third case mysql is a system database, listed only because it is
// selected. It goes last and is not counted though it is a favourite, so the count is 1, for shop.
TEST_F(SidebarViewStateTest, LeadingFavoriteCountFollowsThePickerList)
{
    useConnection();
    const struct {
        QStringList databases;
        QStringList favorites;
        bool showSystem;
        std::optional<QString> selected;
        QStringList visible;
        int leading;
    } cases[] = {
        {{"sales", "shop", "analytics"}, {"sales", "shop"}, false, std::nullopt, {"sales", "shop", "analytics"}, 2},
        {{"sales", "shop", "analytics"}, {}, false, std::nullopt, {"analytics", "sales", "shop"}, 0},
        {{"shop", "analytics", "mysql"}, {"mysql", "shop"}, false, QStringLiteral("mysql"),
         {"shop", "analytics", "mysql"}, 1},
        {{"a", "b"}, {"a", "b"}, false, std::nullopt, {"a", "b"}, 2},
    };
    for (const auto &c : cases) {
        // Favourites add up in preferences from case to case, so the stored map is removed first.
        temp.preferences().remove(QStringLiteral("preferences.databaseFavoritesByConnection"));
        temp.preferences().setValue(SidebarViewState::showSystemDatabasesKey, c.showSystem);
        vm.setDatabases(c.databases);
        vm.setSelectedDatabase(c.selected);
        storeFavorites(c.favorites);
        // storeFavorites wrote behind the state's back, so the state has to be told to read again.
        state.syncFavorites();
        EXPECT_EQ(state.visibleDatabases(), c.visible) << c.databases.join(',').toStdString();
        EXPECT_EQ(state.leadingFavoriteCount(), c.leading) << c.databases.join(',').toStdString();
    }
}

// Every case starts from a stored 240. Widths outside the range are brought to its ends: 500 gives
// 340 and 219.7 gives 220. A move of 0.4 is too small to store, while one of 0.6 is stored
// unrounded. Zero, negative and non-finite widths are ignored rather than brought into range.
TEST_F(SidebarViewStateTest, PersistsOnlyWidthsThatMovedWithinTheBounds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double measured;
        std::optional<double> stored;
    } cases[] = {
        {500, 340}, {219.7, 220}, {240.4, std::nullopt}, {240.6, 240.6},
        {0, std::nullopt}, {-30, std::nullopt}, {nan, std::nullopt}, {infinity, std::nullopt},
    };
    for (const auto &c : cases) {
        temp.preferences().setValue(SidebarViewState::sidebarWidthKey, 240.0);
        state.persistSidebarWidth(c.measured);
        // A case without an expected value means nothing was written, so the starting 240 must
        // still be there.
        EXPECT_DOUBLE_EQ(temp.preferences().value(SidebarViewState::sidebarWidthKey).toDouble(), c.stored.value_or(240))
            << c.measured;
    }
}

TEST_F(SidebarViewStateTest, StoredWidthOfTheWrongKindReadsAsAbsent)
{
    for (const QVariant &stored : {QVariant(QStringLiteral("wide")), QVariant(std::nan("")),
                                   QVariant(std::numeric_limits<double>::infinity()), QVariant(QVariantList{1})}) {
        temp.preferences().setValue(SidebarViewState::sidebarWidthKey, stored);
        // Text, a list, NaN and infinity all fall back to the default of 240.
        EXPECT_EQ(state.sidebarWidth(), 240) << stored.toString().toStdString();
        // An unreadable value must not block later writes: a valid width replaces it.
        state.persistSidebarWidth(300);
        EXPECT_EQ(state.sidebarWidth(), 300);
    }
}

// The rule works on ids alone; no tables are loaded here. An item that becomes current inside the
// selection keeps the selection and only moves the anchor. One outside it replaces the selection,
// here three ids by one.
TEST_F(SidebarViewStateTest, SelectionFollowsTheSelectedItem)
{
    const SidebarItem orders{QStringLiteral("shop"), QStringLiteral("orders")};
    const SidebarItem customers{QStringLiteral("shop"), QStringLiteral("customers")};
    const SidebarItem items{QStringLiteral("shop"), QStringLiteral("items")};
    const SidebarItem other{QStringLiteral("shop"), QStringLiteral("other")};
    state.setSelectedSidebarItemIDs({orders.id(), customers.id(), items.id()});
    state.setSidebarSelectionAnchorID(orders.id());

    vm.setSelectedItem(customers);
    EXPECT_EQ(state.selectedSidebarItemIDs(), (QSet<QString>{orders.id(), customers.id(), items.id()}));
    EXPECT_EQ(state.sidebarSelectionAnchorID(), customers.id());

    vm.setSelectedItem(other);
    EXPECT_EQ(state.selectedSidebarItemIDs(), QSet<QString>{other.id()});
    EXPECT_EQ(state.sidebarSelectionAnchorID(), other.id());

    vm.setSelectedItem(std::nullopt);
    EXPECT_EQ(state.selectedSidebarItemIDs(), QSet<QString>{other.id()}) << "no item selected changes nothing";

    state.setSearchText(QStringLiteral("ord"));
    // Ids belong to a database, so changing it empties the selection and the anchor.
    vm.setSelectedDatabase(QStringLiteral("sales"));
    EXPECT_TRUE(state.selectedSidebarItemIDs().isEmpty());
    EXPECT_EQ(state.sidebarSelectionAnchorID(), std::nullopt);
    EXPECT_EQ(state.searchText(), QStringLiteral("ord")) << "a change of database keeps the filter";
}

TEST_F(SidebarViewStateTest, HandlersDoNotRunForStartingValues)
{
    // The fixture's state exists before the test body runs, so a separate model is needed that
    // already has an item when its state is built.
    TempAppStores stores;
    AppViewModel model{stores.stores()};
    const SidebarItem orders{QStringLiteral("shop"), QStringLiteral("orders")};
    model.setSelectedItem(orders);
    model.setDatabases({QStringLiteral("shop")});
    SidebarViewState fresh(model, stores.preferences());
    EXPECT_TRUE(fresh.selectedSidebarItemIDs().isEmpty());
    EXPECT_TRUE(fresh.favoriteDatabases().isEmpty());

    // The same item again is no change.
    model.setSelectedItem(orders);
    // Empty because the state reacts to changes only: it did not take over the item set before it
    // was built.
    EXPECT_TRUE(fresh.selectedSidebarItemIDs().isEmpty());
}

TEST_F(SidebarViewStateTest, FavouritesFollowConnectionAndDatabaseList)
{
    useConnection();
    vm.setDatabases({QStringLiteral("a"), QStringLiteral("b")});
    // The name gone is stored as a favourite but is not in the server's list yet.
    storeFavorites({QStringLiteral("b"), QStringLiteral("gone")});
    state.syncFavorites();
    EXPECT_EQ(state.favoriteDatabases(), QSet<QString>{QStringLiteral("b")}) << "only names the server lists";

    vm.setDatabases({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("gone")});
    // No sync is called: the new database list alone makes the state read the favourites again,
    // and the stored gone now counts.
    EXPECT_EQ(state.favoriteDatabases(), (QSet<QString>{QStringLiteral("b"), QStringLiteral("gone")}));

    useConnection();  // another saved connection: its own favourites
    EXPECT_TRUE(state.favoriteDatabases().isEmpty());

    QSignalSpy visible(&state, &SidebarViewState::visibleDatabasesChanged);
    // The setting is written straight to preferences, so the signal shows that the state watches
    // that key.
    temp.preferences().setValue(SidebarViewState::showSystemDatabasesKey, true);
    EXPECT_EQ(visible.count(), 1) << "the system-database setting re-reads the picker list";
}

TEST_F(SidebarViewStateTest, ToggleStoresUnderTheUpperCaseConnectionKey)
{
    const SavedConnection connection = useConnection();
    // QUuid writes lower-case text, with braces unless told otherwise, so both have to be changed
    // to get the key.
    const QString key = connection.id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(state.currentConnectionID(), key);
    vm.setDatabases({QStringLiteral("a"), QStringLiteral("b")});

    state.toggleFavorite(QStringLiteral("a"));
    EXPECT_EQ(state.favoriteDatabases(), QSet<QString>{QStringLiteral("a")});
    // Read raw from preferences to pin the stored form: a map from connection key to a list of
    // names.
    const QVariantMap stored = temp.preferences().value(QStringLiteral("preferences.databaseFavoritesByConnection")).toMap();
    EXPECT_EQ(stored.value(key).toStringList(), QStringList{QStringLiteral("a")});

    state.toggleFavorite(QStringLiteral("a"));
    EXPECT_TRUE(state.favoriteDatabases().isEmpty());
    // Read through the preferences class, so the check holds whether the key is removed or left
    // with an empty list.
    EXPECT_TRUE(DatabaseListPreferences(temp.preferences()).favoriteDatabases(key).isEmpty());
}

// With no saved connection there is no key to store under. A toggle then changes only the set in
// memory, and the next sync, finding nothing stored, empties it. The title falls back to the
// connected host.
TEST_F(SidebarViewStateTest, WithoutSavedConnectionNothingIsStored)
{
    vm.setConnectedHost(QStringLiteral("root@db"));
    vm.setDatabases({QStringLiteral("a")});
    EXPECT_EQ(state.currentConnectionID(), std::nullopt);
    EXPECT_EQ(state.connectionTitle(), QStringLiteral("root@db"));
    EXPECT_FALSE(state.showsSafeguardBadge());
    state.toggleFavorite(QStringLiteral("a"));
    EXPECT_EQ(state.favoriteDatabases(), QSet<QString>{QStringLiteral("a")}) << "lasts until the next sync";
    EXPECT_FALSE(temp.preferences().contains(QStringLiteral("preferences.databaseFavoritesByConnection")));
    state.syncFavorites();
    EXPECT_TRUE(state.favoriteDatabases().isEmpty());
}

TEST_F(SidebarViewStateTest, UnreadableFavouritesReadAsNone)
{
    useConnection();
    vm.setDatabases({QStringLiteral("a")});
    // Three wrong shapes: a string and a list where a map belongs, and a map whose entry is a
    // number. The database a is listed, so it would appear if the first two were read as names.
    for (const QVariant &stored : {QVariant(QStringLiteral("a")), QVariant(QVariantList{QStringLiteral("a")}),
                                   QVariant(QVariantMap{{*state.currentConnectionID(), 42}})}) {
        temp.preferences().setValue(QStringLiteral("preferences.databaseFavoritesByConnection"), stored);
        state.syncFavorites();
        EXPECT_TRUE(state.favoriteDatabases().isEmpty()) << stored.typeName();
    }
}

// White space around the name is cut, and a name of nothing else counts as missing, so user and
// host are shown. Markup stays as typed.
TEST_F(SidebarViewStateTest, TitleIsTheTrimmedNameOrTheUserAndHost)
{
    vm.setConnectedHost(QStringLiteral("app@db.example"));
    SavedConnection connection;
    const struct {
        QString name;
        QString title;
    } cases[] = {
        {QStringLiteral("  Shop  "), QStringLiteral("Shop")},
        {QStringLiteral(" \t\n "), QStringLiteral("app@db.example")},
        {QStringLiteral("<b>x</b>"), QStringLiteral("<b>x</b>")},
    };
    for (const auto &c : cases) {
        connection.name = c.name;
        // The connection keeps its id and only the name differs, so the title has to follow the
        // name and not just a change of connection.
        vm.setCurrentConnectionConfig(connection);
        EXPECT_EQ(state.connectionTitle(), c.title) << c.name.toStdString();
    }
}

TEST_F(SidebarViewStateTest, PickerActionsCloseThePopover)
{
    state.setShowDatabasePicker(true);
    // This only records which database is to be dropped and closes the picker.
    state.requestDropDatabase(QStringLiteral("sales"));
    EXPECT_EQ(state.pendingDropDatabase(), QStringLiteral("sales"));
    EXPECT_FALSE(state.showDatabasePicker());
}

// Needs no fixture, since the id is computed from the kind and the item alone: copy-data- followed
// by d.t. The prefix keeps sheets of different kinds for one table apart.
TEST(TableUtilitySheet, IdIsThePrefixAndTheItemId)
{
    const SidebarItem item{QStringLiteral("d"), QStringLiteral("t")};
    const struct {
        TableUtilitySheet::Kind kind;
        QString id;
    } cases[] = {
        {TableUtilitySheet::Kind::duplicate, QStringLiteral("duplicate-d.t")},
        {TableUtilitySheet::Kind::copySchema, QStringLiteral("copy-schema-d.t")},
        {TableUtilitySheet::Kind::copyData, QStringLiteral("copy-data-d.t")},
        {TableUtilitySheet::Kind::duplicateToDatabase, QStringLiteral("duplicate-to-database-d.t")},
        {TableUtilitySheet::Kind::copySchemaToDatabase, QStringLiteral("copy-schema-to-database-d.t")},
    };
    for (const auto &c : cases)
        EXPECT_EQ((TableUtilitySheet{c.kind, item}.id()), c.id);
}

}
