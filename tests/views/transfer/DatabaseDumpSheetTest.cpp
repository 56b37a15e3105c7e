/*
 * Drives the dump window through real clicks and key presses against a live server, then checks
 * its texts, its enabled controls and the file it leaves. The fixture makes a small database,
 * connects a view model to it and attaches a statement log; a test then calls openSheet(), which
 * waits until the object list or an error has arrived. From there a test changes ticks and
 * switches, presses Export and polls, since a dump runs on after the press. Visibility is the end
 * signal: the window closes by itself after a successful dump and stays open after a cancelled or
 * failed one. All waits have a timeout, so a stuck dump fails the test instead of hanging it.
 */
#include "viewmodel/TableFixture.h"

#include "support/TempDatabase.h"
#include "support/TestConnection.h"
#include "support/WidgetPictures.h"

#include "look/Appearance.h"
#include "views/common/MenuLabelButton.h"
#include "views/transfer/DatabaseChoiceMenu.h"
#include "views/transfer/DatabaseDumpSheet.h"
#include "views/common/TransferLabels.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Switch = DatabaseDumpSheet::Switch;

// A dump window over a view model connected to the plain server, its tab on
// a fixture database; the save panel answers with the proposed name in a
// temporary folder and records what it was offered.
class DatabaseDumpSheetTest : public ViewModelFixture {
protected:
    void SetUp() override
    {
        // Three tables and one view make the "4 of 4" the tests count on. The non-ASCII item name
        // lets the read-back comparison notice text damaged by a wrong character set.
        m_database.exec("CREATE TABLE orders (id INT PRIMARY KEY, item VARCHAR(20));"
                        "INSERT INTO orders VALUES (1, 'pen'), (2, 'ïnk');"
                        "CREATE TABLE customers (id INT PRIMARY KEY); INSERT INTO customers VALUES (7);"
                        "CREATE TABLE items (sku VARCHAR(8) PRIMARY KEY); INSERT INTO items VALUES ('x-1');"
                        "CREATE VIEW v AS SELECT id FROM orders");
        // The order matters: the database can be selected once the connection stands, and the log
        // attaches to the db() of this very view model, so it comes after newViewModel(). A failed
        // ASSERT here makes GoogleTest skip the test body, while TearDown still runs, which is why
        // TearDown tests m_sheet for null.
        m_vm = newViewModel();
        run(m_vm->connect(serverConnection()));
        ASSERT_TRUE(m_vm->isConnected());
        run(m_vm->selectDatabase(m_database.name()));
        m_log.attach(m_vm->db());
    }

