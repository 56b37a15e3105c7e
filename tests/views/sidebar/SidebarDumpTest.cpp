/*
 * Runs real table dumps from a connected sidebar and follows them from the file chooser through
 * the progress sheet to the written file, the status line or the failure alert. The chooser
 * installed in SetUp answers with a path in a temporary folder, steered by m_answer and recorded
 * in m_proposals. A dump runs asynchronously, and the state's dumpProgress marks its life: tests
 * wait for it to clear before they look at files or messages. Where the running state itself is
 * checked, a second session locks a table to hold the dump still. The last test needs no server
 * and feeds reports straight to a progress sheet.
 */
#include "ConnectedSidebarFixture.h"

#include "support/TestConnection.h"
#include "support/WidgetPictures.h"

#include "viewmodel/AwaitFuture.h"
#include "views/common/AlertDialog.h"
#include "views/sidebar/SidebarDumpProgressSheet.h"
#include "views/sidebar/SidebarView.h"
#include "views/sidebar/SidebarViewState.h"
#include "support/TaskWait.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A sidebar connected to the test server, showing a database with the
// tables orders, customers and items and the view v. The file chooser
// records what it was offered and answers with a file of a temporary folder.
class SidebarDump : public ConnectedSidebarFixture {
protected:
    void SetUp() override
    {
        // The non-ASCII letter and the NULL are there so that a dump and its reimport have to
        // preserve both.
        openSidebar(QStringLiteral(
            "CREATE TABLE orders (id INT PRIMARY KEY, item VARCHAR(20));"
            "INSERT INTO orders VALUES (1, 'pen'), (2, 'ïnk'), (3, NULL);"
            "CREATE TABLE customers (id INT PRIMARY KEY, name VARCHAR(20));"
            "INSERT INTO customers VALUES (7, 'Ann');"
            "CREATE TABLE items (sku VARCHAR(8) PRIMARY KEY); INSERT INTO items VALUES ('x-1'), ('x-2');"
            "CREATE VIEW v AS SELECT id FROM orders"));
        // ASSERT failures in openSidebar do not stop this function by themselves.
        if (HasFatalFailure())
            return;
        // m_answer is read when the chooser is called, so a test sets it before starting the dump.
        // Left empty it accepts the proposal; "missing/orders.sql" leads into a subfolder that
        // does not exist.
        m_view->state().setDumpFileChooser([this](QString proposed) -> QCoro::Task<std::optional<QString>> {
            m_proposals << proposed;
            co_return m_folder.filePath(m_answer.isEmpty() ? proposed : m_answer);
        });
    }

    // The view may be null if the set-up failed early. A dump still running is cancelled and
    // waited for while the view and view model exist, because the base class destroys both.
    void TearDown() override
    {
        // Leave no dump running behind the test.
        if (m_view && m_view->state().dumpProgress()) {
            run(m_vm->cancelDump());
            QTRY_VERIFY_WITH_TIMEOUT(!m_view->state().dumpProgress(), 30000);
        }
        ConnectedSidebarFixture::TearDown();
    }

    SidebarItem table(const QString &name) const { return item(name); }

    // Triggers the entry of the row's menu (or of its utilities submenu).
    void runMenuEntry(const SidebarItem &row, const QString &title)
    {
        // The menu is built but never popped up. It is owned here and has to outlive the trigger
        // below.
        std::unique_ptr<QMenu> menu = m_view->rowContextMenu(row);
        ASSERT_NE(menu, nullptr);
        QList<QAction *> actions = menu->actions();
        // Walks the list the menu returns and not the local copy, since appending to a list while
        // iterating over it would invalidate the loop. One level of submenus is included.
        for (QAction *action : menu->actions()) {
            if (action->menu())
                actions += action->menu()->actions();
        }
        for (QAction *action : actions) {
            if (action->text() == title) {
                // Triggering a disabled action does nothing, so without this check the test would
                // fail later and less clearly.
                ASSERT_TRUE(action->isEnabled());
                action->trigger();
                return;
            }
        }
        FAIL() << "no entry " << title.toStdString();
    }

