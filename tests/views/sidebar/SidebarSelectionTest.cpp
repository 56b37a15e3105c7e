/*
 * Checks the sidebar's selection, menu and dump rules on the view state alone, with no widgets and
 * no server. The fixture gives the view model a fixed list of tables and views; tests then set a
 * selection, an anchor and a filter, apply a click or command, and read the resulting state. The
 * larger rule sets are tables of cases run against one shared state, so each round first resets
 * what the round before may have changed. Items are written by bare name and turned into items or
 * ids by the helpers.
 */
#include "support/TempAppStores.h"

#include "viewmodel/AppViewModel.h"
#include "views/sidebar/SidebarViewState.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The database shop lists the tables a, b, c, d and the view x.
class SidebarSelection : public ::testing::Test {
protected:
    // Both maps are keyed by database name, and the visible rows are those of the selected
    // database, so the key has to equal the name selected here.
    SidebarSelection()
    {
        vm.setSelectedDatabase(QStringLiteral("shop"));
        vm.setTablesForDatabase({{QStringLiteral("shop"), {"a", "b", "c", "d"}}});
        vm.setViewsForDatabase({{QStringLiteral("shop"), {"x"}}});
    }

    // Only the name x gives a view. Other names give a table, whether or not the database lists
    // it.
    static SidebarItem item(const QString &name)
    {
        const bool isView = name == QStringLiteral("x");
        return SidebarItem{QStringLiteral("shop"), name, isView ? SidebarItem::Kind::view : SidebarItem::Kind::table};
    }
    // Has to agree with SidebarItem::id(), the database and the name joined by a dot: a becomes
    // shop.a.
    static QString id(const QString &name) { return QStringLiteral("shop.") + name; }

    // Replaces the whole selection. The anchor is a separate value that tests set themselves.
    void select(const QStringList &names)
    {
        QSet<QString> ids;
        for (const QString &name : names)
            ids.insert(id(name));
        state.setSelectedSidebarItemIDs(ids);
    }
    // The ids are stored as an unordered set, but selectedItems() gives them in list order and
    // leaves out rows hidden by the filter, so the result can be compared as a list.
    QStringList selectedNames() const
    {
        QStringList names;
        for (const SidebarItem &selected : state.selectedItems())
            names.append(selected.name);
        return names;
    }
    static QStringList names(const QList<SidebarItem> &items)
    {
        QStringList result;
        for (const SidebarItem &each : items)
            result.append(each.name);
        return result;
    }

    // The order of these three members matters: vm is built from the stores of temp, and state
    // from vm and the preferences of temp. Destruction runs the other way, so state goes first.
    TempAppStores temp;
    AppViewModel vm{temp.stores()};
    SidebarViewState state{vm, temp.preferences()};
};