    void TearDown() override
    {
        // A test that stops between holdNext() and release() leaves a statement held; it is let go
        // first so that the steps below do not wait behind it.
        if (m_log.isHolding())
            m_log.release();
        // Leave no dump running behind the test.
        if (m_sheet && m_sheet->isExporting()) {
            // Cancelling does not finish at once, so the flag is polled until the dump has ended.
            m_sheet->cancelExport();
            QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->isExporting(), 60000);
        }
        // The sheet was built on a reference to the view model, so it goes first.
        m_sheet.reset();
        m_vm.reset();
    }

    // With "real" the sheet keeps its own file panel; with "answered" the fixture's chooser
    // replies in its place.
    enum class Panel { answered, real };

    // Builds, shows and fills a new sheet. Calling it again in one test replaces the sheet, so the
    // second one starts from fresh state over the same view model.
    void openSheet(Panel panel = Panel::answered)
    {
        m_sheet = std::make_unique<DatabaseDumpSheet>(*m_vm, m_preferences.preferences());
        if (panel == Panel::answered)
            m_sheet->setDestinationChooser(
            [this](QPointer<QWidget>, QString proposed) -> QCoro::Task<std::optional<QString>> {
                // Recorded before the cancel check, so a cancelled panel counts as a proposal too.
                // The coroutine awaits nothing, so its answer is ready at once; tests rely on this
                // when they check m_proposals or isExporting() straight after a press.
                m_proposals << proposed;
                if (m_cancelPanel)
                    co_return std::nullopt;
                co_return m_folder.filePath(proposed);
            });
        m_sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_sheet.get()));
        waitForObjects();
    }

    // The error arm ends the wait when a load fails. An empty database would give neither objects
    // nor an error and run into the timeout, so this suits databases that hold something.
    void waitForObjects() { QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->availableObjects().isEmpty() || m_sheet->errorMessage(), 30000); }

    // The path the fixture's chooser answers with when the sheet proposes the database name plus
    // ".sql". Tests write an earlier file here to see whether it survives.
    QString output() const { return m_folder.filePath(m_database.name() + ".sql"); }

    // The object rows as the list shows them: name and tick.
    QStringList listedRows() const
    {
        QStringList rows;
        QAbstractItemModel *model = m_sheet->objectList()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            // A ticked row reads "orders ✓" and an unticked one "orders", so one list comparison
            // covers names, order and ticks together.
            rows << index.data().toString() + (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? " ✓" : "");
        }
        return rows;
    }

    // Toggles a row as a user would. The click lands in the middle of the row, not on the tick
    // box, so the tests also require that the whole row reacts.
    void clickRow(const QString &name)
    {
        QListView *list = m_sheet->objectList();
        QAbstractItemModel *model = list->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data().toString() == name) {
                // visualRect() is in viewport coordinates; a row scrolled out of sight would put
                // the click outside the visible area.
                list->scrollTo(index);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
                return;
            }
        }
        // FAIL marks the test as failed but returns from this helper alone; the calling test goes
        // on with its next line.
        FAIL() << "no row " << name.toStdString();
    }

    // Brings a switch to the wanted value, clicking just when it differs. The box must be enabled,
    // because a disabled one ignores the mouse, and the value is checked again afterwards to prove
    // that the click took effect.
    void setSwitch(Switch which, bool on)
    {
        QCheckBox *box = m_sheet->switchBox(which);
        ASSERT_TRUE(box->isEnabled());
        // Qt's check box reacts on its indicator and label, not on empty space to their right.
        // Eight pixels from the left edge stays on the indicator even when the box is stretched
        // wide.
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ASSERT_EQ(box->isChecked(), on);
    }

    // A real mouse click, so a disabled button does nothing. Tests that need the refusal message
    // call startExport() directly instead.
    void pressExport() { QTest::mouseClick(m_sheet->exportButton(), Qt::LeftButton); }

    // A missing or unreadable file gives the same empty array as an empty file. A check that some
    // text is absent therefore needs a check beside it that other text is present.
    QByteArray fileContents(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Replaces any earlier contents. The QFile closes when it goes out of scope, so the bytes are
    // written out before the caller continues.
    void writeFile(const QString &path, const QByteArray &contents)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Another session holding a write lock on the table: the dump waits for
    // its read lock there.
    std::unique_ptr<TestConnection> lockTable(const QString &name)
    {
        // The lock belongs to this session and ends with it, so the caller must keep the returned
        // pointer for as long as the dump should wait. EXPECT is used because ASSERT cannot return
        // from a function that has a return value.
        auto locker = std::make_unique<TestConnection>(TestServers::plainMariaDb());
        EXPECT_TRUE(locker->selectDatabase(m_database.name()));
        EXPECT_TRUE(locker->exec("LOCK TABLES `" + name + "` WRITE")) << locker->error().toStdString();
        return locker;
    }

    // Members are destroyed in reverse order, so the database and the folder outlast the sheet and
    // the view model that use them.
    TempDatabase m_database;
    QTemporaryDir m_folder;
    std::unique_ptr<AppViewModel> m_vm;
    std::unique_ptr<DatabaseDumpSheet> m_sheet;
    StatementLog m_log;
    QStringList m_proposals;
    // Read at each call of the chooser, so a test can flip it while the sheet is open.
    bool m_cancelPanel = false;
};

