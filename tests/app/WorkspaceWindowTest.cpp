/*
 * Runs the whole application against temporary stores and checks what the main window does with
 * keys, menu actions and mouse clicks. Input enters through the window or its widgets, and the
 * results are read from the workspace manager, the selected tab's view model, the menu actions and
 * the scene. A fresh application is built for each test, which therefore begins with a single
 * unconnected tab. Some tests connect to a real MariaDB server; focus, connections and loads
 * finish in the event loop, so the tests wait for them with a time limit before they look at the
 * outcome.
 */
#include "ConnectionScreenTyping.h"

#include "app/AppDelegate.h"
#include "app/AppUpdater.h"
#include "app/ApplicationInfo.h"
#include "app/ContentView.h"
#include "app/EmptyStateViews.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/MascotHeader.h"
#include "app/ModeTabBar.h"
#include "app/SQLVexelApp.h"
#include "app/SettingsWindow.h"
#include "app/TitlebarWindowTabs.h"
#include "app/WorkspaceManager.h"
#include "app/WorkspaceSceneView.h"
#include "app/WorkspaceTab.h"
#include "app/WorkspaceTabButton.h"
#include "app/AddWorkspaceButton.h"
#include "grid/ContextMenuTableView.h"
#include "grid/GridTableModel.h"
#include "grid/NativeDataGrid.h"
#include "app/WorkspaceTabStrip.h"
#include "support/TempAppStores.h"
#include "support/TempDatabase.h"
#include "support/TestSavedConnection.h"
#include "support/TestServers.h"
#include "viewmodel/AppViewModel.h"
#include "views/common/CommandCenter.h"
#include "views/common/CommitsViewState.h"
#include "views/common/MenuCommand.h"
#include "support/TaskWait.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoroTask>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Item = MenuRules::Item;

// The accessors ask the application afresh on each call instead of keeping pointers, because the
// selected tab and the views inside the scene change in the middle of a test.
class WorkspaceWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<SQLVexelApp>(temp.preferences(), temp.stores(), ApplicationInfo::mainBundle());
        window()->show();
        // A fatal failure here stops the test body from running, so no test sends keys or clicks
        // to a window that is not on the screen yet.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    }

    MainWindow *window() const { return app->window(); }
    WorkspaceManager &workspaces() const { return app->workspaces(); }
    WorkspaceSceneView *scene() const { return window()->contentView()->scene(); }
    WorkspaceTabStrip *strip() const { return window()->contentView()->tabStrip(); }
    // The reference belongs to the tab selected at the time of the call. After a change of
    // selection, call this again: a reference taken earlier still means the earlier tab.
    AppViewModel &selectedVm() const { return workspaces().selectedTab()->vm(); }
    QAction *action(Item item) const { return app->menu()->action(item); }

    // Puts the selected tab in the query mode with `text` in its query tab.
    void queryWithText(const QString &text)
    {
        AppViewModel &vm = selectedVm();
        // Sets the connected state directly, so the query mode can be tested without a server.
        vm.setIsConnected(true);
        vm.setSelectedDatabase(QStringLiteral("shop"));
        vm.storeActiveTab(ContentTab::query);
        // The list is a copy, so the new text reaches the view model only through setQueryTabs
        // below. first() needs at least one query tab to be there.
        QList<QueryTab> tabs = vm.queryTabs();
        tabs.first().text = text;
        vm.setQueryTabs(tabs);
    }

    // The key goes to the main window itself, whatever widget has the focus, so a shortcut test
    // does not depend on where the focus happens to be.
    void press(QKeyCombination keys) { QTest::keyClick(window(), keys.key(), keys.keyboardModifiers()); }

    // Declared before the application, which is built on these stores: members are destroyed in
    // reverse order, so the application goes first while its stores still exist.
    TempAppStores temp;
    std::unique_ptr<SQLVexelApp> app;
};

TEST_F(WorkspaceWindowTest, StartsWithOneNewConnectionTabOnTheConnectionScreen)
{
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("SQL Vexel"));
    EXPECT_EQ(window()->size(), QSize(1200, 760));
    ASSERT_EQ(workspaces().tabs().size(), 1);
    EXPECT_EQ(workspaces().tabs().front()->title(), QStringLiteral("New Connection"));
    EXPECT_NE(scene()->connectionView(), nullptr);
    EXPECT_EQ(scene()->splitView(), nullptr);
    EXPECT_FALSE(strip()->isVisible()) << "no strip while no tab is connected";
    EXPECT_FALSE(action(Item::closeCurrentConnection)->isEnabled());
    EXPECT_FALSE(action(Item::checkForUpdates)->isEnabled()) << "the placeholders start no updater";
    EXPECT_FALSE(app->appUpdater().isConfigured());
}

