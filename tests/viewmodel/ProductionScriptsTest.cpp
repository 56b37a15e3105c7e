/*
 * Runs SQL scripts through the view model against a live server and checks which ones the
 * production safeguards hold and which they let through. Three fixtures build on one another, each
 * SetUp calling its base's first: plain tables, then triggers, cascades and stored functions, then
 * views, misdeclared functions and a second database. Most tests hand a table of cases to
 * expectHeld, which compares a snapshot string from before and after, or to expectRun, which reads
 * back what the script changed. The cases of one table share a database and a connection, so a
 * case can see what an earlier one left behind.
 */
#include "ViewModelFixture.h"

#include "service/SqlCode.h"
#include "support/TempDatabase.h"

#include <functional>

namespace {

using Reason = ProductionQueryWarning::Reason;

// statementIndex counts from 1 and includes the statements that ran before the held one: in
// "SELECT @cut1 := 200; DELETE ..." the DELETE is 2. A DELIMITER line is an instruction to the
// client and is not counted, so a block that follows one is still 1. A SET STATEMENT ... FOR
// prefix is part of the statement behind it and adds nothing.
struct HeldCase {
    const char *name;
    QString script;
    qint64 statementIndex;
    Reason reason;
};

// The check goes through m_database and not through the model, so the safeguards play no part in
// reading the outcome. Its value is compared as text, which is why a count is written as "99".
struct PassingCase {
    const char *name;
    QString script;
    QString check;  // a read of what the script changed
    QString expected;
};

}

// A production connection (row limit 10) to a database holding t (id, v)
// and the partitioned tp, 100 rows each, and the procedure p that empties t.
class ProductionScripts : public ViewModelFixture {
protected:
    void SetUp() override
    {
        QStringList rows;
        // v equals id, so a condition on either column picks a known number of rows and SUM(v)
        // starts at 5050.
        for (int id = 1; id <= 100; ++id)
            rows.append(u"(%1, %1)"_qs.arg(id));
        // tp is filled from t, so the rows of t have to go in first. The bound 51 is exclusive: p0
        // takes ids 1 to 50 and p1 takes 51 to 100, so losing either partition loses 50 rows, five
        // times the limit.
        m_database.exec(u"CREATE TABLE t (id INT PRIMARY KEY, v INT, KEY iv (v));"
                        "CREATE TABLE tp (id INT, v INT) PARTITION BY RANGE (id)"
                        " (PARTITION p0 VALUES LESS THAN (51), PARTITION p1 VALUES LESS THAN MAXVALUE);"
                        "INSERT INTO t VALUES "_qs
                        + rows.join(u',') + u"; INSERT INTO tp SELECT * FROM t; CREATE PROCEDURE p() DELETE FROM t;"_qs);
        SavedConnection connection = serverConnection(m_database.name());
        connection.productionSafeguardsEnabled = true;
        // Against tables of 100 rows, a condition on a single id stays well under this limit and
        // an unbounded write is ten times over it, so few cases depend on the exact boundary.
        connection.productionSafetyRowLimit = 10;
        m_model = newViewModel();
        run(m_model->connect(connection));
        // A failure here is fatal, and GoogleTest then skips the test body. It returns from this
        // function only, so a derived SetUp that called it still goes on to create its own
        // objects.
        ASSERT_TRUE(m_model->isConnected());
    }

    // Each case is held at its statement for its reason, and nothing of what
    // state reads changes.
    void expectHeld(const std::vector<HeldCase> &cases, const std::function<QString()> &state)
    {
        // The snapshot is taken once for the whole table of cases. If one script does slip through
        // and change data, the later cases differ from it too, so the first failure reported is
        // the one to look at.
        const QString before = state();
        for (const HeldCase &c : cases) {
            run(m_model->runQuery(c.script));
            const std::optional<ProductionQueryWarning> held = m_model->pendingProductionQueryWarning();
            // The fatal assertion guards the dereferences below. It also ends the loop, so the
            // cases after one that was not held are not tried.
            ASSERT_TRUE(held) << c.name;
            EXPECT_EQ(held->statementIndex, c.statementIndex) << c.name;
            EXPECT_EQ(held->reason, c.reason) << c.name;
            // The hold is given up before the next script runs on the same model. The snapshot is
            // read after that, so it would also show a change made by cancelling, and one made by
            // a query sent only to estimate the rows.
            m_model->cancelPendingProductionQuery();
            EXPECT_EQ(state(), before) << c.name;
        }
    }

    // Each case runs with no warning and its check reads what it changed.
    void expectRun(const std::vector<PassingCase> &cases)
    {
        // The cases build on each other: nothing is restored between them, so an expected value
        // has to allow for the changes of the cases listed before it. Moving or removing a case
        // can change what later ones should read.
        for (const PassingCase &c : cases) {
            run(m_model->runQuery(c.script));
            EXPECT_FALSE(m_model->pendingProductionQueryWarning()) << c.name;
            EXPECT_EQ(m_database.value(c.check), c.expected) << c.name;
        }
    }