// Follows a successful export from the first display to a read-back of the file, with part of the
// objects ticked.
TEST_F(DatabaseDumpSheetTest, ExportsTheTickedTablesAndCloses)
{
    openSheet();
    EXPECT_EQ(m_sheet->size(), QSize(700, 660));
    EXPECT_EQ(m_sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(m_sheet->selectedDatabase(), m_database.name());
    EXPECT_EQ(m_sheet->databaseMenu()->labelText(), m_database.name());
    EXPECT_EQ(listedRows(), (QStringList{"customers ✓", "items ✓", "orders ✓", "v ✓"}));
    EXPECT_EQ(m_sheet->counterText(), "4 of 4 selected");
    // With every listed row ticked the button offers to clear; otherwise it offers to select all.
    EXPECT_EQ(m_sheet->selectAllButton()->text(), "Clear All");
    EXPECT_EQ(m_sheet->summaryObjectsText(), "4");
    EXPECT_EQ(m_sheet->summaryModeText(), "Schema + Data");
    EXPECT_EQ(m_sheet->summaryDatabaseText(), m_database.name());
    EXPECT_EQ(m_sheet->status(), DatabaseDumpSheet::Status::ready);
    EXPECT_EQ(m_sheet->statusLine()->text(), "Ready to export 4 objects.");
    // The pictures are saved for people to look at; no check depends on them.
    m_sheet->grab().save(WidgetPictures::path(QStringLiteral("dump-sheet-ready.png")));
    WidgetPictures::saveDark(m_sheet.get(), WidgetPictures::path(QStringLiteral("dump-sheet-ready-dark.png")));

    // Clear All, then tick two of the three tables.
    QTest::mouseClick(m_sheet->selectAllButton(), Qt::LeftButton);
    EXPECT_EQ(m_sheet->counterText(), "0 of 4 selected");
    EXPECT_EQ(m_sheet->status(), DatabaseDumpSheet::Status::chooseObjects);
    EXPECT_EQ(m_sheet->statusLine()->text(), "Choose at least one table or view to export.");
    EXPECT_FALSE(m_sheet->exportButton()->isEnabled());
    // Clicked in the order orders, items, while the list and the final "Dumped items, orders"
    // message keep the list's order, not that of the clicks.
    clickRow("orders");
    clickRow("items");
    EXPECT_EQ(listedRows(), (QStringList{"customers", "items ✓", "orders ✓", "v"}));
    EXPECT_EQ(m_sheet->statusLine()->text(), "Ready to export 2 objects.");
    ASSERT_TRUE(m_sheet->exportButton()->isEnabled());

    pressExport();
    EXPECT_EQ(m_proposals, QStringList{m_database.name() + ".sql"});
    QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->isVisible(), 60000);
    EXPECT_EQ(m_sheet->result(), QDialog::Accepted);
    EXPECT_EQ(m_vm->statusMessage(), "Dumped items, orders to " + m_database.name() + ".sql");

    // Read back with the mysql client into a fresh database.
    TempDatabase fresh;
    // Importing into an empty database proves that the file works as SQL, which a text search
    // could not. The wait is needed because the queries below would otherwise race with the
    // import.
    QFuture<void> readBack = m_vm->db().importSQLFile(fresh.name(), output());
    readBack.waitForFinished();
    QStringList tables;
    // The first column of SHOW FULL TABLES is the name; it lists views as well, so a stray "v" or
    // "customers" would show up here.
    for (const QStringList &row : fresh.rows("SHOW FULL TABLES"))
        tables << row.first();
    tables.sort();
    EXPECT_EQ(tables, (QStringList{"items", "orders"}));
    EXPECT_EQ(fresh.rows("SELECT * FROM orders ORDER BY id"), m_database.rows("SELECT * FROM orders ORDER BY id"));
    EXPECT_EQ(fresh.rows("SELECT * FROM items"), m_database.rows("SELECT * FROM items"));
}

