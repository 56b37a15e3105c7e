#include "ViewModelFixture.h"

#include "support/TempDatabase.h"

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
        // Rules that held before stay.
        {"leading comment", u"-- tidy\nDELETE FROM t"_qs, 1, Reason::missingWhere},
        {"executable comment", u"/*!40101 DELETE FROM t */"_qs, 1, Reason::missingWhere},
        {"WHERE inside a string", u"UPDATE t SET v = ' WHERE id = 1'"_qs, 1, Reason::missingWhere},
        {"USE before the DELETE", u"USE `%1`; DELETE FROM t WHERE v > 0"_qs.arg(m_database.name()), 2,
         Reason::exceedsLimit},
    };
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
    };
    for (const PassingCase &c : cases) {
        run(m_model->runQuery(c.script));
        EXPECT_FALSE(m_model->pendingProductionQueryWarning()) << c.name;
        EXPECT_EQ(m_database.value(c.check), c.expected) << c.name;
    }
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