TEST_F(WorkspaceWindowTest, MainWindowsAreHeldToTheMinimumSize)
{
    // Width and height are raised separately: 1000x900 becomes 1120x900 and 1200x500 becomes
    // 1200x620, while 1300x800 is large enough and stays.
    const struct {
        QSize before;
        QSize after;
    } cases[] = {{{1300, 800}, {1300, 800}}, {{1000, 900}, {1120, 900}}, {{1200, 500}, {1200, 620}}};
    for (const auto &c : cases) {
        // Without this the minimum set earlier would already limit the resize below, and the check
        // would pass even if configureMainWindow did nothing.
        window()->setMinimumSize(0, 0);
        window()->resize(c.before);
        AppDelegate::configureMainWindow(window());
        EXPECT_EQ(window()->size(), c.after);
        EXPECT_EQ(window()->minimumSize(), QSize(1120, 620));
        AppDelegate::configureMainWindow(window());
        EXPECT_EQ(window()->size(), c.after) << "a second activation changes nothing";
    }
    // The limit is for main windows. A plain window titled Settings and a dialog on top of the
    // main window both go through the same call and must keep their 300x200.
    QWidget settings;
    settings.setWindowTitle(QStringLiteral("Settings"));
    settings.resize(300, 200);
    AppDelegate::configureMainWindow(&settings);
    EXPECT_EQ(settings.size(), QSize(300, 200));
    QDialog sheet(window());
    sheet.resize(300, 200);
    AppDelegate::configureMainWindow(&sheet);
    EXPECT_EQ(sheet.size(), QSize(300, 200));
}

TEST_F(WorkspaceWindowTest, AWindowNoManagerActivatedIsHeldToTheMinimumSizeToo)
{
    // configureMainWindow is not called on this window here, so the minimum has to be in place as
    // soon as the constructor returns.
    MainWindow bare(nullptr);
    EXPECT_EQ(bare.minimumSize(), AppDelegate::minimumWindowSize);
    for (const QSize asked : {QSize(400, 300), QSize(640, 900)}) {
        bare.resize(asked);
        // expandedTo takes the larger value on each axis, so with a minimum of 1120x620 a request
        // for 640x900 ends as 1120x900.
        EXPECT_EQ(bare.size(), asked.expandedTo(AppDelegate::minimumWindowSize));
    }
}

TEST_F(WorkspaceWindowTest, ShortcutsPostTheirCommandsOnlyWhileEnabled)
{
    // The spy gathers posts over the whole test and is not cleared, so the indexes below are the
    // order of posting: Run Query at 0, then the next three commands.
    QSignalSpy posted(&CommandCenter::instance(), &CommandCenter::posted);
    press(Qt::CTRL | Qt::Key_Return);
    EXPECT_EQ(posted.size(), 0) << "Run Query is disabled in the content mode";

    queryWithText(QStringLiteral("SELECT 1"));
    EXPECT_TRUE(action(Item::runQuery)->isEnabled());
    press(Qt::CTRL | Qt::Key_Return);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0).at(0).toString(), MenuCommand::sqlVexelRunQuery);

    // Refresh first: New Query Tab selects an empty tab, which has nothing to refresh.
    press(Qt::CTRL | Qt::Key_R);
    press(Qt::CTRL | Qt::Key_T);
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_I);
    ASSERT_EQ(posted.size(), 4);
    EXPECT_EQ(posted.at(1).at(0).toString(), MenuCommand::sqlVexelRefreshCurrent);
    EXPECT_EQ(posted.at(2).at(0).toString(), MenuCommand::sqlVexelNewQueryTab);
    EXPECT_EQ(posted.at(3).at(0).toString(), MenuCommand::sqlVexelImportDatabase);
    // New Query Tab left an empty tab selected. It gets a text again so that the running query is
    // what disables Run Query below, and not the missing text.
    selectedVm().setSelectedQueryTabText(QStringLiteral("SELECT 2"));

    // A state change re-evaluates the rules at once.
    selectedVm().setIsRunningQuery(true);
    EXPECT_FALSE(action(Item::runQuery)->isEnabled());
    press(Qt::CTRL | Qt::Key_Return);
    // Still the four posts from before: the key of a disabled action posts nothing. Saving and
    // refreshing stay possible while the query runs.
    EXPECT_EQ(posted.size(), 4);
    EXPECT_TRUE(action(Item::saveQuery)->isEnabled());
    EXPECT_TRUE(action(Item::refreshCurrentView)->isEnabled());
}

