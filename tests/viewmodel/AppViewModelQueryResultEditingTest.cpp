/*
 * Checks editing rows of a query result in place: which results, columns and rows can be edited,
 * which UPDATE goes out, and what the tab shows afterwards. A test runs SQL through runInTab,
 * keeps the returned result as a snapshot, and hands one of its rows back to the view model with
 * new values. The outcome is then compared in three places: the statements in m_log, the tab's
 * current result from shownResult, and the stored data read through the separate connection of
 * m_database. That second connection also changes or locks rows between showing a result and
 * editing it.
 */
#include "TableFixture.h"

#include "viewmodel/QueryResultEditRefusal.h"
#include "viewmodel/QueryResultTableColumns.h"
#include "support/ServerSessions.h"
#include "support/TaskWait.h"

#include <QTimer>

namespace {

const QString staleRow = QStringLiteral("Row not updated: no row on the server matches it any more.");

QStringList fields(const QList<ColumnInfo> &columns)
{
    QStringList names;
    for (const ColumnInfo &column : columns)
        names.append(column.field);
    return names;
}

}

// A connected view model over a fresh database: `t` (auto-increment key),
// `nokey` (no index), `u` (to join), `w` (a nullable unique key only), `s`
// (250 keyed rows), `gen` (generated columns) and the view `v` over `t`. Queries run through the
// selected query tab, as the query editor runs them.
class AppViewModelQueryResultEditing : public ViewModelFixture {
protected:
    void SetUp() override
    {
        // seq_1_to_250 is a virtual table of MariaDB's sequence engine that yields the numbers 1
        // to 250. In t the inserted rows get the keys 1, 2 and 3, on which the tests rely, and
        // column b is declared before A on purpose of the ordering check in the validation test.
        m_database.exec(QStringLiteral(
            "CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(40) NOT NULL, note VARCHAR(40) NULL,"
            " b INT NULL, A INT NULL, d DATE NULL);"
            "INSERT INTO t (name, note, b, A) VALUES ('ann', 'first', 1, 1), ('bob', NULL, 2, 2), ('cy', 'x', 3, 3);"
            "CREATE TABLE nokey (name VARCHAR(40), v INT); INSERT INTO nokey VALUES ('ann', 1);"
            "CREATE TABLE u (id INT PRIMARY KEY, t_id INT); INSERT INTO u VALUES (1, 1);"
            "CREATE TABLE w (code VARCHAR(10) NULL UNIQUE, v INT); INSERT INTO w VALUES (NULL, 1), ('a', 2);"
            "CREATE TABLE s (id INT PRIMARY KEY, v INT); INSERT INTO s SELECT seq, 0 FROM seq_1_to_250;"
            "CREATE TABLE gen (id INT PRIMARY KEY, v INT, g INT AS (v * 2) VIRTUAL, s INT AS (v + 1) STORED);"
            "INSERT INTO gen (id, v) VALUES (1, 1);"
            "CREATE VIEW v AS SELECT id, name FROM t"));
        m_model = newViewModel();
        run(m_model->connect(serverConnection(m_database.name())));
        ASSERT_TRUE(m_model->isConnected());
        run(m_model->loadDatabaseObjectLists(m_database.name()));
        // Attached last, so connecting and loading the lists are not recorded.
        m_log.attach(m_model->db());
    }

    void TearDown() override
    {
        // A test that stops early may leave a statement held; it is let go before the members are
        // destroyed.
        if (m_log.isHolding())
            m_log.release();
    }

    // Runs sql as the selected tab's text and makes its source table's
    // structure known, as the query editor does before offering edits.
    QueryResult runInTab(const QString &sql)
    {
        m_model->setSelectedQueryTabText(sql);
        run(m_model->runQuery());
        const QueryResult result = shownResult();
        // EXPECT rather than ASSERT, since ASSERT can only be used in functions that return void.
        EXPECT_EQ(result.error, std::nullopt) << sql.toStdString();
        // A result without a source table has no structure to load, as with the joins and the view
        // below.
        if (result.sourceItem)
            run(m_model->ensureQueryEditableStructure(*result.sourceItem));
        return result;
    }
    QueryResult shownResult() const
    {
        const QueryTab &tab = m_model->queryTabs().at(*m_model->selectedQueryTabIndex());
        return tab.result.value_or(QueryResult());
    }
    qint64 shownPage() const { return m_model->queryTabs().at(*m_model->selectedQueryTabIndex()).resultPage; }

