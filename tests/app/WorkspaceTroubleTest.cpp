/*
 * Drives the whole main window with clicks, keys and menu actions against a live MariaDB server,
 * and checks what the sidebar, header, content pane and status line then show. The tests change
 * the data through a TempDatabase, apart from the window's own connection, so the window learns of
 * a change only when something makes it read again. Window work is asynchronous, so an action is
 * mostly followed by a qWaitFor on the view model or a widget before the checks. The fixture's
 * helpers look widgets up anew at each call, because panes, banners and editors come and go as
 * tables open, close and fail.
 */
#include "ConnectedWindowTest.h"

#include "app/ApplicationInfo.h"
#include "app/MainWindow.h"
#include "app/ContentView.h"
#include "app/EmptyStateViews.h"
#include "app/MainMenu.h"
#include "app/ModeTabBar.h"
#include "app/SQLVexelApp.h"
#include "app/WorkspaceManager.h"
#include "app/WorkspaceSceneView.h"
#include "app/WorkspaceStatusLine.h"
#include "app/WorkspaceTab.h"
#include "model/TablePageSizes.h"
#include "support/SessionTrouble.h"
#include "support/TempAppStores.h"
#include "support/TempDatabase.h"
#include "support/TestConnection.h"
#include "support/TestSavedConnection.h"
#include "support/TestFiles.h"
#include "support/TestServers.h"
#include "support/WidgetPictures.h"
#include "viewmodel/AppViewModel.h"
#include "views/common/AlertDialog.h"
#include "views/common/ElidedLabel.h"
#include "views/common/ErrorMessageBanner.h"
#include "views/common/ErrorRow.h"
#include "views/content/ContentStatePanel.h"
#include "views/content/TableContentView.h"
#include "views/query/QueryEditorView.h"
#include "views/query/QueryResultsFooter.h"
#include "views/query/QueryResultsPane.h"
#include "views/query/QueryToolbar.h"
#include "views/query/SQLEditor.h"
#include "views/sidebar/ConnectionHeader.h"
#include "views/sidebar/DatabasePickerButton.h"
#include "views/sidebar/DatabasePickerList.h"
#include "views/sidebar/SidebarEmptyState.h"
#include "views/sidebar/SidebarRowCommand.h"
#include "views/sidebar/SidebarViewState.h"
#include "views/transfer/DatabaseImportSheet.h"
#include "views/sidebar/SidebarItemList.h"
#include "views/sidebar/SidebarItemListModel.h"
#include "views/sidebar/SidebarView.h"
#include "views/sidebar/StatusDot.h"
#include "grid/ContextMenuTableView.h"
#include "grid/GridInteraction.h"
#include "grid/GridTableModel.h"
#include "grid/NativeDataGrid.h"
#include "grid/RowNumberHeader.h"
#include "support/TaskWait.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// The main window through trouble on the real server: sessions killed and
// accounts locked from a second connection, tables dropped from outside.
// A killed session stands in for a server restart (the server ends every
// session); a locked account for a server not yet back (connects fail).
namespace {

// The helpers that use ASSERT or FAIL return void, as GoogleTest requires. A fatal failure in one
// ends only that helper: the test that called it is marked failed but runs on to its own next
// check.
class WorkspaceTroubleTest : public ConnectedWindowTest {
protected:
    QString statusText() const { return scene()->statusLine()->label()->text(); }
    // The error over the Choose a Table state (none while a pane shows its own).
    QString columnError() const
    {
        // No banner and a hidden banner both give an empty string, so a test can compare with
        // QString() without knowing whether the banner was ever built.
        const ErrorMessageBanner *banner = scene()->errorBanner();
        return banner && banner->isVisible() ? banner->row()->text() : QString();
    }
    QString contentError() const
    {
        // With no table open content() may be null, which reads as no error here. That makes it
        // usable in a wait that begins before the content view exists.
        const ErrorMessageBanner *banner = content() ? content()->findChild<ErrorMessageBanner *>() : nullptr;
        return banner && banner->isVisible() ? banner->row()->text() : QString();
    }
    void refreshCurrentView() const
    {
        QAction *refresh = m_app->menu()->action(MenuRules::Item::refreshCurrentView);
        ASSERT_TRUE(refresh->isEnabled());
        refresh->trigger();
    }
    void clickMode(ContentTab mode) const
    {
        // The tab buttons are indexed by the enum's value, so their order in the bar must match
        // the order of ContentTab.
        QTest::mouseClick(scene()->modeTabs()->buttons().at(int(mode)), Qt::LeftButton);
    }
    // Null while the Query mode's pane is absent or holds another kind of widget, so tests check
    // it after switching modes.
    QueryEditorView *queryView() const { return qobject_cast<QueryEditorView *>(scene()->paneContent(ContentTab::query)); }
    // Puts sql in the Query mode's editor and presses Run.
    void runInQueryMode(const QString &sql)
    {
        // The result of an earlier run may still be on show, so its refreshID is kept to tell the
        // new one from it. With no result yet the null id stands in. Only the first query tab is
        // looked at.
        const QUuid before = vm().queryTabs().first().result ? vm().queryTabs().first().result->refreshID : QUuid();
        // The tab holds the text, as it does once typed text is committed.
        vm().setSelectedQueryTabText(sql);
        // Run is pressed only once the editor has caught up with the view model. Pressed earlier,
        // it could meet an editor that still holds the previous text.
        ASSERT_TRUE(QTest::qWaitFor([&] { return queryView()->editor()->text() == sql; }, patience));
        QTest::mouseClick(queryView()->toolbar()->runButton(), Qt::LeftButton);
        // Not running is not enough, since that is also true just after the click if the run has
        // yet to begin. The changed id shows that this run's result has arrived.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const std::optional<QueryResult> &shown = vm().queryTabs().first().result;
            return !vm().isRunningQuery() && shown && shown->refreshID != before;
        }, patience)) << sql.toStdString();
    }
    // Opens the database picker and clicks the database's row.
    void pickDatabase(const QString &name) const
    {
        QTest::mouseClick(sidebar()->pickerButton(), Qt::LeftButton);
        // The list is filled asynchronously, so both the list and the row are null until they are
        // there to click.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar()->pickerList() && sidebar()->pickerList()->row(name); }, patience))
            << name.toStdString();
        QTest::mouseClick(sidebar()->pickerList()->row(name), Qt::LeftButton);
        // When the database picked is the one already selected, the name matches from the start
        // and only isLoading() can hold this wait back. A test that needs the new rows also waits
        // on sidebarRows().
        ASSERT_TRUE(QTest::qWaitFor([&] { return vm().selectedDatabase() == name && !vm().isLoading(); }, patience));
    }
    // The text must match exactly, and only the first matching button is clicked. Without the
    // return the loop would fall through to FAIL even after a click.
    static void clickButton(QWidget *dialog, const QString &text)
    {
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        FAIL() << "no button " << text.toStdString();
    }
};