TEST_F(DatabaseDumpSheetTest, TheSavePanelOpensOverTheSheetWithoutBlockingAndItsAnswerIsFollowed)
{
    openSheet(Panel::real);
    pressExport();
    // Reached here with the panel open: it runs no event loop of its own.
    QPointer<QFileDialog> panel;
    // The assignment runs again at each poll until the panel exists as a child of the sheet and is
    // visible.
    QTRY_VERIFY_WITH_TIMEOUT((panel = m_sheet->findChild<QFileDialog *>()) && panel->isVisible(), 10000);
    EXPECT_EQ(panel->windowTitle(), "Dump Database");
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(panel->nameFilters(), (QStringList{"SQL files (*.sql)", "Text files (*.txt)"}));
    EXPECT_EQ(QFileInfo(panel->selectedFiles().value(0)).fileName(), m_database.name() + ".sql");
    EXPECT_FALSE(m_sheet->isExporting());

    // A second press while the panel is open opens no second panel.
    m_sheet->exportButton()->click();
    EXPECT_EQ(m_sheet->findChildren<QFileDialog *>().size(), 1);

    panel->reject();
    // The QPointer turns null when the panel is deleted, so the search after the next press can
    // find just a new panel, not a leftover.
    QTRY_VERIFY_WITH_TIMEOUT(panel.isNull(), 10000);
    EXPECT_TRUE(m_sheet->isVisible());
    EXPECT_FALSE(m_sheet->isExporting());
    EXPECT_FALSE(QFileInfo::exists(output()));

    // Cancelled, the window asks again on the next press, and dumps into
    // the file chosen.
    pressExport();
    QTRY_VERIFY_WITH_TIMEOUT((panel = m_sheet->findChild<QFileDialog *>()) && panel->isVisible(), 10000);
    panel->selectFile(output());
    // The panel's own accept, as its Save button runs it.
    static_cast<QDialog *>(panel.data())->accept();
    QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->isVisible(), 60000);
    EXPECT_EQ(m_sheet->result(), QDialog::Accepted);
    EXPECT_GT(QFileInfo(output()).size(), 0);
}

// Turning CREATE statements off hides views and disables five switches without losing their
// values; the test then follows ticks, summary and file through that state.
TEST_F(DatabaseDumpSheetTest, SwitchesHideViewsKeepTheirValuesAndGateExport)
{
    openSheet();
    setSwitch(Switch::createDatabase, true);
    // Two clicks bring the view back to ticked, so its tick is now one set by the user; it must
    // survive while the row is hidden.
    clickRow("v");  // untick the view
    clickRow("v");  // and tick it again
    setSwitch(Switch::createStatements, false);
    EXPECT_EQ(listedRows(), (QStringList{"customers ✓", "items ✓", "orders ✓"}));
    EXPECT_EQ(m_sheet->counterText(), "3 of 3 selected");
    EXPECT_EQ(m_sheet->summaryModeText(), "Data Only");
    for (const Switch dependent : {Switch::views, Switch::triggers, Switch::routines, Switch::events, Switch::createDatabase})
        EXPECT_FALSE(m_sheet->switchBox(dependent)->isEnabled());
    EXPECT_TRUE(m_sheet->switchBox(Switch::views)->isChecked()) << "a disabled switch keeps its value";
    EXPECT_TRUE(m_sheet->switchBox(Switch::createDatabase)->isChecked());
    // options() keeps the raw switch values, and effectiveOptions() masks those that depend on
    // CREATE statements: createDatabase is still ticked here, yet includeCreateDatabase comes out
    // false.
    const DatabaseDumpOptions effective = DatabaseDumpSheet::effectiveOptions(m_sheet->options());
    EXPECT_FALSE(effective.includeCreateDatabase);
    EXPECT_FALSE(effective.includeViews);
    EXPECT_TRUE(effective.includeData);

    // Clear All with views hidden clears only what is shown.
    QTest::mouseClick(m_sheet->selectAllButton(), Qt::LeftButton);
    EXPECT_EQ(m_sheet->counterText(), "0 of 3 selected");
    // The hidden view kept its tick through Clear All, so of four rows one is ticked: "1 of 4".
    setSwitch(Switch::createStatements, true);
    EXPECT_EQ(listedRows(), (QStringList{"customers", "items", "orders", "v ✓"}));
    EXPECT_EQ(m_sheet->counterText(), "1 of 4 selected");
    EXPECT_EQ(m_sheet->selectAllButton()->text(), "Select All");
    // Ticks everything again, so the later refusal can come from the switches alone and the last
    // export has tables to dump.
    QTest::mouseClick(m_sheet->selectAllButton(), Qt::LeftButton);

    setSwitch(Switch::createStatements, false);
    setSwitch(Switch::data, false);
    EXPECT_EQ(m_sheet->summaryModeText(), "Invalid");
    EXPECT_EQ(m_sheet->status(), DatabaseDumpSheet::Status::chooseSchemaOrData);
    EXPECT_EQ(m_sheet->statusLine()->text(), "Choose at least schema or data to export.");
    EXPECT_FALSE(m_sheet->exportButton()->isEnabled());
    // Export is disabled, so the method is called directly. It must refuse with a message before
    // any file name is asked for, which the empty m_proposals confirms.
    m_sheet->startExport();
    EXPECT_EQ(m_sheet->errorMessage(), "Choose at least schema or data to export.");
    EXPECT_EQ(m_sheet->statusLine()->color(), Appearance::destructive(m_sheet->palette()));
    EXPECT_TRUE(m_proposals.isEmpty());

    // A data-only dump with CREATE DATABASE left on holds no CREATE DATABASE.
    setSwitch(Switch::data, true);
    pressExport();
    QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->isVisible(), 60000);
    const QByteArray dump = fileContents(output());
    // This check comes first because the two below would also pass on a missing file. On failure
    // it prints the first 400 bytes.
    EXPECT_TRUE(dump.contains("INSERT INTO `orders`")) << dump.left(400).toStdString();
    EXPECT_FALSE(dump.contains("CREATE DATABASE"));
    EXPECT_FALSE(dump.contains("CREATE TABLE"));
}

