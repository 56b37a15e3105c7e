/*
 * Runs SQL texts through AppViewModel on a real server and checks what follows: the result stored
 * in the tab, the status line, the history and the rows on the server. The fixture's SetUp creates
 * the table first and then connects the model, so a test starts from known rows. Runs go through
 * the model's own connection, while value() reads through the TempDatabase helper, so stored rows
 * are checked apart from what the model reports. Tests that act during a run keep its coroutine
 * task in a variable and hand it to run() afterwards. The safeguarded fixture connects through the
 * same helper with a lower row limit and a larger table.
 */
#include "ViewModelFixture.h"

#include <QTest>

#include "support/GTestQtAssertions.h"
#include "support/SentStatements.h"
#include "support/ServerSessions.h"
#include "support/TempDatabase.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QScopeGuard>
#include <QSignalSpy>

namespace {

using Reason = ProductionQueryWarning::Reason;

}

// A connected view model on its own database holding t (id, v) with five rows.
class AppViewModelQueryRun : public ViewModelFixture {
protected:
    void SetUp() override
    {
        m_database.exec(u"CREATE TABLE t (id INT PRIMARY KEY, v INT);"
                        "INSERT INTO t VALUES (1,0),(2,0),(3,0),(4,0),(5,0);"_qs);
        // The limit of 1000 lies far above the five rows, so it can be applied and reported
        // without cutting a result.
        connectWith(false, 1000);
    }

    // Puts a new, connected model into m_model, or into *into when the caller wants to own another
    // one. The failing ASSERT at the end returns from this helper alone; the calling test goes on.
    void connectWith(bool safeguards, qint64 rowLimit, std::unique_ptr<AppViewModel> *into = nullptr)
    {
        SavedConnection connection = serverConnection(m_database.name());
        connection.productionSafeguardsEnabled = safeguards;
        connection.productionSafetyRowLimit = rowLimit;
        // A reference to the owner, so the assignment below replaces the model held there and
        // destroys the old one.
        std::unique_ptr<AppViewModel> &model = into ? *into : m_model;
        model = newViewModel();
        run(model->connect(connection));
        ASSERT_TRUE(model->isConnected());
    }

    // Looks the tab up on each call, so it follows a changed selection. A tab must be selected, as
    // the optional index is dereferenced unchecked.
    const QueryTab &selectedTab() const { return m_model->queryTabs().at(*m_model->selectedQueryTabIndex()); }
    QString value(const QString &sql) { return m_database.value(sql); }

    // Declared before m_model and therefore destroyed after it: the model is gone before the
    // database object is.
    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_model;
};