TEST_F(WorkspaceTroubleTest, ConnectingWithADefaultDatabaseListsItsTablesAndViews)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE t (a INT); CREATE VIEW v AS SELECT a FROM t"));
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    // One table and one view give four rows, as each section adds its heading: 2 items + 2
    // headings. The wait goes by the count alone, so that wrong names show up as a readable
    // difference in the comparison after it.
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
    // The session is ended on the server while "b" is open, so opening "a" in the loop is the
    // first user action to meet the dead connection.
    killSession(sessionOf(vm()));

    // The first visit after the reconnect, and the one after it.
    for (const char *table : {"a", "b", "a"}) {
        SCOPED_TRACE(table);
        openTable(database.name(), QString::fromLatin1(table));
        EXPECT_TRUE(contentChild("addRowButton")->isEnabled());
        EXPECT_TRUE(contentChild("filterButton")->isEnabled());
    }
    // The loop ends on "a" because it has the one row that gives "1 - 1 of 1" and that the click
    // below needs; "b" is empty.
    EXPECT_EQ(shownRange(), QStringLiteral("Rows 1 - 1 of 1"));
    // A click on the row's number selects the row, which Edit works on.
    RowNumberHeader *numbers = content()->dataGrid()->rowNumberHeader();
    // The point is the middle of the first row's number: half the header's width across, and the
    // top of section 0 plus half its height down. It is sent to the viewport, which is the widget
    // that takes mouse events in a Qt item view's header.
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                      QPoint(numbers->width() / 2, numbers->sectionViewportPosition(0) + numbers->sectionSize(0) / 2));
    EXPECT_TRUE(contentChild("editRowButton")->isEnabled());
    EXPECT_TRUE(header()->isConnected());
}