// Covers the ways to back out: a cancelled panel, the close button and Ctrl+Escape. None may leave
// an error message or touch the file already there.
TEST_F(DatabaseDumpSheetTest, CancelledPanelAndCancelledDumpShowNothingAndKeepTheOldFile)
{
    writeFile(output(), "the earlier dump\n");
    openSheet();
    // Key presses follow, so the window is made active first, as it would be for a user.
    m_sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_sheet.get()));
    m_cancelPanel = true;
    pressExport();
    EXPECT_FALSE(m_sheet->isExporting());
    EXPECT_EQ(m_sheet->errorMessage(), std::nullopt);
    m_cancelPanel = false;

    // Taken before the press, since a dump this small could otherwise finish before the running
    // state is checked. The lock stays until the end of the test, so the second dump below is held
    // up as well.
    std::unique_ptr<TestConnection> locker = lockTable("orders");
    pressExport();
    ASSERT_TRUE(m_sheet->isExporting());
    EXPECT_EQ(m_sheet->status(), DatabaseDumpSheet::Status::progress);
    EXPECT_EQ(m_sheet->progressDetailText(), "Preparing export…");
    EXPECT_EQ(m_sheet->progressCounterText(), "0/4");
    EXPECT_EQ(m_sheet->currentObjectText(), "Preparing objects");
    // Formatted through QLocale, because the text for zero bytes depends on the machine's
    // language.
    EXPECT_EQ(m_sheet->bytesText(), QLocale().formattedDataSize(0));
    EXPECT_EQ(m_sheet->dismissButton()->text(), "Cancel Dump");
    EXPECT_FALSE(m_sheet->exportButton()->isEnabled());
    EXPECT_FALSE(m_sheet->databaseMenu()->isEnabled());
    EXPECT_FALSE(m_sheet->objectList()->isEnabled());
    EXPECT_FALSE(m_sheet->selectAllButton()->isEnabled());
    EXPECT_FALSE(m_sheet->switchBox(Switch::data)->isEnabled());
    // Once the tool runs (it reports its first lines) it waits for its read
    // lock on orders.
    QTRY_VERIFY_WITH_TIMEOUT(m_sheet->progressDetailText() != "Preparing export…", 30000);
    m_sheet->grab().save(WidgetPictures::path(QStringLiteral("dump-sheet-running.png")));

    // Plain Escape does nothing; the close button cancels the dump.
    QTest::keyClick(m_sheet.get(), Qt::Key_Escape);
    EXPECT_TRUE(m_sheet->isExporting());
    // During a dump, close() stops the dump but leaves the window open; the user ends up back in
    // the ready state.
    m_sheet->close();
    QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->isExporting(), 60000);
    EXPECT_TRUE(m_sheet->isVisible());
    EXPECT_EQ(m_vm->statusMessage(), QString());
    EXPECT_EQ(m_sheet->errorMessage(), std::nullopt);
    EXPECT_EQ(m_sheet->status(), DatabaseDumpSheet::Status::ready);
    EXPECT_EQ(m_sheet->dismissButton()->text(), "Cancel");
    EXPECT_TRUE(m_sheet->exportButton()->isEnabled());
    EXPECT_TRUE(m_sheet->objectList()->isEnabled());
    EXPECT_EQ(fileContents(output()), "the earlier dump\n");

    // Ctrl+Escape cancels a running dump too.
    pressExport();
    // Starting again at once shows that the cancelled run left nothing behind that blocks a new
    // one.
    ASSERT_TRUE(m_sheet->isExporting());
    QTest::keyClick(m_sheet.get(), Qt::Key_Escape, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->isExporting(), 60000);
    EXPECT_TRUE(m_sheet->isVisible());
    EXPECT_EQ(fileContents(output()), "the earlier dump\n");

    // Idle, Ctrl+Escape closes the window.
    QTest::keyClick(m_sheet.get(), Qt::Key_Escape, Qt::ControlModifier);
    QTRY_VERIFY(!m_sheet->isVisible());
    EXPECT_EQ(m_sheet->result(), QDialog::Rejected);
}

