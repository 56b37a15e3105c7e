/*
 * Runs the production preflight of an AppViewModel against a real server and checks which
 * statements come back as a warning and which pass with none. SetUp fills a temporary database and
 * connects; preflight splits a script with the view model's own splitter and waits for the
 * verdict. Estimates are compared with the known rows of t, and several tests then read t over
 * m_database to show that counting changed no data. A test that needs other settings calls
 * connectWith again. That replaces m_model, so signal spies have to be created after it.
 */
#include "ViewModelFixture.h"

#include "support/TempDatabase.h"
#include "support/TaskWait.h"

#include <QSignalSpy>

namespace {

using Kind = ProductionQueryWarning::Kind;
using Reason = ProductionQueryWarning::Reason;
using Warning = std::optional<ProductionQueryWarning>;

}

// A production connection (row limit 3) to the real server, its selected
// database holding t with five rows and the view v.
class AppViewModelSafeguards : public ViewModelFixture {
protected:
    void SetUp() override
    {
        // v starts at 0 in each row, so a later SUM(v) of 0 shows that no UPDATE was carried out.
        // The ids run from 1 to 5, which lets a WHERE on id pick an exact number of rows on either
        // side of the limit.
        m_database.exec(u"CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20), v INT);"
                        "INSERT INTO t VALUES (1,'a',0),(2,'b',0),(3,'c',0),(4,'d',0),(5,'e',0);"
                        "CREATE VIEW v AS SELECT id FROM t"_qs);
        connectWith(true, 3);
    }

    // Builds a new view model, so a second call destroys the previous one together with its
    // session. When an assertion fails here during SetUp, GoogleTest skips the test body.
    void connectWith(bool safeguards, qint64 rowLimit)
    {
        SavedConnection connection = serverConnection(m_database.name());
        connection.productionSafeguardsEnabled = safeguards;
        connection.productionSafetyRowLimit = rowLimit;
        m_model = newViewModel();
        run(m_model->connect(connection));
        ASSERT_TRUE(m_model->isConnected());
        ASSERT_EQ(m_model->selectedDatabase(), m_database.name());
    }

    // The script is trimmed once and both arguments come from that same string, so the statement
    // list matches the text. The numbers in confirmed count statements from 1, not from 0.
    Warning preflight(const QString &sql, QSet<qint64> confirmed = {}, qint64 first = 1)
    {
        const QString trimmed = sql.trimmed();
        return waitForTask(m_model->preflightProductionSafeguards(trimmed, AppViewModel::statementTexts(trimmed),
                                                                      std::move(confirmed), first));
    }

    // Statements this session has sent so far, read over the session itself.
    qint64 questionsSoFar()
    {
        // Column 1 holds the value, column 0 the variable's name. The reading is itself a
        // statement and raises the counter, so callers have to subtract its cost.
        return sessionValue(u"SHOW SESSION STATUS LIKE 'Questions'"_qs, 1).toLongLong();
    }

    // A cell of the first row, read through the view model's own session.
    QString sessionValue(const QString &sql, qsizetype column = 0)
    {
        // Goes through the view model's db() because session counters and DATABASE() belong to one
        // connection; another connection would report its own.
        return m_model->db().executeQuery(sql).result().rows.cell(0, column);
    }

    // Declared before m_model so that it is destroyed after it: members go in reverse order, and
    // the view model's session ends before the database it uses goes away.
    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_model;
};

TEST_F(AppViewModelSafeguards, DeleteWithoutWhereIsHeldWithTheCountOfAllRowsAndAPreview)
{
    QSignalSpy status(m_model.get(), &AppViewModel::statusMessageChanged);
    QSignalSpy loading(m_model.get(), &AppViewModel::isLoadingChanged);
    const Warning warning = preflight(u"DELETE FROM t;"_qs);
    ASSERT_TRUE(warning);
    // Five rows also exceed the limit of 3, but the missing WHERE is the reason that gets
    // reported.
    EXPECT_EQ(warning->reason, Reason::missingWhere);
    EXPECT_EQ(warning->kind, Kind::delete_);
    EXPECT_EQ(warning->title(), u"DELETE Missing WHERE"_qs);
    EXPECT_EQ(warning->estimatedAffectedRows, 5);
    EXPECT_EQ(warning->previewSQL, u"SELECT * FROM t LIMIT 100;"_qs);
    // originalSQL keeps the script's semicolon, while statement holds the split text without it.
    EXPECT_EQ(warning->originalSQL, u"DELETE FROM t;"_qs);
    EXPECT_EQ(warning->statement, u"DELETE FROM t"_qs);
    EXPECT_EQ(warning->statementIndex, 1);
    EXPECT_EQ(warning->totalStatements, 1);
    EXPECT_EQ(warning->rowLimit, 3);
    EXPECT_EQ(warning->positionText(), std::nullopt);
    EXPECT_EQ(m_model->statusMessage(), u"Preflighting destructive query…"_qs);
    EXPECT_EQ(status.count(), 1);
    // Two changes: loading goes on and then off again. The status text is set once and stays after
    // the check.
    EXPECT_EQ(loading.count(), 2);
    EXPECT_FALSE(m_model->isLoading());
    EXPECT_FALSE(m_model->isRunningQuery());
    EXPECT_EQ(m_database.value(u"SELECT COUNT(*) FROM t"_qs), u"5"_qs);
}

