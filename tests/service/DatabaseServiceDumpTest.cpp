/*
 * Moves databases through SQL files: `dumpDatabase` writes chosen tables and views to a file,
 * `importSQLFile` loads a file into a database, and a connection apart from the service's prepares
 * the data and reads back what arrived. Both report failure through their future, so an empty
 * `failureText` means success. The fixture gives a test its own temporary folder and output path.
 * Progress callbacks serve as a record of the run and also as the signal that a dump is far enough
 * along to be canceled. The closing tests repeat the work over TLS and through an SSH tunnel,
 * which needs static settings that are put back at the end.
 */
#include "ServiceTestSupport.h"
#include "service/DumpProcessController.h"
#include "service/SSHTunnel.h"
#include "support/TempDatabase.h"
#include "support/TestConnection.h"
#include "support/TestKnownHosts.h"
#include "service/SQLQuoting.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

using namespace ServiceTest;

namespace {

DatabaseDumpObject table(const QString &name)
{
    return DatabaseDumpObject{name, DatabaseDumpObject::Kind::table};
}

DatabaseDumpObject view(const QString &name)
{
    return DatabaseDumpObject{name, DatabaseDumpObject::Kind::view};
}

class DatabaseServiceDump : public ::testing::Test {
protected:
    // Dumps to `output` without a progress callback and waits for the end; an empty string means
    // the dump succeeded.
    QString dumpFailure(DatabaseService &service, const QString &database, const QList<DatabaseDumpObject> &objects,
                        const DatabaseDumpOptions &options = {})
    {
        return failureText(service.dumpDatabase(database, objects, options, output));
    }

