/*
 * Takes the window through three detours and checks what remains: a table creation that fails and
 * is cancelled, two tabs connected to the same database name, and a switch to a new tab and back.
 * User steps are mostly clicks and typed keys, while tabs and some connections are driven through
 * the workspaces and the view model. vm() and scene() follow the selected tab, so after a tab is
 * added or selected the same call reaches a different object. Widgets are therefore looked up
 * again after a switch, and the tests wait until the new state is in place.
 */
#include "ConnectedWindowTest.h"

#include "app/ModeTabBar.h"
#include "app/WorkspaceTabButton.h"
#include "app/WorkspaceTabStrip.h"
#include "support/TaskWait.h"
#include "support/TempDatabase.h"
#include "support/TestSavedConnection.h"
#include "support/TestServers.h"
#include "support/WidgetPictures.h"
#include "views/common/ErrorMessageBanner.h"
#include "views/common/SheetFrame.h"
#include "views/connections/ConnectionView.h"
#include "views/connections/ConnectionViewState.h"
#include "views/connections/SavedConnectionRow.h"
#include "views/query/QueryEditorView.h"
#include "views/query/QueryToolbar.h"
#include "views/query/SQLEditor.h"
#include "views/sidebar/CreateTableButton.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// What the window shows after the user leaves a place and comes back, or
// leaves an action unfinished: nothing of a cancelled action stays, and what
// was chosen is still chosen.
namespace {

class WorkspaceLeftStateTest : public ConnectedWindowTest {
protected:
    // Null is treated as not shown, so callers can pass a banner that may not exist.
    static bool shows(const ErrorMessageBanner *banner) { return banner && banner->isVisible(); }

    // Null when the scene's connection view is missing or of another type, which is why the waits
    // below test the result before using it.
    ConnectionView *connectionScreen() const { return qobject_cast<ConnectionView *>(scene()->connectionView()); }

    void clickMode(ContentTab mode)
    {
        for (ModeTabButton *button : scene()->modeTabs()->buttons()) {
            if (button->mode() == mode)
                QTest::mouseClick(button, Qt::LeftButton);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return scene()->shownMode() == mode && settled(); }, patience));
    }

    QueryEditorView *queryView() const { return qobject_cast<QueryEditorView *>(scene()->paneContent(ContentTab::query)); }

    // Clicks the item's row in the sidebar once, as a user does.
    void clickSidebarRow(const QString &database, const QString &name)
    {
        SidebarItemList *list = sidebar()->itemList();
        const QRect rect = list->visualRect(list->model()->index(list->rowOf(database + u'.' + name), 0));
        ASSERT_TRUE(rect.isValid()) << name.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    SavedConnectionRow *savedRow(const QString &name) const
    {
        // Rows that exist but are hidden are skipped. Null means the row is not there yet, so a
        // test can poll this until the list has caught up.
        for (SavedConnectionRow *row : scene()->findChildren<SavedConnectionRow *>()) {
            if (row->connection().name == name && row->isVisible())
                return row;
        }
        return nullptr;
    }
};

TEST_F(WorkspaceLeftStateTest, ACancelledCreateTableLeavesNoErrorOverTheOpenTable)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY); INSERT INTO t VALUES (1)"));
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    openTable(database.name(), QStringLiteral("t"));

    // A name that is taken: the server refuses, the sheet shows why.
    QTest::mouseClick(sidebar()->createTableButton(), Qt::LeftButton);
    // The sheet may not exist straight after the click, so the pointer is tested before its
    // visibility.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar()->createTableSheet() && sidebar()->createTableSheet()->isVisible(); },
                                patience));
    auto *sheet = qobject_cast<SheetFrame *>(sidebar()->createTableSheet());
    ASSERT_NE(sheet, nullptr);
    auto *name = sheet->findChild<QLineEdit *>(QStringLiteral("tableNameField"));
    // Typing then replaces whatever the field holds, so the name sent is exactly "t", the table
    // created above.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("t"));
    QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
    // The refusal has to be on screen and in the view model before Cancel; otherwise the checks
    // after it would pass without an error ever having been there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->showsBanner() && settled(); }, patience));
    ASSERT_TRUE(vm().errorMessage().has_value());
    EXPECT_TRUE(vm().errorMessage()->contains(QStringLiteral("already exists"))) << vm().errorMessage()->toStdString();

    // Cancelled, the refusal goes with the sheet: the open table shows no
    // error about a table that was never made.
    QTest::mouseClick(sheet->dismissButton(), Qt::LeftButton);
    // Closing may delete the sheet or just hide it, and either is accepted. The local sheet
    // pointer must not be used after this point.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sidebar()->createTableSheet() || !sidebar()->createTableSheet()->isVisible(); },
                                patience));
    // Lets events that are still queued run first, so an error that arrives late would be caught
    // by the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(vm().errorMessage(), std::nullopt);
    // The content pane and the scene each have a banner of their own, and the refusal must be left
    // in neither.
    EXPECT_FALSE(shows(content()->errorBanner()));
    EXPECT_FALSE(shows(scene()->errorBanner()));
    // The table opened at the start is still shown with its single row.
    EXPECT_EQ(shownRange(), QStringLiteral("Rows 1 - 1 of 1"));
}

