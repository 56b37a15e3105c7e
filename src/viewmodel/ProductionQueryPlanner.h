#pragma once

#include "service/SqlStatementEffects.h"
#include "viewmodel/ProductionQueryPlan.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The safeguard plan of a statement, read as the server reads it: after
// leading comments, with executable comments as code, keywords in any case
// and glued to punctuation. TRUNCATE, DROP DATABASE/SCHEMA, DROP
// TABLE/TABLES, DROP VIEW, DELETE and UPDATE are guarded, also as the main
// statement of a WITH, behind ANALYZE or EXPLAIN ANALYZE (which run it) and
// after SET STATEMENT ... FOR. So are the statements whose effect no count
// can tell (EXECUTE, CALL, compound statements, CREATE OR REPLACE TABLE, an
// ALTER TABLE that drops a column or a partition's rows): they are planned
// as an UPDATE with a condition and without a count, which the preflight
// holds as unverifiable. Anything else (DROP TEMPORARY TABLE included) gets
// no plan.
std::optional<ProductionQueryPlan> productionQueryPlan(QStringView statement);

// The table a CREATE OR REPLACE TABLE names; none for any other statement
// or a name that cannot be read with certainty.
struct ReplacedTable {
    std::optional<QString> database;  // none: the statement's database
    QString name;
};
std::optional<ReplacedTable> replacedTable(QStringView statement);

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
std::optional<WrittenTable> writtenTable(QStringView statement);

// The names a statement calls as functions when it runs (see
// statementEffects); none for a statement that only defines a stored
// program, trigger, event or view, whose calls run later.
QList<SqlFunctionCall> calledFunctions(QStringView statement);

// Whether a statement calls functions or writes a table: what it changes
// may reach rows beyond those a count of it sees.
bool mayReachOtherRows(QStringView statement);