TEST_F(WorkspaceWindowTest, MenusFollowTheSelectedTab)
{
    queryWithText(QStringLiteral("SELECT 1"));
    EXPECT_TRUE(action(Item::find)->isEnabled());
    press(Qt::CTRL | Qt::Key_N);
    ASSERT_EQ(workspaces().tabs().size(), 2);
    EXPECT_FALSE(action(Item::find)->isEnabled()) << "the new tab is in the content mode";
    EXPECT_TRUE(action(Item::closeCurrentConnection)->isEnabled()) << "two tabs can be closed";
    // Nothing but the selection changes here. The first tab is still in the query mode, so Find
    // has to come back without any change in that tab's own state.
    workspaces().setSelectedTabID(workspaces().tabs().front()->id());
    EXPECT_TRUE(action(Item::find)->isEnabled());

    selectedVm().storeActiveTab(ContentTab::content);
    // A view and then a table of the same name, so the kind is the one difference: both can be
    // refreshed, but rows can be added to the table only.
    selectedVm().setSelectedItem(SidebarItem{QStringLiteral("shop"), QStringLiteral("orders"), SidebarItem::Kind::view});
    EXPECT_FALSE(action(Item::addRow)->isEnabled());
    EXPECT_TRUE(action(Item::refreshCurrentView)->isEnabled());
    selectedVm().setSelectedItem(SidebarItem{QStringLiteral("shop"), QStringLiteral("orders"), SidebarItem::Kind::table});
    EXPECT_TRUE(action(Item::addRow)->isEnabled());
    EXPECT_FALSE(action(Item::editSelectedRow)->isEnabled());
    // Index 0 is a real selection, the first row. A test for a value above zero in the menu rules
    // would leave Edit Row disabled here.
    selectedVm().setSelectedRowIndex(0);
    EXPECT_TRUE(action(Item::editSelectedRow)->isEnabled());
}

TEST_F(WorkspaceWindowTest, ClosingTheSelectedMiddleTabSelectsItsRightNeighbour)
{
    press(Qt::CTRL | Qt::Key_N);
    press(Qt::CTRL | Qt::Key_N);
    // A copy taken before the close, so the expected neighbours can still be named afterwards. The
    // entry at index 1 is not used again once its tab is closed.
    const QList<WorkspaceTab *> tabs = workspaces().tabs();
    ASSERT_EQ(tabs.size(), 3);
    workspaces().setSelectedTabID(tabs.at(1)->id());
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_W);
    EXPECT_EQ(workspaces().tabs(), (QList<WorkspaceTab *>{tabs.at(0), tabs.at(2)}));
    // Of the tabs 0, 1 and 2, closing 1 selects 2 and not 0. The scene has to follow as well, or
    // it would go on showing the view model of a closed tab.
    EXPECT_EQ(workspaces().selectedTabID(), tabs.at(2)->id());
    EXPECT_EQ(scene()->viewModel(), &tabs.at(2)->vm());
}

TEST_F(WorkspaceWindowTest, EditCommandsGoToTheFocusedWidget)
{
    auto *field = new QLineEdit(QStringLiteral("hello"), scene()->connectionView());
    field->show();
    field->setFocus();
    // Focus arrives through the event loop. Triggering Select All before the field has it would
    // send the command to some other widget.
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
    QAction *selectAll = nullptr;
    // The action is looked up by its visible text, so a renamed menu entry ends in the null check
    // below.
    for (QAction *candidate : window()->findChildren<QAction *>()) {
        if (candidate->text() == QStringLiteral("Select All"))
            selectAll = candidate;
    }
    ASSERT_NE(selectAll, nullptr);
    selectAll->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("hello"));
}

