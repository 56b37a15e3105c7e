/*
 * Exercises database dumps and SQL file imports through a connected AppViewModel: listing what can
 * be dumped, dumping, cancelling and importing. TempDatabase objects supply the data and check the
 * outcome from outside the view model, while StatementLog records what the view model's service
 * sends and can hold a statement so that a test can act in between. Tasks are driven with run, or
 * with runToEnd where the test needs the error as a value. Log clearing, signal spies and holds
 * must be in place before the call under test.
 */
#include "Outcome.h"

#include "support/TestFiles.h"
#include "TableFixture.h"

#include "model/AppError.h"
#include "viewmodel/ErrorDescription.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <thread>

namespace {

DatabaseDumpObject table(const QString &name)
{
    return DatabaseDumpObject{name, DatabaseDumpObject::Kind::table};
}

DatabaseDumpObject view(const QString &name)
{
    return DatabaseDumpObject{name, DatabaseDumpObject::Kind::view};
}

// A view model connected to the plain server, watching what its service sends.
class AppViewModelDumps : public ViewModelFixture {
protected:
    void SetUp() override
    {
        m_model = newViewModel();
        run(m_model->connect(serverConnection()));
        ASSERT_TRUE(m_model->isConnected());
        // Attached after connecting, so the statements of the connect itself stay out of the log.
        m_log.attach(m_model->db());
    }

    void TearDown() override
    {
        // An ASSERT that fails while a statement is held leaves the test early; releasing here
        // keeps that statement from waiting on while the fixture is torn down.
        if (m_log.isHolding())
            m_log.release();
    }

    QString writeFile(const QString &name, const QByteArray &contents) { return writeTestFile(m_folder, name, contents); }

    // Returns a failure as the attempt's error instead of failing the test, so one helper serves
    // both the successful and the refused imports.
    Attempt<void> import(const QString &database, const QString &path,
                         DatabaseService::ImportProgressHandler progress = {})
    {
        return runToEnd(m_model->importDatabase(database, path, std::move(progress)));
    }

    QTemporaryDir m_folder;
    std::unique_ptr<AppViewModel> m_model;
    // Declared after m_model and so destroyed before it: the log goes away while the service it is
    // attached to still exists.
    StatementLog m_log;
};

TEST_F(AppViewModelDumps, DumpObjectsAreTablesByNameThenViewsAndPublishNothing)
{
    TempDatabase mixed;
    // Table A and view a can only coexist on a server that compares table names by case. The names
    // also test the order: A before b ignores case, and view a comes last although its name would
    // sort before b.
    mixed.exec("CREATE TABLE b (id INT); CREATE TABLE A (id INT); CREATE VIEW a AS SELECT 1 AS one");
    TempDatabase onlyViews;
    onlyViews.exec("CREATE VIEW w AS SELECT 1 AS one");
    TempDatabase empty;
    TempDatabase sameLetters;
    sameLetters.exec("CREATE TABLE Ab (id INT); CREATE TABLE ab (id INT); CREATE TABLE aB (id INT)");
    // Names equal but for case keep the order in which the server lists them.
    QList<DatabaseDumpObject> listedOrder;
    for (const QStringList &row : sameLetters.rows("SHOW FULL TABLES WHERE Table_type = 'BASE TABLE'"))
        listedOrder << table(row.first());

    m_model->setStatusMessage("before");
    // The spies are made after the status is set, so their counts cover nothing but what the
    // listing emits.
    QSignalSpy status(m_model.get(), &AppViewModel::statusMessageChanged);
    QSignalSpy loading(m_model.get(), &AppViewModel::isLoadingChanged);
    QSignalSpy error(m_model.get(), &AppViewModel::errorMessageChanged);
    const struct {
        QString database;
        QList<DatabaseDumpObject> expected;
    } cases[] = {
        {mixed.name(), {table("A"), table("b"), view("a")}},
        {onlyViews.name(), {view("w")}},
        {empty.name(), {}},
        {sameLetters.name(), listedOrder},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.database.toStdString());
        const Attempt<QList<DatabaseDumpObject>> listed = runToEnd(m_model->loadDumpObjects(each.database));
        // Stops here on failure, because the next line dereferences the value, which a failed
        // attempt does not have.
        ASSERT_FALSE(listed.error) << describeError(listed.error).toStdString();
        EXPECT_EQ(*listed.value, each.expected);
    }
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(loading.count(), 0);
    EXPECT_EQ(error.count(), 0);
}

