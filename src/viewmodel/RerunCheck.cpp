#include "viewmodel/RerunCheck.h"

#include "model/StrictUtf8.h"
#include "service/SQLQuoting.h"
#include "service/SqlCode.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"

#include <memory>

namespace {

// The calls of the reads among statements, each with the database it is
// looked up in (a USE before it moves that); none when a USE names a
// database that cannot be read, so the calls after it cannot be placed.
std::optional<QList<PlacedFunctionCall>> callsOfReads(const QList<ScriptStatement> &statements,
                                                      std::optional<QString> database)
{
    QList<PlacedFunctionCall> calls;
    for (const ScriptStatement &statement : statements) {
        const SqlCode code(statement.text, statement.scanOptions());
        if (code.isUse()) {
            database = code.usedDatabase();
            if (!database)
                return std::nullopt;
            continue;
        }
        if (code.readsOnly())
            calls += placedFunctionCalls(statementEffects(statement.text, statement.scanOptions()).functionCalls,
                                         database);
    }
    return calls;
}

QString refusalText(const QString &reason)
{
    return QStringLiteral("The result was not refreshed: ") + reason + QStringLiteral(" Run the query to refresh it.");
}

}

QList<PlacedFunctionCall> placedFunctionCalls(const QList<SqlFunctionCall> &calls,
                                              const std::optional<QString> &database)
{
    QList<PlacedFunctionCall> placed;
    for (const SqlFunctionCall &call : calls) {
        if (call.database || database)
            placed.append({call.database ? *call.database : *database, call.name});
    }
    return placed;
}

QCoro::Task<WritingFunctionAnswer> writingFunctionAmong(DatabaseService &db, QList<PlacedFunctionCall> calls)
{
    if (calls.isEmpty())
        co_return WritingFunctionAnswer{true, std::nullopt};
    // GCC 12: named before co_await
    DatabaseService::SQLBuilder build = [calls = std::move(calls)](const SQLQuoting &quoting) {
        QStringList pairs;
        for (const PlacedFunctionCall &call : calls)
            pairs.append(QStringLiteral("(%1, %2)").arg(quoting.literal(call.database), quoting.literal(call.name)));
        return QStringLiteral("SELECT ROUTINE_NAME FROM information_schema.ROUTINES WHERE ROUTINE_TYPE = 'FUNCTION'"
                              " AND SQL_DATA_ACCESS NOT IN ('NO SQL', 'READS SQL DATA')"
                              " AND (ROUTINE_SCHEMA, ROUTINE_NAME) IN (")
            + pairs.join(QStringLiteral(", ")) + QStringLiteral(") LIMIT 1");
    };
    const auto writer = std::make_shared<std::optional<QString>>();
    DatabaseService::RowHandler readWriter = [writer](const ResultRow &row) {
        if (row.columnCount() > 0 && !row.isNull(0))
            *writer = utf8Text(row.value(0));
    };
    QFuture<void> asking = db.runSimpleQuery(std::move(build), std::nullopt, std::move(readWriter));
    const Attempt<void> asked = co_await attempt(awaitFuture(std::move(asking)));
    if (asked.error)
        co_return WritingFunctionAnswer{};
    co_return WritingFunctionAnswer{true, *writer};
}

QCoro::Task<std::optional<QString>> rerunRefusal(DatabaseService &db, QList<ScriptStatement> statements,
                                                 std::optional<QString> database)
{
    std::optional<QList<PlacedFunctionCall>> calls = callsOfReads(statements, std::move(database));
    if (!calls)
        co_return refusalText(QStringLiteral("the functions it calls could not be checked."));
    if (calls->isEmpty())
        co_return std::nullopt;
    const WritingFunctionAnswer answer = co_await writingFunctionAmong(db, std::move(*calls));
    if (!answer.answered)
        co_return refusalText(QStringLiteral("the functions it calls could not be checked."));
    if (answer.writer)
        co_return refusalText(QStringLiteral("it calls the function ") + *answer.writer
                              + QStringLiteral(", which may change data."));
    co_return std::nullopt;
}