    // Rows, their sum and the columns of both tables: what a write changes.
    QString state()
    {
        // On the untouched base tables this gives "100 5050 100 5050 4", the 4 being two columns
        // in each table. CONCAT_WS leaves out NULL, and SUM over no rows is NULL, so an emptied t
        // reads "0 100 5050 4", which still differs from the snapshot. The column count takes in
        // the whole database, so it is higher in the derived fixtures.
        return m_database.value(
            u"SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM t), (SELECT SUM(v) FROM t), (SELECT COUNT(*) FROM tp),"
            " (SELECT SUM(v) FROM tp), (SELECT COUNT(*) FROM information_schema.COLUMNS"
            " WHERE TABLE_SCHEMA = DATABASE()))"_qs);
    }

    // Members are destroyed in reverse order of declaration, so the model goes before the database
    // object it was connected to.
    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_model;
};

// The expected reasons follow a pattern. An UPDATE or DELETE without a WHERE that takes effect is
// missingWhere; TRUNCATE TABLE, DROP TABLE, a replaced database and a discarded tablespace are
// destructiveDDL; a condition that could be counted and matched too much is exceedsLimit. Forms
// whose effect is not counted, such as CALL, blocks, prepared statements and dropped columns, are
// estimateUnavailable.
TEST_F(ProductionScripts, EveryFormThatWouldChangeAllRowsIsHeld)
{
    // The three variable cases can be judged only after statement 1 has run, because the 200 is
    // not in the DELETE itself; id < 200 then matches all 100 rows. They use separate names, @cut1
    // to @cut3, because user variables last as long as the session and a value left by one case
    // could otherwise serve the next.
    const std::vector<HeldCase> cases{
        {"SET STATEMENT before DELETE", u"SET STATEMENT max_statement_time=60 FOR DELETE FROM t"_qs, 1,
         Reason::missingWhere},
        {"SET STATEMENT before UPDATE", u"set statement max_statement_time=60, sql_mode='' for UPDATE t SET v = 0"_qs, 1,
         Reason::missingWhere},
        {"SET STATEMENT before TRUNCATE", u"SET STATEMENT max_statement_time=60 FOR TRUNCATE t"_qs, 1,
         Reason::destructiveDDL},
        {"SET STATEMENT before DROP TABLE", u"SET STATEMENT max_statement_time=60 FOR DROP TABLE t"_qs, 1,
         Reason::destructiveDDL},
        {"nested SET STATEMENT", u"SET STATEMENT a=1 FOR SET STATEMENT b=2 FOR DELETE FROM t WHERE id > 0"_qs, 1,
         Reason::estimateUnavailable},
        {"variable set by :=", u"SELECT @cut1 := 200; DELETE FROM t WHERE id < @cut1"_qs, 2, Reason::exceedsLimit},
        {"variable set by := in parentheses", u"SELECT (@cut2 := 200); DELETE FROM t WHERE id < @cut2"_qs, 2,
         Reason::exceedsLimit},
        {"variable set by INTO", u"SELECT 200 INTO @cut3; DELETE FROM t WHERE id < @cut3"_qs, 2,
         Reason::exceedsLimit},
        {"prepared DELETE", u"PREPARE s FROM 'DELETE FROM t'; EXECUTE s"_qs, 2, Reason::estimateUnavailable},
        {"EXECUTE IMMEDIATE", u"EXECUTE IMMEDIATE 'DELETE FROM t'"_qs, 1, Reason::estimateUnavailable},
        {"compound statement", u"DELIMITER //\nBEGIN NOT ATOMIC DELETE FROM t; END//\nDELIMITER ;"_qs, 1,
         Reason::estimateUnavailable},
        {"labelled compound statement", u"DELIMITER //\nl: BEGIN NOT ATOMIC UPDATE t SET v = 0; END//"_qs, 1,
         Reason::estimateUnavailable},
        {"IF outside a program", u"DELIMITER //\nIF 1 THEN DELETE FROM t; END IF//"_qs, 1,
         Reason::estimateUnavailable},
        {"CALL", u"CALL p()"_qs, 1, Reason::estimateUnavailable},
        {"CREATE OR REPLACE of a table that exists", u"CREATE OR REPLACE TABLE t (id INT)"_qs, 1,
         Reason::estimateUnavailable},
        {"CREATE OR REPLACE with a qualified name", u"CREATE OR REPLACE TABLE `%1`.`tp` AS SELECT 1"_qs.arg(
                                                        m_database.name()),
         1, Reason::estimateUnavailable},
        {"DROP COLUMN", u"ALTER TABLE t DROP COLUMN v"_qs, 1, Reason::estimateUnavailable},
        {"DROP without COLUMN", u"ALTER ONLINE TABLE t DROP v"_qs, 1, Reason::estimateUnavailable},
        {"DROP PARTITION", u"ALTER TABLE tp DROP PARTITION p0"_qs, 1, Reason::estimateUnavailable},
        {"TRUNCATE PARTITION", u"ALTER TABLE tp TRUNCATE PARTITION p1"_qs, 1, Reason::estimateUnavailable},
        {"CREATE OR REPLACE DATABASE", u"CREATE OR REPLACE DATABASE `%1`"_qs.arg(m_database.name()), 1,
         Reason::destructiveDDL},
        {"CREATE OR REPLACE SCHEMA", u"create or replace schema `%1`"_qs.arg(m_database.name()), 1,
         Reason::destructiveDDL},
        {"CREATE OR REPLACE SEQUENCE over a table", u"CREATE OR REPLACE SEQUENCE t"_qs, 1, Reason::estimateUnavailable},
        {"ALTER IGNORE adding a unique column", u"ALTER IGNORE TABLE t ADD COLUMN c INT NOT NULL DEFAULT 1 UNIQUE"_qs, 1,
         Reason::estimateUnavailable},
        {"ALTER IGNORE adding a primary key", u"ALTER IGNORE TABLE t DROP PRIMARY KEY, ADD c INT NOT NULL DEFAULT 1, ADD PRIMARY KEY (c)"_qs, 1,
         Reason::estimateUnavailable},
        {"ALTER IGNORE repartitioning",
         u"ALTER IGNORE TABLE tp PARTITION BY LIST (id) (PARTITION p1 VALUES IN (1))"_qs, 1,
         Reason::estimateUnavailable},
        {"DISCARD TABLESPACE", u"ALTER TABLE t DISCARD TABLESPACE"_qs, 1, Reason::destructiveDDL},
        {"DISCARD PARTITION TABLESPACE", u"ALTER TABLE tp DISCARD PARTITION p0 TABLESPACE"_qs, 1,
         Reason::destructiveDDL},
        // Rules that held before stay.
        {"leading comment", u"-- tidy\nDELETE FROM t"_qs, 1, Reason::missingWhere},
        {"executable comment", u"/*!40101 DELETE FROM t */"_qs, 1, Reason::missingWhere},
        {"WHERE inside a string", u"UPDATE t SET v = ' WHERE id = 1'"_qs, 1, Reason::missingWhere},
        {"USE before the DELETE", u"USE `%1`; DELETE FROM t WHERE v > 0"_qs.arg(m_database.name()), 2,
         Reason::exceedsLimit},
    };
    // The snapshot is passed in as a function so that the derived fixtures can hand over a wider
    // one, everything() or all(), and use the same loop.
    expectHeld(cases, [this] { return state(); });
}

