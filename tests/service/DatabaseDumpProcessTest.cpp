/*
 * Runs the real dump and import tools against a test server and checks the files, rows, progress
 * reports and failure texts that come out. The fixture holds the output path, tool paths,
 * connection and controller that a run uses, and tests replace some of these to provoke a failure.
 * A run is started with a progress handler and a completion from a recorder, and the test then
 * blocks in the recorder's wait until the outcome is known. A dump also needs beginDump on the
 * controller before it starts; an import takes no controller. The failure text tests work on plain
 * strings and start no process.
 */
#include "service/DatabaseDumpProcess.h"
#include "service/DatabaseImportProcess.h"
#include "service/DumpProcessController.h"
#include "service/ExternalToolLocator.h"
#include "service/ProcessThread.h"
#include "support/ProcessList.h"
#include "support/TempDatabase.h"
#include "support/TestConnection.h"
#include "support/TestFiles.h"
#include "ToolProcessTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QProcess>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <future>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Whether a child process of this one whose name contains the text has
// ended and waits to be reaped.
bool exitedChildNamed(const QString &text)
{
    const QString parent = QString::number(QCoreApplication::applicationPid());
    // Reads the process table through /proc, so it works on Linux.
    QDirIterator processes("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        QFile stat(processes.next() + "/stat");
        // A process can end between the listing and the open, so an unreadable entry is skipped
        // and is not an error.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ..."; the name may hold spaces.
        const QString line = QString::fromUtf8(stat.readAll());
        // The last bracket is searched because the name itself may contain one. In "12 (mysqldump)
        // Z 7 ..." the text from two characters after it is "Z 7 ...", which puts the state in
        // field 0 and the parent in field 1.
        const qsizetype close = line.lastIndexOf(')');
        const QStringList fields = line.mid(close + 2).split(' ');
        if (close < 0 || fields.size() < 2)
            continue;
        const QString name = line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1);
        // State Z means that the process has exited but its parent has not yet collected it.
        if (fields[0] == "Z" && fields[1] == parent && name.contains(text))
            return true;
    }
    return false;
}

using DumpRecorder = ToolRunRecorder<DatabaseDumpProgress>;
using ImportRecorder = ToolRunRecorder<DatabaseImportProgress>;

class DatabaseDumpProcessTest : public ::testing::Test {
protected:
    // Runs one dump to its end and returns the failure text, or nothing when it succeeded. The
    // destination is the fixture's output path.
    std::optional<QString> dump(const QString &database, const QStringList &objects,
                                const DatabaseDumpOptions &options, DumpRecorder &recorder)
    {
        const auto command = DatabaseDumpProcess::command(dumpTool, connection, database, objects, options, output);
        controller->beginDump();
        DatabaseDumpProcess::start(command, controller, recorder.progressHandler(), recorder.completion());
        return recorder.wait();
    }

    // Cancelled as soon as the tool reports its first line.
    std::optional<QString> dumpCanceledAtFirstLine(const QString &database, const QStringList &objects,
                                                   DumpRecorder &recorder)
    {
        // The handler refers to this local and to the recorder, so the function must not return
        // before the run has completed; the wait at the end sees to that.
        std::atomic<bool> canceled = false;
        const auto command = DatabaseDumpProcess::command(dumpTool, connection, database, objects, {}, output);
        controller->beginDump();
        DatabaseDumpProcess::start(
            command, controller,
            [&](const DatabaseDumpProgress &progress) {
                recorder.progressHandler()(progress);
                // "Preparing export…" is reported before the tool runs and must not trigger the
                // cancel. The exchange stands last in the condition, so that early report does not
                // use up the flag, and later lines cannot cancel a second time.
                if (progress.detail != "Preparing export…" && !canceled.exchange(true)) {
                    EXPECT_TRUE(controller->cancel());
                }
            },
            recorder.completion());
        return recorder.wait();
    }

    std::optional<QString> import(const QString &database, const QString &file, ImportRecorder &recorder)
    {
        DatabaseImportProcess::start(DatabaseImportProcess::command(importTool, connection, database, file),
                                     recorder.progressHandler(), recorder.completion());
        return recorder.wait();
    }

    QString writeFile(const QString &name, const QByteArray &contents) { return writeTestFile(folder, name, contents); }