    // The null flags of the result's first row that reads oldRow.
    static QList<bool> nullsOf(const QStringList &oldRow, const QueryResult &result)
    {
        for (qsizetype i = 0; i < result.rows.rowCount(); ++i) {
            if (result.rows.rowEquals(i, oldRow))
                return result.rows.nullFlags(i);
        }
        return {};
    }
    bool update(const QHash<QString, QString> &values, const QStringList &oldRow, const QueryResult &result)
    {
        bool updated = false;
        // The coroutine reaches its captures through the lambda object, which lives until the end
        // of this statement. That suffices because waitForTask returns after the task is done.
        waitForTask([&]() -> QCoro::Task<> {
            updated = co_await m_model->updateQueryResultRow(values, oldRow, nullsOf(oldRow, result), result);
        }());
        return updated;
    }
    // Reads through the fixture's own connection, so it sees what is really stored and adds
    // nothing to m_log.
    QString stored(const QString &sql) { return m_database.value(sql); }

    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_model;
    StatementLog m_log;
};

TEST_F(AppViewModelQueryResultEditing, OnlyResultsOfOneTableUnderItsOwnColumnsAreEditable)
{
    // Columns and rows are judged separately. SELECT name FROM t offers the column name, but its
    // rows stay read-only because the key that would identify them is not shown; the same holds
    // when id + 1 takes the key's name. The key id of t is missing from the editable columns
    // because it is auto-increment, while the plain key of gen is listed.
    struct Case {
        QString sql;
        QStringList editable;
        bool rowEditable;
    };
    const QList<Case> cases{
        {u"SELECT * FROM t"_qs, {u"name"_qs, u"note"_qs, u"b"_qs, u"A"_qs, u"d"_qs}, true},
        {u"SELECT id, name FROM t"_qs, {u"name"_qs}, true},
        {u"SELECT name FROM t"_qs, {u"name"_qs}, false},
        {u"SELECT t.id, t.name, u.t_id FROM t JOIN u ON u.t_id = t.id"_qs, {}, false},
        {u"SELECT a.id, a.name, b.note FROM t a JOIN t b ON a.id = b.id"_qs, {}, false},
        // A self-join shows one row's values in several rows.
        {u"SELECT a.* FROM t a JOIN t b ON a.id <= b.id"_qs, {}, false},
        {u"SELECT * FROM v"_qs, {}, false},
        {u"SELECT * FROM (SELECT id, name FROM t) AS d"_qs, {}, false},
        {u"SELECT id + 1 AS id, name FROM t"_qs, {u"name"_qs}, false},
        {u"SELECT id, name FROM t UNION SELECT id, name FROM t"_qs, {}, false},
        {u"SELECT id, (SELECT MAX(name) FROM t) AS name FROM t"_qs, {}, false},
        {u"SELECT id, name, UPPER(name) AS shout, note AS name2 FROM t"_qs, {u"name"_qs}, true},
        {u"SELECT x.id, x.name FROM t AS x"_qs, {u"name"_qs}, true},
        {u"SELECT name, id AS name, id FROM t"_qs, {u"name"_qs}, true},
        {u"SELECT * FROM nokey"_qs, {u"name"_qs, u"v"_qs}, false},
        // The server computes generated columns: they take no value.
        {u"SELECT * FROM gen"_qs, {u"id"_qs, u"v"_qs}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const QueryResult result = runInTab(c.sql);
        // The checks below read the first row, so a query without rows must stop the test here.
        ASSERT_GT(result.rows.rowCount(), 0);
        EXPECT_EQ(fields(m_model->queryResultEditableColumns(result)), c.editable);
        EXPECT_EQ(m_model->isQueryResultRowEditable(result.rows.row(0), result.rows.nullFlags(0), result),
                  c.rowEditable);
    }
    // A column shown twice counts at its first position only, and there it
    // is the key under another name.
    const QueryResult twice = runInTab(u"SELECT id AS name, name, id FROM t"_qs);
    // Position 0 is labelled name but comes from id, and position 1 repeats that label, so neither
    // counts. Position 2 is id itself, which is auto-increment, and therefore no editable column
    // is left.
    EXPECT_EQ(queryResultTableColumns(twice), (QStringList{QString(), QString(), u"id"_qs}));
    EXPECT_TRUE(m_model->queryResultEditableColumns(twice).isEmpty());

    // A NULL in the only key's cell leaves that row read-only.
    const QueryResult keyed = runInTab(u"SELECT code, v FROM w ORDER BY v"_qs);
    ASSERT_EQ(keyed.rows.rowCount(), 2);
    // Ordering by v puts the row with the NULL code first. A unique index accepts several NULLs,
    // so NULL cannot single out a row.
    EXPECT_FALSE(m_model->isQueryResultRowEditable(keyed.rows.row(0), keyed.rows.nullFlags(0), keyed));
    EXPECT_TRUE(m_model->isQueryResultRowEditable(keyed.rows.row(1), keyed.rows.nullFlags(1), keyed));

    // A result that names no source table is never editable, whatever it shows.
    QueryResult unsourced = runInTab(u"SELECT * FROM t"_qs);
    // Changes the local copy; the tab keeps its result with the source table.
    unsourced.sourceItem.reset();
    EXPECT_TRUE(m_model->queryResultEditableColumns(unsourced).isEmpty());
    EXPECT_FALSE(m_model->isQueryResultRowEditable(unsourced.rows.row(0), unsourced.rows.nullFlags(0), unsourced));
    // Cleared so that the search for UPDATE covers just the refused edit.
    m_log.clear();
    EXPECT_FALSE(update({{u"name"_qs, u"zed"_qs}}, unsourced.rows.row(0), unsourced));
    EXPECT_EQ(m_model->errorMessage(), QueryResultEditRefusal::noSourceTable);
    EXPECT_TRUE(m_log.containing(u"UPDATE"_qs).isEmpty());
}

TEST_F(AppViewModelQueryResultEditing, TheServiceReportsEachColumnsOrigin)
{
    const QueryResult result = runInTab(u"SELECT x.name AS label, x.id, 1 + 1 AS two FROM t AS x"_qs);
    const QString db = m_database.name();
    // An origin lists database, table alias, table and column. The alias x is kept beside the real
    // table t, the label does not replace the column name, and the computed column has an empty
    // origin.
    EXPECT_EQ(result.columnOrigins,
              (QList<ResultColumnOrigin>{{db, u"x"_qs, u"t"_qs, u"name"_qs}, {db, u"x"_qs, u"t"_qs, u"id"_qs}, {}}));
    // A result without rows keeps its origins and shows its columns.
    const QueryResult empty = runInTab(u"SELECT id, name FROM t WHERE id < 0"_qs);
    EXPECT_EQ(empty.columns, (QStringList{u"id"_qs, u"name"_qs}));
    // Without an alias, the table's own name stands in the alias position.
    EXPECT_EQ(empty.columnOrigins,
              (QList<ResultColumnOrigin>{{db, u"t"_qs, u"t"_qs, u"id"_qs}, {db, u"t"_qs, u"t"_qs, u"name"_qs}}));
}

TEST_F(AppViewModelQueryResultEditing, AnEditSendsOneUpdateAndPatchesTheShownRow)
{
    const QueryResult result = runInTab(u"SELECT id, name, note, UPPER(name) AS shout FROM t ORDER BY id"_qs);
    const QStringList oldRow = result.rows.row(0);
    ASSERT_EQ(oldRow, (QStringList{u"1"_qs, u"ann"_qs, u"first"_qs, u"ANN"_qs}));
    m_log.clear();
    // The key, auto-increment, and the computed column are ignored; a blank
    // note in a nullable column becomes NULL.
    EXPECT_TRUE(update({{u"id"_qs, u"99"_qs}, {u"name"_qs, u"it's"_qs}, {u"note"_qs, u"  "_qs}, {u"shout"_qs, u"X"_qs}},
                       oldRow, result));
    EXPECT_EQ(m_model->statusMessage(), u"Row updated"_qs);
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    const QStringList updates = m_log.containing(u"UPDATE"_qs);
    ASSERT_EQ(updates.size(), 1);
    // The row is found by the key value it was shown with, not by the 99 that was passed in. The
    // quote in the new name is doubled inside the literal.
    EXPECT_EQ(updates.first().toStdString(),
              u"UPDATE `%1`.`t` SET `name` = 'it''s', `note` = NULL WHERE `id` = '1' LIMIT 1"_qs.arg(m_database.name())
                  .toStdString());
    EXPECT_TRUE(m_log.containing(u"UPPER"_qs).isEmpty()) << "patched in place, not run again";
    EXPECT_EQ(stored(u"SELECT CONCAT(id, ':', name, ':', IFNULL(note, 'null')) FROM t WHERE name = 'it''s'"_qs),
              u"1:it's:null"_qs);
    const QueryResult shown = shownResult();
    // A new refreshID marks the shown result as changed even though the query did not run again.
    EXPECT_NE(shown.refreshID, result.refreshID);
    // The computed column still reads ANN, since patching writes the edited cells and does not
    // evaluate UPPER again.
    EXPECT_EQ(shown.rows.row(0), (QStringList{u"1"_qs, u"it's"_qs, u"NULL"_qs, u"ANN"_qs}));
    EXPECT_EQ(shown.rows.row(1), result.rows.row(1));

    // Values equal to the shown ones, a NULL cell left blank included: nothing is sent.
    m_log.clear();
    // Emptied so that the message checked below must come from this call and not from the edit
    // before it.
    m_model->setStatusMessage(QString());
    // The note cell is NULL and the given value is blank, which stands for NULL in this nullable
    // column, so nothing differs. An edit without changes still counts as a success.
    EXPECT_TRUE(update({{u"name"_qs, u"it's"_qs}, {u"note"_qs, QString()}}, shown.rows.row(0), shown));
    EXPECT_EQ(m_model->statusMessage(), u"No row changes"_qs);
    EXPECT_TRUE(m_log.statements().isEmpty());
}

TEST_F(AppViewModelQueryResultEditing, ACellEditGoesOnlyThroughAnEditableColumnOfTheTable)
{
    const QueryResult result = runInTab(u"SELECT id, name, UPPER(name) AS shout FROM t ORDER BY id"_qs);
    const QStringList row = result.rows.row(0);
    // Edits by position in the result rather than by column name, which is why a position outside
    // the result has to be handled too.
    const auto editCell = [&](qsizetype index, const QString &text) {
        bool updated = false;
        waitForTask([&]() -> QCoro::Task<> {
            updated = co_await m_model->updateQueryResultCell(row, result.rows.nullFlags(0), result, index, text);
        }());
        return updated;
    };
    // The computed column, the auto-increment key and a position past the
    // result are refused with the reason; nothing is sent.
    for (const qsizetype index : {2, 0, 7}) {
        SCOPED_TRACE(index);
        m_log.clear();
        // Reset in each round; otherwise the message of the previous refusal would satisfy the
        // check.
        m_model->setErrorMessage(std::nullopt);
        EXPECT_FALSE(editCell(index, u"zed"_qs));
        EXPECT_EQ(m_model->errorMessage(),
                  u"Cannot edit: this column of the result is not an editable column of its table."_qs);
        EXPECT_TRUE(m_log.containing(u"UPDATE"_qs).isEmpty());
    }
    m_model->setErrorMessage(std::nullopt);
    EXPECT_TRUE(editCell(1, u"zed"_qs));
    EXPECT_EQ(m_model->statusMessage(), u"Row updated"_qs);
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    EXPECT_EQ(stored(u"SELECT name FROM t WHERE id = 1"_qs), u"zed"_qs);
}

TEST_F(AppViewModelQueryResultEditing, ValidationChecksOnlyChangedValuesAndShowsTheFirstColumnsMessage)
{
    // With an empty sql_mode this session does not reject the zero date. The setting applies to
    // the fixture's connection alone, not to the view model's.
    m_database.exec(u"SET SESSION sql_mode = ''; UPDATE t SET d = '0000-00-00' WHERE id = 1"_qs);
    const QueryResult result = runInTab(u"SELECT * FROM t ORDER BY id"_qs);
    const QStringList oldRow = result.rows.row(0);
    m_log.clear();
    EXPECT_FALSE(update({{u"b"_qs, u"x"_qs}, {u"A"_qs, u"y"_qs}}, oldRow, result));
    ASSERT_TRUE(m_model->errorMessage());
    // Both values are invalid for an INT column. The message is about A, which is first by name,
    // although b stands before it in the table; the values come in a QHash, which has no order to
    // rely on.
    EXPECT_TRUE(m_model->errorMessage()->startsWith(u"A "_qs)) << m_model->errorMessage()->toStdString();
    EXPECT_TRUE(m_log.statements().isEmpty());
    // The server's zero date, left as it was, does not block another column.
    QHash<QString, QString> values = AppViewModel::initialRowValues(oldRow, result.rows.nullFlags(0), result.columns,
                                                                    m_model->queryResultEditableColumns(result));
    values[u"b"_qs] = u"7"_qs;
    EXPECT_TRUE(update(values, oldRow, result)) << m_model->errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(stored(u"SELECT b FROM t WHERE id = 1"_qs), u"7"_qs);
}

TEST_F(AppViewModelQueryResultEditing, ARowGoneFromTheServerFailsAndRefreshesInsteadOfPatching)
{
    const QueryResult result = runInTab(u"SELECT id, name FROM t ORDER BY id"_qs);
    // Goes through the other connection, so the view model still shows the row when the edit
    // starts.
    m_database.exec(u"DELETE FROM t WHERE id = 1"_qs);
    EXPECT_FALSE(update({{u"name"_qs, u"zed"_qs}}, result.rows.row(0), result));
    EXPECT_EQ(m_model->errorMessage(), staleRow);
    EXPECT_NE(m_model->statusMessage(), u"Row updated"_qs);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM t WHERE name = 'zed'"_qs), u"0"_qs);
    const QueryResult shown = shownResult();
    // The tab showed three rows before; two now means that the query ran again and the deleted row
    // is gone.
    EXPECT_EQ(shown.rows.rowCount(), 2) << "the result was read again";
    EXPECT_EQ(shown.rows.row(0).first(), u"2"_qs);

    // A key changed behind the view model's back finds no row either.
    const QueryResult again = runInTab(u"SELECT id, name FROM t ORDER BY id"_qs);
    // The first row of the new result is bob with key 2. The UPDATE looks for that key, finds
    // nothing after the change to 20, and leaves bob's name alone.
    m_database.exec(u"UPDATE t SET id = 20 WHERE id = 2"_qs);
    EXPECT_FALSE(update({{u"name"_qs, u"zed"_qs}}, again.rows.row(0), again));
    EXPECT_EQ(m_model->errorMessage(), staleRow);
    EXPECT_EQ(stored(u"SELECT name FROM t WHERE id = 20"_qs), u"bob"_qs);
}

TEST_F(AppViewModelQueryResultEditing, TheServersRefusalIsShownAndNothingChanges)
{
    const QueryResult result = runInTab(u"SELECT id, name FROM t ORDER BY id"_qs);
    // SQLSTATE 45000 is the general code for errors raised by SQL code. The trigger makes the
    // server reject the UPDATE although the row exists and the value is valid.
    m_database.exec(u"CREATE TRIGGER no_zed BEFORE UPDATE ON t FOR EACH ROW"
                    " IF NEW.name = 'zed' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'zed is taken'; END IF"_qs);
    EXPECT_FALSE(update({{u"name"_qs, u"zed"_qs}}, result.rows.row(0), result));
    ASSERT_TRUE(m_model->errorMessage());
    EXPECT_TRUE(m_model->errorMessage()->contains(u"zed is taken"_qs));
    // An unchanged refreshID shows that the result was neither patched nor read again, unlike
    // after an edit whose row has gone.
    EXPECT_EQ(shownResult().refreshID, result.refreshID);
    EXPECT_EQ(stored(u"SELECT name FROM t WHERE id = 1"_qs), u"ann"_qs);
}

TEST_F(AppViewModelQueryResultEditing, AConnectionLostAfterSendingIsReportedAndNotSentAgain)
{
    const QueryResult result = runInTab(u"SELECT id, name FROM t ORDER BY id"_qs);
    // The fixture's connection holds the row, so the UPDATE waits on the server.
    m_database.exec(u"START TRANSACTION; SELECT * FROM t WHERE id = 1 FOR UPDATE"_qs);
    // A third session is needed: one holds the row lock, the view model's waits for it, and this
    // one finds and kills the waiting one.
    TestConnection killer(TestServers::plainMariaDb());
    ASSERT_TRUE(killer.selectDatabase(m_database.name()));
    // update blocks the test until its task ends, so the kill has to come from a timer that fires
    // in the event loop meanwhile.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        // INFO is the text of the statement a session is running. The pattern starts with UPDATE,
        // so this SELECT does not match itself.
        const QString waiting = killer.value(
            u"SELECT ID FROM information_schema.PROCESSLIST WHERE "_qs
            + inThisDatabase(u"INFO LIKE 'UPDATE %`t` SET%'"_qs) + u" LIMIT 1"_qs);
        // Empty until the UPDATE has reached the server and waits there, so the connection is not
        // cut before the statement was sent. Stopping the timer keeps later statements from being
        // killed.
        if (!waiting.isEmpty()) {
            killer.exec(u"KILL CONNECTION "_qs + waiting);
            poll.stop();
        }
    });
    poll.start(50);
    m_log.clear();
    EXPECT_FALSE(update({{u"name"_qs, u"zed"_qs}}, result.rows.row(0), result));
    // Gives up the row lock after the edit has failed; the stored name is checked once the
    // transaction is over.
    m_database.exec(u"ROLLBACK"_qs);
    ASSERT_TRUE(m_model->errorMessage());
    EXPECT_NE(m_model->statusMessage(), u"Row updated"_qs);
    // Exactly one UPDATE in the log: the client cannot know whether the lost one took effect, so
    // sending it again could apply an edit twice.
    EXPECT_EQ(m_log.containing(u"UPDATE"_qs).size(), 1);
    EXPECT_EQ(stored(u"SELECT name FROM t WHERE id = 1"_qs), u"ann"_qs);
    EXPECT_EQ(shownResult().refreshID, result.refreshID);
}