TEST_F(AppViewModelDumps, AFailingViewListFailsTheWholeList)
{
    // Held by pointer so that the database can be dropped in the middle of the test; its name is
    // copied first because it is needed after that.
    auto database = std::make_unique<TempDatabase>();
    database->exec("CREATE TABLE t (id INT); CREATE VIEW v AS SELECT id FROM t");
    const QString name = database->name();
    // The table list has been read when the view list is held; the database
    // then goes away under it.
    m_log.holdNext("Table_type = 'VIEW'");
    // A QCoro task starts running when it is called, so the hold has to be set before this line.
    QCoro::Task<QList<DatabaseDumpObject>> loading = m_model->loadDumpObjects(name);
    QTRY_VERIFY(m_log.isHolding());
    // One table list has already been sent, which places the failure in the second read and not in
    // the first.
    EXPECT_EQ(m_log.containing("'BASE TABLE'").size(), 1);
    // The drop must come before the release; the other way round the view list could still
    // succeed.
    database.reset();
    m_log.release();
    const Attempt<QList<DatabaseDumpObject>> listed = runToEnd(std::move(loading));
    ASSERT_TRUE(listed.error);
    EXPECT_FALSE(listed.value);
    EXPECT_TRUE(describeError(listed.error).contains("Unknown database")) << describeError(listed.error).toStdString();
}

TEST_F(AppViewModelDumps, CancelWithNothingRunningLeavesTheNextDumpAlone)
{
    TempDatabase source;
    source.exec("CREATE TABLE t (id INT); INSERT INTO t VALUES (7)");
    // Cancelling while idle must only report that nothing runs. If it left a cancel request
    // behind, the dump below would be the one to stop.
    run(m_model->cancelDump());
    EXPECT_EQ(m_model->statusMessage(), "No dump is running");

    const QString output = m_folder.filePath("t.sql");
    const Attempt<void> dumped = runToEnd(m_model->runDatabaseDump(
        SidebarItem{source.name(), "t", SidebarItem::Kind::table}, output));
    ASSERT_FALSE(dumped.error) << describeError(dumped.error).toStdString();
    EXPECT_EQ(m_model->statusMessage(), "Dumped t to t.sql");
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("(7)"));
}