TEST_F(ProductionScripts, VersionedCommentsAreJudgedAsTheServerRunsThem)
{
    const std::vector<HeldCase> cases{
        {"a skipped TEMPORARY", u"DROP /*!999999 TEMPORARY */ TABLE t"_qs, 1, Reason::destructiveDDL},
        {"MySQL 8's TEMPORARY", u"DROP /*!80000 TEMPORARY */ TABLE tp"_qs, 1, Reason::destructiveDDL},
        {"a skipped SET before a DELETE", u"/*!999999 SET @x = */ DELETE FROM t"_qs, 1, Reason::missingWhere},
        {"a skipped INDEX", u"ALTER TABLE t DROP /*!999999 INDEX */ v"_qs, 1, Reason::estimateUnavailable},
        {"a skipped DO before TRUNCATE", u"/*!999999 DO 1, */ TRUNCATE t"_qs, 1, Reason::destructiveDDL},
        {"a skipped WHERE", u"UPDATE t SET v = 0 /*M!999999 WHERE id = 1 */"_qs, 1, Reason::missingWhere},
        {"a delimiter inside a skipped comment", u"/*!50700 SELECT 1; */ DELETE FROM t"_qs, 1, Reason::missingWhere},
        {"a skipped comment that holds a comment", u"/*!999999 /* x */ SET @x = */ DELETE FROM tp"_qs, 1,
         Reason::missingWhere},
    };
    expectHeld(cases, [this] { return state(); });
    expectRun({
        {"a TEMPORARY that runs", u"CREATE TEMPORARY TABLE t (a INT); DROP /*M!50700 TEMPORARY */ TABLE t"_qs,
         u"SELECT COUNT(*) FROM t"_qs, u"100"_qs},
    });
}