TEST_F(WorkspaceLeftStateTest, TabsOnTwoConnectionsToOneDatabaseNameAreToldApart)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE t (id INT)"));
    SavedConnection production = savedConnectionTo(TestServers::plainMariaDb(), database.name());
    production.name = QStringLiteral("Shop PROD");
    connectFromScreen(production);
    // connectFromScreen types into the form: the tab knows no name then.
    waitForTask(vm().disconnect());
    // Passing the whole saved connection gives the tab the name that its title is checked for.
    waitForTask(vm().connect(production));
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm().isConnected() && !vm().isLoading(); }, patience));
    // The new tab becomes the selected one, so vm() below is the second tab's view model and the
    // first stays connected.
    m_app->workspaces().addTab();
    SavedConnection staging = production;
    // Without an id of its own the copy would pass for the same saved connection.
    staging.id = QUuid::createUuid();
    staging.name = QStringLiteral("Shop staging");
    waitForTask(vm().connect(staging));
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm().isConnected() && !vm().isLoading(); }, patience));

    const QList<WorkspaceTab *> tabs = m_app->workspaces().tabs();
    ASSERT_EQ(tabs.size(), 2);
    // The premise of the test: with equal database names, the connection name is what tells the
    // two titles apart.
    ASSERT_EQ(tabs.at(0)->vm().selectedDatabase(), tabs.at(1)->vm().selectedDatabase());
    EXPECT_EQ(tabs.at(0)->title(), QStringLiteral("Shop PROD \u00B7 ") + database.name());
    EXPECT_EQ(tabs.at(1)->title(), QStringLiteral("Shop staging \u00B7 ") + database.name());
    auto *strip = m_app->window()->findChild<WorkspaceTabStrip *>();
    ASSERT_NE(strip, nullptr);
    for (const QSize size : {QSize(1120, 620), QSize(1600, 1000)}) {
        m_app->window()->resize(size);
        // A resize may take effect later, so the picture waits until the window reports the new
        // size.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_app->window()->size() == size; }, patience));
        strip->grab().save(WidgetPictures::path(QStringLiteral("tab-strip-two-connections-%1.png").arg(size.width())));
        WidgetPictures::saveDark(strip, WidgetPictures::path(QStringLiteral("tab-strip-two-connections-%1-dark.png")
                                                                 .arg(size.width())));
    }
    // vm() no longer reaches the first tab, so its connection is closed through the tab list,
    // while the database still exists.
    waitForTask(tabs.at(0)->vm().disconnect());
}

TEST_F(WorkspaceLeftStateTest, ReturningToAConnectionTabKeepsTheSelectedSavedConnection)
{
    SavedConnection first = savedConnectionTo(TestServers::plainMariaDb());
    first.name = QStringLiteral("First server");
    SavedConnection second = savedConnectionTo(TestServers::plainMariaDb());
    // A separate id lets the checks below tell the two entries apart, although both point to the
    // same server.
    second.id = QUuid::createUuid();
    second.name = QStringLiteral("Second server");
    waitForTask(vm().saveConnection(first));
    waitForTask(vm().saveConnection(second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return savedRow(QStringLiteral("Second server")) != nullptr; }, patience));
    QTest::mouseClick(savedRow(QStringLiteral("Second server")), Qt::LeftButton, {}, QPoint(30, 10));
    // The click is complete once the screen's state names the second connection; comparing ids
    // avoids relying on the name.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const std::optional<SavedConnection> &selected = connectionScreen()->state().selectedSaved();
        return selected && selected->id == second.id;
    }, patience));
    // Noted before the new tab is added, because selectedTab() changes then.
    const QUuid firstTab = m_app->workspaces().selectedTab()->id();

    // Away to a new tab and back: the same connection is selected, its
    // settings in the form.
    m_app->workspaces().addTab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectionScreen() && m_app->workspaces().selectedTab()->id() != firstTab; },
                                patience));
    // A new tab starts with nothing selected, so the selection belongs to its tab and is not
    // shared between them.
    EXPECT_FALSE(connectionScreen()->state().selectedSaved().has_value());
    m_app->workspaces().setSelectedTabID(firstTab);
    // Compares addresses to be sure that the screen now works on the first tab's view model;
    // without this the checks below could still read the other tab's screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectionScreen() && &connectionScreen()->state().vm() == &vm(); },
                                patience));
    ASSERT_TRUE(connectionScreen()->state().selectedSaved().has_value());
    EXPECT_EQ(connectionScreen()->state().selectedSaved()->id, second.id);
    EXPECT_EQ(connectionScreen()->state().draft().name, QStringLiteral("Second server"));
    // The draft and the visible field are checked separately, since a restored draft might not
    // have reached the form.
    auto *nameField = connectionScreen()->findChild<QLineEdit *>(QStringLiteral("nameField"));
    ASSERT_NE(nameField, nullptr);
    EXPECT_EQ(nameField->text(), QStringLiteral("Second server"));
    connectionScreen()->grab().save(WidgetPictures::path(QStringLiteral("connection-screen-returned.png")));
}

}