TEST_F(WorkspaceWindowTest, EditMenuCopyAndSelectAllReachTheFocusedGrid)
{
    // The connection view is the parent and deletes the grid, so the test does not.
    auto *grid = new NativeDataGrid(scene()->connectionView());
    QStringList copies;
    NativeDataGrid::Value value;
    value.columns = {"id", "name"};
    value.rows = ResultRows{{"1", "Ada"}, {"2", "Grace"}};
    // The two copy callbacks write different words, which shows whether the grid copied selected
    // cells or whole rows.
    value.onCopySelectedCells = [&copies](const CellSelection &cells) {
        copies.append(QStringLiteral("cells %1").arg(cells.count()));
    };
    value.onCopyRow = [&copies](const RowIndexSet &rows) { copies.append(QStringLiteral("rows %1").arg(rows.count())); };
    grid->apply(value);
    grid->resize(300, 200);
    grid->show();
    ContextMenuTableView *table = grid->tableView();
    // visualRect answers in viewport coordinates, so the click has to go to the viewport and not
    // to the table widget around it.
    const QPoint cell = table->visualRect(grid->model()->index(1, 1)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->hasFocus(); }, 2000));

    QAction *copy = nullptr;
    QAction *selectAll = nullptr;
    for (QAction *candidate : window()->findChildren<QAction *>()) {
        if (candidate->text() == QStringLiteral("Copy"))
            copy = candidate;
        if (candidate->text() == QStringLiteral("Select All"))
            selectAll = candidate;
    }
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(selectAll, nullptr);
    copy->trigger();
    // The click selected a single cell, so Copy reports "cells 1". Select All then replaces this
    // with a selection of both rows, and the next copy reports "rows 2".
    EXPECT_EQ(copies, QStringList{"cells 1"});
    selectAll->trigger();
    press(Qt::CTRL | Qt::Key_C);
    EXPECT_EQ(copies, (QStringList{"cells 1", "rows 2"})) << "the key copies once, through the menu";
}

TEST_F(WorkspaceWindowTest, SettingsOpensOneWindowThatWritesNothingByItself)
{
    // Set up before the window is first opened, so that a write made while its controls are being
    // filled would be counted too.
    QSignalSpy writes(&temp.preferences(), &Preferences::changed);
    press(Qt::CTRL | Qt::Key_Comma);
    SettingsWindow *settings = app->appDelegate().settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    settings->close();
    action(Item::settings)->trigger();
    // The same pointer as before the close: closing hides the window, and asking for settings
    // again shows that one instead of building a second.
    EXPECT_EQ(app->appDelegate().settingsWindow(), settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(writes.size(), 0);
    settings->close();
}

TEST_F(WorkspaceWindowTest, SettingsWindowClosesWithEscapeAndCtrlW)
{
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Escape), Qt::CTRL | Qt::Key_W}) {
        action(Item::settings)->trigger();
        SettingsWindow *settings = app->appDelegate().settingsWindow();
        // The window must be active before it gets the key. Both passes use the same checks, so
        // Escape and Ctrl+W have to close it equally.
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings, keys.key(), keys.keyboardModifiers());
        EXPECT_FALSE(settings->isVisible()) << QKeySequence(keys).toString().toStdString();
        EXPECT_EQ(workspaces().tabs().size(), 1) << "the key reached the workspace window";
    }
}