// Each case is one click. The anchor is the fixed end of a Shift range: with anchor a, Shift on d
// selects a to d and the anchor stays a. Without an anchor the current item serves as that end,
// but is not stored as one. If the filter hides the anchor, as filter d hides a, Shift acts as a
// plain click and the clicked row becomes the anchor.
TEST_F(SidebarSelection, ClickRuleSetsSelectionAnchorAndOpening)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const struct {
        const char *name;
        QStringList before;
        std::optional<QString> anchor;
        std::optional<QString> current;
        ContentTab mode;
        QString filter;
        QString clicked;
        Qt::KeyboardModifiers modifiers;
        QStringList after;
        std::optional<QString> anchorAfter;
        // The expected return value of applyItemTap. It is true even when Ctrl takes the row out
        // of the selection, and false only in the Query mode.
        bool opens;
    } cases[] = {
        {"plain click", {"a", "b"}, "a", std::nullopt, ContentTab::content, {}, "d", none, {"d"}, "d", true},
        {"shift a..d", {"a"}, "a", std::nullopt, ContentTab::content, {}, "d", shift, {"a", "b", "c", "d"}, "a", true},
        {"shift upwards", {"d"}, "d", std::nullopt, ContentTab::content, {}, "b", shift, {"b", "c", "d"}, "d", true},
        {"shift across sections", {"c"}, "c", std::nullopt, ContentTab::content, {}, "x", shift, {"c", "d", "x"},
         "c", true},
        {"shift without anchor or current", {}, std::nullopt, std::nullopt, ContentTab::content, {}, "b", shift,
         {"b"}, std::nullopt, true},
        {"shift from the current item keeps no anchor", {}, std::nullopt, "b", ContentTab::content, {}, "d", shift,
         {"b", "c", "d"}, std::nullopt, true},
        {"shift and ctrl act as shift", {"a"}, "a", std::nullopt, ContentTab::structure, {}, "c", shift | ctrl,
         {"a", "b", "c"}, "a", true},
        {"hidden anchor makes shift a plain click", {"a"}, "a", std::nullopt, ContentTab::content, "d", "d", shift,
         {"d"}, "d", true},
        {"ctrl adds an outside row", {"a", "b"}, "a", std::nullopt, ContentTab::content, {}, "d", ctrl,
         {"a", "b", "d"}, "d", true},
        {"ctrl removes a selected row", {"a", "b"}, "a", std::nullopt, ContentTab::content, {}, "b", ctrl, {"a"},
         "b", true},
        {"query mode changes nothing", {"a"}, "a", std::nullopt, ContentTab::query, {}, "d", shift, {"a"}, "a",
         false},
        {"query mode ignores a plain click", {"a"}, "a", std::nullopt, ContentTab::query, {}, "d", none, {"a"}, "a",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vm.storeActiveTab(c.mode);
        // A change of the current item can rewrite the selection and the anchor, so it has to come
        // before both are set for the case.
        vm.setSelectedItem(c.current ? std::optional<SidebarItem>(item(*c.current)) : std::nullopt);
        state.setSearchText(QString());
        select(c.before);
        state.setSidebarSelectionAnchorID(c.anchor ? std::optional<QString>(id(*c.anchor)) : std::nullopt);
        // Set last, so that a case can start with an anchor or a selected row that its filter
        // hides.
        state.setSearchText(c.filter);

        EXPECT_EQ(state.applyItemTap(item(c.clicked), c.modifiers), c.opens);
        // Compared as a set, so the order in which a case lists its names does not matter.
        QSet<QString> expected;
        for (const QString &name : c.after)
            expected.insert(id(name));
        EXPECT_EQ(state.selectedSidebarItemIDs(), expected);
        EXPECT_EQ(state.sidebarSelectionAnchorID(),
                  c.anchorAfter ? std::optional<QString>(id(*c.anchorAfter)) : std::nullopt);
    }
}

TEST_F(SidebarSelection, AnOpenedItemBecomesCurrentAndKeepsTheRange)
{
    // Without a connection the page load fails, but the item is made current.
    select({"a"});
    state.setSidebarSelectionAnchorID(id("a"));
    state.handleItemTap(item("c"), Qt::ShiftModifier);
    EXPECT_EQ(vm.selectedItem(), item("c"));
    EXPECT_EQ(selectedNames(), (QStringList{"a", "b", "c"}));
    // The click rule alone would leave the anchor on a. It moves to c because c became the current
    // item, and the range stays since c lies inside it.
    EXPECT_EQ(state.sidebarSelectionAnchorID(), id("c")) << "the current item anchors the next range";

    vm.storeActiveTab(ContentTab::query);
    state.handleItemTap(item("d"), Qt::NoModifier);
    EXPECT_EQ(vm.selectedItem(), item("c")) << "nothing opens in the Query mode";
}

