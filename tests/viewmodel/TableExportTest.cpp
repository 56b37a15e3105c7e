/*
 * Runs whole-table exports through the view model against a live server and checks the written
 * files, the SQL that was logged and the errors. A test selects a table, sets filters or a sort,
 * clears the log and exports; the file is then compared with the text of a reference query, and
 * the logged SELECTs show whether the rows came in batches by key or in one stream. Several tests
 * act in the middle of an export by hooking the progress signal: they change keys from another
 * session, end the session or change the filters. INSERT exports are also replayed into the table,
 * which must then hold the same values as before.
 */
#include "TableFixture.h"
#include "Outcome.h"

#include "model/AppError.h"
#include "model/FileWriteError.h"
#include "support/ClientOptionFile.h"
#include "support/FilterRule.h"
#include "support/SessionTrouble.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/ExportErrors.h"
#include "support/TaskWait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Gives a marker text when the file cannot be opened. An empty result would let a missing file
// pass for the empty CSV that an empty table gives.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// The file is flushed and closed when the QFile goes out of scope, so its bytes are on disk once
// this returns. A failed ASSERT leaves this helper but not the test that called it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QList<QueryExportFormat> allFormats{QueryExportFormat::csv, QueryExportFormat::json,
                                          QueryExportFormat::insertStatements};

// The raw value serves both as the label in failure traces and as the suffix of the exported file.
QString formatName(QueryExportFormat format)
{
    return rawValue(format);
}

}

// Whole-table exports against the real server: `big` (2,500 rows keyed by
// id, names with quotes, commas and line breaks), `nokey` (the same rows
// without any key), `empty` and the view `bigview` over `big`.
class TableExport : public TableFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the database and the model used below are its
        // members.
        TableFixture::SetUp();
        // The columns follow from seq, so counts can be worked out: seq % 4 puts 625 rows in each
        // grp, and leaving out one grp leaves 1,875. Names repeat, as they are built from seq %
        // 97, which gives ties to sort. A note is NULL for multiples of 3 and the word 'null' for
        // other multiples of 11, so an export that confuses the two shows. The seq_1_to_2500 table
        // comes from MariaDB's Sequence engine.
        m_database.exec(QStringLiteral(
            "CREATE TABLE big (id INT PRIMARY KEY, name VARCHAR(40) NOT NULL, grp INT NOT NULL, note VARCHAR(40) NULL);"
            "INSERT INTO big SELECT seq, CONCAT('n', seq % 97, IF(seq % 5 = 0, '\"q\\',\\n', '')), seq % 4,"
            " IF(seq % 3 = 0, NULL, IF(seq % 11 = 0, 'null', CONCAT('é😀', seq))) FROM seq_1_to_2500;"
            "CREATE TABLE nokey AS SELECT * FROM big;"
            "CREATE TABLE empty (id INT PRIMARY KEY, v TEXT);"
            "CREATE VIEW bigview AS SELECT * FROM big"));
        // The export tests start from the query tab; the test that needs a shown page switches to
        // the content tab itself.
        m_model->storeActiveTab(ContentTab::query);
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    void select(const SidebarItem &item) { run(m_model->selectSidebarItem(item)); }

    // Waits for the export and hands back its error instead of failing, so callers can test for
    // success or for a certain error. The total is the row count the caller already knows; without
    // one the progress has no total while rows load.
    Attempt<void> exportTo(const QString &file, QueryExportFormat format, std::optional<qint64> total = std::nullopt)
    {
        return runToEnd(m_model->exportTableToFile(file, format, total));
    }

    // The text exportText makes of the rows one statement gives.
    QString expectedText(const QString &sql, QueryExportFormat format, const SidebarItem &target)
    {
        // The reference runs on the model's own connection, so session settings such as the time
        // zone shape both sides alike. As exportText also does the formatting, a comparison with
        // it checks which rows were written and in what order, not the format itself.
        const QueryResult result = waitForTask(awaitFuture(m_model->db().executeQuery(sql)));
        EXPECT_FALSE(result.error.has_value()) << result.error.value_or(QString()).toStdString();
        return m_model->exportText(result.columns, result.rows, format, target);
    }

    // Replays an SQL file with the command-line client, as a user would;
    // the client's error output, empty on success.
    QString replayWithClient(const QString &file)
    {
        return ::replayWithClient(TestServers::plainMariaDb(), m_database.name(), file);
    }

    // Picks the logged SELECTs that read the given table. The closing backtick matters: without it
    // a search for `big` would also find `bigview`. Reads logged earlier count too, so tests that
    // want the export alone clear the log just before it.
    QStringList exportSelects(const QString &table) const
    {
        return m_log.containing(QStringLiteral("FROM `") + m_database.name() + QStringLiteral("`.`") + table + u'`')
            .filter(QRegularExpression(QStringLiteral("^SELECT ")));
    }

    // Each test has a directory of its own, removed with the fixture. Tests that list its content
    // can therefore expect exactly the files they made.
    QTemporaryDir m_dir;
};