// Each versioned comment is read as the server runs it: a statement that
// selects 1 inside the comment and 2 after it has as many columns as the
// reading finds values.
TEST_F(ProductionScripts, VersionedCommentsReadAsTheServerAnswers)
{
    const QStringList gates{u"/*!50699"_qs, u"/*!50700"_qs, u"/*!80000"_qs, u"/*!99999"_qs, u"/*!100000"_qs,
                            u"/*!101200"_qs, u"/*!999999"_qs, u"/*M!50700"_qs, u"/*M!999999"_qs, u"/*M!100000"_qs,
                            u"/*!"_qs, u"/*M!"_qs};
    // The scanner gets the version of the connected server, since whether a numbered comment is
    // code depends on it. The assertion stops the test if that version is not known, as the
    // comparison would then mean nothing.
    SqlScanner::Options reading;
    reading.server = m_model->db().serverVersion();
    ASSERT_TRUE(reading.server);
    for (const QString &gate : gates) {
        const QString select = u"SELECT "_qs + gate + u" 1, /* a */ */ 2"_qs;
        run(m_model->runQuery(select));
        ASSERT_TRUE(m_model->queryTabs().at(0).result) << gate.toStdString();
        const QueryResult &result = *m_model->queryTabs().at(0).result;
        ASSERT_FALSE(result.error) << gate.toStdString() << ": " << result.error->toStdString();
        const SqlCode code(select, reading);
        // The statement calls no functions, so a comma can only separate selected values, and the
        // commas read as code plus one give the number of columns. A comma inside a skipped
        // comment must not show up as a symbol.
        qsizetype values = 1;
        for (qsizetype i = 0; i < code.size(); ++i)
            values += code.isSymbol(i, u',') ? 1 : 0;
        EXPECT_EQ(result.columns.size(), values) << gate.toStdString();
    }
}

TEST_F(ProductionScripts, TheRowLimitReadsVersionedCommentsAsTheServerRunsThem)
{
    // The server skips the LIMIT 50, so the tab's own limit of 5 still has to be applied. Taking
    // the commented LIMIT for a real one would leave the SELECT unbounded and bring back 100 rows.
    m_model->setQueryTabSafetyMode(QuerySafetyMode::custom(5));
    run(m_model->runQuery(u"SELECT id FROM t /*!999999 LIMIT 50 */"_qs));
    ASSERT_TRUE(m_model->queryTabs().at(0).result);
    EXPECT_EQ(m_model->queryTabs().at(0).result->rows.rowCount(), 5);
}

TEST_F(ProductionScripts, FormsThatChangeNoMoreThanTheLimitStillRun)
{
    // The expected values add up in order. The first case removes id 1 and leaves 99 rows; the
    // second removes ids 2 to 4, so the smallest id is 5; the new table makes three with t and tp.
    // The last condition matches ids 91 to 100, and LIMIT 5 leaves five of them. CREATE OR REPLACE
    // passes here because no table named fresh exists, while the same form on t is held.
    const std::vector<PassingCase> cases{
        {"SET STATEMENT before a small DELETE", u"SET STATEMENT max_statement_time=60 FOR DELETE FROM t WHERE id = 1"_qs,
         u"SELECT COUNT(*) FROM t"_qs, u"99"_qs},
        {"variable that keeps the DELETE small", u"SELECT @few := 5; DELETE FROM t WHERE id < @few"_qs,
         u"SELECT MIN(id) FROM t"_qs, u"5"_qs},
        {"CREATE OR REPLACE of a new table", u"CREATE OR REPLACE TABLE fresh (id INT)"_qs,
         u"SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"_qs, u"3"_qs},
        {"DROP INDEX", u"ALTER TABLE t DROP INDEX iv"_qs,
         u"SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE()"
         " AND INDEX_NAME = 'iv'"_qs,
         u"0"_qs},
        {"PREPARE alone", u"PREPARE s FROM 'SELECT 1'; DEALLOCATE PREPARE s"_qs, u"SELECT COUNT(*) FROM tp"_qs,
         u"100"_qs},
        {"small DELETE with RETURNING", u"DELETE FROM t WHERE id > 90 LIMIT 5 RETURNING id"_qs,
         u"SELECT COUNT(*) FROM t WHERE id > 90"_qs, u"5"_qs},
    };
    expectRun(cases);
}

TEST_F(ProductionScripts, RunAnywaySendsAnUnverifiableStatement)
{
    run(m_model->runQuery(u"CALL p()"_qs));
    ASSERT_TRUE(m_model->pendingProductionQueryWarning());
    EXPECT_EQ(m_model->pendingProductionQueryWarning()->title(), u"Unable to Verify Destructive Query"_qs);
    // Confirming the hold sends the CALL that was kept back. The count of 0 below shows that the
    // procedure really ran, and not merely that the warning went away.
    run(m_model->runPendingProductionQueryAnyway());
    EXPECT_FALSE(m_model->pendingProductionQueryWarning());
    EXPECT_EQ(m_database.value(u"SELECT COUNT(*) FROM t"_qs), u"0"_qs);
}

