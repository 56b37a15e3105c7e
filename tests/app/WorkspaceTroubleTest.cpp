#include "ConnectionScreenTyping.h"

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

constexpr int patience = 20000;

class WorkspaceTroubleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_app = std::make_unique<SQLVexelApp>(m_temp.preferences(), m_temp.stores(), ApplicationInfo::mainBundle());
        m_app->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app->window()));
    }

    void TearDown() override
    {
        if (vm().isConnected())
            QCoro::waitFor(vm().disconnect());
    }

    WorkspaceSceneView *scene() const { return m_app->window()->contentView()->scene(); }
    AppViewModel &vm() const { return m_app->workspaces().selectedTab()->vm(); }
    SidebarView *sidebar() const { return qobject_cast<SidebarView *>(scene()->sidebarView()); }
    ConnectionHeader *header() const { return sidebar()->connectionHeader(); }
    TableContentView *content() const { return scene()->findChild<TableContentView *>(); }
    template <typename T = QAbstractButton>
    T *contentChild(const char *name) const
    {
        return content() ? content()->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }

    // Fills the connection screen and presses Connect, as a user does.
    void connectFromScreen(const SavedConnection &connection)
    {
        QWidget *screen = scene()->connectionView();
        ASSERT_NE(screen, nullptr);
        typeIntoField(screen, "hostField", connection.host);
        typeIntoField(screen, "portField", QString::number(connection.port));
        typeIntoField(screen, "userField", connection.user);
        typeIntoField(screen, "passwordField", connection.password);
        typeIntoField(screen, "databaseField", connection.database);
        QTest::mouseClick(screen->findChild<QAbstractButton *>(QStringLiteral("connectButton")), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar() && !vm().isLoading(); }, patience))
            << vm().errorMessage().value_or(QString()).toStdString();
        ASSERT_TRUE(vm().isConnected());
    }

    // The sidebar's rows as shown: "TABLES", names, "VIEWS", names.
    QStringList sidebarRows() const
    {
        QStringList rows;
        const QAbstractItemModel *model = sidebar()->itemList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append(model->index(row, 0).data().toString());
        return rows;
    }

    // Clicks the table's row in the sidebar and waits for its page.
    void openTable(const QString &database, const QString &name)
    {
        SidebarItemList *list = sidebar()->itemList();
        const QRect rect = list->visualRect(list->model()->index(list->rowOf(database + u'.' + name), 0));
        ASSERT_TRUE(rect.isValid()) << name.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && vm().selectedItem() && vm().selectedItem()->name == name && vm().tableData(); },
                                    patience))
            << vm().errorMessage().value_or(QString()).toStdString();
    }

    bool settled() const { return !vm().isLoading() && vm().contentStructurePreloadTasks().isEmpty(); }

    QString shownRange() const
    {
        const QLabel *range = contentChild<QLabel>("pageRangeText");
        return range ? range->text() : QString();
    }

    void clickRefresh() const { QTest::mouseClick(contentChild("refreshButton"), Qt::LeftButton); }

    // The grid's in-place editor, asked for anew each time: a reload of the
    // rows replaces it, so one kept across an event loop may be gone.
    static QLineEdit *focusedEditor()
    {
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return editor && editor->objectName() == QStringLiteral("gridCellEditor") ? editor : nullptr;
    }

    TempAppStores m_temp;
    std::unique_ptr<SQLVexelApp> m_app;
};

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