// Batches by key where the key alone orders the rows; otherwise one SELECT
// read as a stream, never batches by OFFSET (the server would sort and skip
// every row before each batch again). Either road gives the rows of the one
// ordered query: ties and NULLs of the sort column broken by the key.
TEST_F(TableExport, FilesEqualTheTextOfTheSameRowsOnBothRoads)
{
    // One way of reading a table: the sort that is set, the reference order in plain SQL, and what
    // the first logged statement must end with. byKey decides whether two batches or a single
    // stream are expected.
    struct Road {
        const char *title;
        QString table;
        std::optional<QString> sortColumn;
        bool ascending;
        QString orderBy;  // of the reference query
        QString ending;  // of the first export statement
        bool byKey;
    };
    // The key alone orders the rows in the first two cases, so these are batched. Sorting by name
    // or note has ties and so is streamed with id added as the tie-breaker, and nokey has no key
    // to continue from. Without key and sort the statement simply ends after its WHERE clause.
    const QList<Road> roads = {
        {"by key, descending along the key", "big", QStringLiteral("id"), false, " ORDER BY id DESC",
         " ORDER BY `id` DESC LIMIT 1001", true},
        {"by key, no sort", "big", std::nullopt, true, " ORDER BY id", " ORDER BY `id` ASC LIMIT 1001", true},
        {"streamed, sorted by a column of repeated values", "big", QStringLiteral("name"), true, " ORDER BY name, id",
         " ORDER BY `name` ASC, `id` ASC", false},
        {"streamed, sorted down a column of NULLs and values", "big", QStringLiteral("note"), false,
         " ORDER BY note DESC, id", " ORDER BY `note` DESC, `id` ASC", false},
        {"streamed, a table without key sorted", "nokey", QStringLiteral("id"), true, " ORDER BY id",
         " ORDER BY `id` ASC", false},
        {"streamed, a table without key in its own order", "nokey", std::nullopt, true, QString(),
         " WHERE `grp` <> '2'", false},
    };
    for (const Road &road : roads) {
        for (const QueryExportFormat format : allFormats) {
            SCOPED_TRACE(std::string(road.title) + ", " + formatName(format).toStdString());
            const SidebarItem item = table(road.table);
            select(item);
            // Leaves 1,875 of the 2,500 rows, more than one batch of 1,000 but fewer than two.
            m_model->setTableFilters({filterRule(QStringLiteral("grp"), TableFilterOperator::notEquals, QStringLiteral("2"))});
            m_model->setTableSortColumn(road.sortColumn);
            m_model->setTableSortAscending(road.ascending);
            m_log.clear();
            const QString file = path(QStringLiteral("out.") + formatName(format));
            const Attempt<void> outcome = exportTo(file, format);
            ASSERT_FALSE(outcome.error) << describeError(outcome.error).toStdString();

            const QStringList selects = exportSelects(road.table);
            // The first batch asks for 1,001 rows and gets them, which shows that more follow
            // after its 1,000; the second gets the remaining 875 and is the last. A streamed
            // export has one statement whatever its size.
            ASSERT_EQ(selects.size(), road.byKey ? 2 : 1) << selects.join(u'\n').toStdString();  // 1,875 rows
            EXPECT_TRUE(selects[0].endsWith(road.ending)) << selects[0].toStdString();
            for (const QString &sql : selects)
                EXPECT_FALSE(sql.contains(QStringLiteral("OFFSET"))) << sql.toStdString();
            if (road.byKey) {
                // The next batch starts beyond the last key written, so the comparison turns
                // around with the sort direction. The filter stands in parentheses so that the
                // added condition applies to it as a whole.
                const QString beyond = road.ascending ? QStringLiteral("(`id` > ") : QStringLiteral("(`id` < ");
                EXPECT_TRUE(selects[1].contains(QStringLiteral("WHERE (`grp` <> '2') AND ") + beyond)) << selects[1].toStdString();
            }

            const QString reference = QStringLiteral("SELECT id, name, grp, note FROM ") + road.table
                + QStringLiteral(" WHERE grp <> 2") + road.orderBy;
            EXPECT_EQ(QString::fromUtf8(fileBytes(file)), expectedText(reference, format, item));
            // The next road writes to the same names; a file left behind could pass for the output
            // of an export that wrote nothing.
            QFile::remove(file);
        }
    }
}