// Beside t and tp: the parent pa of ch, whose 100 rows cascade from pa's row
// 1; tg, whose trigger empties t; the stored functions wipe (MODIFIES SQL
// DATA), plain (declared nothing, so CONTAINS SQL) and look (READS SQL DATA).
class ProductionScriptsSideEffects : public ProductionScripts {
protected:
    void SetUp() override
    {
        // The base SetUp has already connected the model when the objects below are made, so a
        // catalogue read once at connect time would not contain them.
        ProductionScripts::SetUp();
        QStringList children;
        for (int id = 1; id <= 100; ++id)
            children.append(u"(%1, 1)"_qs.arg(id));
        // Parents come before children because of the foreign key. All 100 rows of ch point to row
        // 1 of pa, so deleting that single row removes 101 rows in total, while row 2 has no
        // children.
        m_database.exec(u"CREATE TABLE pa (id INT PRIMARY KEY); INSERT INTO pa VALUES (1), (2);"
                        "CREATE TABLE ch (id INT PRIMARY KEY, pid INT,"
                        " CONSTRAINT ch_pa FOREIGN KEY (pid) REFERENCES pa (id) ON DELETE CASCADE);"
                        "INSERT INTO ch VALUES "_qs
                        + children.join(u',')
                        + u"; CREATE TABLE tg (id INT PRIMARY KEY); INSERT INTO tg VALUES (1), (2), (3);"
                          "CREATE TRIGGER tg_wipe AFTER DELETE ON tg FOR EACH ROW DELETE FROM t;"
                          "CREATE FUNCTION wipe() RETURNS INT MODIFIES SQL DATA BEGIN DELETE FROM t; RETURN 1; END;"
                          "CREATE FUNCTION plain() RETURNS INT BEGIN DELETE FROM t; RETURN 1; END;"
                          "CREATE FUNCTION look() RETURNS INT READS SQL DATA RETURN (SELECT COUNT(*) FROM t);"_qs);
    }

    // The count of ch shows a cascade. What the trigger on tg and the functions do shows up in
    // state(), because they delete from t.
    QString everything()
    {
        return state() + u' ' + m_database.value(u"SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM ch), (SELECT COUNT(*) FROM pa),"
                                                 " (SELECT COUNT(*) FROM tg))"_qs);
    }
};

// Judged by its own WHERE, a write here touches one row at most and would pass the limit. It is
// held for what it sets off elsewhere: a trigger, a cascade or a stored function.
TEST_F(ProductionScriptsSideEffects, AStatementThatChangesRowsElsewhereIsHeld)
{
    const Reason unverifiable = Reason::estimateUnavailable;
    // In the DELETE with id = wipe(), counting the matching rows would itself call wipe() and
    // empty t, so the snapshot also proves that no such count was sent. The REPLACE meets the
    // existing row 1, deletes it to make room and so fires the DELETE trigger.
    const std::vector<HeldCase> cases{
        {"SELECT of a function that modifies data", u"SELECT wipe()"_qs, 1, unverifiable},
        {"DO of a function that modifies data", u"DO wipe()"_qs, 1, unverifiable},
        {"qualified call", u"SELECT `%1`.wipe() FROM DUAL"_qs.arg(m_database.name()), 1, unverifiable},
        {"a function that declares nothing", u"SELECT 1; SELECT plain()"_qs, 2, unverifiable},
        {"a function in the condition of a small DELETE, which a count would call",
         u"DELETE FROM tg WHERE id = wipe()"_qs, 1, unverifiable},
        {"a function in a SET", u"SET @x = wipe()"_qs, 1, unverifiable},
        {"a small DELETE that cascades", u"DELETE FROM pa WHERE id = 1"_qs, 1, unverifiable},
        {"a small DELETE whose trigger empties another table", u"DELETE FROM tg WHERE id = 1"_qs, 1, unverifiable},
        {"a REPLACE that deletes through the trigger", u"REPLACE INTO tg VALUES (1)"_qs, 1, unverifiable},
    };
    expectHeld(cases, [this] { return everything(); });
}

TEST_F(ProductionScriptsSideEffects, StatementsWithoutHiddenWritesStillRun)
{
    // These are near neighbours of the held forms. Deleting a child cascades nowhere, so one row
    // of ch goes and 99 stay; a third row joins the two in pa; and an INSERT into tg does not fire
    // a trigger that waits for DELETE, so t keeps its 100 rows.
    const std::vector<PassingCase> cases{
        {"a function that only reads", u"SELECT look()"_qs, u"SELECT COUNT(*) FROM t"_qs, u"100"_qs},
        {"built-in functions", u"SELECT COUNT(*), CONCAT('a', 'b') FROM t"_qs, u"SELECT COUNT(*) FROM t"_qs, u"100"_qs},
        {"a small DELETE of a child", u"DELETE FROM ch WHERE id = 1"_qs, u"SELECT COUNT(*) FROM ch"_qs, u"99"_qs},
        {"an INSERT into a table without triggers", u"INSERT INTO pa VALUES (3)"_qs, u"SELECT COUNT(*) FROM pa"_qs,
         u"3"_qs},
        {"an INSERT into a table whose trigger fires on DELETE", u"INSERT INTO tg VALUES (4)"_qs,
         u"SELECT COUNT(*) FROM t"_qs, u"100"_qs},
    };
    expectRun(cases);
}