// The selected database gets the file: its lists load again, and the selected
// table too in the mode that shows it.
TEST_F(AppViewModelDumps, ImportIntoTheSelectedDatabaseReloadsWhatTheModeShows)
{
    // The INSERT gives a single value, so it has to stand before the ALTER that adds a second
    // column to t.
    const QString path = writeFile("f.sql", "INSERT INTO t VALUES (2);\n"
                                            "ALTER TABLE t ADD COLUMN added INT;\n"
                                            "CREATE TABLE fresh (id INT);\n");
    for (const ContentTab mode : {ContentTab::content, ContentTab::structure, ContentTab::query}) {
        SCOPED_TRACE(int(mode));
        // A new database for each mode, since the file's CREATE TABLE and ALTER would fail if
        // applied twice to the same one.
        TempDatabase target;
        target.exec("CREATE TABLE t (id INT PRIMARY KEY); INSERT INTO t VALUES (1)");
        run(m_model->selectDatabase(target.name()));
        m_model->storeActiveTab(mode);
        run(m_model->selectSidebarItem(SidebarItem{target.name(), "t", SidebarItem::Kind::table}));
        // Cleared after the table was selected, so that tableReads holds what the import caused
        // and not the reads of the selection.
        m_log.clear();

        const Attempt<void> imported = import(target.name(), path);
        ASSERT_FALSE(imported.error) << describeError(imported.error).toStdString();
        EXPECT_EQ(m_model->statusMessage(), "Imported f.sql into " + target.name());
        EXPECT_TRUE(m_model->tablesForDatabase().value(target.name()).contains("fresh"));
        EXPECT_FALSE(m_model->isImportingDatabase());
        EXPECT_FALSE(m_model->importProgress().has_value());
        const QStringList tableReads = m_log.containing("`t`");
        switch (mode) {
        case ContentTab::content:
            ASSERT_TRUE(m_model->tableData());
            // One row from the setup and one from the file: the page was read again after the
            // import.
            EXPECT_EQ(m_model->tableData()->rows.rowCount(), 2);
            break;
        case ContentTab::structure: {
            QStringList columns;
            for (const ColumnInfo &column : m_model->tableStructure())
                columns << column.field;
            EXPECT_EQ(columns, (QStringList{"id", "added"}));
            break;
        }
        case ContentTab::query:
            // The query mode does not show the table, so no statement may name it. The file writes
            // t without backticks and would not match this search.
            EXPECT_EQ(tableReads, QStringList());
            break;
        }
    }
}

// The file may have made or dropped databases, or written into the selected
// one: the lists are read again, but the open table's page is not.
TEST_F(AppViewModelDumps, ImportIntoAnotherDatabaseReloadsOnlyTheLists)
{
    TempDatabase selected;
    selected.exec("CREATE TABLE t (id INT)");
    TempDatabase other;
    run(m_model->selectDatabase(selected.name()));
    // Selected without loading, so that nothing else is sent meanwhile.
    m_model->setSelectedItem(SidebarItem{selected.name(), "t", SidebarItem::Kind::table});
    m_log.clear();

    const Attempt<void> imported = import(other.name(), writeFile("other.sql", "CREATE TABLE u (id INT);\n"));
    ASSERT_FALSE(imported.error) << describeError(imported.error).toStdString();
    EXPECT_EQ(m_model->statusMessage(), "Imported other.sql into " + other.name());
    const QString from = "SHOW FULL TABLES FROM `" + selected.name() + "` WHERE Table_type ";
    // The whole log is compared, in order: the databases, then tables and views of the selected
    // database. Nothing is read for the import's target, and the page of t is not loaded.
    EXPECT_EQ(m_log.statements(),
              (QStringList{"SHOW DATABASES", from + "IN ('BASE TABLE', 'SEQUENCE')", from + "= 'VIEW'"}));
    EXPECT_TRUE(m_model->databases().contains(other.name()));
    EXPECT_EQ(other.value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"), "1");
}

// Statements before the failing one stay applied; the import state returns
// to idle, the status line says the import failed (not what the reload after
// it read), and a report relayed after the end is dropped instead of covering
// the failure.
TEST_F(AppViewModelDumps, FailedImportReturnsToIdleAndDropsLateReports)
{
    TempDatabase target;
    m_model->setStatusMessage("before");
    quint64 importNumber = 0;
    int handled = 0;
    const Attempt<void> imported =
        import(target.name(),
               writeFile("broken.sql", "CREATE TABLE x (id INT);\nINSERT INTO x VALUES (1);\nINSERT INTO nope VALUES (1);\n"),
               [&](const DatabaseImportProgress &) {
                   // The number is taken while the import runs, because the relay built further
                   // down must carry the number of an import that has since ended.
                   importNumber = m_model->runningImportNumber();
                   ++handled;
               });
    ASSERT_TRUE(imported.error);
    const QString failure = describeError(imported.error);
    EXPECT_TRUE(failure.contains("ERROR 1146")) << failure.toStdString();
    // The third line holds the INSERT into the missing table; the two statements before it took
    // effect, which the row count of x confirms.
    EXPECT_TRUE(failure.contains("at line 3")) << failure.toStdString();
    EXPECT_EQ(target.value("SELECT COUNT(*) FROM x"), "1");
    EXPECT_FALSE(m_model->isImportingDatabase());
    EXPECT_FALSE(m_model->importProgress().has_value());
    EXPECT_EQ(m_model->statusMessage(), "Import failed");
    // The error goes to the caller through the task, and the view model's own error message stays
    // unset.
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    // Still 0 if no progress report ever reached the handler, in which case the late report below
    // would prove nothing.
    ASSERT_GT(importNumber, 0u);

    const int handledBefore = handled;
    const DatabaseService::ImportProgressHandler relay =
        AppViewModel::importProgressRelay(m_model.get(), importNumber, [&](const DatabaseImportProgress &) { ++handled; });
    // The report comes from another thread. Joining makes sure it was made, and processing events
    // delivers whatever it queued; without that step the checks would pass before a late report
    // could arrive.
    std::thread reporter([&] { relay(DatabaseImportProgress{"Importing broken.sql…", 10, 20}); });
    reporter.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_model->importProgress().has_value());
    EXPECT_EQ(handled, handledBefore);
}