// Looks at the statements alone: how many there are, what LIMIT they carry and which key they
// continue after. The id filter sets the number of rows exactly, to hit the edge between one batch
// and two.
TEST_F(TableExport, BatchesFollowThePageSizeAndTheKey)
{
    struct Case {
        const char *title;
        SidebarItem item;
        QVariant pageSize;
        QString lastId;  // filter: id <= lastId
        QStringList endings;  // of the batch statements
    };
    // A stored page size of 0 gives batches of 1,000 and one of 1,200 gives batches of 1,200;
    // LIMIT is one higher to see whether a row follows. With exactly 1,000 rows the first
    // statement gets no extra row and no second one is sent. With 1,001 rows the second continues
    // after id 1000 and fetches the last one. The view is read in one statement without LIMIT,
    // whatever the page size.
    const QList<Case> cases = {
        {"a keyed table of exactly one batch", table("big"), 0, "1000", {"ORDER BY `id` ASC LIMIT 1001"}},
        {"a keyed table of one batch and one row", table("big"), 0, "1001",
         {"WHERE `id` <= '1001' ORDER BY `id` ASC LIMIT 1001",
          "WHERE (`id` <= '1001') AND (`id` > 1000) ORDER BY `id` ASC LIMIT 1001"}},
        {"a larger stored page size", table("big"), 1200, "1201",
         {"ORDER BY `id` ASC LIMIT 1201", "AND (`id` > 1200) ORDER BY `id` ASC LIMIT 1201"}},
        {"a view, in one statement", view("bigview"), 25, "1001", {"`.`bigview` WHERE `id` <= '1001'"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        setPageSize(c.pageSize);
        select(c.item);
        m_model->setTableFilters({filterRule(QStringLiteral("id"), TableFilterOperator::lessThanOrEqual, c.lastId)});
        m_log.clear();
        const Attempt<void> outcome = exportTo(path(QStringLiteral("batches.csv")), QueryExportFormat::csv);
        ASSERT_FALSE(outcome.error) << describeError(outcome.error).toStdString();
        const QStringList selects = exportSelects(c.item.name);
        // The count is asserted first, because the loop indexes both lists by the same position.
        ASSERT_EQ(selects.size(), c.endings.size()) << selects.join(u'\n').toStdString();
        for (qsizetype i = 0; i < selects.size(); ++i)
            EXPECT_TRUE(selects[i].endsWith(c.endings[i])) << selects[i].toStdString();
    }
}

// Keys that begin with U+FEFF: each batch continues after the last key's
// own bytes, so the export ends, and its INSERT text replays every row once.
TEST_F(TableExport, KeysThatBeginWithAByteOrderMarkArePagedToTheEnd)
{
    // Half of the 12,000 keys are plain and half start with the bytes EF BB BF, the UTF-8 form of
    // U+FEFF. With 6,000 such keys several batches must continue after one of them, which is where
    // a dropped mark would move the starting point.
    m_database.exec(QStringLiteral(
        "CREATE TABLE keyed (k VARCHAR(20) PRIMARY KEY, n INT NOT NULL)"
        " DEFAULT CHARSET utf8mb4 COLLATE utf8mb4_general_ci;"
        "INSERT INTO keyed SELECT CONCAT('k', LPAD(seq, 4, '0')), seq FROM seq_1_to_6000;"
        "INSERT INTO keyed SELECT CONCAT(_utf8mb4 0xEFBBBF, 'b', LPAD(seq, 4, '0')), seq FROM seq_1_to_6000"));
    // A fingerprint that does not depend on row order: the row count, a sum of checksums over the
    // key's bytes and n, and the number of keys with the mark. HEX makes the mark count as bytes,
    // where a comparison of text by collation might overlook it.
    const QString check = QStringLiteral("SELECT COUNT(*), SUM(CRC32(CONCAT(HEX(k), ' ', n))),"
                                         " SUM(HEX(k) LIKE 'EFBBBF%') FROM keyed");
    const QStringList stored = m_database.rows(check).value(0);
    // Confirms that both inserts went in, so the batch count below rests on a known number of
    // rows.
    ASSERT_EQ(stored.value(0), QStringLiteral("12000"));
    select(table("keyed"));
    // A paging that lost the mark would run for ever: it is stopped then.
    QTimer guard;
    // An export that runs its course needs 12 statements, so more than 40 means it is going in
    // circles. Cancelling the query ends the export, and the test then fails at its checks instead
    // of hanging.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (exportSelects(QStringLiteral("keyed")).size() > 40)
            m_model->db().cancelRunningQuery();
    });
    guard.start(20);
    const QString file = path(QStringLiteral("keyed.sql"));
    const Attempt<void> outcome = exportTo(file, QueryExportFormat::insertStatements);
    guard.stop();
    ASSERT_FALSE(outcome.error) << describeError(outcome.error).toStdString();
    // 12,000 rows in batches of 1,000. The twelfth gets exactly 1,000 rows, not the 1,001 it asked
    // for, so there is no thirteenth.
    EXPECT_EQ(exportSelects(QStringLiteral("keyed")).size(), 12);

    std::unique_ptr<TestConnection> replay = admin();
    // The table is emptied first, as the primary key would refuse the rows it still holds. For the
    // same reason a row exported twice would make the replay below fail.
    ASSERT_TRUE(replay->exec(QStringLiteral("DELETE FROM keyed"))) << replay->error().toStdString();
    ASSERT_TRUE(replay->exec(QString::fromUtf8(fileBytes(file)))) << replay->error().toStdString();
    EXPECT_EQ(m_database.rows(check).value(0), stored);
}

// A TIMESTAMP key in a session whose time zone goes back an hour: its text
// names two instants in that hour, so such a key is not paged on; every row
// comes once, in the key's order, for a key of its own and after another
// column.
TEST_F(TableExport, TimestampKeysAcrossTheHourTheClocksGoBackExportEveryRowOnce)
{
    // The literals are written under UTC, where the 7,200 seconds are distinct. In Berlin the
    // clocks go back at 01:00 UTC that day: 00:00 UTC reads 02:00 in summer time and 01:00 UTC
    // reads 02:00 again in winter time, so the two hours share 3,600 texts. In readings the
    // timestamp is the second column of the key, and its rows also pass through the repeated hour.
    m_database.exec(QStringLiteral(
        "SET time_zone = '+00:00';"
        "CREATE TABLE stamps (ts TIMESTAMP PRIMARY KEY, n INT NOT NULL);"
        "INSERT INTO stamps SELECT TIMESTAMP'2024-10-27 00:00:00' + INTERVAL (seq - 1) SECOND, seq FROM seq_1_to_7200;"
        "CREATE TABLE readings (sensor_id INT, ts TIMESTAMP(3), v INT NOT NULL, PRIMARY KEY (sensor_id, ts));"
        "INSERT INTO readings SELECT seq % 2, TIMESTAMP'2024-10-27 00:30:00' + INTERVAL seq SECOND, seq"
        " FROM seq_1_to_7200"));
    // The zone is set in the tab's session, not in the connection that filled the tables, since
    // the export and the reference must see the ambiguous texts.
    ASSERT_FALSE(tabQuery(QStringLiteral("SET time_zone = 'Europe/Berlin'")).error.has_value());
    // Two instants a text in the hour the clocks go back.
    ASSERT_EQ(tabQuery(QStringLiteral("SELECT COUNT(DISTINCT CAST(ts AS CHAR)) FROM stamps")).rows.cell(0, 0),
              QStringLiteral("3600"));
    struct Case {
        QString table;
        bool ascending;
        QString order;
    };
    for (const Case &c : {Case{"stamps", true, "ts"}, Case{"stamps", false, "ts DESC"},
                          Case{"readings", true, "sensor_id, ts"}}) {
        SCOPED_TRACE(c.table.toStdString() + " " + c.order.toStdString());
        const SidebarItem item = table(c.table);
        select(item);
        // The case after the descending one sets no sort, so it counts on the selection of another
        // table to drop the earlier sort.
        if (!c.ascending) {
            m_model->setTableSortColumn(QStringLiteral("ts"));
            m_model->setTableSortAscending(false);
        }
        m_log.clear();
        const QString file = path(QStringLiteral("stamps.csv"));
        const Attempt<void> outcome = exportTo(file, QueryExportFormat::csv);
        ASSERT_FALSE(outcome.error) << describeError(outcome.error).toStdString();
        // A single SELECT shows that the table was streamed. Continuing after a text that names
        // two instants could skip or repeat rows.
        EXPECT_EQ(exportSelects(c.table).size(), 1);
        const QString reference = QStringLiteral("SELECT * FROM ") + c.table + QStringLiteral(" ORDER BY ") + c.order;
        EXPECT_EQ(QString::fromUtf8(fileBytes(file)), expectedText(reference, QueryExportFormat::csv, item));
    }
}