TEST_F(AppViewModelQueryRun, ScriptsGiveTheCombinedOrTheLastResultAndCountTheirStatements)
{
    // Progress texts are overwritten by the final summary, so they are collected from the signal
    // while the run goes on.
    QStringList statuses;
    QObject::connect(m_model.get(), &AppViewModel::statusMessageChanged, m_model.get(),
                     [&] { statuses.append(m_model->statusMessage()); });
    // The server counts changed rows, not matched ones. The first UPDATE changes row 1; the second
    // matches rows 1 and 2 but row 1 already holds 1, so it changes one; the third changes rows 1
    // to 3. The combined result has 1 + 1 + 3 = 5.
    run(m_model->runQuery(u"UPDATE t SET v = 1 WHERE id = 1; UPDATE t SET v = 1 WHERE id <= 2;\n"
                          "UPDATE t SET v = 2 WHERE id <= 3"_qs));
    ASSERT_TRUE(selectedTab().result);
    const QueryResult combined = *selectedTab().result;
    EXPECT_EQ(combined.affectedRows, 1 + 1 + 3);
    EXPECT_FALSE(combined.isSelect);
    EXPECT_EQ(combined.error, std::nullopt);
    EXPECT_EQ(m_model->statusMessage(), combined.summaryText());
    EXPECT_EQ(statuses.mid(0, 3), (QStringList{u"Running statement 1 of 3…"_qs, u"Running statement 2 of 3…"_qs,
                                               u"Running statement 3 of 3…"_qs}));
    EXPECT_FALSE(m_model->isLoading());
    EXPECT_FALSE(m_model->isRunningQuery());
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    // The script enters the history as one entry, not as one for each of its three statements.
    ASSERT_EQ(m_model->queryHistory().size(), 1);
    EXPECT_EQ(m_model->queryHistory().first().database, m_database.name());

    statuses.clear();
    // The last statement decides what the tab shows: the UPDATE's count of 1 (v goes from 2 to 3)
    // and no columns from the SELECT before it.
    run(m_model->runQuery(u"SELECT * FROM t; UPDATE t SET v = 3 WHERE id = 1"_qs));
    EXPECT_EQ(selectedTab().result->affectedRows, 1);
    EXPECT_TRUE(selectedTab().result->columns.isEmpty());
    run(m_model->loadDatabaseObjectLists(m_database.name()));
    run(m_model->runQuery(u"SELECT id FROM t ORDER BY id"_qs));
    // A single statement gets the plain progress text, without a count.
    EXPECT_EQ(statuses.contains(u"Running query…"_qs), true);
    EXPECT_EQ(selectedTab().result->rows.rowCount(), 5);
    // The applied limit is recorded even though five rows stay below it.
    EXPECT_EQ(selectedTab().result->autoAppliedLimit, 1000);
    EXPECT_EQ(selectedTab().result->sourceItem,
              (SidebarItem{m_database.name(), u"t"_qs, SidebarItem::Kind::table}));

    // A result set without rows is a result, not a count of -1 rows.
    for (const QString &last : {u"DELETE FROM t WHERE id = 99 RETURNING id"_qs, u"/* c */ SELECT id FROM t WHERE 0"_qs,
                                u"(SELECT id FROM t WHERE 0)"_qs}) {
        SCOPED_TRACE(last.toStdString());
        // The last statements return columns but no rows, and their first word does not give that
        // away: a DELETE with RETURNING, a SELECT behind a comment and one in parentheses.
        run(m_model->runQuery(u"UPDATE t SET v = 4 WHERE id = 1; "_qs + last));
        ASSERT_TRUE(selectedTab().result);
        EXPECT_TRUE(selectedTab().result->isSelect);
        EXPECT_EQ(selectedTab().result->columns, QStringList{u"id"_qs});
        EXPECT_EQ(selectedTab().result->rows.rowCount(), 0);
        // The first seven characters are "0 rows " with the blank; what follows in the summary is
        // left out of the comparison.
        EXPECT_EQ(selectedTab().result->summaryText().left(7), u"0 rows "_qs);
    }
}

TEST_F(AppViewModelQueryRun, AFailedStatementEndsTheScript)
{
    // Copied before the run, because a script that fails partway must leave the history as it was,
    // even though its first statement took effect.
    const auto historyBefore = m_model->queryHistory();
    run(m_model->runQuery(u"INSERT INTO t VALUES (6, 0); INSERT INTO nowhere VALUES (1); INSERT INTO t VALUES (7, 0)"_qs));
    EXPECT_EQ(m_model->statusMessage(), u"Query failed"_qs);
    ASSERT_TRUE(selectedTab().result);
    ASSERT_TRUE(selectedTab().result->error);
    EXPECT_TRUE(selectedTab().result->error->startsWith(
        u"Statement 2 of 3 failed (INSERT INTO nowhere VALUES (1)), 1 statement before it ran: MySQL error: "_qs))
        << selectedTab().result->error->toStdString();
    EXPECT_TRUE(selectedTab().result->error->contains(u"nowhere"_qs));
    // The script is not rolled back: row 6 from the first statement stays. Had the third statement
    // run too, this would read "6,7".
    EXPECT_EQ(value(u"SELECT GROUP_CONCAT(id ORDER BY id) FROM t WHERE id > 5"_qs), u"6"_qs);
    EXPECT_EQ(m_model->queryHistory(), historyBefore);
    // The failure is kept in the tab's result; the model's general error message stays empty.
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    // Blank text does nothing; a text without statements goes as it is.
    QSignalSpy status(m_model.get(), &AppViewModel::statusMessageChanged);
    run(m_model->runQuery(u"  \n "_qs));
    EXPECT_EQ(status.count(), 0);
    run(m_model->runQuery(u";;"_qs));
    EXPECT_EQ(m_model->statusMessage(), u"Query failed"_qs);
}