TEST_F(WorkspaceTroubleTest, ATableDroppedFromOutsideClosesOnRefreshToChooseATable)
{
    // Refreshed from the footer, the menu or in the Structure mode, a table
    // or view that is no longer listed leaves nothing that acts on it.
    struct Case {
        // The name goes into the failure trace, item is the sidebar row to open, and drop is the
        // statement that removes it from outside. The mode is the one in front when the refresh
        // comes, and fromMenu picks the menu action over the footer's button.
        const char *name;
        const char *item;
        const char *drop;
        ContentTab mode;
        bool fromMenu;
    };
    const Case cases[] = {
        {"table, footer refresh", "gone", "DROP TABLE gone", ContentTab::content, false},
        {"table, menu refresh", "gone", "DROP TABLE gone", ContentTab::content, true},
        {"view, footer refresh", "gone_view", "DROP VIEW gone_view", ContentTab::content, false},
        {"table in the Structure mode", "gone", "DROP TABLE gone", ContentTab::structure, true},
    };
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE kept (id INT)"));
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        database.exec(QStringLiteral("CREATE TABLE gone (id INT); INSERT INTO gone VALUES (1), (2), (3), (4);"
                                     "CREATE VIEW gone_view AS SELECT id FROM gone"));
        // The tables were made outside the window, so the sidebar has to be refreshed before the
        // case's row can be opened.
        refreshCurrentView();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sidebarRows().contains(QString::fromLatin1(c.item)) && settled(); },
                                    patience));
        // Back to Content first, so that a case does not depend on the mode the one before it
        // left, and shownRange() has a grid to read.
        clickMode(ContentTab::content);
        openTable(database.name(), QString::fromLatin1(c.item));
        EXPECT_EQ(shownRange(), QStringLiteral("Rows 1 - 4 of 4"));
        clickMode(c.mode);
        ASSERT_TRUE(QTest::qWaitFor([&] { return scene()->shownMode() == c.mode && settled(); }, patience));
        database.exec(QString::fromLatin1(c.drop));

        // The footer's button serves the first and third cases; the second and the Structure case
        // go through the menu.
        if (c.fromMenu || c.mode != ContentTab::content)
            refreshCurrentView();
        else
            clickRefresh();
        // An empty selectedItem() is the sign that the window let go of the dropped table. If it
        // never does, the view model's error is printed as the likely reason.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !vm().selectedItem() && settled(); }, patience))
            << vm().errorMessage().value_or(QString()).toStdString();
        EXPECT_FALSE(sidebarRows().contains(QString::fromLatin1(c.item)));
        QWidget *shown = scene()->paneContent(c.mode);
        EXPECT_NE(qobject_cast<ChooseTableState *>(shown), nullptr) << (shown ? shown->metaObject()->className() : "none");
        // The rows view may be gone or merely hidden; either will do, as long as no stale rows can
        // be seen.
        const TableContentView *rows = content();
        EXPECT_TRUE(!rows || !rows->isVisible());
        // Each of these acts on an open table, so an enabled one would aim at something that no
        // longer exists.
        for (const MenuRules::Item item : {MenuRules::Item::addRow, MenuRules::Item::editSelectedRow,
                                           MenuRules::Item::filterRows, MenuRules::Item::dumpTable,
                                           MenuRules::Item::truncateTable})
            EXPECT_FALSE(m_app->menu()->action(item)->isEnabled()) << int(item);
        // A table that has vanished is a normal outcome of a refresh, so no error may be left over
        // the Choose a Table state.
        EXPECT_EQ(columnError(), QString());
        // A case drops only one of the two: after "DROP VIEW gone_view" the table "gone" still
        // stands. Both are cleared with IF EXISTS, or the next round's CREATE would fail on the
        // leftover.
        database.exec(QStringLiteral("DROP VIEW IF EXISTS gone_view; DROP TABLE IF EXISTS gone"));
    }
}

