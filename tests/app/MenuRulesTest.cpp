/*
 * Checks which menu items MenuRules::isEnabled allows for a given tab state, comparing whole sets
 * so that an item too many fails just like one too few. A case spells its state in letters, which
 * tab() turns into flags. enabledOf() then asks the rules about one item after another, and the
 * parameterised test compares the answer with the expected set. The state is plain data, so no
 * window or connection is built for it.
 */
#include "app/MenuRules.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Item = MenuRules::Item;

// Builds a tab state from the letters of the menu rules: Q/C/S mode, K
// connected, D database, I item (table unless V), R row, S query text, X running.
MenuRules::State tab(const std::string &letters)
{
    // Flags without a letter keep the defaults of State, so the last case has to set its close and
    // update flags by hand.
    MenuRules::State s;
    s.hasSelectedTab = true;
    // Order and repetition of letters do not matter, and an unknown letter is ignored without a
    // failure.
    const auto has = [&](char c) { return letters.find(c) != std::string::npos; };
    // With neither Q nor C both mode flags are false, which is how the cases spell structure mode,
    // as in "KDI".
    s.queryMode = has('Q');
    s.contentMode = has('C');
    s.isConnected = has('K');
    s.hasDatabase = has('D');
    s.hasItem = has('I') || has('V');
    s.itemIsTable = has('I');
    s.hasSelectedRow = has('R');
    s.queryHasText = has('S');
    s.isRunningQuery = has('X');
    return s;
}

// Walks the enum by number, which needs checkForUpdates to be the lowest item,
// dropSelectedDatabase the highest, and no gaps between them. An item declared outside that range
// would not be asked about, and its rule would go untested.
std::set<Item> enabledOf(const MenuRules::State &state)
{
    std::set<Item> enabled;
    for (int i = int(Item::checkForUpdates); i <= int(Item::dropSelectedDatabase); ++i) {
        if (MenuRules::isEnabled(Item(i), state))
            enabled.insert(Item(i));
    }
    return enabled;
}

struct RuleCase {
    // Also becomes the gtest name of the case, so it must still differ from the others once spaces
    // and punctuation have turned into underscores.
    const char *name;
    MenuRules::State state;
    // The complete set, including the items of `always`; an item left out is expected to be
    // disabled.
    std::set<Item> enabled;
};

class MenuRulesCases : public ::testing::TestWithParam<RuleCase> {};

TEST_P(MenuRulesCases, EnablesExactlyTheseItems)
{
    const RuleCase &c = GetParam();
    EXPECT_EQ(enabledOf(c.state), c.enabled) << c.name;
}

const std::set<Item> always{Item::settings, Item::newConnectionTab};

// Takes the set by value and so adds to its own copy; the cases then list just the items that
// depend on their state.
std::set<Item> with(std::set<Item> items)
{
    items.insert(always.begin(), always.end());
    return items;
}

// Several cases differ by one letter, which pins a rule to one flag. Adding S to "QKD" brings
// runQuery, saveQuery and refreshCurrentView; adding X to "QKDS" takes away runQuery alone.
INSTANTIATE_TEST_SUITE_P(
    MenuRules, MenuRulesCases,
    ::testing::Values(
        RuleCase{"no selected tab: only the items that do not read a tab", [] {
                     MenuRules::State s = tab("QCKDIRS");
                     // Has to follow tab(), which sets this flag to true. The other flags would
                     // enable many items, so the short expected set shows that a missing tab
                     // outweighs them.
                     s.hasSelectedTab = false;
                     return s;
                 }(),
                 always},
        RuleCase{"fresh tab in content mode", tab("C"), always},
        RuleCase{"content mode disables find, replace and the query menu", tab("CKDIRS"),
                 with({Item::newTable, Item::addRow, Item::editSelectedRow, Item::deleteSelectedRow, Item::filterRows,
                       Item::dumpTable, Item::truncateTable, Item::newDatabase, Item::dumpDatabase, Item::importSQL,
                       Item::refreshCurrentView, Item::dropSelectedDatabase})},
        RuleCase{"query mode with blank text", tab("QKD"),
                 with({Item::find, Item::replace, Item::newQueryTab, Item::savedQueries, Item::queryHistory,
                       Item::newTable, Item::newDatabase, Item::dumpDatabase, Item::importSQL,
                       Item::dropSelectedDatabase})},
        RuleCase{"query mode with text", tab("QKDS"),
                 with({Item::find, Item::replace, Item::runQuery, Item::newQueryTab, Item::saveQuery,
                       Item::savedQueries, Item::queryHistory, Item::newTable, Item::newDatabase, Item::dumpDatabase,
                       Item::importSQL, Item::refreshCurrentView, Item::dropSelectedDatabase})},
        RuleCase{"a running query disables only Run Query", tab("QKDSX"),
                 with({Item::find, Item::replace, Item::newQueryTab, Item::saveQuery, Item::savedQueries,
                       Item::queryHistory, Item::newTable, Item::newDatabase, Item::dumpDatabase, Item::importSQL,
                       Item::refreshCurrentView, Item::dropSelectedDatabase})},
        RuleCase{"a selected view: no table items, refresh still on", tab("CKDVR"),
                 with({Item::newTable, Item::newDatabase, Item::dumpDatabase, Item::importSQL,
                       Item::refreshCurrentView, Item::dropSelectedDatabase})},
        RuleCase{"a table in query mode: dump and truncate only", tab("QKDI"),
                 with({Item::find, Item::replace, Item::newQueryTab, Item::savedQueries, Item::queryHistory,
                       Item::newTable, Item::dumpTable, Item::truncateTable, Item::newDatabase, Item::dumpDatabase,
                       Item::importSQL, Item::dropSelectedDatabase})},
        RuleCase{"structure mode with a table", tab("KDI"),
                 with({Item::newTable, Item::dumpTable, Item::truncateTable, Item::newDatabase, Item::dumpDatabase,
                       Item::importSQL, Item::refreshCurrentView, Item::dropSelectedDatabase})},
        RuleCase{"content mode, table, no row yet", tab("CKDI"),
                 with({Item::newTable, Item::addRow, Item::filterRows, Item::dumpTable, Item::truncateTable,
                       Item::newDatabase, Item::dumpDatabase, Item::importSQL, Item::refreshCurrentView,
                       Item::dropSelectedDatabase})},
        RuleCase{"connected without a database: refresh reads the database list", tab("CK"),
                 with({Item::newDatabase, Item::dumpDatabase, Item::importSQL, Item::refreshCurrentView})},
        RuleCase{"structure mode without an item: refresh reads the lists", tab("KD"),
                 with({Item::newTable, Item::newDatabase, Item::dumpDatabase, Item::importSQL,
                       Item::refreshCurrentView, Item::dropSelectedDatabase})},
        RuleCase{"row items follow mode, item and row without the connection", tab("CIR"),
                 with({Item::addRow, Item::editSelectedRow, Item::deleteSelectedRow, Item::filterRows, Item::dumpTable,
                       Item::truncateTable})},
        RuleCase{"close and update items follow their own state", [] {
                     MenuRules::State s = tab("C");
                     s.canCloseCurrentConnection = true;
                     s.canCheckForUpdates = true;
                     return s;
                 }(),
                 with({Item::closeCurrentConnection, Item::checkForUpdates})}),
    [](const auto &info) {
        std::string name = info.param.name;
        for (char &c : name) {
            // gtest takes letters, digits and underscores in these names: "structure mode with a
            // table" becomes "structure_mode_with_a_table". The cast matters because isalnum is
            // undefined for negative char values.
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

}