    // A file that cannot be opened gives the same empty result as an empty file, so tests that
    // need to know whether it exists ask QFileInfo.
    QByteArray outputContents()
    {
        QFile file(output);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList tableNames(TempDatabase &database)
    {
        QStringList names;
        // SHOW FULL TABLES lists views as well; the first column holds the name. Sorting makes the
        // result independent of the server's order.
        for (const QStringList &row : database.rows("SHOW FULL TABLES"))
            names << row.first();
        names.sort();
        return names;
    }

    // The folder has to be declared before the output path, because members are initialised in
    // order of declaration and the path is built from the folder. It is removed with its contents
    // when the fixture ends.
    QTemporaryDir folder;
    QString output = folder.filePath("dump.sql");
    // Both client tools have to be installed where the locator finds them; the fixture cannot be
    // built without their paths.
    QString dumpTool = *ExternalToolLocator::locate(ExternalToolLocator::mysqldump());
    QString importTool = *ExternalToolLocator::locate(ExternalToolLocator::mysql());
    MySQLToolConnection connection = toolConnection(TestServers::plainMariaDb());
    std::shared_ptr<DumpProcessController> controller = std::make_shared<DumpProcessController>();
};

TEST_F(DatabaseDumpProcessTest, DumpImportedIntoAFreshDatabaseGivesTheSameRows)
{
    TempDatabase source;
    // The rows hold what is easily lost on the way: NULL beside an empty string, a quote, a line
    // break and text outside ASCII. The second table's name contains a backtick, doubled in SQL
    // but passed to the dump as the plain name.
    source.exec("CREATE TABLE customers (id INT PRIMARY KEY, name VARCHAR(40), note TEXT);"
                "INSERT INTO customers VALUES (1, 'Zoë', NULL), (2, 'O''Brien', 'line\\nbreak'), (3, '日本', '');"
                "CREATE TABLE `odd``name` (v DECIMAL(10,2));"
                "INSERT INTO `odd``name` VALUES (1.50), (-2.25);"
                "CREATE VIEW named AS SELECT name FROM customers WHERE id < 3");
    DumpRecorder dumped;
    ASSERT_EQ(dump(source.name(), {"customers", "odd`name", "named"}, DatabaseDumpOptions{}, dumped), std::nullopt);

    TempDatabase target;
    ImportRecorder imported;
    ASSERT_EQ(import(target.name(), output, imported), std::nullopt);
    for (const char *sql : {"SELECT * FROM customers ORDER BY id", "SELECT * FROM `odd``name` ORDER BY v",
                            "SELECT * FROM named ORDER BY name"})
        EXPECT_EQ(target.rows(sql), source.rows(sql)) << sql;
    // A completion must arrive exactly once per run, so a second report of the end would be an
    // error too.
    EXPECT_EQ(dumped.completions(), 1);
    EXPECT_EQ(imported.completions(), 1);
}

// The password reaches the tools in memory only: while a dump and an import
// run, the temporary folder holds no file with it, so a crash leaves none.
TEST_F(DatabaseDumpProcessTest, ToolsAuthenticateWithNoPasswordFileInTheTemporaryFolder)
{
    // An empty password would be found in every file, since each byte array contains the empty
    // one, and the count below would mean nothing.
    ASSERT_FALSE(connection.password.isEmpty());
    QTemporaryDir temp;
    // Restores TMPDIR when the test ends, including on an early return from a failed ASSERT. An
    // empty earlier value is treated as unset, so the variable is removed then.
    struct TemporaryFolder {
        explicit TemporaryFolder(const QString &path) : previous(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(path)); }
        ~TemporaryFolder() { previous.isEmpty() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", previous); }
        QByteArray previous;
    } redirected(temp.path());
    // Confirms that the redirection took effect before the folder is searched.
    ASSERT_EQ(QDir::tempPath(), temp.path());

    std::atomic<int> looks = 0;
    std::atomic<int> filesWithPassword = 0;
    const QByteArray password = connection.password.toUtf8();
    // Runs inside the progress handlers, so the folder is searched while a run is under way and
    // not just after it. Hidden files and subfolders are included.
    auto look = [&] {
        ++looks;
        QDirIterator files(temp.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(password))
                ++filesWithPassword;
        }
    };

    TempDatabase source;
    source.exec("CREATE TABLE t (id INT); INSERT INTO t VALUES (1), (2)");
    DumpRecorder dumped;
    controller->beginDump();
    DatabaseDumpProcess::start(
        DatabaseDumpProcess::command(dumpTool, connection, source.name(), {"t"}, {}, output), controller,
        [&](const DatabaseDumpProgress &progress) {
            dumped.progressHandler()(progress);
            look();
        },
        dumped.completion());
    ASSERT_EQ(dumped.wait(), std::nullopt);

    TempDatabase target;
    ImportRecorder imported;
    DatabaseImportProcess::start(
        DatabaseImportProcess::command(importTool, connection, target.name(), output),
        [&](const DatabaseImportProgress &progress) {
            imported.progressHandler()(progress);
            look();
        },
        imported.completion());
    ASSERT_EQ(imported.wait(), std::nullopt);
    EXPECT_EQ(target.value("SELECT COUNT(*) FROM t"), "2");
    // Shows that the searches took place: each of the two runs reports at least its preparation
    // and its completion, which makes four. Without this, a count of zero files could come from
    // never having looked.
    EXPECT_GE(looks, 4);
    EXPECT_EQ(filesWithPassword, 0);
}

