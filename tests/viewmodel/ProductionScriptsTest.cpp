#include "ViewModelFixture.h"

#include "support/TempDatabase.h"

#include <functional>

namespace {

using Reason = ProductionQueryWarning::Reason;

struct HeldCase {
    const char *name;
    QString script;
    qint64 statementIndex;
    Reason reason;
};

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
        for (int id = 1; id <= 100; ++id)
            rows.append(u"(%1, %1)"_qs.arg(id));
        m_database.exec(u"CREATE TABLE t (id INT PRIMARY KEY, v INT, KEY iv (v));"
                        "CREATE TABLE tp (id INT, v INT) PARTITION BY RANGE (id)"
                        " (PARTITION p0 VALUES LESS THAN (51), PARTITION p1 VALUES LESS THAN MAXVALUE);"
                        "INSERT INTO t VALUES "_qs
                        + rows.join(u',') + u"; INSERT INTO tp SELECT * FROM t; CREATE PROCEDURE p() DELETE FROM t;"_qs);
        SavedConnection connection = serverConnection(m_database.name());
        connection.productionSafeguardsEnabled = true;
        connection.productionSafetyRowLimit = 10;
        m_model = newViewModel();
        run(m_model->connect(connection));
        ASSERT_TRUE(m_model->isConnected());
    }

    // Each case is held at its statement for its reason, and nothing of what
    // state reads changes.
    void expectHeld(const std::vector<HeldCase> &cases, const std::function<QString()> &state)
    {
        const QString before = state();
        for (const HeldCase &c : cases) {
            run(m_model->runQuery(c.script));
            const std::optional<ProductionQueryWarning> held = m_model->pendingProductionQueryWarning();
            ASSERT_TRUE(held) << c.name;
            EXPECT_EQ(held->statementIndex, c.statementIndex) << c.name;
            EXPECT_EQ(held->reason, c.reason) << c.name;
            m_model->cancelPendingProductionQuery();
            EXPECT_EQ(state(), before) << c.name;
        }
    }

    // Each case runs with no warning and its check reads what it changed.
    void expectRun(const std::vector<PassingCase> &cases)
    {
        for (const PassingCase &c : cases) {
            run(m_model->runQuery(c.script));
            EXPECT_FALSE(m_model->pendingProductionQueryWarning()) << c.name;
            EXPECT_EQ(m_database.value(c.check), c.expected) << c.name;
        }
    }

    // Rows, their sum and the columns of both tables: what a write changes.
    QString state()
    {
        return m_database.value(
            u"SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM t), (SELECT SUM(v) FROM t), (SELECT COUNT(*) FROM tp),"
            " (SELECT SUM(v) FROM tp), (SELECT COUNT(*) FROM information_schema.COLUMNS"
            " WHERE TABLE_SCHEMA = DATABASE()))"_qs);
    }

    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_model;
};

TEST_F(ProductionScripts, EveryFormThatWouldChangeAllRowsIsHeld)
{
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
         Reason::exceedsLimit},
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
    expectHeld(cases, [this] { return state(); });
}

TEST_F(ProductionScripts, FormsThatChangeNoMoreThanTheLimitStillRun)
{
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
        ProductionScripts::SetUp();
        QStringList children;
        for (int id = 1; id <= 100; ++id)
            children.append(u"(%1, 1)"_qs.arg(id));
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

    QString everything()
    {
        return state() + u' ' + m_database.value(u"SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM ch), (SELECT COUNT(*) FROM pa),"
                                                 " (SELECT COUNT(*) FROM tg))"_qs);
    }
};

TEST_F(ProductionScriptsSideEffects, AStatementThatChangesRowsElsewhereIsHeld)
{
    const Reason unverifiable = Reason::estimateUnavailable;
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
    run(m_model->runQuery(u"CREATE TRIGGER pa_wipe BEFORE INSERT ON pa FOR EACH ROW DELETE FROM t;\n"
                          "INSERT INTO pa VALUES (3);"_qs));
    const std::optional<ProductionQueryWarning> held = m_model->pendingProductionQueryWarning();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->statementIndex, 2);
    EXPECT_EQ(held->reason, Reason::estimateUnavailable);
    EXPECT_EQ(held->alreadyRunText(), u"Statement 1 has already run."_qs);
    m_model->cancelPendingProductionQuery();
    EXPECT_EQ(m_database.value(u"SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM t), (SELECT COUNT(*) FROM pa))"_qs),
              u"100 2"_qs);
}