TEST_F(WorkspaceWindowTest, StripAppearsWhenATabConnectsAndHidesWhenNoneIs)
{
    press(Qt::CTRL | Qt::Key_N);
    WorkspaceTab *first = workspaces().tabs().at(0);
    WorkspaceTab *second = workspaces().tabs().at(1);
    // The new tab took the selection, so the first one is selected again before it connects. The
    // strip and the scene are then checked with the connected tab in front.
    workspaces().setSelectedTabID(first->id());
    EXPECT_FALSE(strip()->isVisible());

    SavedConnection connection = savedConnectionTo(TestServers::plainMariaDb());
    // The spaces around the name are deliberate: the tab button below must show "Test server"
    // without them.
    connection.name = QStringLiteral("  Test server ");
    // The task is not awaited here. The wait below runs the event loop until the view model
    // reports the connection, and prints its status and error if 20 seconds are not enough.
    first->vm().connect(connection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->vm().isConnected(); }, 20000))
        << first->vm().statusMessage().toStdString() << " "
        << first->vm().errorMessage().value_or(QString()).toStdString();

    ASSERT_TRUE(strip()->isVisible());
    EXPECT_NE(scene()->splitView(), nullptr);
    const QList<WorkspaceTabButton *> buttons = strip()->tabs()->buttons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons.at(0)->title(), QStringLiteral("Test server"));
    EXPECT_TRUE(buttons.at(0)->isSelected());
    EXPECT_TRUE(buttons.at(0)->showsClose());
    EXPECT_EQ(buttons.at(1)->title(), QStringLiteral("New Connection 2"));

    // The other, unconnected tab: the strip stays, the scene shows its connection screen.
    QTest::mouseClick(buttons.at(1), Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(workspaces().selectedTabID(), second->id());
    EXPECT_NE(scene()->connectionView(), nullptr);
    EXPECT_TRUE(strip()->isVisible());

    // "+" adds a third tab and selects it.
    QTest::mouseClick(strip()->addButton(), Qt::LeftButton);
    ASSERT_EQ(workspaces().tabs().size(), 3);
    EXPECT_EQ(workspaces().tabs().back()->title(), QStringLiteral("New Connection 3"));
    EXPECT_EQ(workspaces().selectedTabID(), workspaces().tabs().back()->id());

    // Closing the connected tab leaves none connected: the strip goes.
    workspaces().setSelectedTabID(first->id());
    // The buttons are asked for again, since the list read earlier dates from before the third tab
    // was added.
    QTest::mouseClick(strip()->tabs()->buttons().at(0)->closeButton(), Qt::LeftButton);
    EXPECT_EQ(workspaces().tabs().size(), 2);
    EXPECT_FALSE(strip()->isVisible());
    // The connected tab was at index 0, so its right neighbour is selected, not the tab added
    // last.
    EXPECT_EQ(workspaces().selectedTabID(), second->id());
}

TEST_F(WorkspaceWindowTest, ConnectOnTheConnectionScreenSwitchesToTheConnectedLayout)
{
    QWidget *screen = scene()->connectionView();
    ASSERT_NE(screen, nullptr);
    const TestServer server = TestServers::plainMariaDb();
    typeIntoField(screen, "hostField", server.host);
    typeIntoField(screen, "portField", QString::number(server.port));
    typeIntoField(screen, "userField", server.user);
    typeIntoField(screen, "passwordField", server.password);

    auto *connect = screen->findChild<QAbstractButton *>(QStringLiteral("connectButton"));
    ASSERT_NE(connect, nullptr);
    // With the four fields filled the button must be enabled; a click on a disabled button would
    // do nothing and the wait below would just run out.
    ASSERT_TRUE(connect->isEnabled());
    QTest::mouseClick(connect, Qt::LeftButton);

    // The split view appearing is the sign that the layout has switched. The screen pointer is not
    // used after this, as the scene then has no connection view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene()->splitView() != nullptr; }, 20000))
        << selectedVm().statusMessage().toStdString() << " "
        << selectedVm().errorMessage().value_or(QString()).toStdString();
    EXPECT_TRUE(selectedVm().isConnected());
    EXPECT_EQ(scene()->connectionView(), nullptr);
    EXPECT_TRUE(strip()->isVisible());
}