    // Success, failure and cancellation all end by clearing the progress, so this wait does not
    // tell which of them happened.
    void waitForTheEnd() { QTRY_VERIFY_WITH_TIMEOUT(!m_view->state().dumpProgress(), 60000); }

    // The dump's end leaves no sheet behind.
    void expectNoSheet() { QTRY_COMPARE(m_view->dumpProgressSheet(), nullptr); }

    // Another session holding a write lock on the table: the dump waits
    // there until it is cancelled.
    std::unique_ptr<TestConnection> lockTable(const QString &name)
    {
        // The lock belongs to this session, so it lasts as long as the returned object; resetting
        // the pointer closes the connection and lets the dump go on.
        auto locker = std::make_unique<TestConnection>(TestServers::plainMariaDb());
        // The LOCK statement names the table without its database, so the database has to be
        // selected first.
        EXPECT_TRUE(locker->selectDatabase(m_database.name()));
        EXPECT_TRUE(locker->exec(QStringLiteral("LOCK TABLES `%1` WRITE").arg(name))) << locker->error().toStdString();
        return locker;
    }

    // Removed together with its dumps when the fixture is destroyed.
    QTemporaryDir m_folder;
    QStringList m_proposals;
    QString m_answer;
};

TEST_F(SidebarDump, OneTableProposesItsNameAndNamesItInTheStatus)
{
    // Held before the dump starts, so the sheet's first state stays put while it is checked.
    std::unique_ptr<TestConnection> locker = lockTable(QStringLiteral("orders"));
    runMenuEntry(table(QStringLiteral("orders")), QStringLiteral("Dump Table…"));
    EXPECT_EQ(m_proposals, QStringList{"orders.sql"});

    // Right after the start, before any report of the tool.
    SidebarDumpProgressSheet *sheet = m_view->dumpProgressSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->width(), 420);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Dumping Table"));
    EXPECT_EQ(sheet->outputNameText(), QStringLiteral("orders.sql"));
    EXPECT_EQ(sheet->detailText(), QStringLiteral("Preparing export…"));
    // A single table counts as one object from the start and is named at once; a dump of several
    // shows "Preparing objects" in its place.
    EXPECT_EQ(sheet->counterText(), QStringLiteral("0 / 1"));
    EXPECT_EQ(sheet->currentObjectText(), QStringLiteral("orders"));
    // The expected text is formatted with the same locale call, so the check holds whatever the
    // machine's language is.
    EXPECT_EQ(sheet->bytesText(), QLocale().formattedDataSize(0));
    sheet->grab().save(WidgetPictures::path(QStringLiteral("sidebar-dump-sheet.png")));

    locker.reset();
    waitForTheEnd();
    expectNoSheet();
    EXPECT_EQ(m_view->dumpFailedAlert(), nullptr);
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Dumped orders to orders.sql"));
    QFile file(m_folder.filePath(QStringLiteral("orders.sql")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray dump = file.readAll();
    EXPECT_TRUE(dump.contains("CREATE TABLE `orders`"));
    // Compares raw bytes, so it also checks the encoding in which the dump stores the letter.
    EXPECT_TRUE(dump.contains("'ïnk'"));
    // The dump holds table data, so neither the group nor other users may have read permission;
    // the masked bits must be empty.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

// Proves the dump by importing it into an empty database and comparing the rows, rather than by
// looking at its text.
TEST_F(SidebarDump, SelectedTablesReimportIntoAFreshDatabase)
{
    SidebarViewState &state = m_view->state();
    state.setSelectedSidebarItemIDs({table("orders").id(), table("customers").id(), table("items").id(),
                                     SidebarItem{m_database.name(), "v", SidebarItem::Kind::view}.id()});
    std::unique_ptr<TestConnection> locker = lockTable(QStringLiteral("customers"));
    // With the view among the selection, a table's menu offers its own commands.
    state.dumpSelectedTables(state.selectedItems());
    const QString fileName = m_database.name() + QStringLiteral("-selected-tables.sql");
    EXPECT_EQ(m_proposals, QStringList{fileName});
    SidebarDumpProgressSheet *sheet = m_view->dumpProgressSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->detailText(), QStringLiteral("Preparing export…"));
    // Four items are selected but three are counted, since the view is not dumped.
    EXPECT_EQ(sheet->counterText(), QStringLiteral("0 / 3"));
    EXPECT_EQ(sheet->currentObjectText(), QStringLiteral("Preparing objects"));
    locker.reset();
    waitForTheEnd();
    expectNoSheet();
    EXPECT_EQ(m_view->dumpFailedAlert(), nullptr);
    // The tables dumped, not their database.
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Dumped customers, items, orders to %1").arg(fileName));

    TempDatabase fresh;
    EXPECT_NO_THROW(waitForTask(awaitFuture(m_vm->db().importSQLFile(fresh.name(), m_folder.filePath(fileName)))));
    for (const QString &name : {QStringLiteral("orders"), QStringLiteral("customers"), QStringLiteral("items")}) {
        // The first column is the primary key in each of the three tables, so sorting by it gives
        // both sides the same row order.
        const QString select = QStringLiteral("SELECT * FROM `%1` ORDER BY 1").arg(name);
        EXPECT_EQ(fresh.rows(select), m_database.rows(select)) << name.toStdString();
    }
    EXPECT_EQ(fresh.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.views WHERE table_schema = '")
                          + fresh.name() + QStringLiteral("'")),
              QStringLiteral("0"))
        << "the view was left out";
}