TEST_F(AppViewModelQueryResultEditing, ARefreshAfterAnEditRunsOnlyTheTabsReads)
{
    const QueryResult result = runInTab(u"SELECT id, name FROM t ORDER BY id"_qs);
    // Another tab, whose text writes before it reads, is selected meanwhile.
    m_model->addQueryTab(u"INSERT INTO u VALUES (7, 7); SELECT id, name, note FROM t ORDER BY id"_qs);
    run(m_model->runQuery());
    // One row from the setup and one from the tab's INSERT; this is the count that must still hold
    // after the refresh.
    ASSERT_EQ(stored(u"SELECT COUNT(*) FROM u"_qs), u"2"_qs);
    m_log.clear();
    // The edited result belongs to the first tab while the second is selected, and the second
    // shows an extra column, so it is refreshed by reading.
    EXPECT_TRUE(update({{u"name"_qs, u"zed"_qs}}, result.rows.row(0), result));
    EXPECT_EQ(m_model->statusMessage(), u"Row updated"_qs);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM u"_qs), u"2"_qs) << "the INSERT is never sent again";
    // The count alone would not reveal a repeated INSERT, as a second row with key 7 would be
    // refused by the primary key. The log shows whether one was sent.
    EXPECT_TRUE(m_log.containing(u"INSERT"_qs).isEmpty());
    EXPECT_EQ(stored(u"SELECT name FROM t WHERE id = 1"_qs), u"zed"_qs);
    EXPECT_EQ(shownResult().rows.row(0), (QStringList{u"1"_qs, u"zed"_qs, u"first"_qs}))
        << "the reading statement ran again";

    // A text that only writes is not run at all: its result stays as shown.
    m_model->addQueryTab(u"UPDATE u SET t_id = t_id + 1"_qs);
    run(m_model->runQuery());
    const QUuid shownID = shownResult().refreshID;
    m_log.clear();
    // The snapshot still says ann although the server has zed by now. The edit goes through
    // because the row is looked up by its key and not by its old values.
    EXPECT_TRUE(update({{u"name"_qs, u"zoe"_qs}}, result.rows.row(0), result));
    EXPECT_EQ(m_model->statusMessage(), u"Row updated"_qs);
    // The single UPDATE is the row edit; the tab's own would be a second one.
    EXPECT_EQ(m_log.containing(u"UPDATE"_qs).size(), 1);
    EXPECT_EQ(shownResult().refreshID, shownID);
    // The t_id values 1 and 7 became 2 and 8 when the tab ran, which makes 10. Another run would
    // give 12.
    EXPECT_EQ(stored(u"SELECT SUM(t_id) FROM u"_qs), u"10"_qs);
}

