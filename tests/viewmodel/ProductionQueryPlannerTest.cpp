#include "viewmodel/AppViewModel.h"
#include "viewmodel/ProductionQueryPlanner.h"

#include <gtest/gtest.h>

namespace {

using Kind = ProductionQueryWarning::Kind;
using Plan = ProductionQueryPlan;

struct PlanCase {
    const char *name;
    QString statement;
    std::optional<Plan> plan;
};

Plan ddl(Kind kind)
{
    return Plan{kind, false, std::nullopt, std::nullopt, std::nullopt};
}

// A plan with a count and a preview of `from` (the table and its WHERE).
Plan counted(Kind kind, const QString &table, const QString &condition = QString(),
             std::optional<qint64> limit = std::nullopt)
{
    const QString where = condition.isEmpty() ? QString() : u" WHERE "_qs + condition;
    return Plan{kind, !condition.isEmpty(), u"SELECT COUNT(*) AS n FROM "_qs + table + where + u';',
                u"SELECT * FROM "_qs + table + where + u" LIMIT 100;"_qs, limit};
}

Plan uncounted(Kind kind, bool hasWhere, std::optional<qint64> limit = std::nullopt)
{
    return Plan{kind, hasWhere, std::nullopt, std::nullopt, limit};
}

std::string describe(const std::optional<Plan> &plan)
{
    if (!plan)
        return "no plan";
    return QStringLiteral("kind %1 where %2 count [%3] preview [%4] limit %5")
        .arg(int(plan->kind))
        .arg(plan->hasWhereClause)
        .arg(plan->countSQL.value_or(u"-"_qs), plan->previewSQL.value_or(u"-"_qs))
        .arg(plan->statementLimit ? QString::number(*plan->statementLimit) : u"-"_qs)
        .toStdString();
}

void expectPlans(const std::vector<PlanCase> &cases)
{
    for (const PlanCase &c : cases) {
        const std::optional<Plan> plan = AppViewModel::productionQueryPlan(c.statement);
        EXPECT_EQ(plan, c.plan) << c.name << ": " << describe(plan);
    }
}

}