// The mode tab bar starts the mode switch; each mode loads what it lacks
// from the real server, and leaving the Query mode ends its warm-up.
TEST_F(WorkspaceWindowTest, ModeTabBarLoadsWhatEachModeLacks)
{
    TempDatabase database;
    // MariaDB's seq_1_to_40 table yields the numbers 1 to 40. Forty rows fit on one page of 100,
    // so the finished first page must hold them all.
    database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20), KEY by_name (name));"
                                 "INSERT INTO t SELECT seq, CONCAT('n', seq) FROM seq_1_to_40;"
                                 "CREATE TABLE other (x INT)"));
    AppViewModel &vm = selectedVm();
    waitForTask(vm.connect(savedConnectionTo(TestServers::plainMariaDb(), database.name())));
    ASSERT_TRUE(vm.isConnected()) << vm.errorMessage().value_or(QString()).toStdString();
    waitForTask(vm.loadDatabaseObjectListsIfNeeded());
    // The mode tabs are checked for null first, because they may not exist yet while the connected
    // layout is still being built.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene()->modeTabs() && scene()->modeTabs()->buttons().at(0)->isEnabled(); }, 10000));
    // The query mode is set before the table is selected, so that selecting it loads no page. The
    // assertion below confirms this; otherwise the click on Content would have nothing to load.
    vm.storeActiveTab(ContentTab::query);
    const SidebarItem t{database.name(), QStringLiteral("t"), SidebarItem::Kind::table};
    waitForTask(vm.selectSidebarItem(t));
    ASSERT_FALSE(vm.tableData().has_value());
    const auto click = [&](ContentTab mode) {
        // The enum value is used as the button's index, so the order of ContentTab has to match
        // the order of the buttons.
        QTest::mouseClick(scene()->modeTabs()->buttons().at(int(mode)), Qt::LeftButton);
    };

    // Content without a page: the first page.
    click(ContentTab::content);
    EXPECT_EQ(vm.activeTab(), ContentTab::content);
    EXPECT_EQ(scene()->shownMode(), ContentTab::content);
    // A preview first, then the full page.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Each condition is needed: the page size of 100 tells the full page from the preview, and
        // loading and preload tasks must be over so that they cannot change the state under the
        // next steps.
        return vm.tableData() && vm.tableData()->pageSize == 100 && !vm.isLoading()
            && vm.contentStructurePreloadTasks().isEmpty();
    }, 15000));
    EXPECT_EQ(vm.tableData()->rows.rowCount(), 40);
    // Pages are counted from zero.
    EXPECT_EQ(vm.tableData()->page, 0);

    // Structure: columns, details and the indexes under the table's key.
    click(ContentTab::structure);
    EXPECT_EQ(scene()->shownMode(), ContentTab::structure);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The indexes are kept under the table's key, so their presence is checked for this table
        // and not merely for some table.
        return vm.tableDetails() && vm.queryEditableIndexesByItemID().contains(t.key()) && !vm.isLoading();
    }, 15000));
    EXPECT_EQ(vm.tableStructure().size(), 2);

    // Query schedules the warm-up; Structure right after ends it, and holds
    // all it needs, so the structure is not loaded again.
    click(ContentTab::query);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm.queryAutocompleteWarmupTasks().contains(database.name()); }, 10000));
    // The handle is copied before the click, because leaving the mode removes the entry from the
    // map and the cancelled task could no longer be found there.
    const TaskHandle warmup = vm.queryAutocompleteWarmupTasks().value(database.name());
    int structureChanges = 0;
    // Connected after the first load of the structure, so the counter sees later changes alone and
    // has to stay at zero.
    QObject::connect(&vm, &AppViewModel::tableStructureChanged, &vm, [&] { ++structureChanges; });
    click(ContentTab::structure);
    EXPECT_TRUE(warmup.isCancelled());
    EXPECT_TRUE(vm.queryAutocompleteWarmupTasks().isEmpty());
    EXPECT_EQ(scene()->shownMode(), ContentTab::structure);

    // Content with a page shown and no refresh asked: the same page, kept.
    const TableData shown = *vm.tableData();
    click(ContentTab::content);
    EXPECT_FALSE(vm.isLoading());
    // Shared storage proves that the page was kept. A reload would bring equal rows in new
    // storage, which comparing the values would not reveal.
    EXPECT_TRUE(vm.tableData()->rows.sharesStorageWith(shown.rows));
    EXPECT_EQ(structureChanges, 0);
    // Awaited so that the connection is closed before the temporary database declared at the top
    // goes out of scope.
    waitForTask(vm.disconnect());
}

}

TEST_F(WorkspaceWindowTest, SettingsThatCannotBeSavedAreToldInAWindow)
{
    const QString file = temp.preferences().filePath();
    QFile::remove(file);
    // The settings file is replaced by a symbolic link to a path that does not exist, so the next
    // save meets a link where it expects its file.
    ASSERT_TRUE(QFile::link(file + ".elsewhere", file));
    temp.preferences().setValue(QStringLiteral("flag"), true);
    QMessageBox *box = nullptr;
    // The lambda stores what it finds in box, so after a successful wait box is the message window
    // and can be read below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = window()->findChild<QMessageBox *>()) != nullptr; }, 5000));
    EXPECT_TRUE(box->text().contains(QStringLiteral("symbolic link"))) << box->text().toStdString();
    // The link's target still does not exist, which shows that the refused save did not write
    // through the link either.
    EXPECT_FALSE(QFileInfo::exists(file + ".elsewhere"));
    box->close();
}