// Another session moves keys while the batches are read: rows already
// written move beyond the end, rows not yet read move before the start. The
// batches read one snapshot, so the file holds the table as it was when the
// export began, each row once; the transaction ends with the export.
TEST_F(TableExport, KeyBatchesReadOneSnapshotWhileAnotherSessionMovesKeys)
{
    m_database.exec(QStringLiteral("CREATE TABLE moving (id INT PRIMARY KEY, v INT NOT NULL);"
                                   "INSERT INTO moving SELECT seq, seq FROM seq_1_to_5000"));
    const SidebarItem item = table(QStringLiteral("moving"));
    select(item);
    // Taken before the export starts, while no key has moved; this is the state the file must
    // show.
    const QString expected = expectedText(QStringLiteral("SELECT id, v FROM moving ORDER BY id"), QueryExportFormat::csv, item);
    std::unique_ptr<TestConnection> other = admin();
    bool moved = false;
    // The hook runs on progress changes, which come between the steps of the export, so the change
    // of keys lands after the first batch and before the last.
    QObject::connect(m_model.get(), &AppViewModel::tableExportProgressChanged, m_model.get(), [&] {
        if (moved || !m_model->tableExportProgress() || m_model->tableExportProgress()->loadedRows < 1000)
            return;
        // Set before the updates, so that later progress signals do not move the keys again.
        moved = true;
        // Ids 1 to 10, already written, become 100001 to 100010, and 4991 to 5000, not yet read,
        // become -95009 to -95000. Batches without a common snapshot would write the first ten
        // rows a second time at the end and miss the last ten.
        EXPECT_TRUE(other->exec(QStringLiteral("UPDATE moving SET id = id + 100000 WHERE id <= 10;"
                                               "UPDATE moving SET id = id - 100000 WHERE id > 4990")))
            << other->error().toStdString();
    });
    const QString file = path(QStringLiteral("moving.csv"));
    const Attempt<void> outcome = exportTo(file, QueryExportFormat::csv);
    ASSERT_FALSE(outcome.error) << describeError(outcome.error).toStdString();
    // Without this check the test would pass even if the other session had changed nothing.
    ASSERT_TRUE(moved);
    // 5,000 rows in batches of 1,000 take at least five statements, so the change did fall between
    // batches.
    EXPECT_GE(exportSelects(QStringLiteral("moving")).size(), 5);
    EXPECT_EQ(QString::fromUtf8(fileBytes(file)), expected);
    // The transaction that held the snapshot must be gone, or the session would go on seeing old
    // rows and hold its table lock.
    EXPECT_EQ(tabQuery(QStringLiteral("SELECT @@in_transaction")).rows.cell(0, 0), QStringLiteral("0"));

    // A transaction of the session's own is left to itself.
    ASSERT_FALSE(tabQuery(QStringLiteral("START TRANSACTION")).error.has_value());
    // For the second export inside the user's own transaction. The hook above is still connected
    // but does nothing more, because moved is already set.
    m_log.clear();
    ASSERT_FALSE(exportTo(file, QueryExportFormat::csv).error);
    EXPECT_TRUE(m_log.containing(QStringLiteral("START TRANSACTION")).isEmpty());
    // Still inside the transaction: an export that ended it would commit or drop work the user had
    // not finished.
    EXPECT_EQ(tabQuery(QStringLiteral("SELECT @@in_transaction")).rows.cell(0, 0), QStringLiteral("1"));
    ASSERT_FALSE(tabQuery(QStringLiteral("ROLLBACK")).error.has_value());
}