TEST_F(AppViewModelSafeguards, UpdateTouchingTheRowLimitPassesAndOneMoreRowIsHeld)
{
    // The limit is inclusive: ids 1 to 3 are 3 rows and pass, ids 1 to 4 are 4 rows and are held.
    // In the last case five rows match, but LIMIT 2 caps the estimate at 2.
    EXPECT_EQ(preflight(u"UPDATE t SET v = 1 WHERE id <= 3"_qs), std::nullopt);
    const Warning warning = preflight(u"UPDATE t SET v = 1 WHERE id <= 4"_qs);
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->reason, Reason::exceedsLimit);
    EXPECT_EQ(warning->estimatedAffectedRows, 4);
    EXPECT_EQ(warning->title(), u"Destructive Query Exceeds Safety Limit"_qs);
    EXPECT_EQ(warning->previewSQL, u"SELECT * FROM t WHERE id <= 4 LIMIT 100;"_qs);
    // The statement's own LIMIT bounds the count.
    EXPECT_EQ(preflight(u"DELETE FROM t WHERE id > 0 ORDER BY id LIMIT 2"_qs), std::nullopt);
    EXPECT_EQ(m_database.value(u"SELECT SUM(v) FROM t"_qs), u"0"_qs);
}

TEST_F(AppViewModelSafeguards, DestructiveDDLIsHeldWithoutACount)
{
    const QString other = m_database.name();
    // The lowercase form must be recognised too. The last entry is a versioned comment, whose body
    // the server executes when its version is high enough, so it counts as a real DROP TABLE. The
    // fixture creates no database d, so holding does not depend on the object being there.
    for (const QString &sql : {u"TRUNCATE t"_qs, u"DROP TABLE t"_qs, u"DROP VIEW v"_qs, u"DROP DATABASE d"_qs,
                               u"drop schema d"_qs, u"/*!40101 DROP TABLE t */"_qs}) {
        const Warning warning = preflight(sql);
        ASSERT_TRUE(warning) << sql.toStdString();
        EXPECT_EQ(warning->reason, Reason::destructiveDDL) << sql.toStdString();
        EXPECT_EQ(warning->title(), u"High-Risk Production Query"_qs);
        EXPECT_EQ(warning->estimatedAffectedRows, std::nullopt);
        EXPECT_EQ(warning->previewSQL, std::nullopt);
    }
    EXPECT_EQ(m_database.value(u"SELECT COUNT(*) FROM t"_qs), u"5"_qs);
}