TEST_F(AppViewModelQueryRun, ResultSetsNotShownAreCounted)
{
    // One CALL yields two result sets, so result sets cannot be counted by counting statements.
    m_database.exec(u"CREATE PROCEDURE two() BEGIN SELECT 1 AS a; SELECT 2 AS b; END"_qs);
    struct Case {
        QString sql;
        qint64 unshown;
        bool shownIsSelect;
    };
    // The tab shows one result, and the result sets besides it are counted. "CALL two(); SELECT 3"
    // yields 2 + 1 sets and shows the last, leaving 2. With an INSERT at the end its count is
    // shown, so both SELECTs before it are unshown. UPDATEs yield no result sets and add nothing.
    const QList<Case> cases{
        {u"CALL two()"_qs, 1, true},
        {u"SELECT 1; SELECT 2; INSERT INTO t VALUES (8, 0)"_qs, 2, false},
        {u"CALL two(); SELECT 3"_qs, 2, true},
        {u"SELECT id FROM t"_qs, 0, true},
        {u"UPDATE t SET v = 5; UPDATE t SET v = 6"_qs, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        run(m_model->runQuery(c.sql));
        ASSERT_TRUE(selectedTab().result);
        EXPECT_EQ(selectedTab().result->error, std::nullopt);
        EXPECT_EQ(selectedTab().result->unshownResultSets, c.unshown);
        EXPECT_EQ(selectedTab().result->isSelect, c.shownIsSelect);
        EXPECT_EQ(m_model->statusMessage(), selectedTab().result->summaryText());
    }
    // Uses id 9, because the loop above has already inserted 8 and the primary key would refuse it
    // again.
    run(m_model->runQuery(u"SELECT 1; SELECT 2; INSERT INTO t VALUES (9, 0)"_qs));
    EXPECT_TRUE(m_model->statusMessage().endsWith(u" · 2 more result sets were not shown"_qs))
        << m_model->statusMessage().toStdString();
}

TEST_F(AppViewModelQueryRun, ScriptsThatChangeTheCatalogueReloadTheLists)
{
    run(m_model->loadDatabaseObjectLists(m_database.name()));
    const QString extra = m_database.name() + u"_extra"_qs;
    // Drops the extra database also when an ASSERT leaves the test early. IF EXISTS is needed
    // because the last case has dropped it already.
    const auto dropExtra = qScopeGuard([&] { m_database.exec(u"DROP DATABASE IF EXISTS `"_qs + extra + u'`'); });
    struct Case {
        QString sql;
        QStringList tables;
        QStringList views;
        bool extraListed;
    };
    // The cases build on one another and must run in this order: "made" is created, renamed, then
    // dropped. The second case has its catalogue change behind a SELECT, so looking at the first
    // statement alone would miss it.
    const QList<Case> cases{
        {u"CREATE TABLE made (id INT); CREATE VIEW mv AS SELECT 1 AS one"_qs, {u"made"_qs, u"t"_qs}, {u"mv"_qs}, false},
        {u"SELECT 1; RENAME TABLE made TO renamed"_qs, {u"renamed"_qs, u"t"_qs}, {u"mv"_qs}, false},
        {u"DROP TABLE renamed; DROP VIEW mv"_qs, {u"t"_qs}, {}, false},
        {u"CREATE DATABASE `"_qs + extra + u'`', {u"t"_qs}, {}, true},
        {u"DROP SCHEMA `"_qs + extra + u'`', {u"t"_qs}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        run(m_model->runQuery(c.sql));
        ASSERT_TRUE(selectedTab().result);
        EXPECT_EQ(selectedTab().result->error, std::nullopt);
        // Sorted on a copy, so the comparison does not depend on the order in which the model
        // lists tables.
        QStringList tables = m_model->tablesForDatabase().value(m_database.name());
        tables.sort();
        EXPECT_EQ(tables, c.tables);
        EXPECT_EQ(m_model->viewsForDatabase().value(m_database.name()), c.views);
        EXPECT_EQ(m_model->databases().contains(extra), c.extraListed);
        // The status line keeps the run's outcome.
        EXPECT_EQ(m_model->statusMessage(), selectedTab().result->summaryText());
        EXPECT_FALSE(m_model->isLoading());
    }
}

TEST_F(AppViewModelQueryRun, CancelEndsASleepAndStopsAScriptEarly)
{
    QElapsedTimer clock;
    clock.start();
    // A QCoro task starts when it is called, so the query is under way here although nothing waits
    // for it yet.
    QCoro::Task<> sleeping = m_model->runQuery(u"SELECT SLEEP(5)"_qs);
    // Once the server runs it, so the cancel has a statement to kill.
    QTRY_COMPARE(value(u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE "_qs
                       + inThisDatabase(u"INFO LIKE 'SELECT SLEEP(5)%'"_qs)),
                 u"1"_qs);
    run(m_model->cancelQuery());
    run(std::move(sleeping));
    // Well below the five seconds of the SLEEP, so the run can only have ended through the cancel.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(m_model->statusMessage(), u"Query failed"_qs);

    // 200 separate INSERTs, ids 100 to 299, give the cancel time to arrive between the first and
    // the last.
    QStringList script;
    for (int i = 100; i < 300; ++i)
        script.append(u"INSERT INTO t VALUES (%1, 0)"_qs.arg(i));
    QCoro::Task<> inserting = m_model->runQuery(script.join(u";\n"_qs));
    QTRY_VERIFY(m_model->statusMessage().startsWith(u"Running statement "_qs));
    run(m_model->cancelQuery());
    run(std::move(inserting));
    EXPECT_EQ(m_model->statusMessage(), u"Query failed"_qs);
    // Rows inserted before the cancel stay; fewer than 200 of them shows that the rest of the
    // script was not run.
    EXPECT_LT(value(u"SELECT COUNT(*) FROM t WHERE id >= 100"_qs).toInt(), 200);

    // With no run, cancel does nothing.
    QSignalSpy status(m_model.get(), &AppViewModel::statusMessageChanged);
    run(m_model->cancelQuery());
    EXPECT_EQ(status.count(), 0);
}

TEST_F(AppViewModelQueryRun, TheResultGoesToTheRunsOwnTabAndASecondRunIsRefused)
{
    const QUuid first = *m_model->selectedQueryTabID();
    // The half second of sleep keeps this run busy while the second tab is added. SLEEP fills
    // column 0, so the marker text is read from column 1.
    QCoro::Task<> running = m_model->runQuery(u"SELECT SLEEP(0.5), 'first' AS tab"_qs);
    m_model->addQueryTab(u"SELECT 'second'"_qs);
    SentStatements sent(m_model->db());
    // Without an argument the selected tab's text is run, which is now the second tab's. The call
    // is refused because of the first run, although that belongs to another tab.
    run(m_model->runQuery());
    EXPECT_EQ(m_model->statusMessage(), u"A query is already running"_qs);
    EXPECT_FALSE(sent.taken().join(u' ').contains(u"second"_qs));
    run(std::move(running));
    EXPECT_EQ(m_model->queryTabs().at(0).id, first);
    ASSERT_TRUE(m_model->queryTabs().at(0).result);
    EXPECT_EQ(m_model->queryTabs().at(0).result->rows.cell(0, 1), u"first"_qs);
    EXPECT_FALSE(m_model->queryTabs().at(1).result);

    // A closed tab takes nothing; the status still tells the outcome.
    QCoro::Task<> orphan = m_model->runQuery(u"SELECT SLEEP(0.3)"_qs);
    // Closes the tab that started the run, at index 1, while the SLEEP still goes on.
    m_model->closeQueryTab(m_model->queryTabs().at(1).id);
    run(std::move(orphan));
    ASSERT_EQ(m_model->queryTabs().size(), 1);
    // The orphaned result must not land in the tab that is left, which still shows its own earlier
    // one.
    EXPECT_EQ(m_model->queryTabs().at(0).result->rows.cell(0, 1), u"first"_qs);
    EXPECT_TRUE(m_model->statusMessage().startsWith(u"1 row in"_qs)) << m_model->statusMessage().toStdString();
}

TEST_F(AppViewModelQueryRun, UseMovesTheRunsDatabaseOnly)
{
    TempDatabase other;
    other.exec(u"CREATE TABLE t (id INT PRIMARY KEY, v INT)"_qs);
    // Both databases have a table t with the same columns, so where row 9 ends up tells which
    // database the script worked in after USE.
    run(m_model->runQuery(u"USE `%1`; INSERT INTO t VALUES (9, 9); SELECT * FROM t"_qs.arg(other.name())));
    EXPECT_EQ(other.value(u"SELECT COUNT(*) FROM t WHERE id = 9"_qs), u"1"_qs);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM t WHERE id = 9"_qs), u"0"_qs);
    EXPECT_EQ(m_model->selectedDatabase(), m_database.name());
    // The result belongs to the run's database, listed in the sidebar or not.
    EXPECT_EQ(selectedTab().result->sourceItem, (SidebarItem{other.name(), u"t"_qs, SidebarItem::Kind::table}));
    // The next run starts in the selected database again.
    run(m_model->runQuery(u"SELECT COUNT(*) FROM t"_qs));
    // Five is the count in the fixture's own table; the other database's t holds a single row.
    EXPECT_EQ(selectedTab().result->rows.cell(0, 0), u"5"_qs);
}

TEST_F(AppViewModelQueryRun, RefreshSendsReadsOnly)
{
    m_model->setSelectedQueryTabText(u"INSERT INTO t VALUES (20, 0); SELECT COUNT(*) FROM t"_qs);
    run(m_model->runQuery());
    const qsizetype history = m_model->queryHistory().size();
    for (int i = 0; i < 3; ++i)
        run(m_model->refreshSelectedQueryResult());
    // The refreshes read the count again without the INSERT in front of it: one row 20, six rows
    // in all, and no new history entries.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM t WHERE id = 20"_qs), u"1"_qs);
    EXPECT_EQ(selectedTab().result->rows.cell(0, 0), u"6"_qs);
    EXPECT_EQ(m_model->queryHistory().size(), history);
    // Nothing to read: nothing happens.
    m_model->setSelectedQueryTabText(u"DELETE FROM t"_qs);
    // Created after the earlier runs, so an empty list means that this refresh sent nothing at
    // all.
    SentStatements sent(m_model->db());
    run(m_model->refreshSelectedQueryResult());
    EXPECT_TRUE(sent.taken().isEmpty());
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM t"_qs), u"6"_qs);
}

TEST_F(AppViewModelQueryRun, RunFullLiftsTheLimitOnce)
{
    m_model->setSelectedQueryTabText(u"SELECT * FROM t"_qs);
    run(m_model->runQueryWithoutLimit());
    EXPECT_EQ(selectedTab().result->autoAppliedLimit, std::nullopt);
    // A tab on automatic keeps that mode after the unlimited run. A custom limit, below, is
    // replaced by unlimited.
    EXPECT_EQ(selectedTab().safetyMode, QuerySafetyMode::automatic());
    // A limit of 2 would cut the five rows, so seeing all five shows that it was not applied.
    m_model->setQueryTabSafetyMode(QuerySafetyMode::custom(2));
    run(m_model->runQueryWithoutLimit());
    EXPECT_EQ(selectedTab().result->rows.rowCount(), 5);
    EXPECT_EQ(selectedTab().safetyMode, QuerySafetyMode::unlimited());
}

TEST_F(AppViewModelQueryRun, NoPasswordReachesTheHistory)
{
    // In strings and comments the words do not count.
    run(m_model->runQuery(u"SELECT 'IDENTIFIED BY' -- password"_qs));
    ASSERT_EQ(m_model->queryHistory().size(), 1);
    // Outside strings and comments the word counts in either case and even as a mere alias, and it
    // keeps the whole script out. The history therefore stays at one entry after both runs.
    run(m_model->runQuery(u"SELECT 1; SELECT 'x' AS Password"_qs));
    run(m_model->runQuery(u"SELECT 2; SELECT 1 /* a */ identified"_qs));
    EXPECT_EQ(m_model->queryHistory().size(), 1);
}

// A production connection: row limit 5, safeguards on.
class AppViewModelQueryRunSafeguarded : public AppViewModelQueryRun {
protected:
    // Does not call the base SetUp, which would create its own t with five rows. Here t has 50,
    // ten times the row limit, and u starts empty.
    void SetUp() override
    {
        QStringList rows;
        for (int id = 1; id <= 50; ++id)
            rows.append(u"(%1, 0)"_qs.arg(id));
        m_database.exec(u"CREATE TABLE t (id INT PRIMARY KEY, v INT); CREATE TABLE u (id INT);"
                        "INSERT INTO t VALUES "_qs + rows.join(u',') + u";"_qs);
        connectWith(true, 5);
    }
};

TEST_F(AppViewModelQueryRunSafeguarded, EachDestructiveStatementNeedsItsOwnRunAnyway)
{
    SentStatements sent(m_model->db());
    // The INSERT needs no approval, yet it waits: the DELETE is found before the script starts, so
    // the warning names statement 2 while the run would resume at 1.
    run(m_model->runQuery(u"INSERT INTO u VALUES (1); DELETE FROM t; TRUNCATE u"_qs));
    ASSERT_TRUE(m_model->pendingProductionQueryWarning());
    EXPECT_EQ(m_model->pendingProductionQueryWarning()->statementIndex, 2);
    EXPECT_EQ(m_model->pendingProductionQueryWarning()->resumeAtStatement, 1);
    EXPECT_EQ(m_model->statusMessage(), u"Review production safeguard warning"_qs);
    // Approves the DELETE alone. The TRUNCATE then raises a warning of its own, and still nothing
    // of the script has run.
    run(m_model->runPendingProductionQueryAnyway());
    ASSERT_TRUE(m_model->pendingProductionQueryWarning());
    EXPECT_EQ(m_model->pendingProductionQueryWarning()->statementIndex, 3);
    EXPECT_EQ(m_model->pendingProductionQueryWarning()->reason, Reason::destructiveDDL);
    // Only counts and reads of the catalogue (triggers of the INSERT's table, loadable functions) went out so far.
    for (const QString &sql : sent.taken())
        EXPECT_TRUE(sql.startsWith(u"SELECT COUNT(*)"_qs) || sql.startsWith(u"USE"_qs)
                    || sql.contains(u"information_schema."_qs) || sql.contains(u"FROM mysql.func "_qs))
            << sql.toStdString();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM t"_qs), u"50"_qs);
    run(m_model->runPendingProductionQueryAnyway());
    EXPECT_FALSE(m_model->pendingProductionQueryWarning());
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM t"_qs), u"0"_qs);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM u"_qs), u"0"_qs);
    EXPECT_EQ(m_model->queryHistory().first().sql, u"INSERT INTO u VALUES (1); DELETE FROM t; TRUNCATE u"_qs);
}