TEST_F(SidebarSelection, HiddenItemsTakePartInNothing)
{
    select({"a", "b", "x"});
    EXPECT_EQ(names(state.visibleSidebarItems()), (QStringList{"a", "b", "c", "d", "x"}));
    EXPECT_EQ(selectedNames(), (QStringList{"a", "b", "x"}));
    state.setSearchText(QStringLiteral("b"));
    EXPECT_EQ(names(state.visibleSidebarItems()), QStringList{"b"});
    // The filter b hides a and x, so they no longer count as selected, although nothing deselected
    // them.
    EXPECT_EQ(selectedNames(), QStringList{"b"});
    EXPECT_EQ(names(state.contextItems(item("b"))), QStringList{"b"});
    // With no database selected there is no list to show, whatever the filter says.
    vm.setSelectedDatabase(std::nullopt);
    EXPECT_TRUE(state.visibleSidebarItems().isEmpty());
}

// The joint dump is offered only when the clicked row belongs to a visible selection of several
// tables and nothing else. In the other cases a table gets the commands for itself alone, and a
// view gets none. With a and b selected and filter a, only a counts, so the menu is the
// single-table one.
TEST_F(SidebarSelection, MenuFollowsTheClickedRowAndTheSelection)
{
    using Kind = SidebarRowMenu::Kind;
    const struct {
        const char *name;
        QStringList selected;
        QString filter;
        QString clicked;
        Kind kind;
        QStringList items;
    } cases[] = {
        {"two selected tables", {"a", "b"}, {}, "a", Kind::dumpSelectedTables, {"a", "b"}},
        {"a table outside the selection", {"a", "b"}, {}, "c", Kind::tableCommands, {"c"}},
        {"a table and a view selected", {"a", "x"}, {}, "a", Kind::tableCommands, {"a"}},
        {"a view", {"a", "b"}, {}, "x", Kind::none, {}},
        {"a lone view", {"x"}, {}, "x", Kind::none, {}},
        {"the filter hides the other table", {"a", "b"}, "a", "a", Kind::tableCommands, {"a"}},
        {"one table", {"d"}, {}, "d", Kind::tableCommands, {"d"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        state.setSearchText(c.filter);
        select(c.selected);
        const QSet<QString> before = state.selectedSidebarItemIDs();
        const SidebarRowMenu menu = state.rowMenu(item(c.clicked));
        EXPECT_EQ(menu.kind, c.kind);
        EXPECT_EQ(names(menu.items), c.items);
        EXPECT_EQ(state.selectedSidebarItemIDs(), before) << "a menu changes no selection";
    }
}

TEST_F(SidebarSelection, EachTableCommandSetsOnlyItsField)
{
    using Sheet = TableUtilitySheet::Kind;
    // Which pending field is set, as a word.
    const auto setFields = [this] {
        QStringList fields;
        if (state.renamingTable())
            fields << "rename:" + state.renamingTable()->name;
        if (state.tableUtilitySheet())
            fields << "sheet:" + state.tableUtilitySheet()->id();
        if (state.pendingDropTable())
            fields << "drop:" + state.pendingDropTable()->name;
        if (state.pendingTruncateTable())
            fields << "truncate:" + state.pendingTruncateTable()->name;
        if (state.pendingDropDatabase())
            fields << "dropDatabase";
        if (state.dumpProgress() || state.dumpErrorMessage())
            fields << "dump";
        return fields;
    };
    const struct {
        SidebarRowCommand command;
        QString field;
    } cases[] = {
        {SidebarRowCommand::renameTable, "rename:c"},
        {SidebarRowCommand::dropTable, "drop:c"},
        {SidebarRowCommand::truncateTable, "truncate:c"},
        {SidebarRowCommand::duplicateTable, "sheet:duplicate-shop.c"},
        {SidebarRowCommand::copySchema, "sheet:copy-schema-shop.c"},
        {SidebarRowCommand::copyData, "sheet:copy-data-shop.c"},
        {SidebarRowCommand::duplicateToDatabase, "sheet:duplicate-to-database-shop.c"},
        {SidebarRowCommand::copySchemaToDatabase, "sheet:copy-schema-to-database-shop.c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(sidebarRowCommandTitle(c.command).toStdString());
        // Clears the four fields that the commands set; otherwise the words of earlier cases would
        // show up in this one.
        state.setRenamingTable(std::nullopt);
        state.setTableUtilitySheet(std::nullopt);
        state.setPendingDropTable(std::nullopt);
        state.setPendingTruncateTable(std::nullopt);
        state.runRowCommand(c.command, {item("c")});
        EXPECT_EQ(setFields(), QStringList{c.field});
        // Running a command on c does not make c the current item.
        EXPECT_EQ(vm.selectedItem(), std::nullopt);
    }
    // The sheet of the last case is still set here, so its kind can be checked beside its id.
    EXPECT_EQ(state.tableUtilitySheet()->kind, Sheet::copySchemaToDatabase);
}

TEST_F(SidebarSelection, DumpsAskOnlyForWhatTheyCanWrite)
{
    QStringList proposals;
    // Stands in for the file dialog: it records the proposed name and answers as if the user had
    // cancelled. It never suspends, so the proposals can be read right after each call.
    state.setDumpFileChooser([&proposals](QString proposed) -> QCoro::Task<std::optional<QString>> {
        proposals << proposed;
        co_return std::nullopt;  // the user cancels
    });
    const SidebarItem other{QStringLiteral("elsewhere"), QStringLiteral("t"), SidebarItem::Kind::table};
    // One item is from another database and the other is a view, so nothing is left to dump.
    state.dumpSelectedTables({other, item("x")});
    EXPECT_TRUE(proposals.isEmpty()) << "no table of the selected database: no dialog";

    vm.setStatusMessage(QStringLiteral("before"));
    state.setDumpOutputName(QStringLiteral("last.sql"));
    // The foreign table is dropped from the request and a and b remain. The proposed name comes
    // from the database, not from the tables.
    state.dumpSelectedTables({item("a"), other, item("b")});
    state.dumpTable(item("a"));
    // A table name may hold characters that would change the path. Slashes and the null character
    // become underscores and dots stay: ../../x is proposed as .._.._x.sql.
    state.dumpTable(SidebarItem{QStringLiteral("shop"), QStringLiteral("../../x"), SidebarItem::Kind::table});
    state.dumpTable(SidebarItem{QStringLiteral("shop"), QStringLiteral("a/b"), SidebarItem::Kind::table});
    // The null character is appended as a QChar, because a plain string literal would end at it.
    state.dumpTable(SidebarItem{QStringLiteral("shop"), QString(QStringLiteral("n")) + QChar(u'\0') + "ul",
                                SidebarItem::Kind::table});
    EXPECT_EQ(proposals,
              (QStringList{"shop-selected-tables.sql", "a.sql", ".._.._x.sql", "a_b.sql", "n_ul.sql"}));
    EXPECT_EQ(state.dumpProgress(), std::nullopt) << "a cancelled dialog starts nothing";
    // The output name and the status message were given known values before the calls, so a change
    // made by a cancelled dump would show.
    EXPECT_EQ(state.dumpOutputName(), QStringLiteral("last.sql"));
    EXPECT_EQ(vm.statusMessage(), QStringLiteral("before"));

    proposals.clear();
    vm.setSelectedDatabase(std::nullopt);
    state.dumpSelectedTables({item("a")});
    EXPECT_TRUE(proposals.isEmpty()) << "no selected database: no dialog";
}

TEST_F(SidebarSelection, FailureTextsOpenTheAlertButACancelDoesNot)
{
    // An empty progress value stands for a running dump; both kinds of failure have to clear it.
    state.setDumpProgress(DatabaseDumpProgress{});
    // A cancel is told apart by this exact text. Any change to the wording where it is produced
    // has to be made here and in the handler too.
    state.handleDumpFailure(QStringLiteral("Dump canceled."));
    EXPECT_EQ(state.dumpProgress(), std::nullopt);
    EXPECT_EQ(state.dumpErrorMessage(), std::nullopt);
    state.setDumpProgress(DatabaseDumpProgress{});
    state.handleDumpFailure(QStringLiteral("mysqldump exited with status 2."));
    EXPECT_EQ(state.dumpProgress(), std::nullopt);
    EXPECT_EQ(state.dumpErrorMessage(), QStringLiteral("mysqldump exited with status 2."));
}

}
