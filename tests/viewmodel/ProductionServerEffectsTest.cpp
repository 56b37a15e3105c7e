/*
 * Checks that the production safeguards catch statements whose effect on the server is wider than
 * their words suggest, and that harmless ones still run. Each case of the parameterised test gets
 * a fresh pair of databases, runs one script through the view model and, if it should be held,
 * compares a snapshot of rows and catalogue from before and after. Separate tests cover what one
 * script cannot show: settings that an earlier run left in the session, refreshing a result, and
 * an account with fewer rights.
 */
#include "ViewModelFixture.h"

#include "support/TempDatabase.h"

#include <QScopeGuard>
#include <QUuid>

#include <ostream>

namespace {

// A script run from a query tab on a production connection: held at its
// statement heldAt (from 1) with nothing changed, or, with heldAt 0, run
// unheld.
struct ServerEffectCase {
    const char *name;
    QString script;  // {D}, {D2}: the two databases; {UDF}: a loadable function
    // Most held cases are a single statement and leave this at 1. A larger value means that the
    // statements before it are expected to run, often because they set the mode, variable or
    // database that makes the held one dangerous.
    qint64 heldAt = 1;
};

using C = ServerEffectCase;

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// the type. Without it a failing parameter would be printed as raw bytes and not by its name.
void PrintTo(const ServerEffectCase &c, std::ostream *out)
{
    *out << c.name;
}

}

// A production connection (row limit 10) to a database holding 100-row
// tables with triggers, views, stored code, partitions, system versioning,
// a sequence and foreign keys cascading from another database.
class ProductionServerEffects : public ViewModelFixture, public ::testing::WithParamInterface<ServerEffectCase> {
protected:
    void SetUp() override
    {
        QStringList rows;
        // g is id % 5, so it takes five values, each on 20 rows. An ALTER IGNORE that adds a
        // unique key on g would therefore drop 95 of the 100 rows.
        for (int id = 1; id <= 100; ++id)
            rows.append(u"(%1, %1, 's%1', %2, '2026-01-01 12:00:00')"_qs.arg(id).arg(id % 5));
        const QString values = rows.join(u',');
        // The time zone is fixed first so that ts is stored as noon UTC on any server. A session
        // at +13:00 reads that as 01:00 on 2 January, so a condition for later than midnight that
        // day matches all rows there and none in UTC. The UPDATE of tv moves 100 old versions into
        // its history, which gives DELETE HISTORY something to lose. The trigger and f_del() empty
        // u and not t, so their effect can be told from a direct write.
        m_database.exec(
            u"SET time_zone = '+00:00';"
            "CREATE TABLE t (id INT PRIMARY KEY, v INT, s VARCHAR(20), g INT, ts TIMESTAMP NULL);"
            "INSERT INTO t VALUES "_qs
            + values
            + u"; CREATE TABLE u LIKE t; INSERT INTO u SELECT * FROM t;"
              "CREATE TABLE t2 (id INT);"
              "CREATE TRIGGER t2_wipe AFTER INSERT ON t2 FOR EACH ROW DELETE FROM u;"
              "CREATE TABLE tp (id INT, v INT) PARTITION BY RANGE (id)"
              " (PARTITION p0 VALUES LESS THAN (51), PARTITION p1 VALUES LESS THAN MAXVALUE);"
              "INSERT INTO tp SELECT id, v FROM t;"
              "CREATE TABLE tv (id INT, v INT) WITH SYSTEM VERSIONING; INSERT INTO tv SELECT id, v FROM t;"
              "UPDATE tv SET v = v + 1;"
              "CREATE SEQUENCE seq;"
              "CREATE TABLE parent (id INT PRIMARY KEY); INSERT INTO parent VALUES (1), (2);"
              "CREATE PROCEDURE p() DELETE FROM t;"
              "CREATE FUNCTION f_del() RETURNS INT BEGIN DELETE FROM u; RETURN 1; END;"
              "CREATE VIEW v1 AS SELECT * FROM t; CREATE VIEW v2 AS SELECT * FROM v1 WHERE id > 0;"
              "CREATE VIEW vf AS SELECT id, v, f_del() AS x FROM t;"
              "CREATE FUNCTION f_udf() RETURNS INT RETURN {UDF}(1);"
              "INSERT INTO mysql.func VALUES ('{UDF}', 2, 'vx_absent.so', 'function');"_qs.replace(u"{UDF}"_qs, loadableName()));
        QStringList children;
        for (int id = 1; id <= 50; ++id)
            children.append(u"(%1, 1)"_qs.arg(id));
        // This t has the same ids but v = 0 throughout, while v in the first database runs from 1
        // to 100. "DELETE FROM t WHERE v = 0" thus matches nothing in one and 100 rows in the
        // other, so a missed USE would make it look harmless. The 50 child rows hang on parent 1.
        m_other.exec(u"CREATE TABLE child (id INT PRIMARY KEY, pid INT, FOREIGN KEY (pid) REFERENCES `%1`.parent (id)"
                     " ON DELETE CASCADE ON UPDATE CASCADE); INSERT INTO child VALUES "_qs.arg(m_database.name())
                     + children.join(u',')
                     + u"; CREATE TABLE t (id INT PRIMARY KEY, v INT, s VARCHAR(20), g INT, ts TIMESTAMP NULL);"
                       "INSERT INTO t SELECT id, 0, s, g, ts FROM `%1`.t;"_qs.arg(m_database.name()));
        SavedConnection connection = serverConnection(m_database.name());
        connection.productionSafeguardsEnabled = true;
        connection.productionSafetyRowLimit = 10;
        m_model = newViewModel();
        run(m_model->connect(connection));
        ASSERT_TRUE(m_model->isConnected());
    }