TEST_F(ProductionScriptsSideEffects, ATriggerMadeEarlierInTheScriptHoldsTheWriteThatFiresIt)
{
    // The trigger does not exist when the script starts, so the INSERT can be judged correctly
    // only if the catalogue is looked at after statement 1 has run. That statement is not undone
    // by the hold, which is what alreadyRunText tells the user.
    run(m_model->runQuery(u"CREATE TRIGGER pa_wipe BEFORE INSERT ON pa FOR EACH ROW DELETE FROM t;\n"
                          "INSERT INTO pa VALUES (3);"_qs));
    const std::optional<ProductionQueryWarning> held = m_model->pendingProductionQueryWarning();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->statementIndex, 2);
    EXPECT_EQ(held->reason, Reason::estimateUnavailable);
    EXPECT_EQ(held->alreadyRunText(), u"Statement 1 has already run."_qs);
    m_model->cancelPendingProductionQuery();
    // Neither the 100 rows of t nor the two of pa have changed: the held INSERT did not add row 3
    // and its trigger did not fire.
    EXPECT_EQ(m_database.value(u"SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM t), (SELECT COUNT(*) FROM pa))"_qs),
              u"100 2"_qs);
}

// Beside the side effects above: views over tg (whose trigger empties t)
// and over wipe(); functions that declare they only read (or run no SQL)
// but delete; ti, whose insert trigger empties t; and in a database of its
// own, och, whose rows cascade from the row 5 of pb.
class ProductionScriptsReach : public ProductionScriptsSideEffects {
protected:
    void SetUp() override
    {
        ProductionScriptsSideEffects::SetUp();
        // The objects form chains of different depth: vv reads vf, which calls wipe(), and
        // caller() calls liar(). A check that stops at the first object, or believes READS SQL
        // DATA and NO SQL, would miss the write at the end. vr and look() are the harmless
        // counterparts.
        m_database.exec(u"CREATE TABLE pb (id INT PRIMARY KEY); INSERT INTO pb VALUES (5);"
                        "CREATE VIEW vg AS SELECT * FROM tg; CREATE VIEW vf AS SELECT wipe() AS w;"
                        "CREATE VIEW vv AS SELECT * FROM vf; CREATE VIEW vr AS SELECT id FROM t;"
                        "CREATE FUNCTION liar() RETURNS INT READS SQL DATA BEGIN DELETE FROM t; RETURN 1; END;"
                        "CREATE FUNCTION quiet() RETURNS INT NO SQL BEGIN UPDATE t SET v = 0; RETURN 1; END;"
                        "CREATE FUNCTION caller() RETURNS INT READS SQL DATA RETURN liar();"
                        "CREATE TABLE ti (id INT); CREATE TRIGGER ti_wipe AFTER INSERT ON ti FOR EACH ROW DELETE FROM t;"_qs);
        QStringList children;
        for (int id = 1; id <= 50; ++id)
            children.append(u"(%1, 5)"_qs.arg(id));
        // och refers to pb, so pb must exist in the first database by now. Its 50 rows all point
        // to row 5 and would go with it.
        m_other.exec(u"CREATE TABLE och (id INT PRIMARY KEY, pid INT, CONSTRAINT och_pa FOREIGN KEY (pid)"
                     " REFERENCES `%1`.pb (id) ON DELETE CASCADE); INSERT INTO och VALUES "_qs.arg(m_database.name())
                     + children.join(u','));
    }

    // Rows, sums, columns and their types, tables and events of both
    // databases.
    QString all()
    {
        // Column names and types are listed because some held forms could leave rows and sums
        // alone. Narrowing v to DECIMAL(1,0) changes its type, and swapping t with tp, which have
        // the same columns and sums, shows up as a table named t_old.
        return everything() + u' '
            + m_database.value(u"SELECT CONCAT_WS(' ', (SELECT GROUP_CONCAT(TABLE_NAME, COLUMN_NAME, COLUMN_TYPE"
                               " ORDER BY TABLE_NAME, COLUMN_NAME) FROM information_schema.COLUMNS"
                               " WHERE TABLE_SCHEMA = DATABASE()), (SELECT COUNT(*) FROM information_schema.EVENTS WHERE EVENT_SCHEMA = DATABASE()),"
                               " (SELECT COUNT(*) FROM `%1`.och))"_qs.arg(m_other.name()));
    }