TEST_F(WorkspaceTroubleTest, ALostConnectionShowsInTheHeaderUntilAnActionReconnects)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v INT); INSERT INTO t VALUES (1, 10)"));
    // The window connects with the connection this account hands out, so lock() and unlock() below
    // decide whether it can get in.
    LockableAccount account(database);
    SavedConnection connection = account.connection(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    connectFromScreen(connection);
    openTable(database.name(), QStringLiteral("t"));
    ASSERT_TRUE(header()->isConnected());
    // Kept for later: while disconnected the title reads "Disconnected" and this text moves to
    // connectedHost(); after the reconnect it must be the title again.
    const QString title = header()->title();

    // An inline edit is open when the server goes away and stays away.
    NativeDataGrid *grid = content()->dataGrid();
    // Row 0, column 1 is the v of the only row, holding 10; column 0 is the key.
    const QRect cell = grid->tableView()->visualRect(grid->model()->index(0, 1));
    QTest::mouseClick(grid->tableView()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->tableView()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(grid->interaction().activeInlineEdit().has_value());
    ASSERT_NE(focusedEditor(), nullptr);
    // Select all first, so that typing replaces the 10. Without it the keys could be added to the
    // old value, as in "1020".
    QTest::keyClick(focusedEditor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focusedEditor(), QStringLiteral("20"));
    // The full page that follows the first page's preview may land only now
    // (made certain here): the grid reopens the edit in a new editor, which
    // keeps what was typed.
    waitForTask(vm().loadFullPageAfterPreview(*vm().selectedItem(), vm().latestTableContentRequestID(),
                                                 TablePageSizes::read(m_temp.preferences()).full));
    // The lock has to come after the full page, which still needs a working connection, and before
    // Return, so that committing the edit is what runs into the loss.
    account.lock(vm());
    // The editor is looked up again at each use. A pointer kept from before the full page landed
    // could be to an editor the grid has since replaced.
    ASSERT_NE(focusedEditor(), nullptr);
    EXPECT_EQ(focusedEditor()->text(), QStringLiteral("20"));
    QTest::keyClick(focusedEditor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !header()->isConnected(); }, patience));
    // The edit says why it failed in the connection's own words.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && !contentError().isEmpty(); }, patience));
    EXPECT_TRUE(contentError().startsWith(QStringLiteral("Connection failed: Access denied"))) << contentError().toStdString();
    // The pictures are for looking at: nothing compares them, and the result of save() is not
    // checked, so a picture that cannot be written does not fail the test.
    content()->grab().save(WidgetPictures::path(QStringLiteral("content-edit-lost.png")));
    EXPECT_EQ(header()->title(), QStringLiteral("Disconnected"));
    EXPECT_TRUE(header()->showsHost());
    EXPECT_EQ(header()->connectedHost(), title);
    // The colour is compared exactly, so a change to the dot's red must be made here too.
    EXPECT_EQ(header()->findChild<StatusDot *>()->color(), QColor(255, 59, 48));
    EXPECT_EQ(WidgetPictures::drawingFaults(header()), QStringList());
    header()->grab().save(WidgetPictures::path(QStringLiteral("header-lost.png")));
    sidebar()->grab().save(WidgetPictures::path(QStringLiteral("sidebar-lost.png")));

    // A refresh says the connection failed, and the header stays as it is.
    clickRefresh();
    // A failed edit reports in a banner, but a failed load takes over the page with this panel.
    // The panel object exists while hidden, so the wait asks for visibility.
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
    // The header and the rows are waited for together, since being connected again does not by
    // itself mean that the table's page has been read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && header()->isConnected() && vm().tableData(); }, patience))
        << vm().errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(header()->title(), title);
    EXPECT_EQ(shownRange(), QStringLiteral("Rows 1 - 1 of 1"));
    // The edit met a closed connection and was never sent.
    EXPECT_EQ(database.value(QStringLiteral("SELECT v FROM t")), QStringLiteral("10"));
}