TEST_F(DatabaseDumpProcessTest, ProgressGoesFromPreparingThroughObjectsToComplete)
{
    TempDatabase source;
    source.exec("CREATE TABLE alpha (id INT); INSERT INTO alpha VALUES (1);"
                "CREATE TABLE alphabet (id INT); INSERT INTO alphabet VALUES (2)");
    DumpRecorder recorder;
    ASSERT_EQ(dump(source.name(), {"alpha", "alphabet"}, DatabaseDumpOptions{}, recorder), std::nullopt);

    const auto progress = recorder.progress();
    // The smallest run has the preparation, at least one line from the tool and the completion.
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.front().detail, "Preparing export…");
    EXPECT_EQ(progress.front().totalObjects, 2);
    const DatabaseDumpProgress &last = progress.back();
    EXPECT_EQ(last.detail, "Export complete");
    EXPECT_EQ(last.completedObjects, 2);
    EXPECT_EQ(last.currentObject, std::nullopt);
    // The last report must match the finished file exactly, so bytes written at the very end have
    // to be counted as well.
    EXPECT_EQ(last.bytesWritten, QFileInfo(output).size());
    // The tool's own lines move the object count; "alphabet" is never
    // credited to "alpha", whose name it contains.
    bool sawAlphabetLine = false;
    for (const auto &p : progress) {
        if (p.detail.contains("alphabet")) {
            sawAlphabetLine = true;
            EXPECT_EQ(p.currentObject, QString("alphabet")) << p.detail.toStdString();
        }
    }
    // Without a line that names "alphabet", the loop above would pass without having checked
    // anything.
    EXPECT_TRUE(sawAlphabetLine);
}

TEST_F(DatabaseDumpProcessTest, TableNamedLikeAnOptionIsDumpedAsATable)
{
    TempDatabase source;
    // A folder with a short path: the option must fit in a table name.
    const QTemporaryDir shortFolder(QDir::tempPath() + QStringLiteral("/o-XXXXXX"));
    const QString hostilePath = shortFolder.filePath("h.sql");
    // The table name is a complete option for the dump tool. The prefix takes 14 of the 64
    // characters a table name may have, which leaves 50 for the path. If the name were read as an
    // option, the tool would write to that path, so the file's absence is checked together with
    // the table's presence in the proper output.
    const QString hostile = "--result-file=" + hostilePath;
    source.exec(QStringLiteral("CREATE TABLE `%1` (id INT); INSERT INTO `%1` VALUES (7)").arg(hostile));
    DumpRecorder recorder;
    ASSERT_EQ(dump(source.name(), {hostile}, DatabaseDumpOptions{}, recorder), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(hostilePath));
    EXPECT_TRUE(outputContents().contains(("CREATE TABLE `" + hostile + "`").toUtf8()));
    EXPECT_TRUE(outputContents().contains("(7)"));
}

TEST_F(DatabaseDumpProcessTest, CreateDatabaseWithChosenTablesHoldsExactlyThoseTables)
{
    TempDatabase source;
    source.exec("CREATE TABLE a (id INT); CREATE TABLE b (id INT); CREATE TABLE c (id INT);"
                "INSERT INTO a VALUES (1); INSERT INTO b VALUES (2); INSERT INTO c VALUES (3)");
    DatabaseDumpOptions options;
    options.includeCreateDatabase = true;
    DumpRecorder recorder;
    ASSERT_EQ(dump(source.name(), {"a", "c"}, options, recorder), std::nullopt);
    EXPECT_TRUE(outputContents().contains(("CREATE DATABASE /*!32312 IF NOT EXISTS*/ `" + source.name()).toUtf8()));

    // Replayed from elsewhere, the file recreates its own database.
    source.exec("DROP TABLE a, b, c");
    TempDatabase elsewhere;
    ImportRecorder imported;
    ASSERT_EQ(import(elsewhere.name(), output, imported), std::nullopt);
    // The import was connected to the other database, so tables found here prove that the file
    // selects its own. Table b was dropped with the rest and not dumped, so it must stay missing.
    EXPECT_EQ(tableNames(source), (QStringList{"a", "c"}));
    EXPECT_EQ(source.value("SELECT id FROM c"), "3");
    EXPECT_TRUE(tableNames(elsewhere).isEmpty());
}