// The lock is held to the end of the test, so the dump cannot finish by itself and cancelling is
// what ends it.
TEST_F(SidebarDump, SheetStaysUntilTheCanceledDumpEnds)
{
    std::unique_ptr<TestConnection> locker = lockTable(QStringLiteral("orders"));
    m_view->state().dumpTable(table("orders"));
    SidebarDumpProgressSheet *sheet = m_view->dumpProgressSheet();
    ASSERT_NE(sheet, nullptr);
    // Escape and close() would normally dismiss a dialog. This one has to stay, as it carries the
    // cancel button of a running dump.
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->close();
    EXPECT_TRUE(sheet->isVisible()) << "neither Escape nor a close request ends it";
    EXPECT_EQ(m_view->dumpProgressSheet(), sheet);

    // Once the tool runs (it reports its first lines), cancel it.
    QTRY_VERIFY_WITH_TIMEOUT(sheet->detailText() != QStringLiteral("Preparing export…"), 30000);
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    waitForTheEnd();
    expectNoSheet();
    // Cancelling is not a failure, so neither the alert nor an error message may appear.
    EXPECT_EQ(m_view->dumpFailedAlert(), nullptr);
    EXPECT_EQ(m_view->state().dumpErrorMessage(), std::nullopt);
    // A cancelled dump leaves nothing of its own on the status line.
    EXPECT_EQ(m_vm->statusMessage(), QString());
    // Whatever the tool had written before it was cancelled must be gone as well.
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("orders.sql"))));
}

TEST_F(SidebarDump, FailuresOpenTheAlertAndLeaveNoFile)
{
    auto admin = std::make_unique<TestConnection>(TestServers::plainMariaDb());
    ASSERT_TRUE(admin->selectDatabase(m_database.name()));
    // Dropped through another session, so the view model is not told and the dump itself has to
    // run into the missing table.
    ASSERT_TRUE(admin->exec(QStringLiteral("DROP TABLE items")));
    const struct {
        const char *name;
        QString table;
        QString answer;
        QString expected;
    } cases[] = {
        {"a table dropped meanwhile", QStringLiteral("items"), QString(), QStringLiteral("items")},
        {"a folder that does not exist", QStringLiteral("orders"), QStringLiteral("missing/orders.sql"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_answer = c.answer;
        // A known text beforehand, so the check below proves that the failure wrote the status.
        m_vm->setStatusMessage(QStringLiteral("untouched"));
        m_view->state().dumpTable(table(c.table));
        waitForTheEnd();
        QTRY_VERIFY(m_view->dumpFailedAlert() != nullptr);
        AlertDialog *alert = m_view->dumpFailedAlert();
        EXPECT_EQ(alert->windowTitle(), QStringLiteral("Dump Failed"));
        EXPECT_FALSE(alert->message().isEmpty());
        EXPECT_TRUE(alert->message().contains(c.expected)) << alert->message().toStdString();
        EXPECT_EQ(m_view->state().dumpErrorMessage(), alert->message());
        EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Dump failed"));
        EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(m_answer.isEmpty() ? c.table + ".sql" : m_answer)));
        expectNoSheet();

        QPushButton *ok = alert->findChild<QPushButton *>();
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(m_view->state().dumpErrorMessage(), std::nullopt);
        // The alert must be gone before the next case, or its wait for an alert would be met by
        // this one.
        QTRY_COMPARE(m_view->dumpFailedAlert(), nullptr);
    }
}