    // Members of a derived class are destroyed before those of its base, so this database object
    // goes before m_database, which holds the table that och refers to.
    TempDatabase m_other;
};

TEST_F(ProductionScriptsReach, WhatTheServerRunsBeyondTheWordsIsHeld)
{
    const Reason unverifiable = Reason::estimateUnavailable;
    // The auto_increment_increment case needs the count to run under the statement's own setting:
    // at the usual value of 1 the condition matches one row, at 100 it matches all of them. The
    // two VALUES lists carry 11 existing ids, one more than the limit. Writes through vg are held
    // even for INSERT, although the same INSERT straight into tg runs. For the block with
    // declarations, the semicolons inside it must not split it, so it is statement 1.
    const std::vector<HeldCase> cases{
        {"a function that says it only reads", u"SELECT liar()"_qs, 1, unverifiable},
        {"a function that says it runs no SQL", u"DO quiet()"_qs, 1, unverifiable},
        {"a function that calls one that writes", u"SELECT caller() FROM DUAL"_qs, 1, unverifiable},
        {"a small DELETE whose condition calls it", u"DELETE FROM tg WHERE id = liar()"_qs, 1, unverifiable},
        {"a view over a function that writes", u"SELECT * FROM vf"_qs, 1, unverifiable},
        {"a view over that view", u"SELECT w FROM `vv`"_qs, 1, unverifiable},
        {"a small DELETE through a view whose table's trigger writes", u"DELETE FROM vg WHERE id = 1"_qs, 1,
         unverifiable},
        {"an UPDATE through that view", u"UPDATE vg SET id = 9 WHERE id = 2"_qs, 1, unverifiable},
        {"an INSERT through that view", u"INSERT INTO vg VALUES (7)"_qs, 1, unverifiable},
        {"ANALYZE of an INSERT whose trigger writes", u"ANALYZE INSERT INTO ti VALUES (1)"_qs, 1, unverifiable},
        {"ANALYZE FORMAT of it", u"ANALYZE FORMAT=JSON INSERT INTO ti VALUES (1)"_qs, 1, unverifiable},
        {"a DELETE that cascades into another database", u"DELETE FROM pb WHERE id = 5"_qs, 1, unverifiable},
        {"an event", u"CREATE EVENT ev ON SCHEDULE AT CURRENT_TIMESTAMP DO DELETE FROM t"_qs, 1, unverifiable},
        {"an anonymous block under sql_mode=ORACLE",
         u"SET sql_mode = ORACLE;\nDELIMITER //\nBEGIN DELETE FROM t; END//"_qs, 2, unverifiable},
        {"a block with declarations", u"SET STATEMENT sql_mode = ORACLE FOR DECLARE x INT; BEGIN DELETE FROM t; END"_qs,
         1, unverifiable},
        {"settings that widen the DELETE",
         u"SET STATEMENT auto_increment_increment = 100 FOR DELETE FROM t WHERE id <= @@auto_increment_increment"_qs, 1,
         Reason::exceedsLimit},
        {"a narrowed column", u"SET STATEMENT sql_mode = '' FOR ALTER TABLE t MODIFY v DECIMAL(1,0)"_qs, 1, unverifiable},
        {"a converted character set", u"ALTER TABLE t CONVERT TO CHARACTER SET latin1"_qs, 1, unverifiable},
        {"an exchanged partition", u"ALTER TABLE tp EXCHANGE PARTITION p0 WITH TABLE t"_qs, 1, unverifiable},
        {"a swap of tables", u"RENAME TABLE t TO t_old, tp TO t"_qs, 1, unverifiable},
        {"a REPLACE of every row", u"REPLACE INTO t SELECT id, 0 FROM t"_qs, 1, unverifiable},
        {"an update of every duplicate", u"INSERT INTO t SELECT id, 0 FROM t ON DUPLICATE KEY UPDATE v = 0"_qs, 1,
         unverifiable},
        {"a REPLACE from a file", u"LOAD DATA INFILE '/nonexistent' REPLACE INTO TABLE t"_qs, 1, unverifiable},
        {"a REPLACE of more rows than the limit", u"REPLACE t VALUES (1, 0), (2, 0), (3, 0), (4, 0), (5, 0), (6, 0),"
                                                  " (7, 0), (8, 0), (9, 0), (10, 0), (11, 0)"_qs,
         1, unverifiable},
        {"an update of more duplicates than the limit",
         u"INSERT INTO t (id, v) VALUES (1, 0), (2, 0), (3, 0), (4, 0), (5, 0), (6, 0), (7, 0), (8, 0), (9, 0), (10, 0),"
         " (11, 0) ON DUPLICATE KEY UPDATE v = 0"_qs,
         1, unverifiable},
    };
    expectHeld(cases, [this] { return all(); });
}