// The tool's own log lines ("-- Connecting to …", "-- Retrieving …") are
// not its error: the error line shows what went wrong.
TEST_F(DatabaseDumpSheetTest, FailedDumpShowsTheToolsErrorLineAndKeepsTheOldFile)
{
    writeFile(output(), "the earlier dump\n");
    openSheet();
    // Dropped after the list was loaded, so the sheet still has "items" ticked and asks the tool
    // for a table that is gone.
    m_database.exec("DROP TABLE items");
    pressExport();
    QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->isExporting(), 60000);
    ASSERT_TRUE(m_sheet->errorMessage());
    const QString shown = *m_sheet->errorMessage();
    EXPECT_TRUE(shown.contains("items")) << shown.toStdString();
    // Progress lines of the tool start with "-- ", so this text in the message would mean that log
    // output was taken for the error.
    EXPECT_FALSE(shown.contains("-- ")) << shown.toStdString();
    EXPECT_EQ(m_sheet->status(), DatabaseDumpSheet::Status::error);
    EXPECT_EQ(m_sheet->statusLine()->text(), shown);
    EXPECT_TRUE(m_sheet->isVisible());
    EXPECT_EQ(fileContents(output()), "the earlier dump\n");
    EXPECT_EQ(m_vm->statusMessage(), "Dump failed");
    m_sheet->grab().save(WidgetPictures::path(QStringLiteral("dump-sheet-failed.png")));

    // Cancelled, the window takes the failure's note off the status line;
    // opened again, it starts without the old failure.
    QTest::mouseClick(m_sheet->findChild<QPushButton *>(QStringLiteral("dismissButton")), Qt::LeftButton);
    QTRY_VERIFY(!m_sheet->isVisible());
    EXPECT_EQ(m_vm->statusMessage(), QString());
    openSheet();

    // The next export replaces the file.
    m_database.exec("CREATE TABLE items (sku VARCHAR(8))");
    pressExport();
    EXPECT_EQ(m_sheet->errorMessage(), std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(!m_sheet->isVisible(), 60000);
    EXPECT_TRUE(fileContents(output()).contains("CREATE TABLE `orders`"));
}

// Two choices in quick succession: the answer to the first must not fill the list once the second
// is made.
TEST_F(DatabaseDumpSheetTest, OnlyTheLatestDatabaseChoiceApplies)
{
    TempDatabase other;
    other.exec("CREATE TABLE solo (id INT)");
    TempDatabase third;
    third.exec("CREATE VIEW only_view AS SELECT 1 AS one");
    // Both databases were created after SetUp had connected the view model, so their names are
    // added to its list by hand.
    m_vm->setDatabases(QStringList(m_vm->databases()) << other.name() << third.name());
    openSheet();

    // The first choice's load is held on the worker while the second is
    // made; the service answers them in order, so the stale one comes first.
    m_log.holdNext("SHOW FULL TABLES FROM `" + other.name() + "`");
    // The hold is set before the choice, and the wait below makes sure that the first load is
    // really under way when the second choice comes. Without it the two might not overlap.
    m_sheet->chooseDatabase(other.name());
    QTRY_VERIFY(m_log.isHolding());
    m_sheet->chooseDatabase(third.name());
    m_log.release();
    // If the stale answer won, the list would stay at "solo ✓" and this would time out.
    QTRY_COMPARE_WITH_TIMEOUT(listedRows(), QStringList{"only_view ✓"}, 30000);
    EXPECT_EQ(m_sheet->summaryDatabaseText(), third.name());

    // A database holding only views, with CREATE statements off.
    setSwitch(Switch::createStatements, false);
    EXPECT_EQ(m_sheet->emptyListText(), "No tables available with the current options.");
    EXPECT_EQ(m_sheet->counterText(), "0 of 0 selected");
    EXPECT_FALSE(m_sheet->selectAllButton()->isEnabled());
}