// Tables whose engine has no transactions take no snapshot: they are read
// by the one streamed SELECT, whose table lock makes another session's
// change wait until every row is read, so the file holds one state.
TEST_F(TableExport, TablesWithoutTransactionsAreReadInOneStatement)
{
    for (const QString &engine : {QStringLiteral("MyISAM"), QStringLiteral("Aria")}) {
        SCOPED_TRACE(engine.toStdString());
        const QString name = QStringLiteral("moving_") + engine.toLower();
        m_database.exec(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, v INT NOT NULL) ENGINE=%2;"
                                       "INSERT INTO %1 SELECT seq, seq FROM seq_1_to_5000")
                            .arg(name, engine));
        const SidebarItem item = table(name);
        select(item);
        const QString expected =
            expectedText(QStringLiteral("SELECT id, v FROM ") + name + QStringLiteral(" ORDER BY id"), QueryExportFormat::csv, item);
        // A third connection, because the mover's own is busy while its UPDATE waits and the
        // export's is busy reading.
        std::unique_ptr<TestConnection> watcher = admin();
        // Atomic, as the mover's thread writes it while the hook in the test's thread reads it.
        std::atomic<bool> movedKeys = false;
        std::thread mover;
        QObject::connect(m_model.get(), &AppViewModel::tableExportProgressChanged, m_model.get(), [&] {
            // A started thread stays joinable until it is joined, so this test also serves as the
            // flag that lets the change start once.
            if (mover.joinable() || !m_model->tableExportProgress() || m_model->tableExportProgress()->loadedRows < 1000)
                return;
            // The UPDATE needs a thread of its own. It waits for the table lock of the SELECT
            // being read, and that reading goes on only after this hook returns, so running it
            // here directly would leave both waiting for each other.
            mover = std::thread([&, database = m_database.name()] {
                // Opened in the thread that uses it, so no connection is shared between threads. A
                // failed step in the chain below leaves movedKeys false, which the test checks
                // after the join.
                TestConnection other(TestServers::plainMariaDb());
                movedKeys = other.selectDatabase(database)
                    && other.exec(QStringLiteral("UPDATE %1 SET id = id + 100000 WHERE id <= 10;"
                                                 "UPDATE %1 SET id = id - 100000 WHERE id > 4990")
                                      .arg(name));
            });
            // The change either went through between two statements of the
            // export or waits for the lock of the one reading.
            const QString waiting = QStringLiteral(
                "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE 'UPDATE %1%' AND STATE LIKE 'Waiting%'")
                                        .arg(name);
            // Holds the export until the UPDATE has either finished or is seen waiting, so the
            // change surely meets an export in progress. The limit keeps a broken run from waiting
            // for ever; reaching it just lets the export go on to the checks.
            const QDeadlineTimer deadline(30'000);
            while (!movedKeys && watcher->value(waiting) != QStringLiteral("1") && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        const QString file = path(name + QStringLiteral(".csv"));
        const Attempt<void> outcome = exportTo(file, QueryExportFormat::csv);
        ASSERT_TRUE(mover.joinable());
        // Joined before the checks that can leave the test, since destroying a joinable
        // std::thread ends the program. By now the stream has been read and the UPDATE can get its
        // lock.
        mover.join();
        // The hook captures variables of this loop pass by reference, and they are gone when the
        // next engine starts its export.
        QObject::disconnect(m_model.get(), &AppViewModel::tableExportProgressChanged, nullptr, nullptr);
        ASSERT_FALSE(outcome.error) << describeError(outcome.error).toStdString();
        EXPECT_TRUE(movedKeys);
        EXPECT_EQ(exportSelects(name).size(), 1);
        EXPECT_EQ(QString::fromUtf8(fileBytes(file)), expected);
    }
}

TEST_F(TableExport, ReportsPhasesProgressAndStatus)
{
    select(table("big"));
    // Run once with the row total known and once without, as the total is passed on to the
    // progress.
    for (const std::optional<qint64> total : {std::optional<qint64>(2500), std::optional<qint64>()}) {
        QList<std::optional<TableExportProgress>> progress;
        QStringList statuses;
        // The connection is kept so it can be dropped after the export: the lambda fills a list
        // that lives for one pass of the loop.
        const QMetaObject::Connection watchProgress = QObject::connect(
            m_model.get(), &AppViewModel::tableExportProgressChanged, m_model.get(),
            [&] { progress.append(m_model->tableExportProgress()); });
        const QMetaObject::Connection watchStatus = QObject::connect(
            m_model.get(), &AppViewModel::statusMessageChanged, m_model.get(),
            [&] { statuses.append(m_model->statusMessage()); });
        const Attempt<void> outcome = exportTo(path(QStringLiteral("x.csv")), QueryExportFormat::csv, total);
        QObject::disconnect(watchProgress);
        QObject::disconnect(watchStatus);
        ASSERT_FALSE(outcome.error) << describeError(outcome.error).toStdString();

        using Phase = TableExportProgress::Phase;
        // Builds one expected progress value for this table and file; what varies is the phase,
        // the rows loaded and the total.
        const auto step = [](Phase phase, qint64 loaded, std::optional<qint64> totalRows) {
            return std::optional<TableExportProgress>(
                TableExportProgress{QStringLiteral("big"), QStringLiteral("x.csv"), phase, loaded, totalRows});
        };
        // 2,500 rows arrive as 1,000, 2,000 and 2,500. Without a given total the value stays empty
        // while loading, but the writing phase knows it from the rows read. The final nullopt says
        // that no export is running any more.
        EXPECT_EQ(progress, (QList<std::optional<TableExportProgress>>{
                                step(Phase::preparing, 0, total), step(Phase::loadingRows, 1000, total),
                                step(Phase::loadingRows, 2000, total), step(Phase::loadingRows, 2500, total),
                                step(Phase::writingFile, 2500, 2500), std::nullopt}));
        EXPECT_EQ(statuses, (QStringList{QString::fromUtf8("Preparing export from big…"),
                                         QString::fromUtf8("Preparing export: 1000 rows loaded…"),
                                         QString::fromUtf8("Preparing export: 2000 rows loaded…"),
                                         QString::fromUtf8("Preparing export: 2500 rows loaded…"),
                                         QStringLiteral("Exported results to x.csv")}));
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("x.csv"))).constData(), &info), 0);
    // The mask drops the file type bits. The finished file can be read and written by its owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(TableExport, FiltersChangedDuringTheExportDoNotChangeTheFile)
{
    select(table("big"));
    // The text filter looks into every column, and every name begins with n, so this matches the
    // whole table. What the hook changes later would give fewer rows in another order.
    m_model->setTableFilterText(QStringLiteral("n"));
    m_model->setTableSortColumn(QStringLiteral("name"));
    const QString reference = QStringLiteral(
        "SELECT id, name, grp, note FROM big WHERE (CAST(id AS CHAR) LIKE '%n%' OR CAST(name AS CHAR) LIKE '%n%'"
        " OR CAST(grp AS CHAR) LIKE '%n%' OR CAST(note AS CHAR) LIKE '%n%') ORDER BY name, id");
    const QString expected = expectedText(reference, QueryExportFormat::json, table("big"));
    // Makes sure that the reference is large, so that an export cut down by the new filters could
    // not equal it by chance.
    ASSERT_GT(expected.count(QStringLiteral("\"id\"")), 1000);

    // The first signal comes with the preparing phase, before rows are loaded. The export must
    // therefore have taken its filters and sort by then and not read them from the model again.
    QObject::connect(m_model.get(), &AppViewModel::tableExportProgressChanged, m_model.get(), [&] {
        m_model->setTableFilterText(QStringLiteral("n2"));
        m_model->setTableSortColumn(QStringLiteral("grp"));
        m_model->setTableSortAscending(false);
        m_model->setTableFilters({filterRule(QStringLiteral("grp"), TableFilterOperator::equals, QStringLiteral("1"))});
    });
    const Attempt<void> outcome = exportTo(path(QStringLiteral("f.json")), QueryExportFormat::json);
    ASSERT_FALSE(outcome.error) << describeError(outcome.error).toStdString();
    EXPECT_EQ(QString::fromUtf8(fileBytes(path(QStringLiteral("f.json")))), expected);
}