TEST_F(WorkspaceTroubleTest, TheStatusLineShowsTheNotesOfTheQueryMode)
{
    TempDatabase database;
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    clickMode(ContentTab::query);
    ASSERT_NE(queryView(), nullptr);
    // A grid with a second result set behind it: the note is the status line's.
    runInQueryMode(QStringLiteral("SELECT 1 AS a; SELECT 2 AS b"));
    // Two SELECTs give two result sets and the grid shows one, which leaves the "1 more" of the
    // note.
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusText().contains(QStringLiteral("1 more result set was not shown")); },
                                patience))
        << statusText().toStdString();
    EXPECT_TRUE(scene()->statusLine()->isVisible());
    EXPECT_EQ(scene()->statusLine()->label()->toolTip(), statusText());
    // Its own strip under the results: it covers nothing.
    const QRect line(scene()->statusLine()->mapTo(m_app->window(), QPoint()), scene()->statusLine()->size());
    // Both rectangles are mapped to the window. In their own coordinates each would start at 0, 0
    // and they would seem to overlap wherever they lay.
    const QRect results(queryView()->mapTo(m_app->window(), QPoint()), queryView()->size());
    EXPECT_FALSE(line.intersects(results));
    EXPECT_EQ(WidgetPictures::drawingFaults(scene()->statusLine()), QStringList());
    m_app->window()->grab().save(WidgetPictures::path(QStringLiteral("window-status-line.png")));

    // The footer's refresh of a result a function that writes made: the
    // refusal shows, and nothing ran again.
    database.exec(QStringLiteral("CREATE TABLE hits (n INT);"
                                 "CREATE FUNCTION bump() RETURNS INT MODIFIES SQL DATA"
                                 " BEGIN INSERT INTO hits VALUES (1); RETURN (SELECT COUNT(*) FROM hits); END"));
    // The first call of bump() adds a row to hits and returns the count, so n is 1 and hits holds
    // one row before the refresh is tried.
    runInQueryMode(QStringLiteral("SELECT bump() AS n"));
    // The run's own note must be up before the refresh, so that the refusal below is seen to
    // replace it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusText().startsWith(QStringLiteral("1 row")); }, patience))
        << statusText().toStdString();
    QTest::mouseClick(queryView()->resultsPane()->footer()->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusText().startsWith(QStringLiteral("The result was not refreshed")); },
                                patience))
        << statusText().toStdString();
    // Counted through the test's connection and not read from the grid. Had the refresh run bump()
    // again, this would be 2.
    EXPECT_EQ(database.value(QStringLiteral("SELECT COUNT(*) FROM hits")), QStringLiteral("1"));
    m_app->window()->grab().save(WidgetPictures::path(QStringLiteral("window-status-line-not-refreshed.png")));
}