TEST_F(AppViewModelSafeguards, FormsThatHidTheirClausesAreHeld)
{
    // An empty estimate means that the statement is held although no row count could be made.
    struct Case {
        QString sql;
        Reason reason;
        std::optional<qint64> estimate;
    };
    // Comments may replace the spaces between keywords. A # starts a comment, so its LIMIT 2 does
    // not cap the count and all 5 rows are estimated. A WHERE inside a string literal is no
    // clause. ANALYZE DELETE carries out the delete on MariaDB; id = 5 would be one row, under the
    // limit, yet it is held because there is no estimate. The join without WHERE keeps
    // missingWhere as its reason even without a count, and an unknown table or column makes the
    // count fail, which also holds the statement.
    const std::vector<Case> cases{
        {u"-- tidy up\nDELETE FROM t"_qs, Reason::missingWhere, 5},
        {u"/* tidy */DELETE/**/FROM t"_qs, Reason::missingWhere, 5},
        {u"DELETE FROM t WHERE id > 0 # LIMIT 2"_qs, Reason::exceedsLimit, 5},
        {u"UPDATE t SET name = ' WHERE 0=1 -- '"_qs, Reason::missingWhere, 5},
        {u"ANALYZE DELETE FROM t WHERE id = 5"_qs, Reason::estimateUnavailable, std::nullopt},
        {u"UPDATE t, v SET t.v = 1 WHERE t.id = v.id"_qs, Reason::estimateUnavailable, std::nullopt},
        {u"DELETE t FROM t JOIN v ON t.id = v.id"_qs, Reason::missingWhere, std::nullopt},
        {u"DELETE FROM missing_table WHERE id = 1"_qs, Reason::estimateUnavailable, std::nullopt},
        {u"DELETE FROM t WHERE no_such_column = 1"_qs, Reason::estimateUnavailable, std::nullopt},
    };
    for (const Case &c : cases) {
        const Warning warning = preflight(c.sql);
        ASSERT_TRUE(warning) << c.sql.toStdString();
        EXPECT_EQ(warning->reason, c.reason) << c.sql.toStdString();
        EXPECT_EQ(warning->estimatedAffectedRows, c.estimate) << c.sql.toStdString();
    }
    EXPECT_EQ(m_database.value(u"SELECT COUNT(*) FROM t"_qs), u"5"_qs);
}

TEST_F(AppViewModelSafeguards, ACountWithoutAConnectionHoldsTheStatement)
{
    // Closes the connection beneath the view model, whose safeguards stay in force. One row would
    // match, well under the limit, so it is the failed count alone that holds the statement.
    m_model->db().disconnect().waitForFinished();
    const Warning warning = preflight(u"UPDATE t SET v = 1 WHERE id = 1"_qs);
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->reason, Reason::estimateUnavailable);
    EXPECT_EQ(warning->estimateText(), u"SQL Vexel could not safely estimate the affected row count for this query."_qs);
    // Both flags must also fall back when the count fails, or the tab would look busy for good.
    EXPECT_FALSE(m_model->isLoading());
    EXPECT_FALSE(m_model->isRunningQuery());
}

TEST_F(AppViewModelSafeguards, AUseInTheScriptMovesTheCountToItsDatabase)
{
    TempDatabase other;
    // Seven rows here against five in the selected database, so the estimate tells which t was
    // counted.
    other.exec(u"CREATE TABLE t (id INT); INSERT INTO t VALUES (1),(2),(3),(4),(5),(6),(7)"_qs);
    const Warning warning = preflight(u"USE `"_qs + other.name() + u"`;\nDELETE FROM t WHERE id > 0"_qs);
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->reason, Reason::exceedsLimit);
    EXPECT_EQ(warning->estimatedAffectedRows, 7);
    // The USE counts as statement 1, which makes the DELETE number 2.
    EXPECT_EQ(warning->statementIndex, 2);
    EXPECT_EQ(warning->positionText(), u"Statement 2 of 2"_qs);
    // The session is back in the selected database.
    EXPECT_EQ(m_model->db().currentDatabase(), m_database.name());
    EXPECT_EQ(sessionValue(u"SELECT DATABASE()"_qs), m_database.name());

    // The comment hides which database is meant. In the selected database the DELETE would match
    // one row and pass, so the hold shows that no count is taken there as a fallback.
    const Warning unknown = preflight(u"USE /*!99999 x */ y;\nDELETE FROM t WHERE id = 1"_qs);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->reason, Reason::estimateUnavailable);
    EXPECT_EQ(unknown->estimatedAffectedRows, std::nullopt);
}

TEST_F(AppViewModelSafeguards, ConfirmedStatementsAreSkippedAndTheOthersExamined)
{
    const QString script = u"DELETE FROM t; UPDATE t SET v = 1 WHERE id > 0; DROP TABLE t"_qs;
    QSignalSpy status(m_model.get(), &AppViewModel::statusMessageChanged);
    // With the DELETE confirmed, the UPDATE is next: id > 0 matches 5 rows, over the limit of 3.
    Warning warning = preflight(script, {1});
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->statementIndex, 2);
    EXPECT_EQ(warning->reason, Reason::exceedsLimit);
    EXPECT_EQ(warning->positionText(), u"Statement 2 of 3"_qs);
    // One status change, for statement 2: the confirmed statement is not announced.
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(m_model->statusMessage(), u"Preflighting statement 2 of 3…"_qs);

    warning = preflight(script, {1, 2});
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->statementIndex, 3);
    EXPECT_EQ(warning->kind, Kind::dropTable);
    warning = preflight(script, {}, 3);
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->statementIndex, 3);
    EXPECT_EQ(preflight(script, {1, 2, 3}), std::nullopt);
    EXPECT_EQ(preflight(u"SELECT 1; UPDATE t SET v = 1 WHERE id = 1; SHOW TABLES"_qs), std::nullopt);
}

