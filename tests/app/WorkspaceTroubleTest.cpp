#include "ConnectedWindowTest.h"

#include "app/ApplicationInfo.h"
#include "app/MainWindow.h"
#include "app/ContentView.h"
#include "app/SQLVexelApp.h"
#include "app/WorkspaceManager.h"
#include "app/WorkspaceSceneView.h"
#include "app/WorkspaceTab.h"
#include "model/TablePageSizes.h"
#include "support/SessionTrouble.h"
#include "support/TempAppStores.h"
#include "support/TempDatabase.h"
#include "support/TestConnection.h"
#include "support/TestSavedConnection.h"
#include "support/TestServers.h"
#include "support/WidgetPictures.h"
#include "viewmodel/AppViewModel.h"
#include "views/content/ContentStatePanel.h"
#include "views/content/TableContentView.h"
#include "views/sidebar/ConnectionHeader.h"
#include "views/sidebar/SidebarItemList.h"
#include "views/sidebar/SidebarItemListModel.h"
#include "views/sidebar/SidebarView.h"
#include "views/sidebar/StatusDot.h"
#include "grid/ContextMenuTableView.h"
#include "grid/GridInteraction.h"
#include "grid/GridTableModel.h"
#include "grid/NativeDataGrid.h"
#include "grid/RowNumberHeader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// The main window through trouble on the real server: sessions killed and
// accounts locked from a second connection, tables dropped from outside.
// A killed session stands in for a server restart (the server ends every
// session); a locked account for a server not yet back (connects fail).
namespace {

class WorkspaceTroubleTest : public ConnectedWindowTest {};

TEST_F(WorkspaceTroubleTest, ConnectingWithADefaultDatabaseListsItsTablesAndViews)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE t (a INT); CREATE VIEW v AS SELECT a FROM t"));
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebarRows().size() == 4; }, patience)) << sidebarRows().join(u", ").toStdString();
    EXPECT_EQ(sidebarRows(), (QStringList{"TABLES", "t", "VIEWS", "v"}));
    EXPECT_TRUE(header()->isConnected());
}

TEST_F(WorkspaceTroubleTest, TablesRevisitedAfterARestartKeepAddRowEditAndFilter)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE a (id INT PRIMARY KEY, v INT); INSERT INTO a VALUES (1, 10);"
                                 "CREATE TABLE b (id INT PRIMARY KEY)"));
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    openTable(database.name(), QStringLiteral("a"));
    openTable(database.name(), QStringLiteral("b"));
    killSession(sessionOf(vm()));

    // The first visit after the reconnect, and the one after it.
    for (const char *table : {"a", "b", "a"}) {
        SCOPED_TRACE(table);
        openTable(database.name(), QString::fromLatin1(table));
        EXPECT_TRUE(contentChild("addRowButton")->isEnabled());
        EXPECT_TRUE(contentChild("filterButton")->isEnabled());
    }
    EXPECT_EQ(shownRange(), QStringLiteral("Rows 1 - 1 of 1"));
    // A click on the row's number selects the row, which Edit works on.
    RowNumberHeader *numbers = content()->dataGrid()->rowNumberHeader();
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                      QPoint(numbers->width() / 2, numbers->sectionViewportPosition(0) + numbers->sectionSize(0) / 2));
    EXPECT_TRUE(contentChild("editRowButton")->isEnabled());
    EXPECT_TRUE(header()->isConnected());
}

TEST_F(WorkspaceTroubleTest, RefreshOfATableDroppedFromOutsideShowsTheLoadError)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE gone (id INT); INSERT INTO gone VALUES (1), (2), (3), (4)"));
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    openTable(database.name(), QStringLiteral("gone"));
    EXPECT_EQ(shownRange(), QStringLiteral("Rows 1 - 4 of 4"));
    database.exec(QStringLiteral("DROP TABLE gone"));

    clickRefresh();
    const ContentStatePanel *panel = content()->statePanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && panel->isVisible(); }, patience)) << shownRange().toStdString();
    EXPECT_EQ(panel->objectName(), QStringLiteral("loadErrorCard"));
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("Unable to Load Data"));
    EXPECT_TRUE(panel->messageLabel()->text().contains(QStringLiteral("doesn't exist"))) << panel->messageLabel()->text().toStdString();
    EXPECT_FALSE(content()->dataGrid()->isVisible());
}

TEST_F(WorkspaceTroubleTest, ALostConnectionShowsInTheHeaderUntilAnActionReconnects)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v INT); INSERT INTO t VALUES (1, 10)"));
    LockableAccount account(database);
    SavedConnection connection = account.connection(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    connectFromScreen(connection);
    openTable(database.name(), QStringLiteral("t"));
    ASSERT_TRUE(header()->isConnected());
    const QString title = header()->title();

    // An inline edit is open when the server goes away and stays away.
    NativeDataGrid *grid = content()->dataGrid();
    const QRect cell = grid->tableView()->visualRect(grid->model()->index(0, 1));
    QTest::mouseClick(grid->tableView()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->tableView()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(grid->interaction().activeInlineEdit().has_value());
    ASSERT_NE(focusedEditor(), nullptr);
    QTest::keyClick(focusedEditor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focusedEditor(), QStringLiteral("20"));
    // The full page that follows the first page's preview may land only now
    // (made certain here): the grid reopens the edit in a new editor, which
    // keeps what was typed.
    QCoro::waitFor(vm().loadFullPageAfterPreview(*vm().selectedItem(), vm().latestTableContentRequestID(),
                                                 TablePageSizes::read(m_temp.preferences()).full));
    account.lock(vm());
    ASSERT_NE(focusedEditor(), nullptr);
    EXPECT_EQ(focusedEditor()->text(), QStringLiteral("20"));
    QTest::keyClick(focusedEditor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !header()->isConnected(); }, patience));
    EXPECT_EQ(header()->title(), QStringLiteral("Disconnected"));
    EXPECT_TRUE(header()->showsHost());
    EXPECT_EQ(header()->connectedHost(), title);
    EXPECT_EQ(header()->findChild<StatusDot *>()->color(), QColor(255, 59, 48));
    EXPECT_EQ(WidgetPictures::drawingFaults(header()), QStringList());
    header()->grab().save(WidgetPictures::path(QStringLiteral("header-lost.png")));
    sidebar()->grab().save(WidgetPictures::path(QStringLiteral("sidebar-lost.png")));

    // A refresh says the connection failed, and the header stays as it is.
    clickRefresh();
    const ContentStatePanel *panel = content()->statePanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && panel->isVisible(); }, patience))
        << vm().errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("Unable to Load Data"));
    EXPECT_TRUE(panel->messageLabel()->text().startsWith(QStringLiteral("Connection failed: Access denied")))
        << panel->messageLabel()->text().toStdString();
    EXPECT_FALSE(header()->isConnected());

    // The server is back: the next action reconnects, and the header says so.
    account.unlock();
    clickRefresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && header()->isConnected() && vm().tableData(); }, patience))
        << vm().errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(header()->title(), title);
    EXPECT_EQ(shownRange(), QStringLiteral("Rows 1 - 1 of 1"));
    // The edit met a closed connection and was never sent.
    EXPECT_EQ(database.value(QStringLiteral("SELECT v FROM t")), QStringLiteral("10"));
}

}