    QTemporaryDir folder;
    // Built from `folder`, so it must stay declared after it. The file itself does not exist until
    // a dump writes it, which the cancel tests rely on when they check that it is absent.
    QString output = folder.filePath("dump.sql");
};

TEST_F(DatabaseServiceDump, RefusesWhatCannotBeDumped)
{
    DatabaseService idle;
    EXPECT_EQ(dumpFailure(idle, "db", {table("t")}), "Not connected to a database.");
    // The file at `output` does not exist here either, so this also fixes the order of the checks:
    // the missing connection is reported first.
    EXPECT_EQ(failureText(idle.importSQLFile("db", output)), "Not connected to a database.");

    // Nothing here creates a database named `db`. The refusals below concern the options and the
    // object list, so they must come before the database is looked at.
    auto service = connectedService();
    DatabaseDumpOptions nothing;
    nothing.includeCreateStatements = false;
    nothing.includeData = false;
    EXPECT_EQ(dumpFailure(*service, "db", {table("t")}, nothing), "Choose at least schema or data for the dump.");
    EXPECT_EQ(dumpFailure(*service, "db", {}), "Choose at least one table or view to export.");
    // The list is not empty as given but becomes so once the options have filtered it, which has a
    // message of its own, apart from the one for an empty list.
    DatabaseDumpOptions noViews;
    noViews.includeViews = false;
    EXPECT_EQ(dumpFailure(*service, "db", {view("v")}, noViews),
              "No exportable tables or views remain with the current options.");
    // A view has a definition but no rows of its own, so a dump of data alone drops it even though
    // `includeViews` keeps its default.
    DatabaseDumpOptions dataOnly;
    dataOnly.includeCreateStatements = false;
    EXPECT_EQ(dumpFailure(*service, "db", {view("v")}, dataOnly),
              "No exportable tables or views remain with the current options.");
}

TEST_F(DatabaseServiceDump, DumpImportedIntoAFreshDatabaseGivesTheSameRowsWithProgress)
{
    TempDatabase source;
    // The rows cover a NULL, a zero price and non-ASCII text. The view keeps prices below 2, so
    // 1.20 and 0 qualify and it yields 'pen' and NULL, while the row at 99.99 stays out.
    source.exec("CREATE TABLE orders (id INT PRIMARY KEY, item VARCHAR(20), price DECIMAL(8,2));"
                "INSERT INTO orders VALUES (1, 'pen', 1.20), (2, NULL, 0), (3, 'ünïcode', 99.99);"
                "CREATE VIEW cheap AS SELECT item FROM orders WHERE price < 2");
    auto service = connectedService();
    // The callbacks append under this lock because they may run on another thread than the test.
    // The checks read the lists without it, since by then the future has finished.
    QMutex lock;
    QList<DatabaseDumpProgress> dumpProgress;
    ASSERT_EQ(failureText(service->dumpDatabase(source.name(), {table("orders"), view("cheap")}, {}, output,
                                                [&](const DatabaseDumpProgress &p) {
                                                    const QMutexLocker locker(&lock);
                                                    dumpProgress << p;
                                                })),
              QString());
    EXPECT_EQ(dumpProgress.first().detail, "Preparing export…");
    EXPECT_EQ(dumpProgress.last().detail, "Export complete");
    // One table and one view were asked for, and both count as objects.
    EXPECT_EQ(dumpProgress.last().completedObjects, 2);
    // The last report must come after all output is written, or its byte count would fall short of
    // the file's size.
    EXPECT_EQ(dumpProgress.last().bytesWritten, QFileInfo(output).size());

    // A second database, so rows found in it can only have come through the file.
    TempDatabase target;
    QList<DatabaseImportProgress> importProgress;
    ASSERT_EQ(failureText(service->importSQLFile(target.name(), output,
                                                 [&](const DatabaseImportProgress &p) {
                                                     const QMutexLocker locker(&lock);
                                                     importProgress << p;
                                                 })),
              QString());
    EXPECT_EQ(target.rows("SELECT * FROM orders ORDER BY id"), source.rows("SELECT * FROM orders ORDER BY id"));
    // The view's query has to run in the target, so its definition must have come through the file
    // along with the table it reads.
    EXPECT_EQ(target.rows("SELECT * FROM cheap"), source.rows("SELECT * FROM cheap"));
    EXPECT_EQ(importProgress.last().detail, "Import complete");
    EXPECT_EQ(importProgress.last().bytesProcessed, QFileInfo(output).size());
}

TEST_F(DatabaseServiceDump, FailedImportReportsTheToolsMessage)
{
    TempDatabase target;
    QFile file(folder.filePath("broken.sql"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CREATE TABLE t (id INT);\nINSERT INTO t VALUES (1;\n");
    // Closing flushes what QFile still buffers; the import opens the file by name and would
    // otherwise find it incomplete.
    file.close();
    auto service = connectedService();
    const QString failure = failureText(service->importSQLFile(target.name(), file.fileName()));
    EXPECT_TRUE(failure.contains("ERROR 1064")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("at line 2")) << failure.toStdString();
}

TEST_F(DatabaseServiceDump, ImportRefusesToSendALocalFileToTheServer)
{
    TempDatabase target;
    target.exec("CREATE TABLE t (line VARCHAR(100))");
    QFile secret(folder.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    // A single line, so the count at the end would be 1 if the file had been loaded.
    secret.write("private key material\n");
    secret.close();
    QFile file(folder.filePath("steal.sql"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // LOCAL makes the client's side read the file and send it, so the path is one on this
    // computer, not on the server.
    file.write("LOAD DATA LOCAL INFILE '" + secret.fileName().toUtf8() + "' INTO TABLE t;\n");
    file.close();
    auto service = connectedService();
    const QString failure = failureText(service->importSQLFile(target.name(), file.fileName()));
    EXPECT_TRUE(failure.contains("ERROR")) << failure.toStdString();
    // The error text alone would not show that no row had arrived before the failure.
    EXPECT_EQ(target.value("SELECT COUNT(*) FROM t"), "0");
}

// Names the tool must take as a database, never as an option or two words.
TEST_F(DatabaseServiceDump, ImportsIntoOddlyNamedDatabases)
{
    // The names are chosen here and not by TempDatabase, so this test creates and drops its
    // databases itself.
    TestConnection admin(TestServers::plainMariaDb());
    // Eight random hex digits keep the names apart from those of another run on the same server.
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(8);
    QFile file(folder.filePath("rows.sql"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CREATE TABLE t (v VARCHAR(10));\nINSERT INTO t VALUES ('landed');\n");
    file.close();
    auto service = connectedService();
    // Each prefix ends in a space, so a full name looks like `--vx-dash 1a2b3c4d`: two words to
    // anything that splits on spaces, and an option to anything that reads leading dashes.
    for (const QString &prefix : {QStringLiteral("vx `tick` "), QStringLiteral("vx spaced "),
                                  QStringLiteral("vx ünïcödé "), QStringLiteral("--vx-dash ")}) {
        const QString name = prefix + suffix;
        SCOPED_TRACE(name.toStdString());
        const QString quoted = quoteIdentifier(name);
        ASSERT_TRUE(admin.exec("CREATE DATABASE " + quoted)) << admin.error().toStdString();
        EXPECT_EQ(failureText(service->importSQLFile(name, file.fileName())), QString());
        // Reads through the admin connection with the quoted name, which proves that the rows
        // landed in exactly this database.
        EXPECT_EQ(admin.value("SELECT v FROM " + quoted + ".t"), "landed");
        EXPECT_TRUE(admin.exec("DROP DATABASE " + quoted)) << admin.error().toStdString();
    }
}

// Each ends with the tool's or the system's own words; nothing runs on this
// computer and no local file is read.
TEST_F(DatabaseServiceDump, BadImportFilesEndWithTheirOwnText)
{
    TempDatabase target;
    target.exec("CREATE TABLE t (line TEXT)");
    // This path is never written by the test itself; it would appear only if one of the `touch`
    // commands below ran.
    const QString marker = folder.filePath("ran");
    QDir(folder.path()).mkdir("a folder");
    // Returns the full path, so a call can be nested in the contents of another file. The QFile is
    // destroyed on return, which closes and flushes it before an import reads it.
    const auto write = [&](const QString &name, const QByteArray &contents) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return file.fileName();
    };
    // The files are written while this array is initialised, before the first import. For the
    // "source" case `inner.sql` is written first, because its path is part of the outer file's
    // contents.
    const struct {
        const char *what;
        QString path;
        QString expected;
    } cases[] = {
        {"a folder", folder.filePath("a folder"), "directory"},
        {"not SQL", write("junk.sql", QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00 garbage;\n")), "ERROR"},
        // Client commands are off: the server or the tool refuses the line.
        {"source", write("source.sql", "source " + write("inner.sql", "INSERT INTO t VALUES ('inner');\n").toUtf8() + "\n"),
         "ERROR"},
        {"shell", write("shell.sql", "\\! touch " + marker.toUtf8() + "\n"), "ERROR"},
        {"system", write("system.sql", "system touch " + marker.toUtf8() + "\n"), "ERROR"},
    };
    auto service = connectedService();
    for (const auto &each : cases) {
        SCOPED_TRACE(each.what);
        const QString failure = failureText(service->importSQLFile(target.name(), each.path));
        // The match ignores case and looks for one word, since the rest of the text is worded by
        // the tool or the system.
        EXPECT_TRUE(failure.contains(each.expected, Qt::CaseInsensitive)) << failure.toStdString();
    }
    // One check after the loop covers both commands that would have created the marker; the count
    // below covers the insert in `inner.sql`.
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_EQ(target.value("SELECT COUNT(*) FROM t"), "0");
}

TEST_F(DatabaseServiceDump, CancelStopsTheDumpAndReportsIt)
{
    TempDatabase source;
    // `seq_1_to_100000` is a virtual table of MariaDB's Sequence engine. It gives 100000 rows of
    // 200 characters, about 20 MB, so that the dump is still running when the cancel arrives.
    source.exec("CREATE TABLE big (id INT PRIMARY KEY, filler CHAR(200));"
                "INSERT INTO big SELECT seq, REPEAT('x', 200) FROM seq_1_to_100000");
    auto service = connectedService();
    std::atomic<bool> canceled = false;
    QString lastDetail;
    const QString failure = failureText(
        service->dumpDatabase(source.name(), {table("big")}, {}, output, [&](const DatabaseDumpProgress &p) {
            lastDetail = p.detail;
            // `exchange` returns the old value, so only the first report after the preparing stage
            // calls `cancel`; later reports find the flag already set.
            if (p.detail != "Preparing export…" && !canceled.exchange(true))
                service->dumpProcessController()->cancel();
        }));
    EXPECT_EQ(failure, "Dump canceled.");
    EXPECT_EQ(lastDetail, "Export canceled");
    // Output may already have been written when the cancel came, so a canceled dump has to remove
    // its partial file.
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(DatabaseServiceDump, CancelRightAfterTheAskEndsTheDumpBeforeItsToolRuns)
{
    TempDatabase source;
    source.exec("CREATE TABLE t (id INT); INSERT INTO t VALUES (1)");
    auto service = connectedService();
    QFuture<void> dump = service->dumpDatabase(source.name(), {table("t")}, {}, output);
    // No tool process exists yet: nothing to stop, but the dump must not start one.
    service->dumpProcessController()->cancel();
    EXPECT_EQ(failureText(dump), "Dump canceled.");
    EXPECT_FALSE(QFileInfo::exists(output));

    // The mark belongs to that dump only: the next one runs.
    EXPECT_EQ(dumpFailure(*service, source.name(), {table("t")}), QString());
    // The same path was just checked to be empty, so this file comes from the second dump.
    EXPECT_TRUE(QFileInfo::exists(output));
}

TEST_F(DatabaseServiceDump, DestroyingTheServiceCancelsItsDump)
{
    TempDatabase source;
    source.exec("CREATE TABLE big (id INT PRIMARY KEY, filler CHAR(200));"
                "INSERT INTO big SELECT seq, REPEAT('x', 200) FROM seq_1_to_100000");
    auto service = connectedService();
    std::promise<void> started;
    std::atomic<bool> signalled = false;
    QFuture<void> dump = service->dumpDatabase(source.name(), {table("big")}, {}, output,
                                               [&](const DatabaseDumpProgress &p) {
                                                   // A promise can be set only once and a second
                                                   // `set_value` throws, so the flag lets just the
                                                   // first report past the preparing stage through.
                                                   if (p.detail != "Preparing export…" && !signalled.exchange(true))
                                                       started.set_value();
                                               });
    // Without this wait the service could be destroyed before the dump had begun, which would test
    // a different path.
    started.get_future().wait();
    service.reset();
    // The future outlives the service and must still be given its outcome, or this call would wait
    // forever.
    EXPECT_EQ(failureText(dump), "Dump canceled.");
}

TEST_F(DatabaseServiceDump, DumpsOverVerifiedTls)
{
    // This is a static setting that is not tied to one service, so it has to be in place before
    // the connect, and it is cleared at the end to keep it from reaching later tests.
    DatabaseService::setExtraTrustedCAFile(TestServers::tlsCaPath());
    const auto config = configFor(TestServers::tlsMariaDb(), SavedConnection::TLSMode::required);
    DatabaseService service;
    ASSERT_EQ(failureText(service.connect(config, QString())), QString());
    // `mysql.db` is a table of the server's own system database, so nothing has to be created on
    // the TLS server for this dump.
    EXPECT_EQ(dumpFailure(service, "mysql", {table("db")}), QString());
    EXPECT_TRUE(QFile(output).size() > 0);
    DatabaseService::setExtraTrustedCAFile(QString());
}

TEST_F(DatabaseServiceDump, ImportsOverVerifiedTls)
{
    DatabaseService::setExtraTrustedCAFile(TestServers::tlsCaPath());
    // Must be on the same server that the service connects to below, or the final read would look
    // in the wrong place.
    TempDatabase target(TestServers::tlsMariaDb());
    QFile file(folder.filePath("tls.sql"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CREATE TABLE t (v VARCHAR(10));\nINSERT INTO t VALUES ('sealed');\n");
    file.close();
    DatabaseService service;
    ASSERT_EQ(failureText(service.connect(configFor(TestServers::tlsMariaDb(), SavedConnection::TLSMode::required),
                                          QString())),
              QString());
    EXPECT_EQ(failureText(service.importSQLFile(target.name(), file.fileName())), QString());
    EXPECT_EQ(target.value("SELECT v FROM t"), "sealed");
    DatabaseService::setExtraTrustedCAFile(QString());
}

TEST_F(DatabaseServiceDump, ImportsThroughTheTunnel)
{
    // Points the tunnel at a known-hosts file inside the temporary folder. The folder vanishes
    // with the fixture, so the path has to be restored before the test ends.
    SSHTunnel::setKnownHostsFile(folder.filePath("known_hosts"));
    TempDatabase target;
    QFile file(folder.filePath("tunnel.sql"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CREATE TABLE t (v VARCHAR(10));\nINSERT INTO t VALUES ('tunnelled');\n");
    file.close();
    DatabaseService service;
    ASSERT_EQ(failureText(service.connect(throughTunnel(TestServers::plainMariaDb()), QString())), QString());
    EXPECT_EQ(failureText(service.importSQLFile(target.name(), file.fileName())), QString());
    // Read over the database's own connection, not the tunnelled one, so the value is confirmed on
    // the server itself.
    EXPECT_EQ(target.value("SELECT v FROM t"), "tunnelled");
    TestKnownHosts::restore();
}

TEST_F(DatabaseServiceDump, DumpsThroughTheTunnel)
{
    SSHTunnel::setKnownHostsFile(folder.filePath("known_hosts"));
    const auto config = throughTunnel(TestServers::plainMariaDb());
    TempDatabase source;
    source.exec("CREATE TABLE t (v VARCHAR(10)); INSERT INTO t VALUES ('tunnelled')");
    DatabaseService service;
    ASSERT_EQ(failureText(service.connect(config, QString())), QString());
    EXPECT_EQ(dumpFailure(service, source.name(), {table("t")}), QString());
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The quotes matter: they show the value as a string literal in the dumped rows, so the data
    // came through and not just the table's definition.
    EXPECT_TRUE(file.readAll().contains("'tunnelled'"));
    TestKnownHosts::restore();
}

}