TEST(ProductionQueryPlan, GuardsDestructiveStatementsOfEveryForm)
{
    expectPlans({
        {"DELETE without WHERE", u"DELETE FROM t"_qs, counted(Kind::delete_, u"t"_qs)},
        {"DELETE with everything", u"delete from `db`.`t` where id > 5 order by id limit 20;"_qs,
         counted(Kind::delete_, u"`db`.`t`"_qs, u"id > 5"_qs, 20)},
        {"UPDATE with WHERE", u"UPDATE t SET a = 1 WHERE id = 2"_qs, counted(Kind::update, u"t"_qs, u"id = 2"_qs)},
        {"UPDATE without WHERE", u"UPDATE t SET a = 1"_qs, counted(Kind::update, u"t"_qs)},
        {"UPDATE with LIMIT only", u"UPDATE t SET a = 1 ORDER BY id LIMIT 3"_qs,
         counted(Kind::update, u"t"_qs, QString(), 3)},
        {"multi-table UPDATE", u"UPDATE t1, t2 SET t1.a = t2.a WHERE t1.id = t2.id"_qs, uncounted(Kind::update, true)},
        {"multi-table DELETE", u"DELETE t1 FROM t1 JOIN t2 ON t1.id = t2.id"_qs, uncounted(Kind::delete_, false)},
        {"DELETE with USING", u"DELETE FROM t USING t JOIN u WHERE t.id = u.id"_qs, uncounted(Kind::delete_, true)},
        {"UPDATE with a modifier", u"UPDATE LOW_PRIORITY t SET a = 1 WHERE id = 1"_qs, uncounted(Kind::update, true)},
        {"TRUNCATE", u"TRUNCATE TABLE t"_qs, ddl(Kind::truncate)},
        {"DROP TABLE", u"DROP TABLE IF EXISTS t"_qs, ddl(Kind::dropTable)},
        {"DROP TABLES", u"drop tables a, b"_qs, ddl(Kind::dropTable)},
        {"DROP VIEW", u"DROP VIEW v"_qs, ddl(Kind::dropView)},
        {"DROP DATABASE", u"DROP DATABASE d"_qs, ddl(Kind::dropDatabase)},
        {"DROP SCHEMA", u"DROP SCHEMA d"_qs, ddl(Kind::dropDatabase)},
        {"DROP TEMPORARY TABLE", u"DROP TEMPORARY TABLE t"_qs, std::nullopt},
        {"REPLACE", u"REPLACE INTO t VALUES (1)"_qs, std::nullopt},
        {"ALTER adding a column", u"ALTER TABLE t ADD COLUMN a INT, DROP INDEX i"_qs, std::nullopt},
        {"ALTER dropping a column", u"ALTER TABLE t DROP COLUMN a"_qs, uncounted(Kind::update, true)},
        {"ALTER dropping a partition", u"alter online table t drop partition p0"_qs, uncounted(Kind::update, true)},
        {"ALTER truncating a partition", u"ALTER TABLE t TRUNCATE PARTITION p0"_qs, uncounted(Kind::update, true)},
        {"SET STATEMENT before DELETE", u"SET STATEMENT max_statement_time=1 FOR DELETE FROM t WHERE id = 1"_qs,
         counted(Kind::delete_, u"t"_qs, u"id = 1"_qs)},
        {"SET STATEMENT before DROP TABLE", u"set statement a=1, b=(1) for drop table t"_qs, ddl(Kind::dropTable)},
        {"SET STATEMENT before SELECT", u"SET STATEMENT max_statement_time=1 FOR SELECT 1"_qs, std::nullopt},
        {"condition ending in a minus", u"DELETE FROM t WHERE 0=1 --/* x */"_qs, uncounted(Kind::delete_, true)},
        {"EXECUTE", u"EXECUTE s"_qs, uncounted(Kind::update, true)},
        {"EXECUTE IMMEDIATE", u"EXECUTE IMMEDIATE 'DELETE FROM t'"_qs, uncounted(Kind::update, true)},
        {"PREPARE", u"PREPARE s FROM 'DELETE FROM t'"_qs, std::nullopt},
        {"CALL", u"CALL p()"_qs, uncounted(Kind::update, true)},
        {"compound statement", u"BEGIN NOT ATOMIC DELETE FROM t; END"_qs, uncounted(Kind::update, true)},
        {"labelled loop", u"l: LOOP DELETE FROM t; END LOOP"_qs, uncounted(Kind::update, true)},
        {"BEGIN of a transaction", u"BEGIN"_qs, std::nullopt},
        {"CREATE OR REPLACE TABLE", u"CREATE OR REPLACE TABLE t (id INT)"_qs, uncounted(Kind::update, true)},
        {"CREATE OR REPLACE TEMPORARY TABLE", u"CREATE OR REPLACE TEMPORARY TABLE t (id INT)"_qs, std::nullopt},
        {"CREATE OR REPLACE VIEW", u"CREATE OR REPLACE VIEW v AS SELECT 1"_qs, std::nullopt},
        {"INSERT ... ON DUPLICATE KEY UPDATE", u"INSERT INTO t VALUES (1) ON DUPLICATE KEY UPDATE a = 1"_qs, std::nullopt},
        {"SELECT", u"SELECT 1"_qs, std::nullopt},
        {"blank", u"  "_qs, std::nullopt},
    });
}