TEST_F(AppViewModelQueryRunSafeguarded, ACountMadeBeforeEarlierStatementsRanIsMadeAgain)
{
    // Before the script starts @c is unset, so id < @c is NULL for each row and a count finds
    // none. After SET it is 100 and matches all 50 rows, above the limit of 5. The DELETE is
    // therefore held only after statements 1 and 2 have run.
    run(m_model->runQuery(u"INSERT INTO u VALUES (1); SET @c = 100; DELETE FROM t WHERE id < @c"_qs));
    ASSERT_TRUE(m_model->pendingProductionQueryWarning());
    const ProductionQueryWarning held = *m_model->pendingProductionQueryWarning();
    EXPECT_EQ(held.statementIndex, 3);
    EXPECT_EQ(held.resumeAtStatement, 3);
    EXPECT_EQ(held.reason, Reason::exceedsLimit);
    EXPECT_EQ(held.estimatedAffectedRows, 50);
    EXPECT_EQ(held.alreadyRunText(), u"Statements 1–2 have already run."_qs);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM t"_qs), u"50"_qs);
    const qsizetype history = m_model->queryHistory().size();
    EXPECT_EQ(history, 0);
    run(m_model->runPendingProductionQueryAnyway());
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM t"_qs), u"0"_qs);
    // One row, not two: the run resumed at statement 3 and did not repeat the INSERT.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM u"_qs), u"1"_qs);
    ASSERT_EQ(m_model->queryHistory().size(), 1);
    EXPECT_EQ(m_model->queryHistory().first().sql, held.originalSQL);
}

