/*
 * Pins down, with tables of SQL statements, how a statement is classified as destructive and what
 * count and preview queries are built for it. Most plan tables go through expectPlans, which
 * compares each result with a plan built by ddl, counted, underSettings or uncounted; a result of
 * nullopt means the statement needs no plan. The versioned-comment test calls the planner
 * directly, since its answer also depends on the server. The later tests cover the helpers that
 * read written tables, rewritten rows, stored code, names and calls. The cases share no state, so
 * their order does not matter.
 */
#include "viewmodel/AppViewModel.h"
#include "viewmodel/ProductionQueryPlanner.h"

#include <gtest/gtest.h>

namespace {

using Kind = ProductionQueryWarning::Kind;
using Plan = ProductionQueryPlan;

// One row of a plan table. The name appears in the failure message, so it should identify the row
// by itself. A plan of nullopt is an expectation of its own: the statement must pass without being
// held.
struct PlanCase {
    const char *name;
    QString statement;
    std::optional<Plan> plan;
};

// Builds the plan of a statement that hits a whole object, such as TRUNCATE or DROP TABLE: no
// WHERE, no count, no preview and no limit. It differs from uncounted(kind, false) only in what
// the caller means by it; the resulting values are the same.
Plan ddl(Kind kind)
{
    return Plan{kind, false, std::nullopt, std::nullopt, std::nullopt};
}

// A plan with a count and a preview of `from` (the table and its WHERE).
Plan counted(Kind kind, const QString &table, const QString &condition = QString(),
             std::optional<qint64> limit = std::nullopt)
{
    // An empty condition means the statement has no WHERE at all, and the same test sets
    // hasWhereClause below, so the flag and the SQL cannot disagree.
    const QString where = condition.isEmpty() ? QString() : u" WHERE "_qs + condition;
    // For table t and condition id > 5 this gives "SELECT COUNT(*) AS n FROM t WHERE id > 5;" and
    // "SELECT * FROM t WHERE id > 5 LIMIT 100;". The 100 belongs to the preview alone. A LIMIT of
    // the statement itself, say 20, is kept only as a number in the last field and changes neither
    // query, and an ORDER BY is dropped from both.
    return Plan{kind, !condition.isEmpty(), u"SELECT COUNT(*) AS n FROM "_qs + table + where + u';',
                u"SELECT * FROM "_qs + table + where + u" LIMIT 100;"_qs, limit};
}

// The plan with its count and preview run under settings.
Plan underSettings(const QString &settings, Plan plan)
{
    // Both queries must be present, because an empty optional is dereferenced here otherwise; pass
    // a plan from counted, not from ddl or uncounted. The settings text must end in its own blank,
    // as in "SET STATEMENT a=1 FOR ", since nothing is put between it and SELECT.
    plan.countSQL = settings + *plan.countSQL;
    plan.previewSQL = settings + *plan.previewSQL;
    return plan;
}

// Builds the plan of a statement that is held although its rows cannot be counted with a simple
// query on one table. With Kind::update and hasWhere true it is also the expected plan for
// statements whose effect is not readable from the text, such as CALL p(); there the flag does not
// mean that a WHERE was found.
Plan uncounted(Kind kind, bool hasWhere, std::optional<qint64> limit = std::nullopt)
{
    return Plan{kind, hasWhere, std::nullopt, std::nullopt, limit};
}

// Spells out the plan actually returned, for the failure message. A dash marks a missing query or
// limit, which keeps a missing limit apart from a limit of 0.
std::string describe(const std::optional<Plan> &plan)
{
    // The fields below can be read only when there is a plan, and "no plan" is a frequent
    // legitimate result.
    if (!plan)
        return "no plan";
    return QStringLiteral("kind %1 where %2 count [%3] preview [%4] limit %5")
        .arg(int(plan->kind))
        .arg(plan->hasWhereClause)
        .arg(plan->countSQL.value_or(u"-"_qs), plan->previewSQL.value_or(u"-"_qs))
        .arg(plan->statementLimit ? QString::number(*plan->statementLimit) : u"-"_qs)
        .toStdString();
}

// Runs each row through the view model's entry point, which here takes the statement alone. Rows
// that depend on a server version need the planner's own function with scanner options instead.
void expectPlans(const std::vector<PlanCase> &cases)
{
    for (const PlanCase &c : cases) {
        const std::optional<Plan> plan = AppViewModel::productionQueryPlan(c.statement);
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports each
        // failing row. The comparison is between optionals, so a missing plan and an unexpected
        // plan both fail.
        EXPECT_EQ(plan, c.plan) << c.name << ": " << describe(plan);
    }
}

}