TEST_F(TableExport, AFailedExportLeavesTheDestinationAsItWas)
{
    const QByteArray before("the user's own file\n");
    const QString destination = path(QStringLiteral("keep.sql"));
    // Hidden files are listed too, so a temporary file left beside the destination would show. The
    // old bytes must be there in full and the progress must be cleared, whichever way the export
    // failed.
    const auto onlyTheDestinationExists = [&] {
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("keep.sql")});
        EXPECT_EQ(fileBytes(destination), before);
        EXPECT_EQ(m_model->tableExportProgress(), std::nullopt);
    };

    // An empty table as INSERT statements: no columns to write.
    writeFile(destination, before);
    select(table("empty"));
    // With no rows there is nothing to build an INSERT from, so this format reports an error where
    // CSV and JSON give an empty file and an empty array.
    Attempt<void> outcome = exportTo(destination, QueryExportFormat::insertStatements);
    ASSERT_TRUE(errorAs<AppError>(outcome).has_value());
    EXPECT_EQ(errorAs<AppError>(outcome)->code, 5);
    onlyTheDestinationExists();

    // The session lost between the first and the second batch. (A DROP
    // from outside waits: the batches read one snapshot, whose table lock
    // holds until the export ends.)
    select(table("big"));
    std::unique_ptr<TestConnection> other = admin();
    // Read before the export, so that the other connection knows which session to end while the
    // export is running.
    const QString session = sessionOf(*m_model);
    bool killed = false;
    QObject::connect(m_model.get(), &AppViewModel::tableExportProgressChanged, m_model.get(), [&] {
        const auto &progress = m_model->tableExportProgress();
        // The loading phase is first reported when a batch has been read, so the session is lost
        // with 1,000 rows in hand and more to come. The flag keeps later signals from ending a
        // session again.
        if (!killed && progress && progress->phase == TableExportProgress::Phase::loadingRows) {
            killed = true;
            killConnection(*other, session);
        }
    });
    outcome = exportTo(destination, QueryExportFormat::insertStatements);
    EXPECT_TRUE(killed);
    ASSERT_TRUE(errorAs<AppError>(outcome).has_value()) << describeError(outcome.error).toStdString();
    // The rows already read belong to a snapshot that ended with its session, so the export
    // reports that loss and does not continue in another one.
    EXPECT_EQ(*errorAs<AppError>(outcome), ExportErrors::snapshotLost());
    // The failure, not the progress before it.
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Export failed"));
    onlyTheDestinationExists();
}