TEST_F(DatabaseDumpProcessTest, CancelStopsTheDumpAndDeletesTheFile)
{
    TempDatabase source;
    // seq_1_to_100000 is a table that MariaDB's sequence engine provides. It yields 100000 rows of
    // 200 characters, about 20 MB, so the dump is still busy when the cancel arrives.
    source.exec("CREATE TABLE big (id INT PRIMARY KEY, filler CHAR(200));"
                "INSERT INTO big SELECT seq, REPEAT('x', 200) FROM seq_1_to_100000");
    DumpRecorder recorder;
    EXPECT_EQ(dumpCanceledAtFirstLine(source.name(), {"big"}, recorder), QString("Dump canceled."));
    EXPECT_EQ(recorder.progress().back().detail, "Export canceled");
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_FALSE(controller->cancel());  // nothing is running any more
}

TEST_F(DatabaseDumpProcessTest, FailedOrCanceledDumpLeavesTheDestinationAsItWas)
{
    TempDatabase source;
    source.exec("CREATE TABLE big (id INT PRIMARY KEY, filler CHAR(200));"
                "INSERT INTO big SELECT seq, REPEAT('x', 200) FROM seq_1_to_100000");
    // Puts an earlier file at the destination; both runs below end without success and must leave
    // its bytes alone.
    writeFile("dump.sql", "the earlier dump\n");
    {
        SCOPED_TRACE("canceled");
        DumpRecorder recorder;
        EXPECT_EQ(dumpCanceledAtFirstLine(source.name(), {"big"}, recorder), QString("Dump canceled."));
        EXPECT_EQ(outputContents(), "the earlier dump\n");
    }
    {
        SCOPED_TRACE("failed");
        // The wrong password makes the tool itself fail, which is a different way out than the
        // cancel above. The change stays in the fixture, so a run that needs to log in has to come
        // before it.
        connection.password = "not the password";
        DumpRecorder recorder;
        EXPECT_TRUE(dump(source.name(), {"big"}, DatabaseDumpOptions{}, recorder));
        EXPECT_EQ(outputContents(), "the earlier dump\n");
    }
    // Nothing of the runs is left next to it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dump.sql"});
}