TEST(ProductionQueryPlan, EverySpellingThatDropsOrEmptiesDataIsGuarded)
{
    expectPlans({
        {"CREATE OR REPLACE DATABASE", u"CREATE OR REPLACE DATABASE otherdb"_qs, ddl(Kind::dropDatabase)},
        {"CREATE OR REPLACE SCHEMA", u"create or replace schema otherdb"_qs, ddl(Kind::dropDatabase)},
        {"CREATE DATABASE", u"CREATE DATABASE IF NOT EXISTS otherdb"_qs, std::nullopt},
        {"CREATE OR REPLACE SEQUENCE", u"CREATE OR REPLACE SEQUENCE t"_qs, uncounted(Kind::update, true)},
        {"CREATE OR REPLACE TEMPORARY SEQUENCE", u"CREATE OR REPLACE TEMPORARY SEQUENCE t"_qs, std::nullopt},
        {"ALTER IGNORE adding a unique key", u"ALTER IGNORE TABLE t ADD UNIQUE KEY (note(1))"_qs,
         uncounted(Kind::update, true)},
        {"ALTER IGNORE adding a primary key", u"ALTER ONLINE IGNORE TABLE t ADD PRIMARY KEY (v)"_qs,
         uncounted(Kind::update, true)},
        {"ALTER IGNORE repartitioning", u"ALTER IGNORE TABLE t PARTITION BY LIST (id) (PARTITION p1 VALUES IN (1))"_qs,
         uncounted(Kind::update, true)},
        {"ALTER IGNORE narrowing a column of a unique key", u"ALTER IGNORE TABLE t MODIFY v INT NOT NULL"_qs,
         uncounted(Kind::update, true)},
        {"ALTER IGNORE adding a check", u"ALTER IGNORE TABLE t ADD CHECK (v < 2)"_qs, uncounted(Kind::update, true)},
        {"ALTER adding a unique key", u"ALTER TABLE t ADD UNIQUE KEY (v)"_qs, std::nullopt},
        {"DISCARD TABLESPACE", u"ALTER TABLE t DISCARD TABLESPACE"_qs, ddl(Kind::dropTable)},
        {"DISCARD PARTITION TABLESPACE", u"alter table tp discard partition p0 tablespace"_qs, ddl(Kind::dropTable)},
        {"ALTER IGNORE DISCARD TABLESPACE", u"ALTER IGNORE TABLE t DISCARD TABLESPACE"_qs, ddl(Kind::dropTable)},
        {"IMPORT TABLESPACE", u"ALTER TABLE t IMPORT TABLESPACE"_qs, std::nullopt},
        {"move to BLACKHOLE", u"ALTER TABLE t ENGINE = BLACKHOLE"_qs, ddl(Kind::dropTable)},
        {"move to a quoted BLACKHOLE", u"ALTER TABLE t ENGINE 'blackhole'"_qs, ddl(Kind::dropTable)},
        {"move to InnoDB", u"ALTER TABLE t ENGINE=InnoDB"_qs, std::nullopt},
    });
}

TEST(ProductionQueryPlan, NothingHidesAStatementFromTheCheck)
{
    expectPlans({
        {"leading line comment", u"-- tidy\nDELETE FROM t"_qs, counted(Kind::delete_, u"t"_qs)},
        {"leading hash comment", u"# tidy\nDELETE FROM t"_qs, counted(Kind::delete_, u"t"_qs)},
        {"leading block comment", u"/* x */ DELETE FROM t WHERE id = 1"_qs, counted(Kind::delete_, u"t"_qs, u"id = 1"_qs)},
        {"keyword glued to a comment", u"DELETE/**/FROM t"_qs, counted(Kind::delete_, u"t"_qs)},
        {"keywords on lines of their own in mixed case", u"dElEtE\nFROM\nt\nWHERE\nid=1"_qs,
         counted(Kind::delete_, u"t"_qs, u"id=1"_qs)},
        {"keyword glued to backticks", u"UPDATE`t`SET a=1"_qs, counted(Kind::update, u"`t`"_qs)},
        {"DROP split by a comment", u"DROP/* x */TABLE t"_qs, ddl(Kind::dropTable)},
        {"TRUNCATE in an executable comment", u"/*!40101 TRUNCATE t */"_qs, ddl(Kind::truncate)},
        {"DELETE in an executable comment", u"/*!40101 DELETE FROM t */"_qs, uncounted(Kind::delete_, false)},
        {"DELETE in a versioned comment a server may skip", u"/*!99999 DELETE FROM t */"_qs,
         uncounted(Kind::delete_, false)},
        {"WHERE in an executable comment", u"DELETE FROM t /*!99999 WHERE 1=0 */"_qs, uncounted(Kind::delete_, true)},
        {"WITH before DELETE", u"WITH a AS (SELECT 1) DELETE FROM t"_qs, uncounted(Kind::delete_, false)},
        {"WITH with column lists before UPDATE",
         u"WITH a(x) AS (SELECT 1), b AS (SELECT 2) UPDATE t SET c = 1 WHERE id = 1"_qs, uncounted(Kind::update, true)},
        {"WITH before SELECT", u"WITH a AS (SELECT 1) SELECT * FROM a"_qs, std::nullopt},
        {"ANALYZE DELETE", u"ANALYZE DELETE FROM t WHERE id = 9"_qs, uncounted(Kind::delete_, true)},
        {"ANALYZE FORMAT UPDATE", u"ANALYZE FORMAT=JSON UPDATE t SET a = 1"_qs, uncounted(Kind::update, false)},
        {"EXPLAIN ANALYZE DELETE", u"EXPLAIN ANALYZE DELETE FROM t"_qs, uncounted(Kind::delete_, false)},
        {"ANALYZE TABLE", u"ANALYZE TABLE t"_qs, std::nullopt},
        {"EXPLAIN DELETE does not run it", u"EXPLAIN DELETE FROM t"_qs, std::nullopt},
    });
}