TEST_F(AppViewModelSafeguards, ARowLimitBelowOneCountsAsOne)
{
    // A limit of 0 is raised to 1, so one row still passes and two are held. The warning carries
    // the raised limit, not the 0 that was saved.
    connectWith(true, 0);
    EXPECT_EQ(preflight(u"DELETE FROM t WHERE id = 1"_qs), std::nullopt);
    const Warning warning = preflight(u"DELETE FROM t WHERE id <= 2"_qs);
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->rowLimit, 1);
    EXPECT_EQ(warning->limitText(), u"Production safety limit is 1 rows."_qs);
}

TEST_F(AppViewModelSafeguards, WithoutSafeguardsOrConnectionNothingIsSentOrChanged)
{
    connectWith(false, 3);
    const qint64 baseline = questionsSoFar();
    // Two readings in a row differ by the cost of a reading alone. If the difference around
    // preflight equals this, preflight sent nothing.
    const qint64 idle = questionsSoFar() - baseline;
    QSignalSpy status(m_model.get(), &AppViewModel::statusMessageChanged);
    QSignalSpy loading(m_model.get(), &AppViewModel::isLoadingChanged);
    QSignalSpy running(m_model.get(), &AppViewModel::isRunningQueryChanged);
    const qint64 before = questionsSoFar();
    EXPECT_EQ(preflight(u"DELETE FROM t; DROP TABLE t"_qs), std::nullopt);
    EXPECT_EQ(questionsSoFar() - before, idle);
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(loading.count(), 0);
    EXPECT_EQ(running.count(), 0);

    // Without a connection there are no safeguards to apply, so the DELETE passes. The earlier
    // spies watched the replaced view model, hence the new ones.
    m_model = newViewModel();
    QSignalSpy unconnectedStatus(m_model.get(), &AppViewModel::statusMessageChanged);
    QSignalSpy unconnectedLoading(m_model.get(), &AppViewModel::isLoadingChanged);
    EXPECT_EQ(preflight(u"DELETE FROM t"_qs), std::nullopt);
    EXPECT_EQ(unconnectedStatus.count(), 0);
    EXPECT_EQ(unconnectedLoading.count(), 0);
}

TEST_F(AppViewModelSafeguards, CountAffectedRowsRunsInTheSelectedDatabase)
{
    const auto plan = AppViewModel::productionQueryPlan(u"DELETE FROM t WHERE id > 1 LIMIT 3"_qs);
    ASSERT_TRUE(plan);
    // Four rows have id > 1 and the statement's LIMIT 3 caps them at 3. Clearing statementLimit
    // gives 4 from the same countSQL, so the cap comes from the plan's field and not from the SQL.
    EXPECT_EQ(waitForTask(m_model->countAffectedRows(*plan)), 3);
    ProductionQueryPlan unlimited = *plan;
    unlimited.statementLimit.reset();
    EXPECT_EQ(waitForTask(m_model->countAffectedRows(unlimited)), 4);
    // NULL, text, a result without rows and a plan without countSQL must each give no estimate.
    // Reading them as 0 would let the statement pass as harmless.
    ProductionQueryPlan notANumber = *plan;
    notANumber.countSQL = u"SELECT NULL AS n"_qs;
    EXPECT_EQ(waitForTask(m_model->countAffectedRows(notANumber)), std::nullopt);
    notANumber.countSQL = u"SELECT 'x' AS n"_qs;
    EXPECT_EQ(waitForTask(m_model->countAffectedRows(notANumber)), std::nullopt);
    notANumber.countSQL = u"SELECT 1 FROM t WHERE 0"_qs;
    EXPECT_EQ(waitForTask(m_model->countAffectedRows(notANumber)), std::nullopt);
    ProductionQueryPlan none = *plan;
    none.countSQL.reset();
    EXPECT_EQ(waitForTask(m_model->countAffectedRows(none)), std::nullopt);
}