TEST_F(DatabaseDumpSheetTest, ADroppedDatabaseShowsTheLoadErrorAndCannotExport)
{
    // Eight hexadecimal digits of a random UUID make it very unlikely that a database of this name
    // exists on the server.
    const QString gone = "vx_gone_" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    m_vm->setDatabases(QStringList(m_vm->databases()) << gone);
    openSheet();
    // openSheet() has already loaded four objects from the fixture database, so "0 of 0" below
    // also shows that the failed load cleared the old rows.
    m_sheet->chooseDatabase(gone);
    QTRY_VERIFY_WITH_TIMEOUT(m_sheet->errorMessage().has_value(), 30000);
    EXPECT_TRUE(m_sheet->errorMessage()->contains("Unknown database")) << m_sheet->errorMessage()->toStdString();
    EXPECT_EQ(m_sheet->status(), DatabaseDumpSheet::Status::error);
    EXPECT_EQ(m_sheet->counterText(), "0 of 0 selected");
    EXPECT_EQ(m_sheet->emptyListText(), "No tables or views found.");
    EXPECT_FALSE(m_sheet->exportButton()->isEnabled());
}

// The first database and the menu's names, from the tab's list alone.
TEST_F(DatabaseDumpSheetTest, PreselectsAndOffersDatabasesByTheRules)
{
    // Replaces the connected view model with one that this test never connects. The sheets are not
    // shown either, so each result comes from the names and the selection set here.
    m_vm = newViewModel();
    {
        SCOPED_TRACE("no databases");
        m_sheet = std::make_unique<DatabaseDumpSheet>(*m_vm, m_preferences.preferences());
        EXPECT_EQ(m_sheet->selectedDatabase(), QString());
        EXPECT_EQ(m_sheet->databaseMenu()->labelText(), "Select a database");
        EXPECT_TRUE(m_sheet->databaseMenu()->isPlaceholder());
        EXPECT_EQ(m_sheet->summaryDatabaseText(), "None");
        EXPECT_EQ(m_sheet->emptyListText(), "No tables or views found.");
        EXPECT_EQ(m_sheet->statusLine()->text(), "Choose at least one table or view to export.");
        EXPECT_FALSE(m_sheet->exportButton()->isEnabled());
        // The missing database is reported ahead of the missing objects, although the status line
        // above speaks of the objects.
        m_sheet->startExport();
        EXPECT_EQ(m_sheet->errorMessage(), "Choose a database to export.");
    }
    // Unsorted and in mixed case on purpose: the expected order ignores case, while a plain
    // comparison would put "Beta" before "alpha".
    m_vm->setDatabases({"shop", "mysql", "Beta", "alpha"});
    {
        SCOPED_TRACE("a hidden system database selected");
        // A system database is offered just because it is the selected one; the next block, with
        // nothing selected, expects the list without it. The selection is set before the sheet is
        // built, which takes it as its starting choice.
        m_vm->setSelectedDatabase(QStringLiteral("mysql"));
        m_sheet = std::make_unique<DatabaseDumpSheet>(*m_vm, m_preferences.preferences());
        EXPECT_EQ(m_sheet->selectedDatabase(), "mysql");
        EXPECT_EQ(m_sheet->databaseChoices(), (QStringList{"alpha", "Beta", "mysql", "shop"}));
    }
    {
        SCOPED_TRACE("none selected");
        // With no selection the sheet starts on the first name of the sorted choices, "alpha", not
        // on "shop", the first in the list as given.
        m_vm->setSelectedDatabase(std::nullopt);
        m_sheet = std::make_unique<DatabaseDumpSheet>(*m_vm, m_preferences.preferences());
        EXPECT_EQ(m_sheet->selectedDatabase(), "alpha");
        EXPECT_EQ(m_sheet->databaseChoices(), (QStringList{"alpha", "Beta", "shop"}));
    }
}

}