TEST(ProductionQueryPlan, WhereAndLimitCountOnlyInCode)
{
    expectPlans({
        {"LIMIT in a trailing comment", u"DELETE FROM t WHERE id > 0 # LIMIT 5"_qs,
         counted(Kind::delete_, u"t"_qs, u"id > 0"_qs)},
        {"WHERE in a string", u"UPDATE t SET a = ' WHERE 0=1 -- '"_qs, counted(Kind::update, u"t"_qs)},
        {"WHERE in a subquery", u"UPDATE t SET a = (SELECT b FROM u WHERE u.id = 1)"_qs, counted(Kind::update, u"t"_qs)},
        {"LIMIT in a subquery", u"DELETE FROM t WHERE id IN (SELECT id FROM u LIMIT 5)"_qs,
         counted(Kind::delete_, u"t"_qs, u"id IN (SELECT id FROM u LIMIT 5)"_qs)},
        {"comments inside the condition become blanks", u"DELETE FROM t WHERE a = 1 /* x */ AND b = 2 -- y"_qs,
         counted(Kind::delete_, u"t"_qs, u"a = 1   AND b = 2"_qs)},
        {"inner semicolon", u"DELETE FROM t WHERE id = 1; DELETE FROM t"_qs, uncounted(Kind::delete_, true)},
        {"backslash that changes the clauses without escapes", u"UPDATE t SET a = 'x\\' WHERE id = 1 -- '"_qs,
         uncounted(Kind::update, false)},
        {"backslash that changes nothing", u"UPDATE t SET a = 'C:\\temp' WHERE id = 1"_qs,
         counted(Kind::update, u"t"_qs, u"id = 1"_qs)},
        {"LIMIT without a number", u"DELETE FROM t WHERE id = 1 LIMIT @n"_qs, uncounted(Kind::delete_, true)},
        {"RETURNING after LIMIT", u"DELETE FROM t WHERE id > 5 LIMIT 5 RETURNING id"_qs,
         counted(Kind::delete_, u"t"_qs, u"id > 5"_qs, 5)},
        {"RETURNING after WHERE", u"DELETE FROM t WHERE id > 5 RETURNING id, (SELECT 1)"_qs,
         counted(Kind::delete_, u"t"_qs, u"id > 5"_qs)},
        {"RETURNING without WHERE", u"DELETE FROM t RETURNING *"_qs, counted(Kind::delete_, u"t"_qs)},
        {"comment after two minus signs", u"DELETE FROM t WHERE id > 5 --/* x */1"_qs,
         counted(Kind::delete_, u"t"_qs, u"id > 5 - - 1"_qs)},
        {"comment after three minus signs", u"DELETE FROM t WHERE id > 5 ---/* x */1"_qs,
         counted(Kind::delete_, u"t"_qs, u"id > 5 - - - 1"_qs)},
        {"line comment after two minus signs", u"DELETE FROM t WHERE id > 5 --#\n1"_qs,
         counted(Kind::delete_, u"t"_qs, u"id > 5 - - \n1"_qs)},
    });
}

TEST(ProductionQueryPlan, NamesAreKeptAsWritten)
{
    expectPlans({
        {"doubled backtick", u"DELETE FROM `we``ird` WHERE id = 1"_qs, counted(Kind::delete_, u"`we``ird`"_qs, u"id = 1"_qs)},
        {"dot inside backticks", u"DELETE FROM `a.b` WHERE id = 1"_qs, counted(Kind::delete_, u"`a.b`"_qs, u"id = 1"_qs)},
        {"non-ASCII letters", u"UPDATE ünïcode SET a = 1 WHERE id = 1"_qs, counted(Kind::update, u"ünïcode"_qs, u"id = 1"_qs)},
        {"bare qualified name", u"DELETE FROM db.t WHERE id=1"_qs, counted(Kind::delete_, u"db.t"_qs, u"id=1"_qs)},
        {"name with a blank", u"DELETE FROM a b WHERE id = 1"_qs, uncounted(Kind::delete_, true)},
    });
}