TEST_F(WorkspaceTroubleTest, RefusedSidebarTruncateAndDropShowWhileNoTableIsOpen)
{
    TempDatabase database;
    // InnoDB is named because it enforces foreign keys. As child refers to parent, the server
    // refuses both to truncate and to drop parent, which gives two real errors without any lost
    // connection.
    database.exec(QStringLiteral("CREATE TABLE parent (id INT PRIMARY KEY) ENGINE=InnoDB;"
                                 "CREATE TABLE child (id INT PRIMARY KEY, p INT, FOREIGN KEY (p) REFERENCES parent (id))"
                                 " ENGINE=InnoDB;"
                                 "INSERT INTO parent VALUES (1); INSERT INTO child VALUES (1, 1)"));
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    // Three rows: the TABLES heading, child and parent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebarRows().size() == 3; }, patience));
    ASSERT_NE(qobject_cast<ChooseTableState *>(scene()->paneContent(ContentTab::content)), nullptr);
    const SidebarItem parent{database.name(), QStringLiteral("parent"), SidebarItem::Kind::table};
    const struct {
        const char *name;
        SidebarRowCommand command;
        QString confirm;
        QString status;
    } cases[] = {
        {"truncate of a table others refer to", SidebarRowCommand::truncateTable, QStringLiteral("Truncate Table"),
         QStringLiteral("Truncate failed")},
        {"drop of a table others refer to", SidebarRowCommand::dropTable, QStringLiteral("Drop Table"),
         QStringLiteral("Drop failed")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round must start without a banner, or the wait further down would be met by the
        // error of the round before. Dismissing it at the end of the round sees to that.
        EXPECT_EQ(columnError(), QString());
        sidebar()->state().runRowCommand(c.command, {parent});
        // Each command has its own confirmation dialog. It is read without a wait, so the dialog
        // has to exist by the time runRowCommand() returns.
        AlertDialog *confirmation = c.command == SidebarRowCommand::truncateTable ? sidebar()->truncateTableConfirmation()
                                                                                  : sidebar()->dropTableConfirmation();
        ASSERT_NE(confirmation, nullptr);
        clickButton(confirmation, c.confirm);
        ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && !columnError().isEmpty(); }, patience));
        // The banner carries the server's own words, while the status line gives only the short
        // note of what failed.
        EXPECT_TRUE(columnError().contains(QStringLiteral("foreign key constraint"))) << columnError().toStdString();
        EXPECT_EQ(statusText(), c.status);
        EXPECT_NE(qobject_cast<ChooseTableState *>(scene()->paneContent(ContentTab::content)), nullptr);
        scene()->grab().save(WidgetPictures::path(QStringLiteral("sidebar-refusal-%1.png").arg(int(c.command))));
        QTest::mouseClick(scene()->errorBanner()->dismissButton(), Qt::LeftButton);
    }
    // The row is still there, so neither command got through: a truncate would give 0 and a drop
    // would make the query fail.
    EXPECT_EQ(database.value(QStringLiteral("SELECT COUNT(*) FROM parent")), QStringLiteral("1"));

    // An open table shows errors over its own page: the column's banner goes.
    vm().setErrorMessage(QStringLiteral("an error"));
    openTable(database.name(), QStringLiteral("child"));
    // Here the banner must be gone altogether, not just hidden; columnError() would not tell the
    // two apart.
    EXPECT_EQ(scene()->errorBanner(), nullptr);
}

TEST_F(WorkspaceTroubleTest, RefreshAndRepickingReadTheListsAgainAndKeepThemWhileTheServerIsDown)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE a (id INT)"));
    LockableAccount account(database);
    connectFromScreen(account.connection(savedConnectionTo(TestServers::plainMariaDb(), database.name())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebarRows() == QStringList{"TABLES", "a"}; }, patience));

    // Other clients add a table and a database; Refresh, with no table open,
    // shows both.
    database.exec(QStringLiteral("CREATE TABLE b (id INT)"));
    // Made after the window connected, so the list read at connecting cannot hold it. It is also
    // the database picked below while the server is down, with tables the window has never read.
    TempDatabase later;
    later.exec(QStringLiteral("CREATE TABLE elsewhere (id INT)"));
    refreshCurrentView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && sidebarRows() == QStringList{"TABLES", "a", "b"}; }, patience))
        << sidebarRows().join(u", ").toStdString();
    EXPECT_TRUE(vm().databases().contains(later.name()));
    // Picking the database again reads its tables again; the picker offers
    // the databases made since it last opened.
    database.exec(QStringLiteral("CREATE TABLE c (id INT)"));
    // Made after the last Refresh, so only a new reading by the picker can find it.
    TempDatabase latest;
    pickDatabase(database.name());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebarRows() == QStringList{"TABLES", "a", "b", "c"}; }, patience))
        << sidebarRows().join(u", ").toStdString();
    QTest::mouseClick(sidebar()->pickerButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar()->pickerList() && sidebar()->pickerList()->row(latest.name()); },
                                patience));
    // Closed without a pick, so that the next pickDatabase() starts from a closed picker and the
    // selected database stays the same.
    sidebar()->state().setShowDatabasePicker(false);

    // The server goes away: Refresh and a re-pick keep the list and say it
    // could not be read.
    account.lock(vm());
    // The rows as last read before the lock. Failed reads must leave exactly these, neither
    // emptied nor cut short.
    const QStringList held{"TABLES", "a", "b", "c"};
    refreshCurrentView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && !columnError().isEmpty(); }, patience));
    EXPECT_EQ(sidebarRows(), held);
    EXPECT_EQ(statusText(), QStringLiteral("Could not load the database list"));
    EXPECT_TRUE(columnError().startsWith(QStringLiteral("Connection failed: Access denied"))) << columnError().toStdString();
    scene()->grab().save(WidgetPictures::path(QStringLiteral("refresh-server-down.png")));

    // The pick can work with the server down only because the picker still offers the databases it
    // knew. The failed read must also end the loading state, or the helper's wait would run out.
    pickDatabase(database.name());
    EXPECT_EQ(sidebarRows(), held);
    // The picker's own reading of the database list may end last.
    EXPECT_TRUE(statusText().startsWith(QStringLiteral("Could not load the "))) << statusText().toStdString();
    EXPECT_FALSE(columnError().isEmpty());
    // A database whose list was never read says so, not that it is empty.
    pickDatabase(later.name());
    // No rows were ever read for this database, so there is nothing to keep, unlike the re-pick
    // above.
    ASSERT_NE(sidebar()->shownEmptyState(), nullptr);
    EXPECT_EQ(sidebar()->shownEmptyState()->title(), QStringLiteral("Tables Not Loaded"));
    EXPECT_EQ(WidgetPictures::drawingFaults(sidebar()), QStringList());
    sidebar()->grab().save(WidgetPictures::path(QStringLiteral("sidebar-tables-not-loaded.png")));

    // Back up: Refresh fills it in.
    account.unlock();
    // The refresh works on the database picked last, so the rows expected are those of "later" and
    // not the a, b and c from before.
    refreshCurrentView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && sidebarRows() == QStringList{"TABLES", "elsewhere"}; }, patience))
        << sidebarRows().join(u", ").toStdString();
}