TEST_F(DatabaseDumpProcessTest, DumpReplacesTheDestinationWithAPrivateFile)
{
    TempDatabase source;
    source.exec("CREATE TABLE t (id INT); INSERT INTO t VALUES (41)");
    writeFile("dump.sql", "the earlier dump\n");
    // The earlier file can be read by others, so the check below shows that its permissions are
    // not carried over to the new one.
    QFile::setPermissions(output, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    // Covers the dump with and without CREATE DATABASE. The second pass replaces the file that the
    // first one wrote.
    for (const bool createDatabase : {false, true}) {
        SCOPED_TRACE(createDatabase);
        DatabaseDumpOptions options;
        options.includeCreateDatabase = createDatabase;
        DumpRecorder recorder;
        ASSERT_EQ(dump(source.name(), {"t"}, options, recorder), std::nullopt);
        EXPECT_TRUE(outputContents().contains("(41)"));
        EXPECT_EQ(QFileInfo(output).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dump.sql"});
}

TEST_F(DatabaseDumpProcessTest, ObjectsCountOnlyWhenTheToolStartsOnThem)
{
    // "t" is part of "-- Connecting to 127.0.0.1..." and of the database name.
    TempDatabase source;
    source.exec("CREATE TABLE t (id INT); INSERT INTO t VALUES (1); CREATE VIEW v AS SELECT id FROM t");
    DumpRecorder recorder;
    ASSERT_EQ(dump(source.name(), {"t", "v"}, DatabaseDumpOptions{}, recorder), std::nullopt);
    bool sawTable = false;
    for (const auto &p : recorder.progress()) {
        // The flag is set before the check below, so the line that first names the table may
        // already count it, while each line before it must not.
        if (p.detail.startsWith("-- Retrieving table structure for table t..."))
            sawTable = true;
        if (!sawTable) {
            EXPECT_EQ(p.completedObjects, 0) << p.detail.toStdString();
            EXPECT_EQ(p.currentObject, std::nullopt) << p.detail.toStdString();
        }
    }
    EXPECT_TRUE(sawTable);
    // A name counts only in a line that reports work on an object: "Connecting to t..." names a
    // listed table and still yields nothing. A view is recognised by its own wording, although
    // that line says "table" as well.
    EXPECT_EQ(DatabaseDumpProcess::objectNamedIn("-- Connecting to t...", {"t"}), std::nullopt);
    EXPECT_EQ(DatabaseDumpProcess::objectNamedIn("-- Retrieving view structure for table v...", {"t", "v"}),
              QString("v"));
}

// A cancel that comes after the tool has ended, while its end is not yet
// handled, changes nothing: the dump succeeds and keeps its file.
TEST_F(DatabaseDumpProcessTest, CancelAfterTheToolHasEndedKeepsTheFinishedDump)
{
    TempDatabase source;
    source.exec("CREATE TABLE t (id INT); INSERT INTO t VALUES (41)");
    // Declared before the guard further down, so it still exists when the guard releases it on
    // leaving the test.
    QSemaphore held;
    std::atomic<bool> holding = false;
    DumpRecorder recorder;
    const auto command = DatabaseDumpProcess::command(dumpTool, connection, source.name(), {"t"}, {}, output);
    controller->beginDump();
    DatabaseDumpProcess::start(
        command, controller,
        [&](const DatabaseDumpProgress &progress) {
            recorder.progressHandler()(progress);
            // At the first report, just before the tool starts, the process
            // thread is held, so the tool's end waits there unhandled.
            if (!holding.exchange(true))
                ProcessThread::post([&held] { held.acquire(); });
        },
        recorder.completion());
    // Remembers the regular release, so that the guard does not add a second one.
    bool released = false;
    // Never leave the process thread held when a check fails early.
    const auto releaseOnExit = qScopeGuard([&] {
        if (!released)
            held.release();
    });
    // Waits until the tool has exited without being collected, which is the state this test needs:
    // the held process thread cannot handle the end yet. The short text "dump" matches the tool by
    // part of its process name.
    QTRY_VERIFY_WITH_TIMEOUT(holding && exitedChildNamed("dump"), 30000);

    // The cancel reaches the process thread only once it is let go.
    std::future<bool> canceling = std::async(std::launch::async, [this] { return controller->cancel(); });
    // The cancel has to be registered before the thread is let go; otherwise the end of the tool
    // could be handled first and the test would miss the overlap it is about.
    QTRY_VERIFY(controller->isCanceled());
    held.release();
    released = true;
    // Just waits for the cancel call to return. Its answer is not checked; what counts is the
    // outcome of the dump.
    canceling.get();
    EXPECT_EQ(recorder.wait(), std::nullopt);
    EXPECT_TRUE(outputContents().contains("(41)"));
    EXPECT_EQ(recorder.progress().back().detail, "Export complete");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dump.sql"});
}

TEST(DatabaseDumpProcessFailureText, LeavesOutTheToolsProgressLogAndKeepsEachMessageOnItsLine)
{
    // Progress lines that start with "-- " are dropped when a message remains, but kept when they
    // are all there is, so a failure still has some text. A line break inside a message becomes "
    // ↵ ": "one", an empty line and "-- two (1644)" join into one line. A new message starts at
    // "mysqldump: ", so "mysqldump-like: b" still belongs to the message before it.
    const struct {
        QString output;
        QString expected;
    } cases[] = {
        {"-- Connecting to 127.0.0.1...\n-- Retrieving table structure for table a...\n"
         "mysqldump: Couldn't find table: \"b\"\n",
         "mysqldump: Couldn't find table: \"b\""},
        {"mysqldump: Got error: 1045\n-- Disconnecting from 127.0.0.1...\n", "mysqldump: Got error: 1045"},
        {"-- Connecting to 127.0.0.1...\n-- Disconnecting from 127.0.0.1...\n",
         "-- Connecting to 127.0.0.1...\n-- Disconnecting from 127.0.0.1..."},
        {"  \n", ""},
        {"first\n  -- indented is not the log\nlast", "first\n  -- indented is not the log\nlast"},
        // The server's words, line breaks and all, stay on the tool's line.
        {"-- Connecting to 127.0.0.1...\nmysqldump: Couldn't execute 'SELECT 1': one\n\n-- two (1644)\n"
         "-- Disconnecting from 127.0.0.1...\n",
         "mysqldump: Couldn't execute 'SELECT 1': one \u21b5  \u21b5 -- two (1644)"},
        {"mysqldump: Got error: 1644: \"a\nmysqldump-like: b\" when using LOCK TABLES\nmysqldump: second\n",
         "mysqldump: Got error: 1644: \"a \u21b5 mysqldump-like: b\" when using LOCK TABLES\nmysqldump: second"},
    };
    for (const auto &each : cases)
        EXPECT_EQ(DatabaseDumpProcess::failureText(each.output), each.expected) << each.output.toStdString();
}

TEST_F(DatabaseDumpProcessTest, ToolFailureReportsItsErrorOutput)
{
    connection.password = "not the password";
    DumpRecorder recorder;
    // The login is refused before anything is read, so the table named here does not matter to the
    // result.
    const auto failure = dump("mysql", {"user"}, DatabaseDumpOptions{}, recorder);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains("Access denied")) << failure->toStdString();
}

TEST_F(DatabaseDumpProcessTest, ImportReportsProgressAndCompletion)
{
    TempDatabase target;
    QByteArray sql = "CREATE TABLE t (id INT);\n";
    for (int i = 0; i < 2000; ++i)
        sql += "INSERT INTO t VALUES (" + QByteArray::number(i) + ");\n";
    const QString file = writeFile("rows.sql", sql);
    ImportRecorder recorder;
    ASSERT_EQ(import(target.name(), file, recorder), std::nullopt);
    EXPECT_EQ(target.value("SELECT COUNT(*) FROM t"), "2000");

    const auto progress = recorder.progress();
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress[0].detail, "Preparing import…");
    EXPECT_EQ(progress[1].detail, "Importing rows.sql…");
    EXPECT_EQ(progress.back().detail, "Import complete");
    // The processed bytes must reach the size of the file at the end, and the loop below checks
    // that they do not exceed it on the way. The total is known from the first report on.
    EXPECT_EQ(progress.back().bytesProcessed, sql.size());
    for (const auto &p : progress) {
        EXPECT_EQ(p.totalBytes, sql.size());
        EXPECT_LE(p.bytesProcessed, sql.size());
    }
}

TEST_F(DatabaseDumpProcessTest, ImportOfAnEmptyFileCompletesWithZeroBytes)
{
    TempDatabase target;
    ImportRecorder recorder;
    ASSERT_EQ(import(target.name(), writeFile("empty.sql", {}), recorder), std::nullopt);
    EXPECT_EQ(recorder.progress().back().detail, "Import complete");
    // A total of zero is a regular result, so code that turns these numbers into a share must be
    // ready to divide by zero.
    EXPECT_EQ(recorder.progress().back().totalBytes, 0);
}

TEST_F(DatabaseDumpProcessTest, FailedImportReportsTheToolsMessage)
{
    TempDatabase target;
    ImportRecorder recorder;
    const auto failure = import(target.name(), writeFile("bad.sql", "SELECT * FROM no_such_table;\n"), recorder);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains("no_such_table")) << failure->toStdString();
    // 1146 is the server's error number for a missing table; the number and the table's name both
    // have to reach the user.
    EXPECT_TRUE(failure->contains("ERROR 1146")) << failure->toStdString();
}