// The table's name reads like a dump tool option that redirects the output. Taken as an option it
// would write to the trap path; taken as a name it yields a normal dump.
TEST_F(SidebarDump, OptionLikeTableNameIsDumpedAsATable)
{
    // A short folder, so the option-like name fits the server's 64 characters.
    const QTemporaryDir shortFolder(QDir::tempPath() + QStringLiteral("/o-XXXXXX"));
    const QString trap = shortFolder.filePath(QStringLiteral("t.sql"));
    const QString name = QStringLiteral("--result-file=") + trap;
    // The prefix takes 14 characters, which leaves 50 for the path. With /tmp as the temporary
    // folder the path has 19, so the name has 33.
    ASSERT_LE(name.size(), 64) << "table names are at most 64 characters";
    m_database.exec(QStringLiteral("CREATE TABLE `%1` (v INT); INSERT INTO `%1` VALUES (42)").arg(name));
    m_answer = QStringLiteral("odd.sql");
    m_view->state().dumpTable(table(name));
    // The name contains a path, so the proposal has to lose its slashes to be usable as a file
    // name.
    EXPECT_EQ(m_proposals.last(), SidebarViewState::proposedDumpFileName(name + QStringLiteral(".sql")));
    EXPECT_FALSE(m_proposals.last().contains(QLatin1Char('/')));
    waitForTheEnd();
    EXPECT_EQ(m_view->state().dumpErrorMessage(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(trap)) << "the name never became an option";
    QFile file(m_folder.filePath(QStringLiteral("odd.sql")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("(42)"));
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Dumped %1 to odd.sql").arg(name));
}

// Checks the figures without a dump. One sheet takes all reports in turn, so each has to replace
// what the previous one left.
TEST(SidebarDumpProgressSheetTest, BarAndCounterFollowTheReport)
{
    // With a total of 0 the bar is indeterminate and the counter still shows 1 as the total. 1 of
    // 4 gives 0.25. 5 of 3 would be over 1, so the bar stops at 1 while the counter keeps the
    // reported numbers.
    const struct {
        qint64 completed;
        qint64 total;
        bool indeterminate;
        double fraction;
        QString counter;
    } cases[] = {
        {0, 0, true, 0, "0 / 1"},
        {0, 1, false, 0, "0 / 1"},
        {1, 4, false, 0.25, "1 / 4"},
        {5, 3, false, 1, "5 / 3"},
    };
    SidebarDumpProgressSheet sheet({});
    for (const auto &c : cases) {
        sheet.setDump(SidebarDumpProgress{DatabaseDumpProgress{"Dumping t…", c.completed, c.total, std::nullopt, 2048},
                                          QStringLiteral("t.sql")});
        EXPECT_EQ(sheet.isIndeterminate(), c.indeterminate) << c.total;
        EXPECT_DOUBLE_EQ(sheet.fraction(), c.fraction) << c.completed << "/" << c.total;
        EXPECT_EQ(sheet.counterText(), c.counter);
        // The report carries no current object (nullopt), which is when this general text is
        // shown.
        EXPECT_EQ(sheet.currentObjectText(), QStringLiteral("Preparing objects"));
        EXPECT_EQ(sheet.bytesText(), QLocale().formattedDataSize(2048));
    }
}

}