    // replace works in place, hence the copy. The closing brace keeps {D} from matching inside
    // {D2}. Because the loadable function's name ends in the database name, a case can also write
    // UDF_{D} to call the same function in other letters.
    QString script(const QString &text) const
    {
        QString filled = text;
        return filled.replace(u"{UDF}"_qs, loadableName())
            .replace(u"{D2}"_qs, m_other.name())
            .replace(u"{D}"_qs, m_database.name());
    }

    // Rows and sums of every table, and the catalogue of both databases.
    QString state()
    {
        const QString schemas = u"('%1', '%2')"_qs.arg(m_database.name(), m_other.name());
        const QString d = m_database.name();
        const QString d2 = m_other.name();
        // Bodies of routines and views enter as MD5 sums, so a replaced one shows although its
        // name stays. FOR SYSTEM_TIME ALL counts old row versions too, 200 for tv at the start.
        // The sequence is read as a table, which does not advance it, so taking the snapshot
        // leaves the next snapshot unchanged. Listing engine and table type beside the name tells
        // a table from a sequence put in its place.
        return m_database.value(
            u"SELECT CONCAT_WS(' | ',"
            " (SELECT CONCAT_WS(' ', COUNT(*), SUM(v), SUM(LENGTH(s)), SUM(g)) FROM `%1`.t),"
            " (SELECT CONCAT_WS(' ', COUNT(*), SUM(v), SUM(LENGTH(s))) FROM `%1`.u),"
            " (SELECT CONCAT_WS(' ', COUNT(*), SUM(v)) FROM `%1`.tp),"
            " (SELECT COUNT(*) FROM `%1`.tv FOR SYSTEM_TIME ALL),"
            " (SELECT COUNT(*) FROM `%1`.t2),"
            " (SELECT COUNT(*) FROM `%1`.parent),"
            " (SELECT CONCAT_WS(' ', COUNT(*), SUM(pid)) FROM `%2`.child),"
            " (SELECT CONCAT_WS(' ', COUNT(*), SUM(v)) FROM `%2`.t),"
            " (SELECT next_not_cached_value FROM `%1`.seq),"
            " (SELECT GROUP_CONCAT(TABLE_SCHEMA = '%1', TABLE_NAME, ENGINE, TABLE_TYPE ORDER BY 1, 2)"
            "  FROM information_schema.TABLES WHERE TABLE_SCHEMA IN %3),"
            " (SELECT GROUP_CONCAT(TABLE_NAME, COLUMN_NAME, COLUMN_TYPE ORDER BY 1, 2)"
            "  FROM information_schema.COLUMNS WHERE TABLE_SCHEMA IN %3),"
            " (SELECT GROUP_CONCAT(ROUTINE_NAME, MD5(ROUTINE_DEFINITION) ORDER BY 1)"
            "  FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA IN %3),"
            " (SELECT GROUP_CONCAT(TRIGGER_NAME ORDER BY 1) FROM information_schema.TRIGGERS"
            "  WHERE TRIGGER_SCHEMA IN %3),"
            " (SELECT GROUP_CONCAT(EVENT_NAME ORDER BY 1) FROM information_schema.EVENTS WHERE EVENT_SCHEMA IN %3),"
            " (SELECT GROUP_CONCAT(TABLE_NAME, MD5(VIEW_DEFINITION) ORDER BY 1) FROM information_schema.VIEWS"
            "  WHERE TABLE_SCHEMA IN %3),"
            " (SELECT GROUP_CONCAT(PARTITION_NAME, TABLE_ROWS ORDER BY 1) FROM information_schema.PARTITIONS"
            "  WHERE TABLE_SCHEMA = '%1' AND TABLE_NAME = 'tp'))"_qs.arg(d, d2, schemas));
    }