TEST(DatabaseImportProcessFailureText, PutsTheClientsErrorLinesFirstEachOnItsLine)
{
    // Error lines move to the front, then come an empty line and the remaining output. In the case
    // with two errors, "middle" follows ERROR 1 and is joined to it with " ↵ ", while "warning
    // one" stands before any error and goes to the end. Output without an ERROR line stays as it
    // is, apart from its final line break.
    const struct {
        QString output;
        QString expected;
    } cases[] = {
        {"--------------\nSELECT 'xxx'\nFROM t\n--------------\n\nERROR 1146 (42S02) at line 2: Table 'd.t' doesn't exist\n",
         "ERROR 1146 (42S02) at line 2: Table 'd.t' doesn't exist\n\n--------------\nSELECT 'xxx'\nFROM t\n--------------"},
        {"ERROR at line 2: Not allowed in the sandbox mode\n", "ERROR at line 2: Not allowed in the sandbox mode"},
        {"mysql: unknown option '--x'\n", "mysql: unknown option '--x'"},
        {"warning one\nERROR 1 at line 1: a\nmiddle\nERROR 2 at line 9: b\n",
         "ERROR 1 at line 1: a \u21b5 middle\nERROR 2 at line 9: b\n\nwarning one"},
        // The server's words, line breaks and all, stay on the client's line.
        {"--------------\nSELECT f()\n--------------\n\nERROR 1644 (45000) at line 1: one\n\ntwo\n",
         "ERROR 1644 (45000) at line 1: one \u21b5  \u21b5 two\n\n--------------\nSELECT f()\n--------------"},
    };
    for (const auto &each : cases)
        EXPECT_EQ(DatabaseImportProcess::failureText(each.output), each.expected) << each.output.toStdString();
}

TEST(DatabaseImportProcessFailureText, CutsALongStatementToAnExcerpt)
{
    const QString statement = "SELECT '" + QString(100000, 'x') + "'";
    const QString error = "ERROR 1146 (42S02) at line 1: Table 'd.t' doesn't exist";
    const QString text = DatabaseImportProcess::failureText("--------------\n" + statement + "\n--------------\n\n" + error + "\n");
    // The excerpt length counts from the start of the echoed block. Its rule of 14 dashes and a
    // line break take 15 characters, so the statement itself gets 15 fewer. The error stands
    // before the excerpt and is not shortened.
    EXPECT_EQ(text, error + "\n\n--------------\n" + statement.left(DatabaseImportProcess::excerptCharacters - 15) + "… (cut)");
}

// Listens on 127.0.0.2 at the given port: where a file's "connect" would
// send the user's login.
class ElsewhereListener {
public:
    explicit ElsewhereListener(int port)
    {
        // The close-on-exec flag keeps the socket out of the tools that the test starts.
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(0x7f000002);
        const int one = 1;
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_socket, 4), 0);
    }
    ~ElsewhereListener() { ::close(m_socket); }
    // A listening socket becomes readable when a connection waits to be accepted. The zero timeout
    // makes this a look without waiting, and since nothing accepts the connection, an earlier call
    // still shows later.
    bool wasCalled() const
    {
        pollfd fd{m_socket, POLLIN, 0};
        return ::poll(&fd, 1, 0) == 1;
    }