// A second session's write lock holds the import on its INSERT.
TEST_F(AppViewModelDumps, RunningImportShowsProgressAndRefusesASecondOne)
{
    TempDatabase target;
    target.exec("CREATE TABLE t (id INT)");
    TestConnection locker(TestServers::plainMariaDb());
    ASSERT_TRUE(locker.selectDatabase(target.name()));
    ASSERT_TRUE(locker.exec("LOCK TABLES t WRITE")) << locker.error().toStdString();
    // The INSERT line has 26 bytes, so with the 2000 newlines the file has 2026, the size expected
    // as the total and as the final processed count.
    const QByteArray sql = "INSERT INTO t VALUES (1);\n" + QByteArray(2000, '\n');
    const QString path = writeFile("held.sql", sql);

    QList<DatabaseImportProgress> seen;
    QCoro::Task<> running =
        m_model->importDatabase(target.name(), path, [&](const DatabaseImportProgress &p) { seen << p; });
    // No event loop has run since the call, so these checks see the state set before the task
    // first suspended: running, with a detail text but a total of 0.
    EXPECT_TRUE(m_model->isImportingDatabase());
    ASSERT_TRUE(m_model->importProgress());
    EXPECT_EQ(m_model->importProgress()->detail, "Preparing import…");
    EXPECT_EQ(m_model->importProgress()->totalBytes, 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_model->importProgress() && m_model->importProgress()->detail == "Importing held.sql…",
                             30000);
    EXPECT_EQ(m_model->importProgress()->totalBytes, sql.size());
    EXPECT_EQ(seen.last().detail, "Importing held.sql…");

    // The first import is still waiting for the lock here, so the refusal must leave its running
    // state untouched.
    const Attempt<void> second = import(target.name(), path);
    const std::optional<AppError> refused = errorAs<AppError>(second);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, "An import is already running.");
    EXPECT_TRUE(m_model->isImportingDatabase());

    // The lock has to go before the first import is awaited, or its INSERT would keep waiting.
    ASSERT_TRUE(locker.exec("UNLOCK TABLES"));
    const Attempt<void> first = runToEnd(std::move(running));
    ASSERT_FALSE(first.error) << describeError(first.error).toStdString();
    // A single row shows that the refused import applied nothing.
    EXPECT_EQ(target.value("SELECT COUNT(*) FROM t"), "1");
    EXPECT_EQ(seen.last().detail, "Import complete");
    EXPECT_EQ(seen.last().bytesProcessed, sql.size());
    EXPECT_FALSE(m_model->isImportingDatabase());
}

}