TEST_F(WorkspaceTroubleTest, AFailedImportStillListsWhatItsFirstStatementsMade)
{
    TempDatabase database;
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    // The database has no tables yet, so the empty state is the sign that its list has been read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && sidebar()->shownEmptyState(); }, patience));
    QTemporaryDir folder;
    // The third statement lacks its closing bracket. The first two run, leaving the table "made"
    // with the single row 1, and then the import stops.
    const QString path = writeTestFile(folder, QStringLiteral("broken.sql"),
                                       "CREATE TABLE made (id INT);\nINSERT INTO made VALUES (1);\nINSERT INTO made VALUES (2;\n");
    scene()->handleImportDatabase();
    auto *sheet = m_app->window()->findChild<DatabaseImportSheet *>();
    ASSERT_NE(sheet, nullptr);
    // The sheet asks this function for a file in place of a dialog that would wait for a user. The
    // path is captured by value, so the function does not depend on the local variable.
    sheet->setFileChooser([path](QWidget *) { return std::optional<QString>(path); });
    // Checked before anything is run, since the file's statements go into whichever database the
    // sheet has selected.
    ASSERT_EQ(sheet->selectedDatabase(), database.name());
    QTest::mouseClick(sheet->fileButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->importButton(), Qt::LeftButton);
    // An import gets its own limit of 60 seconds in place of the usual patience.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->status() == DatabaseImportSheet::Status::error; }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && sidebarRows() == QStringList{"TABLES", "made"}; }, patience))
        << sidebarRows().join(u", ").toStdString();
    EXPECT_EQ(statusText(), QStringLiteral("Import failed"));
    // The row inserted before the broken statement is kept: a failed import does not undo what has
    // already run.
    EXPECT_EQ(database.value(QStringLiteral("SELECT COUNT(*) FROM made")), QStringLiteral("1"));

    // Cancelled, the window takes the failure's note with it: it does not
    // stay under what the user does next.
    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, patience));
    EXPECT_FALSE(statusText().contains(QStringLiteral("Import failed"))) << statusText().toStdString();
}