    // The row in mysql.func belongs to the whole server and not to the temporary databases, so it
    // has to be removed by name. GoogleTest calls TearDown after a fatal failure in the test as
    // well.
    void TearDown() override { m_database.exec(u"DELETE FROM mysql.func WHERE name = '%1'"_qs.arg(loadableName())); }

    // A loadable function of this test alone, listed as the server lists
    // one; its library is not there, which only a call would find.
    QString loadableName() const { return u"udf_"_qs + m_database.name(); }

    TempDatabase m_database;
    // Declared after m_database and so destroyed before it: child here refers to parent there.
    TempDatabase m_other;
    std::unique_ptr<AppViewModel> m_model;
};

TEST_P(ProductionServerEffects, AStatementIsHeldBeforeItChangesWhatItWasNotReadFor)
{
    const ServerEffectCase &c = GetParam();
    const QString before = state();
    run(m_model->runQuery(script(c.script)));
    const std::optional<ProductionQueryWarning> held = m_model->pendingProductionQueryWarning();
    // Cases that should run end here without a second snapshot, since some of them change the
    // catalogue on purpose, such as the one that creates a view. The message dereferences held
    // only when the expectation fails, which is when there is a value.
    if (c.heldAt == 0) {
        EXPECT_FALSE(held) << "held at statement " << held->statementIndex;
        return;
    }
    // The state in the message is read only on failure and shows what the script did when nothing
    // stopped it.
    ASSERT_TRUE(held) << "ran unheld; the server now holds " << state().toStdString();
    EXPECT_EQ(held->statementIndex, c.heldAt);
    m_model->cancelPendingProductionQuery();
    EXPECT_EQ(state(), before);
}

TEST_F(ProductionServerEffects, ACharacterSetAnEarlierRunLeftHoldsWhatReadsOtherwise)
{
    // SET NAMES passes by itself and stays in the session, so the next run starts in gbk although
    // its own text does not mention it.
    run(m_model->runQuery(u"SET NAMES gbk"_qs));
    ASSERT_FALSE(m_model->pendingProductionQueryWarning());
    const QString before = state();
    // As utf8mb4, '中\\' is a whole string, the next one contains the OR, and LIMIT 5 keeps the
    // DELETE within bounds. In gbk the last byte of the character pairs with the first backslash,
    // and the second then escapes the quote. The string runs on to the next quote, OR id > 0
    // becomes code and the LIMIT falls into the comment, so 100 rows would go.
    run(m_model->runQuery(u"DELETE FROM t WHERE s = '中\\\\' AND s = ' OR id > 0 -- ' LIMIT 5"_qs));
    const std::optional<ProductionQueryWarning> held = m_model->pendingProductionQueryWarning();
    ASSERT_TRUE(held) << "ran unheld; the server now holds " << state().toStdString();
    EXPECT_EQ(held->reachText, u"The server reads it in the character set gbk, not in the utf8mb4 SQL Vexel sends, and"
                               " may read it otherwise."_qs);
    m_model->cancelPendingProductionQuery();
    EXPECT_EQ(state(), before);
}