private:
    int m_socket = -1;
};

TEST_F(DatabaseDumpProcessTest, NoLineOfAnImportedFileStartsAProcessOrAConnection)
{
    TempDatabase target;
    // Shared proof for most cases: the shell commands, the pager and the editor script would each
    // touch this path, and tee would create it as its log.
    const QString marker = folder.filePath("ran");
    // An editor or pager the user's environment names would run the rest of
    // the file; the tool must not start it.
    const QString editor = writeFile("editor", ("#!/bin/sh\ntouch " + marker + "\n").toUtf8());
    QFile::setPermissions(editor, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto restore = qScopeGuard([old = qgetenv("EDITOR")] { qputenv("EDITOR", old); });
    qputenv("EDITOR", QFile::encodeName(editor));
    writeFile("sourced.sql", "CREATE TABLE sourced (id INT);\n");
    // Has to listen before the first import, because a connection attempt to a closed port would
    // leave no trace.
    ElsewhereListener elsewhere(connection.port);
    const QByteArray touch = "touch " + QFile::encodeName(marker);
    const QByteArray db = target.name().toUtf8();
    // Each row is one client command, in its backslash or its word form, placed on the first line
    // of a file of its own.
    const struct {
        const char *name;
        QByteArray line;
    } cases[] = {
        {"edit escape", "\\e"},
        {"edit word", "edit"},
        {"shell escape", "\\! " + touch},
        {"system word", "system " + touch},
        {"connect word", "connect " + db + " 127.0.0.2"},
        {"reconnect escape", "\\r " + db + " 127.0.0.2"},
        {"pager word", "pager " + touch},
        {"source word", "source " + QFile::encodeName(folder.filePath("sourced.sql"))},
        {"tee word", "tee " + QFile::encodeName(marker)},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        ImportRecorder recorder;
        const auto failure = import(target.name(), writeFile("hostile.sql", each.line + "\nSELECT 1;\n"), recorder);
        // The import has to fail on such a line; skipping it and running the SELECT after it would
        // not be enough.
        EXPECT_TRUE(failure.has_value());
        EXPECT_FALSE(QFileInfo::exists(marker));
        EXPECT_FALSE(elsewhere.wasCalled());
    }
    // The source command is the one case that leaves neither the marker nor a connection; it would
    // show as the table `sourced`.
    EXPECT_EQ(tableNames(target), QStringList());
}

TEST_F(DatabaseDumpProcessTest, ImportKeepsDelimitersLineEndsAndNulBytes)
{
    TempDatabase target;
    // The literal is a QByteArray with a known length, so the NUL byte does not end it. The file
    // uses CRLF line ends, which must not become part of the delimiter, while the CRLF inside the
    // quoted text must survive. That gives 61 0D 0A 62 for the first row and 78 00 79 for the
    // second.
    const QByteArray sql = "CREATE TABLE t (id INT, v VARBINARY(20));\r\n"
                           "DELIMITER //\r\n"
                           "CREATE PROCEDURE fill() BEGIN INSERT INTO t VALUES (1, 'a\r\nb'); END//\r\n"
                           "DELIMITER ;\r\n"
                           "CALL fill();\r\n"
                           "INSERT INTO t VALUES (2, 'x\0y');\n"_qba;
    ImportRecorder recorder;
    ASSERT_EQ(import(target.name(), writeFile("crlf.sql", sql), recorder), std::nullopt);
    EXPECT_EQ(target.rows("SELECT id, HEX(v) FROM t ORDER BY id"),
              (QList<QStringList>{{"1", "610D0A62"}, {"2", "780079"}}));
}

// Run only as the child of ToolsDieWithTheProgramEvenWhenItIsKilled: starts
// an import and a dump that both wait on the server, then waits to be killed.
TEST_F(DatabaseDumpProcessTest, DISABLED_RunsToolsUntilKilled)
{
    // The parent test passes the database and the folder through the environment, because the
    // child builds a fixture of its own with a different folder.
    const QString database = qEnvironmentVariable("SQLVEXEL_TOOL_DATABASE");
    const QString place = qEnvironmentVariable("SQLVEXEL_TOOL_FOLDER");
    output = place + "/dump.sql";
    std::promise<void> importing;
    DatabaseImportProcess::start(
        DatabaseImportProcess::command(importTool, connection, database, place + "/slow.sql"),
        [&, started = false](const DatabaseImportProgress &progress) mutable {
            // The promise may be fulfilled once, and a second set_value would throw, so the flag
            // lets just the first matching report through. The lambda has to be mutable to keep
            // that flag.
            if (progress.detail.startsWith("Importing") && !std::exchange(started, true))
                importing.set_value();
        },
        [](const std::optional<QString> &) {});
    std::promise<void> dumping;
    controller->beginDump();
    DatabaseDumpProcess::start(
        DatabaseDumpProcess::command(dumpTool, connection, database, {"t"}, {}, output), controller,
        [&, started = false](const DatabaseDumpProgress &progress) mutable {
            if (progress.detail != "Preparing export…" && !std::exchange(started, true))
                dumping.set_value();
        },
        [](const std::optional<QString> &) {});
    // Both tools must be running before the line below is printed, since the parent kills this
    // process as soon as it reads it.
    importing.get_future().wait();
    dumping.get_future().wait();
    std::printf("TOOLS up\n");
    // Output to a pipe is buffered, so without the flush the parent would wait for text that is
    // still held here.
    std::fflush(stdout);
    QThread::sleep(60);
}

TEST_F(DatabaseDumpProcessTest, ToolsDieWithTheProgramEvenWhenItIsKilled)
{
    TempDatabase source;
    source.exec("CREATE TABLE t (id INT); INSERT INTO t VALUES (1)");
    // Holds the dump at its read lock.
    TestConnection locker(TestServers::plainMariaDbSocketRoot());
    // The write lock makes the dump wait for its read lock. It lasts as long as this connection,
    // which therefore has to stay open until the child has been killed.
    ASSERT_TRUE(locker.exec("LOCK TABLES `" + source.name() + "`.t WRITE")) << locker.error().toStdString();
    // Keeps the import tool busy for 30 seconds, so it cannot have ended by itself when the
    // processes are counted.
    writeFile("slow.sql", "SELECT SLEEP(30);\n");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SQLVEXEL_TOOL_DATABASE", source.name());
    environment.insert("SQLVEXEL_TOOL_FOLDER", folder.path());
    child.setProcessEnvironment(environment);
    // Starts the same test program again with the one disabled test selected, so that there is a
    // whole program to kill.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=DatabaseDumpProcessTest.DISABLED_RunsToolsUntilKilled"});
    QByteArray childOutput;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Waits in short steps and collects the output, as the awaited text may arrive in
            // pieces.
            child.waitForReadyRead(50);
            childOutput += child.readAllStandardOutput();
            return childOutput.contains("TOOLS up");
        },
        60000))
        << childOutput.toStdString();
    // The database name appears in the tools' command lines and identifies them. The count is
    // taken before the kill, so that finding none afterwards means something.
    EXPECT_EQ(processesMentioning(source.name()).size(), 2);  // mysql and mysqldump
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    // SIGKILL cannot be caught, so no clean-up code of the child runs. The tools have to end
    // without its help, and no partly written dump may remain in the folder.
    EXPECT_TRUE(noProcessLeft(source.name()));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"slow.sql"});
}