TEST_F(ProductionScriptsReach, TheHoldNamesWhatTheStatementReaches)
{
    run(m_model->runQuery(u"DELETE FROM pb WHERE id = 5"_qs));
    ASSERT_TRUE(m_model->pendingProductionQueryWarning());
    // value_or turns a missing text into an empty one, so the check fails with a message instead
    // of reading an absent value. The cascade is expected with its database name, since och lives
    // outside the connected database.
    const QString cascade = m_model->pendingProductionQueryWarning()->reachText.value_or(QString());
    EXPECT_TRUE(cascade.contains(u"`%1`.`och`"_qs.arg(m_other.name()))) << cascade.toStdString();
    m_model->cancelPendingProductionQuery();
    run(m_model->runQuery(u"DELETE FROM tg WHERE id = 1"_qs));
    ASSERT_TRUE(m_model->pendingProductionQueryWarning());
    const QString trigger = m_model->pendingProductionQueryWarning()->reachText.value_or(QString());
    EXPECT_TRUE(trigger.contains(u"`tg_wipe`"_qs)) << trigger.toStdString();
    m_model->cancelPendingProductionQuery();
    run(m_model->runQuery(u"SELECT liar()"_qs));
    ASSERT_TRUE(m_model->pendingProductionQueryWarning());
    const QString function = m_model->pendingProductionQueryWarning()->reachText.value_or(QString());
    EXPECT_TRUE(function.contains(u"liar"_qs)) << function.toStdString();
}

TEST_F(ProductionScriptsReach, StatementsThatReachNoWriteStillRun)
{
    // BEGIN followed by a semicolon opens a transaction and not a block, so its DELETE is judged
    // alone and 99 rows are left once it commits. With id 1 gone, the rows below 4 are ids 2 and
    // 3, each set to 7, hence the sum of 14. Row 2 then meets its duplicate and becomes 9, not the
    // 8 that was offered.
    expectRun({
        {"a view over a plain table", u"SELECT * FROM vr"_qs, u"SELECT COUNT(*) FROM t"_qs, u"100"_qs},
        {"a function whose body only reads", u"SELECT look()"_qs, u"SELECT COUNT(*) FROM t"_qs, u"100"_qs},
        {"a renamed column", u"ALTER TABLE tp RENAME COLUMN v TO w"_qs,
         u"SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'tp'"
         " AND COLUMN_NAME = 'w'"_qs,
         u"1"_qs},
        {"a transaction", u"BEGIN; DELETE FROM t WHERE id = 1; COMMIT"_qs, u"SELECT COUNT(*) FROM t"_qs, u"99"_qs},
        {"a REPLACE of a few rows", u"REPLACE INTO t VALUES (2, 7), (3, 7)"_qs, u"SELECT SUM(v) FROM t WHERE id < 4"_qs,
         u"14"_qs},
        {"an update of a few duplicates", u"INSERT INTO t VALUES (2, 8) ON DUPLICATE KEY UPDATE v = 9"_qs,
         u"SELECT v FROM t WHERE id = 2"_qs, u"9"_qs},
    });
}

TEST_F(ProductionScripts, AModeTheScriptCannotTellIsReadFromTheSession)
{
    run(m_model->runQuery(u"SET @m = 'NO_BACKSLASH_ESCAPES'; SET sql_mode = REPLACE(@m, 'X', 'Y');\n"
                          "SELECT 'a\\' AS p; SELECT 'b\\' AS q"_qs));
    EXPECT_FALSE(m_model->pendingProductionQueryWarning());
    ASSERT_TRUE(m_model->queryTabs().at(0).result);
    const QueryResult &result = *m_model->queryTabs().at(0).result;
    ASSERT_FALSE(result.error) << result.error->toStdString();
    EXPECT_EQ(result.rows.cell(0, 0), u"b\\"_qs);
}

TEST_F(ProductionScripts, WhatIsReadFromTheSessionIsCheckedBeforeItIsSent)
{
    const QString before = state();
    // In this mode 'x\' ends at its quote, so OR 1 = 1 is code, the rest is a comment and the
    // DELETE matches all 100 rows. With backslash escapes the DELETE would vanish into a string
    // that starts at 'a. Statement 4 is right only if the two SETs and the SELECT were split off
    // under the new mode.
    run(m_model->runQuery(u"SET @m = 'NO_BACKSLASH_ESCAPES'; SET sql_mode = REPLACE(@m, 'X', 'Y');\n"
                          "SELECT 'a\\'; DELETE FROM t WHERE v = 'x\\' OR 1 = 1 -- '"_qs));
    const std::optional<ProductionQueryWarning> held = m_model->pendingProductionQueryWarning();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->statementIndex, 4);
    EXPECT_EQ(held->reason, Reason::exceedsLimit);
    EXPECT_EQ(state(), before);
}