TEST_F(AppViewModelQueryRunSafeguarded, PreviewRunsTheHeldStatementsPreview)
{
    run(m_model->runQuery(u"DELETE FROM t WHERE id > 1"_qs));
    ASSERT_TRUE(m_model->pendingProductionQueryWarning());
    run(m_model->previewPendingProductionQuery());
    EXPECT_FALSE(m_model->pendingProductionQueryWarning());
    // 50 rows less id 1 make 49. That is more than the connection's limit of 5, so the preview is
    // bounded by its own LIMIT 100 instead.
    EXPECT_EQ(selectedTab().result->rows.rowCount(), 49);
    EXPECT_EQ(m_model->queryHistory().first().sql, u"SELECT * FROM t WHERE id > 1 LIMIT 100;"_qs);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM t"_qs), u"50"_qs);
    // With the warning already gone, cancelling it again changes nothing.
    m_model->cancelPendingProductionQuery();
    EXPECT_FALSE(m_model->pendingProductionQueryWarning());
}

namespace {

// Guards logged, since Qt may call a message handler from whichever thread writes the message.
QMutex loggedMutex;
QStringList logged;

// Keeps just the lines of the app's category that start with "Query result" and drops the rest, so
// other log output cannot disturb the count in the test.
void keepDiagnostics(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (QByteArrayView(context.category) == "com.tallowmere.sqlvexel.app" && message.startsWith(u"Query result"_qs)) {
        const QMutexLocker lock(&loggedMutex);
        logged.append(message);
    }
}

QStringList loggedSoFar()
{
    const QMutexLocker lock(&loggedMutex);
    return logged;
}

}