// The tool echoes a failing statement whole; a window can show only an
// excerpt of it without freezing.
TEST_F(DatabaseDumpProcessTest, FailedLongStatementIsReportedAsAnExcerpt)
{
    TempDatabase target;
    ImportRecorder recorder;
    // The statement carries 600 * 1024 = 614400 filler characters, far beyond the excerpt.
    const QByteArray statement = "SELECT '" + QByteArray(600 * 1024, 'x') + "' FROM no_such_table;\n";
    const auto failure = import(target.name(), writeFile("long.sql", statement), recorder);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->startsWith("ERROR 1146")) << failure->left(200).toStdString();
    // Leaves room for the error line and the excerpt, but not for the whole statement.
    EXPECT_LT(failure->size(), 2 * DatabaseImportProcess::excerptCharacters + 200);
}

TEST_F(DatabaseDumpProcessTest, MissingImportFileReportsTheSystemError)
{
    ImportRecorder recorder;
    // The path lies in the fixture's folder, where nothing has created it, so opening it fails
    // with the system's own message.
    const auto failure = import("mysql", folder.filePath("absent.sql"), recorder);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains("No such file")) << failure->toStdString();
}

// A stand-in for mysql: only a tool that dies by a signal shows the text.
TEST_F(DatabaseDumpProcessTest, ImportToolKilledBySignalIsReported)
{
    // In the script, $$ is the shell's own process number, so it kills itself and ends by a signal
    // without an exit code or any output.
    importTool = writeFile("dying-mysql", "#!/bin/sh\nkill -9 $$\n");
    QFile::setPermissions(importTool, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ImportRecorder recorder;
    // The message calls the tool mysql, not by the file name of the script, and gives the signal's
    // number.
    EXPECT_EQ(import("x", writeFile("in.sql", "SELECT 1;\n"), recorder), QString("mysql terminated due to signal 9."));
}

}