TEST(ProductionQueryPlan, DmlPlanOfAStatementWithoutItsDelimiter)
{
    EXPECT_EQ(AppViewModel::dmlProductionQueryPlan(u"DELETE FROM t WHERE id = 3"_qs, Kind::delete_),
              counted(Kind::delete_, u"t"_qs, u"id = 3"_qs));
    EXPECT_EQ(AppViewModel::dmlProductionQueryPlan(u"UPDATE a JOIN b SET x = 1"_qs, Kind::update),
              uncounted(Kind::update, false));
}

TEST(ProductionQueryPlan, ReadsTheTableAWriteFiresOn)
{
    struct WrittenCase {
        const char *name;
        QString statement;
        std::optional<WrittenTable> table;
    };
    const auto written = [](std::optional<QString> database, const QString &name, bool inserts, bool updates,
                            bool deletes) { return WrittenTable{std::move(database), name, inserts, updates, deletes}; };
    const std::vector<WrittenCase> cases{
        {"INSERT", u"INSERT INTO t VALUES (1)"_qs, written(std::nullopt, u"t"_qs, true, false, false)},
        {"INSERT with modifiers and no INTO", u"insert low_priority ignore `d`.`t` (a) SELECT 1"_qs,
         written(u"d"_qs, u"t"_qs, true, false, false)},
        {"INSERT ... ON DUPLICATE KEY UPDATE", u"INSERT INTO t VALUES (1) ON DUPLICATE KEY UPDATE a = 2"_qs,
         written(std::nullopt, u"t"_qs, true, true, false)},
        {"REPLACE", u"REPLACE DELAYED INTO t SET a = 1"_qs, written(std::nullopt, u"t"_qs, true, false, true)},
        {"LOAD DATA with REPLACE", u"LOAD DATA INFILE 'x' REPLACE INTO TABLE d.t"_qs,
         written(u"d"_qs, u"t"_qs, true, false, true)},
        {"DELETE", u"DELETE FROM t WHERE id = 1"_qs, written(std::nullopt, u"t"_qs, false, false, true)},
        {"UPDATE", u"UPDATE d.t SET a = 1"_qs, written(u"d"_qs, u"t"_qs, false, true, false)},
        {"behind SET STATEMENT", u"SET STATEMENT max_statement_time=1 FOR INSERT t VALUES (1)"_qs,
         written(std::nullopt, u"t"_qs, true, false, false)},
        {"multi-table UPDATE", u"UPDATE t, u SET t.a = 1"_qs, std::nullopt},
        {"SELECT", u"SELECT * FROM t"_qs, std::nullopt},
        {"INSERT without a table", u"INSERT INTO"_qs, std::nullopt},
    };
    for (const WrittenCase &c : cases)
        EXPECT_EQ(writtenTable(c.statement), c.table) << c.name;
}

TEST(ProductionQueryPlan, CallsAreThoseThatRunNow)
{
    const std::vector<std::pair<QString, QStringList>> cases{
        {u"SELECT f(1), d.g()"_qs, {u"f"_qs, u"g"_qs}},
        {u"DO f()"_qs, {u"f"_qs}},
        {u"CREATE TABLE c AS SELECT f()"_qs, {u"f"_qs}},
        {u"CREATE FUNCTION w() RETURNS INT RETURN f()"_qs, {}},
        {u"CREATE DEFINER = `a`@`b` TRIGGER tr BEFORE INSERT ON t FOR EACH ROW SET @x = f()"_qs, {}},
        {u"CREATE OR REPLACE VIEW v AS SELECT f()"_qs, {}},
        {u"ALTER EVENT e DO SELECT f()"_qs, {}},
    };
    for (const auto &[statement, names] : cases) {
        QStringList called;
        for (const SqlFunctionCall &call : calledFunctions(statement))
            called.append(call.name);
        EXPECT_EQ(called, names) << statement.toStdString();
    }
}