// A Query-mode script that creates a table relists the sidebar when it ends.
// The user goes back to the Content or Structure mode and clicks a table:
// while the script still runs, as the list is rebuilt, or right after; the
// click opens the table under it each time.
TEST_F(WorkspaceTroubleTest, TheFirstSidebarClickAfterAQueryModeRelistOpensItsTable)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE a (id INT); CREATE TABLE c (id INT)"));
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    openTable(database.name(), QStringLiteral("c"));
    SidebarItemList *list = sidebar()->itemList();
    // The moments are told apart by isRunningQuery() and the relist signal: before the script
    // ends, inside the signal's handler, and once the run is over.
    enum class Moment { whileRunning, asTheListIsRebuilt, rightAfter };
    struct Case {
        const char *name;
        ContentTab mode;
        Moment moment;
    };
    const QList<Case> cases{
        {"content, while running", ContentTab::content, Moment::whileRunning},
        {"content, as the list is rebuilt", ContentTab::content, Moment::asTheListIsRebuilt},
        {"content, right after", ContentTab::content, Moment::rightAfter},
        {"structure, as the list is rebuilt", ContentTab::structure, Moment::asTheListIsRebuilt},
        {"structure, right after", ContentTab::structure, Moment::rightAfter},
    };
    // Gives each round's table its own name, z1 to z5, as the tables of earlier rounds stay in the
    // database.
    int made = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Alternately "a" and "c", never the one open.
        const QString target = vm().selectedItem()->name == QStringLiteral("a") ? QStringLiteral("c") : QStringLiteral("a");
        // The point is worked out before the relist and used after it, which holds only while the
        // rows above do not move. With "c" open at first, the targets run a, c, a, c, a.
        const QPoint row = list->visualRect(list->model()->index(list->rowOf(database.name() + u'.' + target), 0)).center();
        // The click goes to a place and not to an item, as a user's does, so a list that shifted
        // or dropped the press would be caught.
        const auto clickTarget = [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row); };

        clickMode(ContentTab::query);
        ASSERT_TRUE(QTest::qWaitFor([&] { return queryView() && vm().activeTab() == ContentTab::query; }, patience));
        // Tables named to sort after "c": the rows of "a" and "c" stay put.
        const QString sql = QStringLiteral("CREATE TABLE z%1 AS SELECT SLEEP(0.5) AS s").arg(++made);
        // The half-second SLEEP keeps the script running long enough to act in the meantime.
        // runInQueryMode() will not do here, as it returns only after the run has ended.
        vm().setSelectedQueryTabText(sql);
        ASSERT_TRUE(QTest::qWaitFor([&] { return queryView()->editor()->text() == sql; }, patience));
        QTest::mouseClick(queryView()->toolbar()->runButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return vm().isRunningQuery(); }, patience));
        // For the two earlier moments the mode changes while the script is still running. For
        // rightAfter the Query mode stays in front until the end.
        if (c.moment != Moment::rightAfter) {
            clickMode(c.mode);
            ASSERT_EQ(vm().activeTab(), c.mode);
        }
        bool clicked = false;
        const QString created = QStringLiteral("z%1").arg(made);
        const QMetaObject::Connection rebuilt =
            QObject::connect(&vm(), &AppViewModel::tablesForDatabaseChanged, list, [&] {
                // The signal may come more than once, and before the new table is listed. The
                // click waits for a signal at which the rows hold it, and clicked keeps it to a
                // single click.
                if (c.moment != Moment::asTheListIsRebuilt || clicked || !sidebarRows().contains(created))
                    return;
                clicked = true;
                clickTarget();
            });
        if (c.moment == Moment::whileRunning) {
            clicked = true;
            clickTarget();
        }
        // This wait runs the event loop, so it is also where the relist signal arrives and the
        // handler makes its click.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !vm().isRunningQuery(); }, patience));
        // The handler refers to this round's local variables, so it is cut off before they go out
        // of scope and before the next round connects its own.
        QObject::disconnect(rebuilt);
        // The mode and the table are clicked back to back, with no wait between them, so the
        // window gets no pause to finish its own work after the relist.
        if (c.moment == Moment::rightAfter) {
            clickMode(c.mode);
            clickTarget();
            clicked = true;
        }
        // Without this a round whose signal never fitted would go on to blame the window for a
        // click that was never made.
        ASSERT_TRUE(clicked);
        // The name alone could match before anything is loaded, so the wait also asks for the data
        // of the mode in front: rows for Content, columns for Structure.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return settled() && vm().selectedItem() && vm().selectedItem()->name == target
                && (c.mode == ContentTab::content ? vm().tableData().has_value() : !vm().tableStructure().isEmpty());
        }, patience)) << (vm().selectedItem() ? vm().selectedItem()->name.toStdString() : std::string("nothing open"));
        EXPECT_TRUE(sidebarRows().contains(created));
    }
}

}
