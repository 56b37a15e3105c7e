/*
 * Checks how workspace tabs are named, numbered, selected and closed. The two title functions are
 * static and are tested from tables of inputs and expected results; the other tests run a
 * WorkspaceManager on temporary stores, with no server, and set the connected state directly.
 * Closing happens in two steps: closeTab() changes the list and the selection before it returns,
 * while the disconnect runs later from the event loop. Tests of the second step therefore check
 * the state right after the call and then wait.
 */
#include "app/WorkspaceManager.h"
#include "app/WorkspaceTab.h"
#include "support/QtPrinters.h"
#include "support/TempAppStores.h"
#include "viewmodel/AppViewModel.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The fallback titles in use and the title a new tab should get.
struct NamingCase {
    QStringList fallbackTitles;
    QString next;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NamingCase. It writes the expected title, which several cases share.
void PrintTo(const NamingCase &c, std::ostream *os)
{
    *os << c.next.toStdString();
}

class NextNewConnectionTitle : public ::testing::TestWithParam<NamingCase> {};

TEST_P(NextNewConnectionTitle, CountsUpFromTheLargestNumberInUse)
{
    const NamingCase &c = GetParam();
    EXPECT_EQ(WorkspaceManager::nextNewConnectionTitle(c.fallbackTitles), c.next) << c.fallbackTitles.join(u'|').toStdString();
}

// The title without a number. It counts as number 1, so the next one is 2.
const QString nc = QStringLiteral("New Connection");

// The expected results follow one rule: whatever comes after the base title is trimmed and read as
// a signed 64-bit decimal, and the largest number found plus one is used, with 2 as the least. So
// "02" gives 3, "+4" gives 5, and "12" without a space gives 13. Text such as "Copy", "1e3" or a
// non-ASCII digit is ignored, as is a number too large for 64 bits, and the base title is matched
// with its case.
INSTANTIATE_TEST_SUITE_P(
    WorkspaceManager, NextNewConnectionTitle,
    ::testing::Values(
        NamingCase{{}, QStringLiteral("New Connection 2")},
        NamingCase{{nc}, QStringLiteral("New Connection 2")},
        NamingCase{{nc, nc + QStringLiteral(" 2")}, QStringLiteral("New Connection 3")},
        NamingCase{{nc + QStringLiteral(" 3")}, QStringLiteral("New Connection 4")},
        NamingCase{{nc, nc + QStringLiteral(" 2"), nc + QStringLiteral(" 5")}, QStringLiteral("New Connection 6")},
        NamingCase{{nc + QStringLiteral(" 02"), nc + QStringLiteral(" Copy")}, QStringLiteral("New Connection 3")},
        NamingCase{{nc + QStringLiteral("   \t")}, QStringLiteral("New Connection 2")},
        // Unicode space separators are trimmed, line breaks are not.
        NamingCase{{nc + QStringLiteral("\u00A07\u2003")}, QStringLiteral("New Connection 8")},
        NamingCase{{nc + QStringLiteral(" 7\n")}, QStringLiteral("New Connection 2")},
        NamingCase{{nc + QStringLiteral(" +4")}, QStringLiteral("New Connection 5")},
        NamingCase{{nc + QStringLiteral(" -9")}, QStringLiteral("New Connection 2")},
        NamingCase{{nc + QStringLiteral(" +"), nc + QStringLiteral(" 1e3"), nc + QStringLiteral(" \u0663")},
                   QStringLiteral("New Connection 2")},
        NamingCase{{nc + QStringLiteral(" 99999999999999999999")}, QStringLiteral("New Connection 2")},
        NamingCase{{nc + QStringLiteral(" 9223372036854775806")}, QStringLiteral("New Connection 9223372036854775807")},
        NamingCase{{QStringLiteral("new connection 5"), QStringLiteral("shop")}, QStringLiteral("New Connection 2")},
        NamingCase{{nc + QStringLiteral("12")}, QStringLiteral("New Connection 13")}), PrintedCaseName());

// Inputs for one title. The optional fields distinguish a missing database or connection from an
// empty one, and name also becomes part of the test's name.
struct CaptionCase {
    const char *name;
    std::optional<QString> database;
    std::optional<QString> connectionName;
    QString host;
    QString expected;
};

class WorkspaceTabTitle : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(WorkspaceTabTitle, NamesConnectionAndDatabaseThenEitherThenHost)
{
    const CaptionCase &c = GetParam();
    EXPECT_EQ(WorkspaceTab::title(c.database, c.connectionName, c.host, QStringLiteral("New Connection 2")), c.expected)
        << c.name;
}

// The expected order is connection and database together, then either alone, then the host, then
// the fallback. The connection name is trimmed but the database name is kept as it is, so "
// Prod\n" and " shop " give "Prod", the dot and " shop " with its spaces. Equal names appear once,
// and blank connection names or empty databases are passed over.
INSTANTIATE_TEST_SUITE_P(
    WorkspaceTab, WorkspaceTabTitle,
    ::testing::Values(
        // Two servers' databases of one name are told apart.
        CaptionCase{"connection and database", QStringLiteral(" shop "), QStringLiteral(" Prod\n"),
                    QStringLiteral("u@h"), QStringLiteral("Prod \u00B7  shop ")},
        CaptionCase{"database named as its connection", QStringLiteral("shop"), QStringLiteral("shop"),
                    QStringLiteral("u@h"), QStringLiteral("shop")},
        CaptionCase{"database of a blank connection name", QStringLiteral("shop"), QStringLiteral("  "),
                    QStringLiteral("u@h"), QStringLiteral("shop")},
        CaptionCase{"database without a configuration", QStringLiteral("shop"), std::nullopt, QStringLiteral("u@h"),
                    QStringLiteral("shop")},
        CaptionCase{"empty database passed over", QString(), QStringLiteral("Prod"), QStringLiteral("u@h"),
                    QStringLiteral("Prod")},
        CaptionCase{"connection name trimmed", std::nullopt, QStringLiteral("  Prod \n"), QStringLiteral("u@h"),
                    QStringLiteral("Prod")},
        CaptionCase{"blank connection name passed over", std::nullopt, QStringLiteral(" \n\t"), QStringLiteral("u@h"),
                    QStringLiteral("u@h")},
        CaptionCase{"host without a configuration", std::nullopt, std::nullopt, QStringLiteral("root@db"),
                    QStringLiteral("root@db")},
        CaptionCase{"fallback", std::nullopt, std::nullopt, QString(), QStringLiteral("New Connection 2")}),
    [](const auto &info) {
        // GoogleTest allows letters, digits and underscores in these names, so "connection name
        // trimmed" becomes connection_name_trimmed. Names must stay distinct after that. The cast
        // matters because isalnum() is undefined for negative char values.
        std::string name = info.param.name;
        for (char &ch : name)
            ch = isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// Fallback titles in tab order. They stay the same while connected, unlike title(), and are what
// the numbering works from.
QStringList fallbackTitles(const WorkspaceManager &manager)
{
    QStringList titles;
    for (const WorkspaceTab *tab : manager.tabs())
        titles.append(tab->fallbackTitle());
    return titles;
}

TEST(WorkspaceManager, StartsWithOneSelectedTabThatCannotBeClosed)
{
    TempAppStores temp;
    WorkspaceManager manager(temp.stores());
    ASSERT_EQ(manager.tabs().size(), 1);
    WorkspaceTab *tab = manager.tabs().front();
    EXPECT_EQ(tab->title(), QStringLiteral("New Connection"));
    EXPECT_EQ(manager.selectedTabID(), tab->id());
    EXPECT_EQ(manager.selectedTab(), tab);
    EXPECT_FALSE(tab->vm().isConnected());
    // A lone tab that isn't connected offers nothing to close; once connected, it does.
    EXPECT_FALSE(manager.canCloseCurrentConnection());
    EXPECT_FALSE(manager.isAnyTabConnected());
}

TEST(WorkspaceManager, AddedTabsAreNumberedAndSelected)
{
    TempAppStores temp;
    WorkspaceManager manager(temp.stores());
    // The first tab has no number, so the first added one is 2. A new tab goes to the end of the
    // list and becomes the selected one.
    for (int n = 2; n <= 4; ++n) {
        manager.addTab();
        EXPECT_EQ(manager.tabs().back()->fallbackTitle(), QStringLiteral("New Connection %1").arg(n));
        EXPECT_EQ(manager.selectedTabID(), manager.tabs().back()->id());
    }
    EXPECT_TRUE(manager.canCloseCurrentConnection()) << "two or more tabs can always be closed";
    // Each tab has a view model of its own.
    EXPECT_NE(&manager.tabs().at(0)->vm(), &manager.tabs().at(1)->vm());
}

TEST(WorkspaceManager, ReusesAClosedNumberOnlyAboveEveryRemainingOne)
{
    TempAppStores temp;
    WorkspaceManager manager(temp.stores());
    manager.addTab();
    manager.addTab();
    // Removes "New Connection 3". The largest number left is 2, so the next tab is 3 again.
    manager.closeTab(manager.tabs().at(2)->id());
    manager.addTab();
    EXPECT_EQ(fallbackTitles(manager).last(), QStringLiteral("New Connection 3"));

    // Removes "New Connection 2" while 3 is still open. The gap isn't filled: the next number is
    // 4.
    manager.closeTab(manager.tabs().at(1)->id());
    manager.addTab();
    EXPECT_EQ(fallbackTitles(manager),
              (QStringList{QStringLiteral("New Connection"), QStringLiteral("New Connection 3"),
                           QStringLiteral("New Connection 4")}));
}

// The numbers are positions in the list of three tabs as it was before the close, for the expected
// results too.
struct CloseCase {
    const char *name;
    int selected;
    int closed;
    QList<int> remaining;
    int selectedAfter;
};

class WorkspaceManagerClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(WorkspaceManagerClose, MovesTheSelectionByTheRule)
{
    const CloseCase &c = GetParam();
    TempAppStores temp;
    WorkspaceManager manager(temp.stores());
    manager.addTab();
    manager.addTab();
    // Keeps the tabs' addresses and their order before the close. The closed tab's entry must not
    // be followed afterwards; indexOf() merely compares addresses, and the expected selection is
    // one of the tabs that remain.
    const QList<WorkspaceTab *> before = manager.tabs();
    manager.setSelectedTabID(before.at(c.selected)->id());
    // Created after the tabs were added, so it counts the close alone.
    QSignalSpy removed(&manager, &WorkspaceManager::tabsChanged);

    manager.closeTab(before.at(c.closed)->id());
    EXPECT_EQ(removed.size(), 1);
    QList<int> remaining;
    for (WorkspaceTab *tab : manager.tabs())
        remaining.append(int(before.indexOf(tab)));
    EXPECT_EQ(remaining, c.remaining) << c.name;
    EXPECT_EQ(manager.selectedTabID(), before.at(c.selectedAfter)->id()) << c.name;
}

// Fields are the selected tab, the closed tab, the ones left and the tab selected afterwards. In
// the first case tab 1 is selected and closed, 0 and 2 remain and 2 takes the selection. The left
// neighbour is taken when there is none on the right.
INSTANTIATE_TEST_SUITE_P(WorkspaceManager, WorkspaceManagerClose,
                         ::testing::Values(CloseCase{"selected middle: its right neighbour", 1, 1, {0, 2}, 2},
                                           CloseCase{"selected last: its left neighbour", 2, 2, {0, 1}, 1},
                                           CloseCase{"selected first: the new first", 0, 0, {1, 2}, 1},
                                           CloseCase{"unselected: selection stays", 0, 1, {0, 2}, 0},
                                           CloseCase{"unselected last: selection stays", 1, 2, {0, 1}, 1}),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

TEST(WorkspaceManager, IgnoresUnknownIdsAndUnchangedSelections)
{
    TempAppStores temp;
    WorkspaceManager manager(temp.stores());
    manager.addTab();
    QSignalSpy tabs(&manager, &WorkspaceManager::tabsChanged);
    QSignalSpy selection(&manager, &WorkspaceManager::selectedTabIDChanged);
    // A newly created id belongs to no tab, so the call must change nothing and send no signal.
    manager.closeTab(QUuid::createUuid());
    manager.setSelectedTabID(manager.selectedTabID());
    EXPECT_EQ(tabs.size(), 0);
    EXPECT_EQ(selection.size(), 0);
    EXPECT_EQ(manager.tabs().size(), 2);
}

TEST(WorkspaceManager, ClosingTheOnlyTabDisconnectsItAndKeepsIt)
{
    TempAppStores temp;
    WorkspaceManager manager(temp.stores());
    WorkspaceTab *only = manager.tabs().front();
    only->vm().setIsConnected(true);
    only->vm().setConnectedHost(QStringLiteral("root@db.example"));
    EXPECT_TRUE(manager.canCloseCurrentConnection()) << "a lone connected tab can be closed";
    // With no database or connection name, the title falls to the connected host.
    EXPECT_EQ(only->title(), QStringLiteral("root@db.example"));

    QSignalSpy tabs(&manager, &WorkspaceManager::tabsChanged);
    QSignalSpy selection(&manager, &WorkspaceManager::selectedTabIDChanged);
    manager.closeTab(only->id());
    // Nothing waits for the disconnect: it starts after the close has returned.
    EXPECT_TRUE(only->vm().isConnected());
    // Waiting turns the event loop, which lets the queued disconnect run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !only->vm().isConnected(); }, 5000));
    EXPECT_EQ(manager.tabs(), QList<WorkspaceTab *>{only});
    EXPECT_EQ(manager.selectedTabID(), only->id());
    // Neither the list nor the selection changed, so no signal may be sent, even after the
    // disconnect.
    EXPECT_EQ(tabs.size(), 0);
    EXPECT_EQ(selection.size(), 0);
    // The title is back to the fallback, which shows that the disconnect cleared the host as well.
    EXPECT_EQ(only->title(), QStringLiteral("New Connection"));
}

TEST(WorkspaceManager, AClosedTabsViewModelLivesUntilItsDisconnectHasRun)
{
    TempAppStores temp;
    WorkspaceManager manager(temp.stores());
    manager.addTab();
    // QPointer turns null when the object is destroyed, so the test can watch the view model after
    // its tab has left the list.
    QPointer<AppViewModel> closed = &manager.tabs().back()->vm();
    closed->setIsConnected(true);
    manager.closeTab(manager.tabs().back()->id());
    EXPECT_EQ(manager.tabs().size(), 1);
    // The tab is gone from the list at once, but its view model must still exist and be connected,
    // since the event loop has not run yet.
    ASSERT_FALSE(closed.isNull());
    EXPECT_TRUE(closed->isConnected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 5000));
}

}