TEST_F(AppViewModelQueryResultEditing, ARefreshKeepsThePageOrMovesToTheLastOne)
{
    m_preferences.preferences().setValue(u"preferences.tablePageSize"_qs, 0);
    struct Case {
        qint64 page;
        qint64 expected;
    };
    // Page 1 exists and is kept, while page 5 lies past the end, so the view moves to the last
    // page, numbered 2.
    for (const Case &c : {Case{1, 1}, Case{5, 2}}) {
        SCOPED_TRACE(c.page);
        const QueryResult before = runInTab(u"SELECT id, v FROM s ORDER BY id"_qs);
        ASSERT_EQ(before.rows.rowCount(), 250);
        // The shown result is read again after the second connection changed
        // the row, so the edited row is no longer shown and cannot be patched.
        m_database.exec(u"UPDATE s SET v = v + 1 WHERE id = 1"_qs);
        run(m_model->runQuery());
        m_model->setSelectedQueryTabResultPage(c.page);
        // Gives 501 and then 505, so the second round writes a value that differs from the one the
        // first round left behind.
        const QString value = QString::number(500 + c.page);
        EXPECT_TRUE(update({{u"v"_qs, value}}, before.rows.row(0), before));
        // The new value can only have come from reading the result again, since there was no shown
        // row to patch.
        EXPECT_EQ(shownResult().rows.row(0), (QStringList{u"1"_qs, value}));
        EXPECT_EQ(shownPage(), c.expected);
    }
}