// Covers the basic forms and the line between counted and merely held. A single plain table gives
// count and preview; several tables, USING or a modifier such as LOW_PRIORITY give neither, yet
// the WHERE flag is still read from the statement. The join DELETE therefore expects false,
// because its condition stands in ON. Statements that run other code, such as EXECUTE, CALL and
// compound blocks, are held as unreadable updates, while PREPARE and a bare BEGIN pass.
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
         underSettings(u"SET STATEMENT max_statement_time=1 FOR "_qs, counted(Kind::delete_, u"t"_qs, u"id = 1"_qs))},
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
        {"CREATE OR REPLACE VIEW", u"CREATE OR REPLACE VIEW v AS SELECT 1"_qs, uncounted(Kind::update, true)},
        {"INSERT ... ON DUPLICATE KEY UPDATE", u"INSERT INTO t VALUES (1) ON DUPLICATE KEY UPDATE a = 1"_qs, std::nullopt},
        {"SELECT", u"SELECT 1"_qs, std::nullopt},
        {"blank", u"  "_qs, std::nullopt},
    });
}

// Pairs near-identical spellings that must be judged differently. Adding a unique key passes, but
// with IGNORE it is held, because the server then deletes rows that collide on the key instead of
// failing. ENGINE = BLACKHOLE counts as dropping the table since that engine stores nothing, and
// the quoted engine name must be recognised too. DISCARD TABLESPACE keeps the dropTable kind even
// behind IGNORE, so that check has to win over the general one for IGNORE.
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

// Deals with effects that depend on modes, schedules or data. BEGIN followed by a statement is a
// block, whereas BEGIN WORK only opens a transaction and must pass. Narrowing a column or
// converting its character set may alter stored values, so both are held; renaming a column or
// setting a new default character set is not. In the SET STATEMENT row the condition reads the
// very variable being set, so a count without the prefix would compare id with the session's value
// rather than 100 and could report other rows.
TEST(ProductionQueryPlan, WhatTheServerRunsBeyondTheWordsIsHeld)
{
    // Shared expectation for statements held without a count; the true is part of that fixed
    // result even though hardly a statement in this table contains a WHERE.
    const Plan unverifiable = uncounted(Kind::update, true);
    expectPlans({
        {"an anonymous block under sql_mode=ORACLE", u"BEGIN DELETE FROM t; END"_qs, unverifiable},
        {"a block with declarations", u"DECLARE x INT; BEGIN DELETE FROM t; END"_qs, unverifiable},
        {"an ORACLE label", u"<<l>> BEGIN DELETE FROM t; END"_qs, unverifiable},
        {"a labelled block", u"l: BEGIN DELETE FROM t; END"_qs, unverifiable},
        {"BEGIN WORK", u"begin work;"_qs, std::nullopt},
        {"counted under its own settings",
         u"SET STATEMENT auto_increment_increment = 100 FOR DELETE FROM t WHERE id <= @@auto_increment_increment"_qs,
         underSettings(u"SET STATEMENT auto_increment_increment = 100 FOR "_qs,
                       counted(Kind::delete_, u"t"_qs, u"id <= @@auto_increment_increment"_qs))},
        {"an event", u"CREATE EVENT ev ON SCHEDULE AT CURRENT_TIMESTAMP DO DELETE FROM t"_qs, unverifiable},
        {"an event with a definer", u"create or replace definer = `a`@`%` event ev on schedule every 1 day do select 1"_qs,
         unverifiable},
        {"a change of an event", u"ALTER EVENT ev ENABLE"_qs, unverifiable},
        {"an event dropped", u"DROP EVENT ev"_qs, unverifiable},
        {"a narrowed column", u"ALTER TABLE t MODIFY note VARCHAR(1)"_qs, unverifiable},
        {"a changed column", u"ALTER TABLE t CHANGE note note ENUM('n1')"_qs, unverifiable},
        {"a converted character set", u"ALTER TABLE t CONVERT TO CHARACTER SET latin1"_qs, unverifiable},
        {"an exchanged partition", u"ALTER TABLE tp EXCHANGE PARTITION p0 WITH TABLE t"_qs, unverifiable},
        {"a renamed table", u"ALTER TABLE t RENAME TO t_old"_qs, unverifiable},
        {"a swap of tables", u"RENAME TABLE t TO t_old, t_new TO t"_qs, unverifiable},
        {"a renamed column", u"ALTER TABLE t RENAME COLUMN a TO b, RENAME INDEX i TO j"_qs, std::nullopt},
        {"a new default character set", u"ALTER TABLE t DEFAULT CHARACTER SET latin1"_qs, std::nullopt},
    });
}

