#pragma once

#include "service/SqlStatementEffects.h"
#include "viewmodel/ProductionQueryPlan.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The rule of the whole safeguard (this planner and the catalogue reads of
// the preflight): a statement passes unheld only when it has been read as
// the server will execute it: every versioned comment and mode that decides
// how it reads, every view, stored function, trigger, event, cascade and
// setting that decides what it changes. Where one of them was not read, the
// statement is held as unable to verify. "No write" and "no warning" are
// proofs, never defaults.
//
// The safeguard plan of a statement, read as the server reads it: after
// leading comments, with executable comments as code, keywords in any case
// and glued to punctuation. TRUNCATE, DROP DATABASE/SCHEMA, DROP
// TABLE/TABLES/SEQUENCE, DROP VIEW, DELETE and UPDATE are guarded, also as
// the main statement of a WITH, behind ANALYZE or EXPLAIN ANALYZE (which run
// it) and after SET STATEMENT ... FOR. So are the statements whose effect no
// count can tell (EXECUTE, CALL, compound statements, CREATE OR REPLACE
// TABLE, an ALTER TABLE that drops a column or a partition's rows), and
// those that remove or replace stored code, accounts or rights, load a
// library or start events (DROP or CREATE OR REPLACE of a routine, trigger,
// event, view or account, ALTER VIEW, GRANT, REVOKE, CREATE FUNCTION ...
// SONAME, a SET of event_scheduler, SETVAL, ALTER SEQUENCE): they are
// planned as an UPDATE with a condition and without a count, which the
// preflight holds as unverifiable. Anything else (DROP TEMPORARY TABLE,
// DROP INDEX and DROP PREPARE included) gets no plan.
//
// The statement is read as options say: its backslashes, and its versioned
// comments as the server they name runs them. Without a server, a statement
// with a versioned comment that would get no plan is planned as
// unverifiable: what the server runs of it was not read.
std::optional<ProductionQueryPlan> productionQueryPlan(QStringView statement, const SqlScanner::Options &options = {});

// The table a CREATE OR REPLACE TABLE names; none for any other statement
// or a name that cannot be read with certainty.
struct ReplacedTable {
    std::optional<QString> database;  // none: the statement's database
    QString name;
};
std::optional<ReplacedTable> replacedTable(QStringView statement, const SqlScanner::Options &options = {});

// The plan of an UPDATE or DELETE (trimmed, without its delimiter). A count
// and a preview come only from the single-table forms "DELETE FROM name ..."
// and "UPDATE name SET ...", name being one or two identifiers joined by
// ".", with WHERE, ORDER BY and LIMIT taken from the top level of the code;
// never when the reading is uncertain (an executable comment, an inner ";",
// a backslash in a string that changes the clauses without escapes).
ProductionQueryPlan dmlProductionQueryPlan(QStringView statement, ProductionQueryWarning::Kind kind);

// The table whose rows a plain INSERT, REPLACE, LOAD DATA, single-table
// UPDATE or single-table DELETE writes (also after SET STATEMENT ... FOR),
// and the events it fires there: its triggers for those events, and the
// foreign keys of other tables that cascade from it, change rows no count
// of the statement sees. None for any other statement (the other forms of
// UPDATE and DELETE are held as unverifiable by their plan) or a name that
// cannot be read.
struct WrittenTable {
    std::optional<QString> database;  // none: the statement's database
    QString name;
    bool inserts = false;
    bool updates = false;
    bool deletes = false;

    friend bool operator==(const WrittenTable &, const WrittenTable &) = default;
};
std::optional<WrittenTable> writtenTable(QStringView statement, const SqlScanner::Options &options = {});

// A REPLACE, an INSERT ... ON DUPLICATE KEY UPDATE or a LOAD DATA ...
// REPLACE (also after SET STATEMENT ... FOR or ANALYZE): it rewrites the
// existing rows whose unique keys its rows hit, each of its rows at most
// one for an update and one per unique key for a replace. rows: how many
// rows it writes, from a VALUES list or a SET; none when they come from a
// query or a file. None for any other statement.
struct RowRewrite {
    WrittenTable table;
    std::optional<qint64> rows;
};
std::optional<RowRewrite> rowRewrite(QStringView statement, const SqlScanner::Options &options = {});

// The names a statement calls as functions when it runs (see
// statementEffects); none for a statement that only defines a stored
// program, trigger, event or view, whose calls run later.
QList<SqlFunctionCall> calledFunctions(QStringView statement, const SqlScanner::Options &options = {});

// The names a statement reads tables or views by when it runs (bare or
// qualified by a database; any of them may be a view, which may call stored
// functions), without reserved words and numbers; none for a statement that
// only defines a stored program, trigger, event or view. Names given twice
// count once.
QList<SqlFunctionCall> readNames(QStringView statement, const SqlScanner::Options &options = {});

// Whether the body of a stored function (or any stored code) may change
// data by its own statements: a word that begins a write (INSERT, UPDATE,
// DELETE, REPLACE, TRUNCATE, DROP, CREATE, ALTER, RENAME, LOAD, HANDLER,
// GRANT, REVOKE), a CALL, dynamic SQL (PREPARE, EXECUTE), or a move of a
// sequence, anywhere in its code. Its declared data access (NO SQL, READS
// SQL DATA) is not read: the server does not enforce it. What the functions
// and views it names do is for the caller to read.
bool storedCodeMayWrite(QStringView body, const SqlScanner::Options &options = {});

// Whether a statement calls functions, names tables or views, or writes a
// table: what it changes may reach rows beyond those a count of it sees.
bool mayReachOtherRows(QStringView statement, const SqlScanner::Options &options = {});
