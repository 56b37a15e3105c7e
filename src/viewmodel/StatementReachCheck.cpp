#include "viewmodel/StatementReachCheck.h"

#include "service/SQLQuoting.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ProductionQueryPlanner.h"
#include "viewmodel/RerunCheck.h"

#include <memory>

namespace {

// A read of the triggers of table for the events a write fires and of the
// foreign keys of its database that cascade from it: one row when there is
// any.
QString writeReachSQL(const WrittenTable &table, const QString &schema, const SQLQuoting &quoting)
{
    QStringList events;
    QStringList rules;
    static const QString cascades = QStringLiteral(" IN ('CASCADE', 'SET NULL', 'SET DEFAULT')");
    if (table.inserts)
        events.append(QStringLiteral("'INSERT'"));
    if (table.updates) {
        events.append(QStringLiteral("'UPDATE'"));
        rules.append(QStringLiteral("UPDATE_RULE") + cascades);
    }
    if (table.deletes) {
        events.append(QStringLiteral("'DELETE'"));
        rules.append(QStringLiteral("DELETE_RULE") + cascades);
    }
    const QString schemaLiteral = quoting.literal(schema);
    const QString tableLiteral = quoting.literal(table.name);
    QString sql = QStringLiteral("(SELECT 1 FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = ")
        + schemaLiteral + QStringLiteral(" AND EVENT_OBJECT_TABLE = ") + tableLiteral
        + QStringLiteral(" AND EVENT_MANIPULATION IN (") + events.join(QStringLiteral(", "))
        + QStringLiteral(") LIMIT 1)");
    if (!rules.isEmpty()) {
        sql += QStringLiteral(" UNION ALL (SELECT 1 FROM information_schema.REFERENTIAL_CONSTRAINTS"
                              " WHERE CONSTRAINT_SCHEMA = ")
            + schemaLiteral + QStringLiteral(" AND UNIQUE_CONSTRAINT_SCHEMA = ") + schemaLiteral
            + QStringLiteral(" AND REFERENCED_TABLE_NAME = ") + tableLiteral + QStringLiteral(" AND (")
            + rules.join(QStringLiteral(" OR ")) + QStringLiteral(") LIMIT 1)");
    }
    return sql + QStringLiteral(" LIMIT 1");
}

// Whether a write to table fires a trigger or a cascade, read in database;
// none when the server could not say.
QCoro::Task<std::optional<bool>> writeReaches(DatabaseService &db, WrittenTable table, std::optional<QString> database)
{
    const std::optional<QString> schema = table.database ? table.database : database;
    if (!schema)
        co_return std::nullopt;
    const auto found = std::make_shared<bool>(false);
    // GCC 12: named before co_await
    DatabaseService::SQLBuilder build = [table, schema = *schema](const SQLQuoting &quoting) {
        return writeReachSQL(table, schema, quoting);
    };
    DatabaseService::RowHandler readRow = [found](const ResultRow &) { *found = true; };
    QFuture<void> asking = db.runSimpleQuery(std::move(build), database, std::move(readRow));
    const Attempt<void> asked = co_await attempt(awaitFuture(std::move(asking)));
    if (asked.error)
        co_return std::nullopt;
    co_return *found;
}

}

QCoro::Task<bool> callsMayWrite(DatabaseService &db, QString statement, std::optional<QString> database)
{
    const QList<SqlFunctionCall> calls = calledFunctions(statement);
    if (calls.isEmpty())
        co_return false;
    const WritingFunctionAnswer answer = co_await writingFunctionAmong(db, placedFunctionCalls(calls, database));
    co_return !answer.answered || answer.writer;
}

QCoro::Task<bool> writeReachesOtherRows(DatabaseService &db, QString statement, std::optional<QString> database)
{
    const std::optional<WrittenTable> table = writtenTable(statement);
    if (!table)
        co_return false;
    const std::optional<bool> reaches = co_await writeReaches(db, *table, std::move(database));
    co_return reaches != false;
}

QCoro::Task<std::optional<ProductionQueryWarning>> examineReach(QPointer<AppViewModel> self, ProductionQueryWarning held,
                                                                std::optional<QString> database, bool databaseUnknown)
{
    held.kind = ProductionQueryWarning::Kind::update;
    held.reason = ProductionQueryWarning::Reason::estimateUnavailable;
    if (databaseUnknown)
        co_return held;
    // Each co_await stands alone: this compiler loses the awaiting frame of
    // one inside ||.
    const bool callsWrite = co_await callsMayWrite(self->db(), held.statement, database);
    if (callsWrite || !self)
        co_return held;
    const bool reachesOthers = co_await writeReachesOtherRows(self->db(), held.statement, std::move(database));
    if (reachesOthers)
        co_return held;
    co_return std::nullopt;
}