// Separates stored objects, accounts and rights from things that can go without being held, such
// as temporary tables, prepared statements and indexes. Several rows differ in one word: SETVAL is
// held but NEXTVAL passes, and CREATE FUNCTION is held with SONAME but passes with an SQL body. A
// column named view or event must not be mistaken for the object type, so the words count only in
// the right position.
TEST(ProductionQueryPlan, WhatRemovesOrReplacesStoredObjectsIsHeld)
{
    // A dropped sequence is the exception in this table: it expects the dropTable plan from ddl,
    // not this one.
    const Plan unverifiable = uncounted(Kind::update, true);
    expectPlans({
        {"a procedure dropped", u"DROP PROCEDURE p"_qs, unverifiable},
        {"a function dropped", u"drop function if exists f"_qs, unverifiable},
        {"a trigger dropped", u"DROP TRIGGER tr"_qs, unverifiable},
        {"a package dropped", u"DROP PACKAGE BODY pk"_qs, unverifiable},
        {"an account dropped", u"DROP USER 'u'@'%'"_qs, unverifiable},
        {"a role dropped", u"DROP ROLE r"_qs, unverifiable},
        {"a server dropped", u"DROP SERVER s"_qs, unverifiable},
        {"a sequence dropped", u"DROP SEQUENCE IF EXISTS seq"_qs, ddl(Kind::dropTable)},
        {"a versioned DROP", u"/*!DROP*/ PROCEDURE p"_qs, unverifiable},
        {"a view replaced", u"CREATE OR REPLACE VIEW v AS SELECT 1"_qs, unverifiable},
        {"a view redefined", u"ALTER ALGORITHM = MERGE VIEW v AS SELECT 1"_qs, unverifiable},
        {"a procedure replaced", u"CREATE OR REPLACE DEFINER = CURRENT_USER PROCEDURE p() SELECT 1"_qs, unverifiable},
        {"a trigger replaced", u"create or replace trigger tr after insert on t for each row set @x = 1"_qs,
         unverifiable},
        {"an account replaced", u"CREATE OR REPLACE USER 'u'@'%'"_qs, unverifiable},
        {"a loadable function made", u"CREATE FUNCTION udf RETURNS INTEGER SONAME 'udf.so'"_qs, unverifiable},
        {"a loadable aggregate replaced", u"CREATE OR REPLACE AGGREGATE FUNCTION udf RETURNS REAL SONAME 'u.so'"_qs,
         unverifiable},
        {"rights given", u"GRANT ALL ON *.* TO 'u'@'%'"_qs, unverifiable},
        {"rights taken", u"REVOKE ALL PRIVILEGES, GRANT OPTION FROM 'u'@'%'"_qs, unverifiable},
        {"an account renamed", u"RENAME USER 'u'@'%' TO 'v'@'%'"_qs, unverifiable},
        {"an account changed", u"ALTER USER 'u'@'%' ACCOUNT LOCK"_qs, unverifiable},
        {"a password set", u"SET PASSWORD FOR 'u'@'%' = PASSWORD('x')"_qs, unverifiable},
        {"the event scheduler started", u"SET GLOBAL event_scheduler = ON"_qs, unverifiable},
        {"the event scheduler as a variable", u"SET @@global.event_scheduler = 1"_qs, unverifiable},
        {"a sequence set back", u"SELECT SETVAL(seq, 1)"_qs, unverifiable},
        {"a sequence restarted", u"ALTER SEQUENCE seq RESTART WITH 5"_qs, unverifiable},
        {"a temporary table dropped", u"DROP TEMPORARY TABLE t"_qs, std::nullopt},
        {"a prepared statement dropped", u"DROP PREPARE s"_qs, std::nullopt},
        {"an index dropped", u"DROP INDEX i ON t"_qs, std::nullopt},
        {"a temporary table replaced", u"CREATE OR REPLACE TEMPORARY TABLE t (id INT)"_qs, std::nullopt},
        {"a new view", u"CREATE VIEW v AS SELECT 1"_qs, std::nullopt},
        {"a column named view", u"ALTER TABLE t ADD COLUMN view INT, ADD event INT"_qs, std::nullopt},
        {"a function made", u"CREATE FUNCTION f() RETURNS INT RETURN 1"_qs, std::nullopt},
        {"a sequence moved on", u"SELECT NEXTVAL(seq)"_qs, std::nullopt},
        {"a session setting", u"SET SESSION sql_mode = ''"_qs, std::nullopt},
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

TEST(ProductionQueryPlan, VersionedCommentsAreReadAsTheConnectedServerRunsThem)
{
    SqlScanner::Options mariaDB;
    // A comment numbered 101120 is one above this version, so its WHERE is skipped and the DELETE
    // is expected to count the whole table.
    mariaDB.server = SqlScanner::ServerVersion{true, 101119};
    SqlScanner::Options mySQL;
    mySQL.server = SqlScanner::ServerVersion{false, 80036};
    // Left without a server version. If a numbered comment could run or be skipped and the two
    // readings differ, the plan has to fall back to the unverifiable one; a marker without a
    // number is read as code on either server.
    const SqlScanner::Options unknown;
    struct Case {
        const char *name;
        QString statement;
        SqlScanner::Options options;
        std::optional<Plan> plan;
    };
    // Expected where the reading stays open, and also for the skipped INDEX: without that word,
    // DROP note removes a column instead of an index.
    const Plan unverifiable = uncounted(Kind::update, true);
    const std::vector<Case> cases{
        {"a skipped TEMPORARY", u"DROP /*!999999 TEMPORARY */ TABLE t"_qs, mariaDB, ddl(Kind::dropTable)},
        {"a skipped SET before a DELETE", u"/*!999999 SET @x = */ DELETE FROM t"_qs, mariaDB, counted(Kind::delete_, u"t"_qs)},
        {"a skipped INDEX", u"ALTER TABLE t DROP /*!999999 INDEX */ note"_qs, mariaDB, unverifiable},
        {"a skipped DO before TRUNCATE", u"/*!999999 DO 1, */ TRUNCATE t"_qs, mariaDB, ddl(Kind::truncate)},
        {"MySQL 5.7's TEMPORARY on MariaDB", u"DROP /*!50700 TEMPORARY */ TABLE t"_qs, mariaDB, ddl(Kind::dropTable)},
        {"a skipped WHERE", u"DELETE FROM t /*!101120 WHERE id = 1 */"_qs, mariaDB, counted(Kind::delete_, u"t"_qs)},
        {"a skipped comment that holds a comment", u"/*!999999 /* x */ SET @x = */ DELETE FROM t"_qs, mariaDB,
         counted(Kind::delete_, u"t"_qs)},
        {"a TEMPORARY that runs", u"DROP /*!50699 TEMPORARY */ TABLE t"_qs, mariaDB, std::nullopt},
        {"the MariaDB marker runs on MariaDB", u"DROP /*M!50700 TEMPORARY */ TABLE t"_qs, mariaDB, std::nullopt},
        {"the MariaDB marker is a comment on MySQL", u"DROP /*M!50700 TEMPORARY */ TABLE t"_qs, mySQL,
         ddl(Kind::dropTable)},
        {"MySQL 8's TEMPORARY on MySQL", u"DROP /*!80000 TEMPORARY */ TABLE t"_qs, mySQL, std::nullopt},
        {"six digits on MySQL", u"DROP /*!100000 TEMPORARY */ TABLE t"_qs, mySQL, unverifiable},
        {"an unknown server's SET before a DELETE", u"/*!999999 SET @x = */ DELETE FROM t"_qs, unknown, unverifiable},
        {"an unknown server's TEMPORARY", u"DROP /*!999999 TEMPORARY */ TABLE t"_qs, unknown, unverifiable},
        {"an unknown server's DELETE stays held", u"/*!99999 DELETE FROM t */"_qs, unknown,
         uncounted(Kind::delete_, false)},
        {"an unknown server's plain marker", u"DROP /*! TEMPORARY */ TABLE t"_qs, unknown, std::nullopt},
    };
    for (const Case &c : cases) {
        // The free function is called here because the scanner options with the server version
        // must be passed along with the statement.
        const std::optional<Plan> plan = productionQueryPlan(c.statement, c.options);
        EXPECT_EQ(plan, c.plan) << c.name << ": " << describe(plan);
    }
}

// Clause words matter only at the top level of the code, not in strings, comments or subqueries.
// In the row with 'x\' the two string rules disagree: with backslash escapes the string runs to
// the last quote and there is no WHERE, without them it ends earlier and WHERE id = 1 applies.
// Such a statement is held uncounted with the flag false, whereas 'C:\temp' reads alike both ways
// and is counted.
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

// The table name is copied into the queries with its quoting untouched. Undoing the backticks
// would turn `a.b`, a single name, into table b of database a, and `we``ird` would lose the
// doubled backtick it needs. Two bare words such as "a b" do not make one plain table name, so
// that DELETE is held without a count.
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

// Here the caller supplies the kind instead of having it detected. The queries still end in a
// semicolon although the statement has none, and a join still falls back to the uncounted plan of
// the given kind.
TEST(ProductionQueryPlan, DmlPlanOfAStatementWithoutItsDelimiter)
{
    EXPECT_EQ(AppViewModel::dmlProductionQueryPlan(u"DELETE FROM t WHERE id = 3"_qs, Kind::delete_),
              counted(Kind::delete_, u"t"_qs, u"id = 3"_qs));
    EXPECT_EQ(AppViewModel::dmlProductionQueryPlan(u"UPDATE a JOIN b SET x = 1"_qs, Kind::update),
              uncounted(Kind::update, false));
}

// Checks the single table a statement writes to and which row events it can cause there. One
// statement may cause two: REPLACE inserts and also deletes the rows it collides with, and ON
// DUPLICATE KEY UPDATE inserts or updates. A write to several tables has no single answer and
// gives nullopt.
TEST(ProductionQueryPlan, ReadsTheTableAWriteFiresOn)
{
    struct WrittenCase {
        const char *name;
        QString statement;
        std::optional<WrittenTable> table;
    };
    // Names the three flags in their order, since swapped booleans in the rows would compile
    // unnoticed. Unlike in the plans, names are expected without their backticks, so `d`.`t` gives
    // d and t, and an unqualified table has no database.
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
        {"behind ANALYZE", u"ANALYZE INSERT INTO t2 VALUES (1)"_qs, written(std::nullopt, u"t2"_qs, true, false, false)},
        {"behind ANALYZE FORMAT", u"analyze format=json replace into d.t select 1"_qs,
         written(u"d"_qs, u"t"_qs, true, false, true)},
        {"behind EXPLAIN ANALYZE", u"EXPLAIN ANALYZE DELETE FROM t"_qs, written(std::nullopt, u"t"_qs, false, false, true)},
        {"multi-table UPDATE", u"UPDATE t, u SET t.a = 1"_qs, std::nullopt},
        {"SELECT", u"SELECT * FROM t"_qs, std::nullopt},
        {"INSERT without a table", u"INSERT INTO"_qs, std::nullopt},
    };
    for (const WrittenCase &c : cases)
        EXPECT_EQ(writtenTable(c.statement), c.table) << c.name;
}

// Distinguishes two kinds of missing answer. No rewrite at all means the statement cannot replace
// or change existing rows, as with a plain INSERT; a rewrite without a row count means it can, but
// the number depends on a query or a file.
TEST(ProductionQueryPlan, ReadsTheRowsARewriteWrites)
{
    // Only the value lists after VALUES or VALUE are counted, so (1), (2) gives 2, while the
    // column list (a, b) and PARTITION (p0) add nothing. The SET form writes exactly one row.
    const std::vector<std::pair<QString, std::optional<qint64>>> counted{
        {u"REPLACE INTO t VALUES (1), (2)"_qs, 2},
        {u"replace t (a, b) value (1, 2)"_qs, 1},
        {u"REPLACE INTO d.t SET a = 1"_qs, 1},
        {u"INSERT INTO t PARTITION (p0) VALUES (1), (2), (3) ON DUPLICATE KEY UPDATE a = 1"_qs, 3},
        {u"SET STATEMENT a=1 FOR REPLACE t VALUES (1)"_qs, 1},
        {u"ANALYZE REPLACE t VALUES (1)"_qs, 1},
        {u"REPLACE INTO t SELECT * FROM u"_qs, std::nullopt},
        {u"REPLACE INTO t (SELECT * FROM u)"_qs, std::nullopt},
        {u"REPLACE INTO t TABLE u"_qs, std::nullopt},
        {u"INSERT INTO t SELECT * FROM u ON DUPLICATE KEY UPDATE a = 1"_qs, std::nullopt},
        {u"LOAD DATA INFILE 'f' REPLACE INTO TABLE t"_qs, std::nullopt},
    };
    for (const auto &[statement, rows] : counted) {
        const std::optional<RowRewrite> rewrite = rowRewrite(statement);
        // ASSERT stops the test here, because the next line dereferences the rewrite.
        ASSERT_TRUE(rewrite) << statement.toStdString();
        EXPECT_EQ(rewrite->rows, rows) << statement.toStdString();
    }
    // INSERT IGNORE and LOAD DATA without REPLACE leave existing rows as they are, so they must
    // not be reported as rewrites.
    for (const QString &plain : {u"INSERT INTO t VALUES (1)"_qs, u"INSERT IGNORE INTO t SELECT 1"_qs,
                                 u"LOAD DATA INFILE 'f' INTO TABLE t"_qs, u"SELECT 1"_qs})
        EXPECT_FALSE(rowRewrite(plain)) << plain.toStdString();
}

// The check works on the text of a body and leans towards holding it: a CALL counts as a possible
// write because the called code is unknown, NEXTVAL because it advances the sequence, and FOR
// UPDATE because it locks rows. Setting a local variable or returning a string that merely
// contains DELETE does not count.
TEST(ProductionQueryPlan, StoredCodeIsJudgedByWhatItsBodyCanDo)
{
    for (const QString &writes : {u"BEGIN DELETE FROM t; RETURN 1; END"_qs, u"BEGIN CALL p(); RETURN 1; END"_qs,
                                  u"RETURN NEXTVAL(s)"_qs, u"BEGIN INSERT INTO t VALUES (1); RETURN 1; END"_qs,
                                  u"RETURN (SELECT a FROM t FOR UPDATE)"_qs})
        EXPECT_TRUE(storedCodeMayWrite(writes)) << writes.toStdString();
    for (const QString &reads : {u"RETURN (SELECT COUNT(*) FROM t)"_qs, u"BEGIN DECLARE x INT; SET x = 1; RETURN x; END"_qs,
                                 u"RETURN 'DELETE FROM t'"_qs})
        EXPECT_FALSE(storedCodeMayWrite(reads)) << reads.toStdString();
    // Flattens each name to text so that a bare name and a qualified one stay distinguishable in
    // the comparison.
    QStringList names;
    for (const SqlFunctionCall &name : readNames(u"SELECT a.b, `c` FROM d.`v` JOIN w ON 1 WHERE x IN (SELECT y FROM z)"_qs))
        names.append(name.database ? *name.database + u'.' + name.name : name.name);
    // The list is deliberately wider than the tables: columns are included, and a qualified name
    // appears both as its first part and in full, so d.`v` yields d and d.v. The order is compared
    // too.
    EXPECT_EQ(names, (QStringList{u"a"_qs, u"a.b"_qs, u"c"_qs, u"d"_qs, u"d.v"_qs, u"w"_qs, u"x"_qs, u"y"_qs, u"z"_qs}));
    // Creating a view does not read from w yet, so its body must contribute no names.
    EXPECT_TRUE(readNames(u"CREATE VIEW v AS SELECT * FROM w"_qs).isEmpty());
}

// A function counts only if the statement itself executes it. CREATE TABLE ... AS SELECT f() runs
// f at once, whereas the body of a function, trigger, view or event is merely stored. The w() in
// CREATE FUNCTION w() looks like a call but declares the function, so it must not be listed
// either.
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
        // Only the bare name is collected, which is why d.g() is expected as g; the database part
        // is not checked by this test.
        for (const SqlFunctionCall &call : calledFunctions(statement))
            called.append(call.name);
        EXPECT_EQ(called, names) << statement.toStdString();
    }
}