// A link at the destination is replaced, as the dump replaces it; the file
// it named keeps its bytes and its mode.
TEST_F(TableExport, ExportToASymlinkReplacesTheLinkNotItsTarget)
{
    const QString target = path(QStringLiteral("target.csv"));
    writeFile(target, "the user's own file\n");
    // Sets mode 0644, which differs from the 0600 of a fresh export. A change of the target would
    // therefore show in its mode as well as in its bytes.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString destination = path(QStringLiteral("link.csv"));
    ASSERT_TRUE(QFile::link(target, destination));
    select(table("big"));
    const Attempt<void> outcome = exportTo(destination, QueryExportFormat::csv);
    ASSERT_FALSE(outcome.error) << describeError(outcome.error).toStdString();
    // The destination is now a regular file with the exported rows, which the next check finds by
    // the column name in its head.
    EXPECT_FALSE(QFileInfo(destination).isSymLink());
    EXPECT_TRUE(fileBytes(destination).contains("name")) << fileBytes(destination).left(80).toStdString();
    EXPECT_EQ(fileBytes(target), "the user's own file\n");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// Goes through the refusals in turn: no selection, a view as INSERT statements, and destinations
// that cannot be written. The directory is not cleaned in between, so the listing near the end
// covers the earlier refusals as well.
TEST_F(TableExport, RefusesBeforeTouchingAnything)
{
    // No selection: code 3 for the count and the export.
    Attempt<qint64> count = runToEnd(m_model->countRowsForTableExport());
    ASSERT_TRUE(errorAs<AppError>(count).has_value());
    EXPECT_EQ(errorAs<AppError>(count)->code, 3);
    Attempt<void> outcome = exportTo(path(QStringLiteral("a.csv")), QueryExportFormat::csv);
    ASSERT_TRUE(errorAs<AppError>(outcome).has_value());
    EXPECT_EQ(errorAs<AppError>(outcome)->message, QStringLiteral("There is no table data to export."));

    // A view as INSERT statements: code 4 before any statement.
    select(view("bigview"));
    m_log.clear();
    outcome = exportTo(path(QStringLiteral("v.sql")), QueryExportFormat::insertStatements);
    ASSERT_TRUE(errorAs<AppError>(outcome).has_value());
    EXPECT_EQ(errorAs<AppError>(outcome)->code, 4);
    // Not one statement was logged, so the refusal comes from what the model already knows of the
    // selection and not from the server.
    EXPECT_EQ(m_log.statements(), QStringList());
    EXPECT_EQ(m_model->tableExportProgress(), std::nullopt);

    // Destinations that cannot be written: the write error, nothing created.
    select(table("big"));
    // One path lies in a directory that does not exist, the other is itself a directory. The
    // export must neither create the missing directory nor leave a file behind.
    for (const QString &destination : {path(QStringLiteral("missing/out.csv")), m_dir.path()}) {
        SCOPED_TRACE(destination.toStdString());
        outcome = exportTo(destination, QueryExportFormat::csv);
        ASSERT_TRUE(errorAs<FileWriteError>(outcome).has_value()) << describeError(outcome.error).toStdString();
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        EXPECT_EQ(m_model->tableExportProgress(), std::nullopt);
    }

    // The count follows the filters.
    m_model->setTableFilters({filterRule(QStringLiteral("grp"), TableFilterOperator::equals, QStringLiteral("1"))});
    count = runToEnd(m_model->countRowsForTableExport());
    ASSERT_FALSE(count.error);
    // A quarter of the 2,500 rows has grp 1.
    EXPECT_EQ(*count.value, 625);
}

// A CSV export of no rows has no header line either, so its file has no bytes at all, while JSON
// still needs the brackets to be valid.
TEST_F(TableExport, EmptyTablesGiveAnEmptyFileAndAnEmptyArray)
{
    select(table("empty"));
    ASSERT_FALSE(exportTo(path(QStringLiteral("e.csv")), QueryExportFormat::csv).error);
    ASSERT_FALSE(exportTo(path(QStringLiteral("e.json")), QueryExportFormat::json).error);
    EXPECT_EQ(fileBytes(path(QStringLiteral("e.csv"))), QByteArray());
    EXPECT_EQ(fileBytes(path(QStringLiteral("e.json"))), QByteArray("[]"));
}

// INSERT texts replayed into the table give back every value, bytes
// included, in both backslash modes; the JSON text parses back to the shown
// values.
TEST_F(TableExport, ExportsReplayExactly)
{
    // The name holds a backtick, a blank and a letter outside ASCII. The SQL below has to double
    // the backtick, while the model is given the plain name.
    const QString name = QStringLiteral("we`ird ñame");
    // The rows pair values that are easily confused: NULL, the words 'NULL' and 'null', and the
    // empty string. Others hold quotes, backslashes, line breaks, a NUL character and numbers too
    // long for a double. The text of row 7 is a backslash and a quote followed by SQL, which would
    // end its string early if it were quoted for the wrong backslash mode.
    m_database.exec(QStringLiteral(
        "CREATE TABLE `we``ird ñame` (id INT PRIMARY KEY, `tëxt \"col\"` TEXT NULL, b8 BIT(8) NULL, b1 BIT(1) NULL,"
        " vb VARBINARY(20) NULL, bl BLOB NULL, d DECIMAL(30,10) NULL, big BIGINT UNSIGNED NULL);"
        "INSERT INTO `we``ird ñame` VALUES"
        " (1, 'O''Brien\\\\', 5, 1, UNHEX('00FF275C22'), UNHEX('780079'), 12345678901234567890.0123456789, 18446744073709551615),"
        " (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        " (3, 'NULL', 0, 0, '', '', 0, 0),"
        " (4, 'null', 255, 1, 'NULL', 'x', -1.5, 1),"
        " (5, '', NULL, NULL, NULL, NULL, NULL, NULL),"
        " (6, 'line\\r\\nbreak\\ttab \\Z\\0 😀 /', 1, 1, 'a', 'b', 1, 2),"
        " (7, '\\\\'' OR 1=1 -- ', 2, 0, 'c', 'd', 2, 3)"));
    // Reads values in a form that hides nothing: HEX shows the exact bytes, IS NULL tells a
    // missing value from a text that says so, and adding 0 turns the BIT columns into numbers.
    const QString check = QStringLiteral(
        "SELECT id, HEX(`tëxt \"col\"`), `tëxt \"col\"` IS NULL, b8 + 0, b1 + 0, HEX(vb), vb IS NULL, HEX(bl), bl IS NULL,"
        " d, big FROM `we``ird ñame` ORDER BY id");
    const QList<QStringList> stored = m_database.rows(check);
    ASSERT_EQ(stored.size(), 7);

    select(table(name));
    for (const bool noBackslashEscapes : {false, true}) {
        SCOPED_TRACE(noBackslashEscapes ? "NO_BACKSLASH_ESCAPES" : "default mode");
        const QString mode = noBackslashEscapes ? QStringLiteral("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'")
                                                : QStringLiteral("SET SESSION sql_mode = DEFAULT");
        // Sets the mode in the session that exports, because the quoting of the INSERT text has to
        // suit it. The replaying connection below gets the same mode.
        waitForTask(awaitFuture(m_model->db().executeQuery(mode)));
        const QString file = path(QStringLiteral("replay.sql"));
        const Attempt<void> outcome = exportTo(file, QueryExportFormat::insertStatements);
        ASSERT_FALSE(outcome.error) << describeError(outcome.error).toStdString();
        const QString statements = QString::fromUtf8(fileBytes(file));
        // Seven rows but six matches: the first INSERT opens the file and has no line break before
        // it.
        EXPECT_EQ(statements.count(QStringLiteral("\nINSERT INTO `") + m_database.name() + QStringLiteral("`.`we``ird ñame`")), 6);
        // Binary values are written as hex literals, which mean the same bytes in both modes; this
        // one holds a NUL, a quote, a backslash and a double quote.
        EXPECT_TRUE(statements.contains(QStringLiteral("X'00FF275C22'"))) << statements.toStdString();

        std::unique_ptr<TestConnection> replay = admin();
        ASSERT_TRUE(replay->exec(mode + QStringLiteral("; DELETE FROM `we``ird ñame`"))) << replay->error().toStdString();
        ASSERT_TRUE(replay->exec(statements)) << replay->error().toStdString();
        EXPECT_EQ(m_database.rows(check), stored);
        // The client is given just the file written in the default mode, as its session is not put
        // into the other one here.
        if (!noBackslashEscapes) {
            // The command-line client splits and sends the file itself.
            m_database.exec(QStringLiteral("DELETE FROM `we``ird ñame`"));
            EXPECT_EQ(replayWithClient(file), QString());
            EXPECT_EQ(m_database.rows(check), stored);
        }
    }

    ASSERT_FALSE(exportTo(path(QStringLiteral("r.json")), QueryExportFormat::json).error);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(fileBytes(path(QStringLiteral("r.json"))), &parseError);
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << parseError.errorString().toStdString();
    const QJsonArray objects = document.array();
    ASSERT_EQ(objects.size(), 7);
    const QString column = QStringLiteral("tëxt \"col\"");
    EXPECT_EQ(objects[0].toObject()[column].toString(), QStringLiteral("O'Brien\\"));
    EXPECT_TRUE(objects[1].toObject()[column].isNull());
    EXPECT_EQ(objects[2].toObject()[column].toString(), QStringLiteral("NULL"));
    // The SQL escapes \Z and \0 stand for the characters 0x1A and NUL. The NUL is added as a
    // QChar, because a plain C string literal would end there.
    EXPECT_EQ(objects[5].toObject()[column].toString(), QString::fromUtf8("line\r\nbreak\ttab \x1a") + QChar(0)
                                                            + QString::fromUtf8(" 😀 /"));
    // This BLOB holds a NUL between two letters and appears in JSON as its hex form, not as text.
    // The BIT value below it is a string as well, not a JSON number.
    EXPECT_EQ(objects[0].toObject()[QStringLiteral("bl")].toString(), QStringLiteral("0x780079"));
    EXPECT_EQ(objects[0].toObject()[QStringLiteral("b8")].toString(), QStringLiteral("5"));
}

// INSERT copies of shown rows read each binary value's bytes by the row's
// key: the page shows placeholders.
TEST_F(TableExport, InsertCopiesReadTheBytesOfBinaryValues)
{
    m_database.exec(QStringLiteral(
        "CREATE TABLE blobs (id INT PRIMARY KEY, data BLOB NULL, b BIT(8) NULL);"
        "INSERT INTO blobs VALUES (1, UNHEX('00FF27'), 5), (2, NULL, NULL), (3, '', 0)"));
    const QString check = QStringLiteral("SELECT id, HEX(data), data IS NULL, b + 0 FROM blobs ORDER BY id");
    const QList<QStringList> stored = m_database.rows(check);
    // Here a page has to be shown, because its cells are what the user would copy.
    m_model->storeActiveTab(ContentTab::content);
    select(table("blobs"));
    // The page loads in the background, so the test waits for its three rows before copying them.
    QTRY_VERIFY(m_model->tableData().has_value() && m_model->tableData()->rows.rowCount() == 3);
    QTRY_VERIFY(m_model->contentStructurePreloadTasks().isEmpty());
    // The shown cell is a placeholder or the bytes read as text, by whether
    // the columns were known when the page came: neither replays.
    const TableData page = *m_model->tableData();

    const Attempt<QString> text = runToEnd(m_model->tableRowsExportText(page.columns, page.rows, QueryExportFormat::insertStatements, table("blobs")));
    ASSERT_FALSE(text.error) << describeError(text.error).toStdString();
    const QString prefix = QStringLiteral("INSERT INTO `") + m_database.name() + QStringLiteral("`.`blobs` (`id`, `data`, `b`) VALUES (");
    // The key comes from the shown cell as a quoted string, while the bytes are read from the
    // table as hex. An empty BLOB becomes X'' and stays distinct from NULL, and the BIT value is a
    // bare number.
    EXPECT_EQ(*text.value, prefix + QStringLiteral("'1', X'00FF27', 5);\n") + prefix + QStringLiteral("'2', NULL, NULL);\n")
                               + prefix + QStringLiteral("'3', X'', 0);"));
    std::unique_ptr<TestConnection> replay = admin();
    // The replay deletes the rows first, so the values compared next can only come from the copied
    // text.
    ASSERT_TRUE(replay->exec(QStringLiteral("DELETE FROM blobs;") + *text.value)) << replay->error().toStdString();
    EXPECT_EQ(m_database.rows(check), stored);

    // Many rows: their bytes are read in batches, each row's to its own row.
    m_database.exec(QStringLiteral("INSERT INTO blobs SELECT seq, UNHEX(SHA1(seq)), NULL FROM seq_10_to_460"));
    // The stored state with the 451 added rows, whose values are SHA1 hashes and so differ from
    // one another.
    const QList<QStringList> many = m_database.rows(check);
    ResultRows manyRows;
    // The rows are handed over with their keys descending, against the order of the table. Bytes
    // matched to rows by position and not by key would end up in the wrong rows. The data cell is
    // a made-up placeholder, so the bytes must be read from the server.
    for (int id = 460; id >= 10; --id)
        manyRows.appendRow({QString::number(id), QStringLiteral("(bytes)"), QStringLiteral("NULL")});
    const Attempt<QString> manyText = runToEnd(m_model->tableRowsExportText(page.columns, manyRows, QueryExportFormat::insertStatements, table("blobs")));
    ASSERT_FALSE(manyText.error) << describeError(manyText.error).toStdString();
    ASSERT_TRUE(replay->exec(QStringLiteral("DELETE FROM blobs WHERE id >= 10;") + *manyText.value))
        << replay->error().toStdString();
    EXPECT_EQ(m_database.rows(check), many);
    m_database.exec(QStringLiteral("DELETE FROM blobs WHERE id >= 10"));

    // A row the table no longer holds has no bytes to give.
    m_database.exec(QStringLiteral("DELETE FROM blobs WHERE id = 1"));
    // The page in memory still shows the deleted row. The index set picks that row alone, and the
    // copy must fail instead of writing the placeholder as if it were data.
    const Attempt<QString> gone = runToEnd(m_model->tableRowsExportText(page.columns, page.rows, QueryExportFormat::insertStatements, table("blobs"), RowIndexSet{0}));
    ASSERT_TRUE(errorAs<AppError>(gone).has_value());
    EXPECT_EQ(errorAs<AppError>(gone)->code, 7);
    // A table keyed by its bytes cannot be read back by a shown key.
    select(table("bin"));
    QTRY_VERIFY(m_model->tableData().has_value() && m_model->tableData()->rows.rowCount() == 2);
    const Attempt<QString> unkeyed = runToEnd(m_model->tableRowsExportText(
        m_model->tableData()->columns, m_model->tableData()->rows, QueryExportFormat::insertStatements, table("bin")));
    // Fails with the same code as the vanished row: in both cases the bytes cannot be fetched by
    // the key that is shown.
    ASSERT_TRUE(errorAs<AppError>(unkeyed).has_value());
    EXPECT_EQ(errorAs<AppError>(unkeyed)->code, 7);
}