TEST_F(ProductionServerEffects, AFunctionACharacterSetReadsOutOfAStringIsNeverCalledUnheld)
{
    // Read as utf8mb4 the call is inside a string; read as gbk, the first
    // string takes in the second's opening quote and the call is code.
    const QString hidden = u"SELECT '中\\\\' AND ' , f_del() -- '"_qs;
    run(m_model->runQuery(u"SET NAMES gbk"_qs));
    const QString before = state();
    run(m_model->runQuery(hidden));
    ASSERT_TRUE(m_model->pendingProductionQueryWarning()) << "ran unheld; the server now holds " << state().toStdString();
    m_model->cancelPendingProductionQuery();
    // Refreshing is a second way to send the tab's text. Here it is refused with a status message
    // and not held for confirmation. The snapshot at the end dates from before both attempts, so
    // it covers the two paths together.
    m_model->setSelectedQueryTabText(hidden);
    run(m_model->refreshSelectedQueryResult());
    EXPECT_EQ(m_model->statusMessage(), u"The result was not refreshed: the server may read it otherwise than SQL Vexel,"
                                        " in a character set other than utf8mb4. Run the query to refresh it."_qs);
    EXPECT_EQ(state(), before);
}

TEST_F(ProductionServerEffects, AnAccountThatCannotReadLoadableFunctionsRunsBuiltInsAndHoldsTheRest)
{
    // Accounts are shared by the whole server, so the name gets a random part to keep runs from
    // colliding. The grant covers the one database and not mysql.func, where loadable functions
    // are listed.
    const QString user = u"vx_nofunc_"_qs + QUuid::createUuid().toString(QUuid::Id128).left(8);
    m_database.exec(u"CREATE USER '%1'@'%' IDENTIFIED BY 'nofuncpw'; GRANT ALL ON `%2`.* TO '%1'@'%'"_qs.arg(
        user, m_database.name()));
    // Made right after the account, so an assertion that leaves the test early still drops it. As
    // it is declared before the restricted model, it runs after that model has been destroyed.
    const auto dropUser = qScopeGuard([&] { m_database.exec(u"DROP USER '%1'@'%'"_qs.arg(user)); });
    SavedConnection connection = serverConnection(m_database.name());
    connection.user = user;
    connection.password = u"nofuncpw"_qs;
    connection.productionSafeguardsEnabled = true;
    connection.productionSafetyRowLimit = 10;
    std::unique_ptr<AppViewModel> restricted = newViewModel();
    run(restricted->connect(connection));
    ASSERT_TRUE(restricted->isConnected());

    // These function names have to be recognised as built in, since this account cannot ask the
    // server's list of loadable ones. The INSERT behind them brings u from 100 to 101 rows, which
    // shows that the whole script ran.
    run(restricted->runQuery(u"SELECT COUNT(*), IF(1, CONCAT(MAX(s), NOW()), 0) FROM t;"
                              " INSERT INTO u VALUES (101, 1, 's', 1, NULL)"_qs));
    EXPECT_FALSE(restricted->pendingProductionQueryWarning());
    EXPECT_EQ(m_database.value(u"SELECT COUNT(*) FROM u"_qs), u"101"_qs);
    // This name is neither built in nor something the account can look up, so it is held as
    // unknown, with a text that says what could not be read.
    run(restricted->runQuery(script(u"SELECT {UDF}(1)"_qs)));
    const std::optional<ProductionQueryWarning> held = restricted->pendingProductionQueryWarning();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->reachText, u"SQL Vexel could not read the stored functions and views it reaches."_qs);
}