TEST_F(AppViewModelQueryRun, ASelectLogsItsDiagnosticsWithTheSQLMasked)
{
    QLoggingCategory::setFilterRules(u"com.tallowmere.sqlvexel.app.info=true"_qs);
    const QtMessageHandler previous = qInstallMessageHandler(keepDiagnostics);
    run(m_model->runQuery(u"SELECT REPEAT('x', 1500) AS body, 'a\\r\\nb' AS note"_qs));
    // Waits for the line rather than reading it at once, so it may also arrive after the run has
    // finished.
    QTRY_COMPARE(loggedSoFar().size(), 1);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    const QString line = loggedSoFar().first();
    EXPECT_TRUE(line.contains(u"rows=1, columns=2, totalCells=2"_qs)) << line.toStdString();
    // The body has 1500 characters and counts in both length classes. The server turns the escapes
    // of the note into a carriage return and a line feed, which makes it the one multiline cell,
    // with 4 characters.
    EXPECT_TRUE(line.contains(u"multilineCells=1, cellsOver240=1, cellsOver1000=1"_qs)) << line.toStdString();
    EXPECT_TRUE(line.contains(u"topColumnMaxLengths=body=1500, note=4"_qs)) << line.toStdString();
    EXPECT_FALSE(line.contains(u"a\\r\\nb"_qs)) << line.toStdString();
    // String literals are masked, while the number 1500 and the column names stay readable.
    EXPECT_TRUE(line.endsWith(u"sql=SELECT REPEAT('***', 1500) AS body, '***' AS note]"_qs)) << line.toStdString();
}