// In a result, SQL NULL is known by its flag: a key that is the text "NULL"
// identifies its row, and a row that holds the text keeps it as text.
TEST_F(AppViewModelQueryResultEditing, TheTextNullIsAKeyAndAValue)
{
    // w now has three rows in order of v: SQL NULL, the text a, and the text NULL.
    m_database.exec(u"INSERT INTO w VALUES ('NULL', 3)"_qs);
    const QueryResult result = runInTab(u"SELECT code, v FROM w ORDER BY v"_qs);
    ASSERT_EQ(result.rows.rowCount(), 3);
    ASSERT_EQ(result.rows.cell(0, 0), result.rows.cell(2, 0));  // SQL NULL and the text read alike
    EXPECT_FALSE(m_model->isQueryResultRowEditable(result.rows.row(0), result.rows.nullFlags(0), result));
    EXPECT_TRUE(m_model->isQueryResultRowEditable(result.rows.row(2), result.rows.nullFlags(2), result));
    bool updated = false;
    // Passes the flags of the third row directly. They say that its code is text, which makes it
    // usable as a key.
    waitForTask([&]() -> QCoro::Task<> {
        updated = co_await m_model->updateQueryResultCell(result.rows.row(2), result.rows.nullFlags(2), result, 1,
                                                          u"30"_qs);
    }());
    ASSERT_TRUE(updated) << m_model->errorMessage().value_or(QString()).toStdString();
    // HEX separates the lookalikes: 61 is a, 4E554C4C is the text NULL, and the dash stands for
    // SQL NULL. Just the text row has v = 30; the row with the real NULL keeps 1.
    EXPECT_EQ(stored(u"SELECT GROUP_CONCAT(CONCAT(IFNULL(HEX(code), '-'), '=', v) ORDER BY v) FROM w"_qs),
              u"-=1,61=2,4E554C4C=30"_qs);
    // The shown row keeps its text "NULL" as text.
    const QueryResult shown = shownResult();
    for (qsizetype i = 0; i < shown.rows.rowCount(); ++i) {
        if (shown.rows.cell(i, 1) == u"30"_qs) {
            // Both flags must stay false after the refresh; a true one for code would turn the
            // text into SQL NULL.
            EXPECT_EQ(shown.rows.nullFlags(i), (QList<bool>{false, false}));
        }
    }
}

// A generated column of the result's table is refused with its own reason.
TEST_F(AppViewModelQueryResultEditing, AGeneratedColumnSaysTheServerComputesIt)
{
    const QueryResult result = runInTab(u"SELECT id, v, g, s FROM gen"_qs);
    // Positions 2 and 3 are the virtual column g and the stored column s, so both kinds of
    // generated column are covered.
    for (const qsizetype index : {2, 3}) {
        SCOPED_TRACE(index);
        // Starts as true, so the check below passes only if the call itself returned false.
        bool updated = true;
        waitForTask([&]() -> QCoro::Task<> {
            updated = co_await m_model->updateQueryResultCell(result.rows.row(0), result.rows.nullFlags(0), result,
                                                              index, u"9"_qs);
        }());
        EXPECT_FALSE(updated);
        EXPECT_EQ(m_model->errorMessage(),
                  u"Cannot edit: the server computes the values of a generated column from its expression."_qs);
    }
    // With v = 1, g is 1 * 2 and s is 1 + 1, so 1/2/2 means that nothing was written.
    EXPECT_EQ(stored(u"SELECT CONCAT_WS('/', v, g, s) FROM gen"_qs), u"1/2/2"_qs);
}