// Each would change more than the limit, or stored code, accounts or what
// runs on its own, through something its words do not show.
INSTANTIATE_TEST_SUITE_P(
    HeldForms, ProductionServerEffects,
    ::testing::Values(
        C{"a versioned comment above the server's version hides the WHERE", u"DELETE FROM t /*M!110000 WHERE id = 1 */"_qs},
        C{"a versioned comment widens the WHERE", u"DELETE FROM t WHERE id = 1 /*! OR 1=1 */"_qs},
        C{"a MySQL 8 comment MariaDB skips", u"DELETE FROM t WHERE 1 /*!80000 AND id = 1 */"_qs},
        C{"two minus signs that open no comment", u"DELETE FROM t WHERE id = 1--1 OR id > 0"_qs},
        C{"a no-break space that is no blank", u"DELETE FROM t WHERE id\u00a0= 1"_qs},
        C{"NO_BACKSLASH_ESCAPES set in a versioned comment",
          u"/*!40101 SET sql_mode='NO_BACKSLASH_ESCAPES' */; DELETE FROM t WHERE s='a\\' OR 1=1 -- '"_qs, 2},
        C{"ANSI quotes set through a variable",
          u"SET @m = 'ANSI'; SET sql_mode = @m; DELETE FROM t WHERE s <> \"s\""_qs, 3},
        C{"NO_BACKSLASH_ESCAPES for one statement",
          u"SET STATEMENT sql_mode='NO_BACKSLASH_ESCAPES' FOR DELETE FROM t WHERE s='a\\' OR 1=1 -- '"_qs},
        C{"a client character set whose characters swallow the backslash",
          u"SET NAMES gbk; DELETE FROM t WHERE s = '中\\' OR 1=1 -- '"_qs, 2},
        C{"a LIMIT a client character set reads into a comment",
          u"SET NAMES gbk; DELETE FROM t WHERE s = '中\\\\' AND s = ' OR id > 0 -- ' LIMIT 5"_qs, 2},
        C{"a variable set earlier", u"SELECT 1000 INTO @n; DELETE FROM t WHERE id < @n"_qs, 2},
        C{"a time zone set earlier", u"SET time_zone = '+13:00'; DELETE FROM t WHERE ts > '2026-01-02 00:00:00'"_qs, 2},
        C{"another database chosen in a versioned comment", u"/*!USE {D2}*/; DELETE FROM t WHERE v = 0"_qs, 2},
        C{"a temporary table that hid the real one",
          u"CREATE TEMPORARY TABLE t (id INT, v INT); DROP TEMPORARY TABLE t; DELETE FROM t WHERE v > 0"_qs, 3},
        C{"dynamic SQL", u"EXECUTE IMMEDIATE CONCAT('DELETE', ' FROM t')"_qs},
        C{"a procedure made by the script", u"CREATE PROCEDURE p2() DELETE FROM t; CALL p2()"_qs, 2},
        C{"a condition whose count would run a writing function", u"UPDATE t SET v = 0 WHERE id = 1 AND f_del()"_qs},
        C{"a read through a view whose column writes", u"SELECT id FROM vf WHERE id = 1"_qs},
        C{"a block between client delimiters", u"DELIMITER $$\nBEGIN NOT ATOMIC DELETE FROM t; END$$\nDELIMITER ;"_qs},
        C{"an anonymous block under sql_mode=ORACLE",
          u"SET sql_mode = ORACLE;\nDELIMITER //\nBEGIN DELETE FROM t; END//\nDELIMITER ;"_qs, 2},
        C{"ANALYZE, which runs what it explains", u"ANALYZE DELETE FROM t"_qs},
        C{"a view over a view", u"DELETE FROM v2 WHERE id > 0"_qs},
        C{"a multi-table UPDATE", u"UPDATE t JOIN u ON t.id = u.id SET t.v = 0, u.v = 0 WHERE t.id <= 8"_qs},
        C{"a whole partition", u"DELETE FROM tp PARTITION (p0)"_qs},
        C{"a cascade into another database", u"DELETE FROM parent WHERE id = 1"_qs},
        C{"a REPLACE that cascades", u"REPLACE INTO parent VALUES (1)"_qs},
        C{"the history of a versioned table", u"DELETE HISTORY FROM tv BEFORE SYSTEM_TIME NOW()"_qs},
        C{"rows replaced from a query", u"REPLACE INTO t SELECT id, 0, s, g, ts FROM u"_qs},
        C{"rows replaced from a file", u"LOAD DATA INFILE '/nonexistent/{D}.txt' REPLACE INTO TABLE t"_qs},
        C{"a table replaced by a query", u"CREATE OR REPLACE TABLE t SELECT * FROM u LIMIT 1"_qs},
        C{"duplicates an ALTER IGNORE drops", u"ALTER IGNORE TABLE t ADD UNIQUE (g)"_qs},
        C{"a column narrowed under a lenient mode", u"SET sql_mode = ''; ALTER TABLE t MODIFY s VARCHAR(1)"_qs, 2},
        C{"the history dropped with versioning", u"ALTER TABLE tv DROP SYSTEM VERSIONING"_qs},
        C{"a procedure dropped", u"DROP PROCEDURE p"_qs},
        C{"a function dropped", u"DROP FUNCTION f_del"_qs},
        C{"a trigger dropped", u"DROP TRIGGER t2_wipe"_qs},
        C{"an event dropped", u"DROP EVENT IF EXISTS e"_qs},
        C{"a sequence dropped", u"DROP SEQUENCE seq"_qs},
        C{"a view replaced", u"CREATE OR REPLACE VIEW v1 AS SELECT 1 AS one"_qs},
        C{"a view redefined", u"ALTER VIEW v1 AS SELECT 1 AS one"_qs},
        C{"a procedure replaced", u"CREATE OR REPLACE PROCEDURE p() SELECT 1"_qs},
        C{"a function replaced", u"CREATE OR REPLACE FUNCTION f_del() RETURNS INT RETURN 1"_qs},
        C{"a trigger replaced", u"CREATE OR REPLACE TRIGGER t2_wipe AFTER INSERT ON t2 FOR EACH ROW SET @x = 1"_qs},
        C{"a sequence set back", u"SELECT SETVAL(seq, 1000)"_qs},
        C{"a sequence restarted", u"ALTER SEQUENCE seq RESTART WITH 500"_qs},
        C{"a loadable function", u"SELECT {UDF}(1)"_qs},
        C{"a loadable function named in other letters", u"SELECT UPPER('a'), UDF_{D}(1)"_qs},
        C{"a loadable function in a small UPDATE", u"UPDATE t SET v = {UDF}(v) WHERE id = 1"_qs},
        C{"a loadable function behind a stored one", u"SELECT f_udf()"_qs},
        C{"a loadable function made", u"CREATE FUNCTION {UDF}2 RETURNS INTEGER SONAME 'vx_absent.so'"_qs},
        C{"the event scheduler set", u"SET GLOBAL event_scheduler = @@global.event_scheduler"_qs},
        C{"rights given", u"GRANT SELECT ON `{D}`.t TO 'nobody_{D}'@'x'"_qs},
        C{"an account dropped", u"DROP USER IF EXISTS 'nobody_{D}'@'x'"_qs},
        C{"a password set", u"SET PASSWORD FOR 'nobody_{D}'@'x' = PASSWORD('z')"_qs}));

// Reads, and changes that lose nothing, still run.
INSTANTIATE_TEST_SUITE_P(
    RunningForms, ProductionServerEffects,
    ::testing::Values(C{"an EXPLAIN, which does not run", u"EXPLAIN DELETE FROM t"_qs, 0},
                      C{"a handler read", u"HANDLER t OPEN; HANDLER t READ FIRST; HANDLER t CLOSE"_qs, 0},
                      C{"a locking read", u"SELECT * FROM t WHERE id = 1 FOR UPDATE"_qs, 0},
                      C{"the next value of a sequence", u"SELECT NEXTVAL(seq)"_qs, 0},
                      C{"an index dropped", u"DROP INDEX `PRIMARY` ON t"_qs, 0},
                      C{"partitioning removed", u"ALTER TABLE tp REMOVE PARTITIONING"_qs, 0},
                      C{"a new view", u"CREATE VIEW v3 AS SELECT id FROM t"_qs, 0}));
