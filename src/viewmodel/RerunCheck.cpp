#include "viewmodel/RerunCheck.h"

#include "model/StrictUtf8.h"
#include "service/SQLQuoting.h"
#include "service/SqlCode.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ProductionQueryPlanner.h"

#include <memory>

namespace {

// The calls of the reads among statements, each with the database it is
// looked up in (a USE before it moves that); none when a USE names a
// database that cannot be read, so the calls after it cannot be placed.
std::optional<ReachedCode> callsOfReads(const QList<ScriptStatement> &statements, std::optional<QString> database)
{
    ReachedCode calls;
    for (const ScriptStatement &statement : statements) {
        const SqlCode code(statement.text, statement.scanOptions());
        if (code.isUse()) {
            database = code.usedDatabase();
            if (!database)
                return std::nullopt;
            continue;
        }
        if (code.readsOnly())
            calls += reachedCode(statement.text, statement.scanOptions(), database);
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

ReachedCode reachedCode(QStringView statement, const SqlScanner::Options &options,
                        const std::optional<QString> &database)
{
    // Read with and without backslash escapes: a name the one reading takes
    // for part of a string, the other may call.
    SqlScanner::Options other = options;
    other.backslashEscapes = !options.backslashEscapes;
    const QList<SqlFunctionCall> calls = calledFunctions(statement, options) + calledFunctions(statement, other);
    QStringList loadable;
    for (const SqlFunctionCall &call : calls) {
        if (!call.database)
            loadable.append(call.name.toLower());
    }
    loadable.removeDuplicates();
    return {placedFunctionCalls(calls, database),
            placedFunctionCalls(readNames(statement, options) + readNames(statement, other), database),
            std::move(loadable)};
}

ReachedCode &operator+=(ReachedCode &into, const ReachedCode &more)
{
    into.functions += more.functions;
    into.relations += more.relations;
    into.loadable += more.loadable;
    into.loadable.removeDuplicates();
    return into;
}

namespace {

// Views over views, functions calling functions: deeper than this is taken
// for code that may write.
constexpr int deepestStoredCode = 4;

QString placedList(const QList<PlacedFunctionCall> &names, const SQLQuoting &quoting)
{
    QStringList pairs;
    for (const PlacedFunctionCall &name : names)
        pairs.append(QStringLiteral("(%1, %2)").arg(quoting.literal(name.database), quoting.literal(name.name)));
    return pairs.join(QStringLiteral(", "));
}

// One level of the walk: the stored functions among the calls and the views
// among the names, with their code (NULL when it is withheld).
QString storedCodeSQL(const ReachedCode &reached, const SQLQuoting &quoting)
{
    QStringList parts;
    if (!reached.functions.isEmpty())
        parts.append(QStringLiteral("SELECT 'FUNCTION', ROUTINE_SCHEMA, ROUTINE_NAME, ROUTINE_DEFINITION"
                                    " FROM information_schema.ROUTINES WHERE ROUTINE_TYPE = 'FUNCTION'"
                                    " AND (ROUTINE_SCHEMA, ROUTINE_NAME) IN (%1)")
                         .arg(placedList(reached.functions, quoting)));
    if (!reached.relations.isEmpty())
        parts.append(QStringLiteral("SELECT 'VIEW', TABLE_SCHEMA, TABLE_NAME, VIEW_DEFINITION"
                                    " FROM information_schema.VIEWS WHERE (TABLE_SCHEMA, TABLE_NAME) IN (%1)")
                         .arg(placedList(reached.relations, quoting)));
    return parts.join(QStringLiteral(" UNION ALL "));
}

QString literalList(const QStringList &names, const SQLQuoting &quoting)
{
    QStringList literals;
    for (const QString &name : names)
        literals.append(quoting.literal(name));
    return literals.join(QStringLiteral(", "));
}

// The first column of every row the read built by build gives; none when
// the server refused it.
QCoro::Task<std::optional<QStringList>> readColumn(ServiceAccess service, DatabaseService::SQLBuilder build)
{
    DatabaseService *db = service();
    if (!db)
        co_return std::nullopt;
    const auto values = std::make_shared<QStringList>();
    // GCC 12: named before co_await
    DatabaseService::RowHandler readRow = [values](const ResultRow &row) { values->append(utf8Text(row.value(0))); };
    QFuture<void> asking = db->runSimpleQuery(std::move(build), std::nullopt, std::move(readRow));
    const Attempt<void> asked = co_await attempt(awaitFuture(std::move(asking)));
    if (asked.error)
        co_return std::nullopt;
    co_return *values;
}

// The first of names (unqualified calls, in lower case) that is a loadable
// function, as mysql.func lists them. An account that may not read it is
// told apart only the names the server keeps for itself (its functions in
// information_schema.SQL_FUNCTIONS and its KEYWORDS, which a loadable
// function may not take): any other name is left unanswered.
QCoro::Task<WritingFunctionAnswer> loadableAmong(ServiceAccess service, QStringList names)
{
    if (names.isEmpty())
        co_return WritingFunctionAnswer{true, std::nullopt};
    // The server compares these names without letter case; the column does
    // with it.
    // GCC 12: named before co_await
    DatabaseService::SQLBuilder askLoadable = [names](const SQLQuoting &quoting) {
        return QStringLiteral("SELECT name FROM mysql.func WHERE LOWER(name) IN (%1) LIMIT 1")
            .arg(literalList(names, quoting));
    };
    ServiceAccess forLoadable = service;
    const std::optional<QStringList> loadable = co_await readColumn(std::move(forLoadable), std::move(askLoadable));
    if (loadable && !loadable->isEmpty())
        co_return WritingFunctionAnswer{true, loadable->first(), WritingFunctionAnswer::Writer::loadableFunction};
    if (loadable)
        co_return WritingFunctionAnswer{true, std::nullopt};
    // GCC 12: named before co_await
    DatabaseService::SQLBuilder askServers = [names](const SQLQuoting &quoting) {
        const QString list = literalList(names, quoting);
        return QStringLiteral("SELECT FUNCTION FROM information_schema.SQL_FUNCTIONS WHERE FUNCTION IN (%1)"
                              " UNION SELECT WORD FROM information_schema.KEYWORDS WHERE WORD IN (%1)")
            .arg(list);
    };
    const std::optional<QStringList> servers = co_await readColumn(std::move(service), std::move(askServers));
    for (const QString &name : servers.value_or(QStringList()))
        names.removeAll(name.toLower());
    co_return WritingFunctionAnswer{names.isEmpty(), std::nullopt};
}

using Writer = WritingFunctionAnswer::Writer;

Writer writerKind(QStringView kind)
{
    return kind == u"VIEW" ? Writer::view : Writer::function;
}

struct StoredCode {
    Writer kind = Writer::function;
    QString database;
    QString name;
    std::optional<QString> definition;
};

}

QCoro::Task<WritingFunctionAnswer> writingCodeAmong(ServiceAccess service, ReachedCode reached)
{
    SqlScanner::Options reading;
    if (DatabaseService *db = service())
        reading.server = db->serverVersion();
    QSet<QString> seen;
    QStringList loadable;
    for (int depth = 0; depth <= deepestStoredCode; ++depth) {
        loadable += reached.loadable;
        if (reached.functions.isEmpty() && reached.relations.isEmpty())
            break;
        const auto found = std::make_shared<QList<StoredCode>>();
        // GCC 12: named before co_await
        DatabaseService::SQLBuilder build = [reached](const SQLQuoting &quoting) {
            return storedCodeSQL(reached, quoting);
        };
        DatabaseService::RowHandler readRow = [found](const ResultRow &row) {
            StoredCode code{writerKind(utf8Text(row.value(0))), utf8Text(row.value(1)), utf8Text(row.value(2)),
                            std::nullopt};
            if (!row.isNull(3))
                code.definition = utf8Text(row.value(3));
            found->append(std::move(code));
        };
        DatabaseService *db = service();
        if (!db)
            co_return WritingFunctionAnswer{};
        QFuture<void> asking = db->runSimpleQuery(std::move(build), std::nullopt, std::move(readRow));
        const Attempt<void> asked = co_await attempt(awaitFuture(std::move(asking)));
        if (asked.error)
            co_return WritingFunctionAnswer{};
        ReachedCode next;
        for (const StoredCode &code : *found) {
            const QString key = QString::number(int(code.kind)) + code.database + u'\0' + code.name.toLower();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            // A definition withheld from this account cannot be read, nor
            // can a library's code.
            const bool unreadable = !code.definition || code.definition->trimmed().isEmpty();
            if (unreadable || depth == deepestStoredCode
                || (code.kind == Writer::function && storedCodeMayWrite(*code.definition, reading)))
                co_return WritingFunctionAnswer{true, code.name, code.kind};
            // Bare names in stored code are those of its own database.
            next += reachedCode(*code.definition, reading, code.database);
        }
        reached = std::move(next);
    }
    loadable.removeDuplicates();
    const WritingFunctionAnswer answer = co_await loadableAmong(std::move(service), std::move(loadable));
    co_return answer;
}

bool readsAlikeInEveryCharacterSet(QStringView statement)
{
    return std::all_of(statement.begin(), statement.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QCoro::Task<std::optional<QString>> foreignReading(ServiceAccess service)
{
    DatabaseService *db = service();
    if (!db)
        co_return QStringLiteral("SQL Vexel could not read the character set the server reads it in.");
    const auto characterSet = std::make_shared<std::optional<QString>>();
    // GCC 12: named before co_await
    DatabaseService::RowHandler readSet = [characterSet](const ResultRow &row) {
        if (row.columnCount() > 0 && !row.isNull(0))
            *characterSet = utf8Text(row.value(0));
    };
    QFuture<void> asking =
        db->runSimpleQuery(QStringLiteral("SELECT @@character_set_client"), std::nullopt, std::move(readSet));
    const Attempt<void> asked = co_await attempt(awaitFuture(std::move(asking)));
    if (asked.error || !*characterSet)
        co_return QStringLiteral("SQL Vexel could not read the character set the server reads it in.");
    if (**characterSet == u"utf8mb4")
        co_return std::nullopt;
    co_return QStringLiteral("The server reads it in the character set ") + **characterSet
        + QStringLiteral(", not in the utf8mb4 SQL Vexel sends, and may read it otherwise.");
}

QCoro::Task<std::optional<QString>> rerunRefusal(ServiceAccess service, QList<ScriptStatement> statements,
                                                 std::optional<QString> database)
{
    const bool plain = std::all_of(statements.cbegin(), statements.cend(), [](const ScriptStatement &statement) {
        return readsAlikeInEveryCharacterSet(statement.text);
    });
    if (!plain) {
        // GCC 12: named before co_await
        ServiceAccess asking = service;
        const std::optional<QString> foreign = co_await foreignReading(std::move(asking));
        if (foreign)
            co_return refusalText(QStringLiteral("the server may read it otherwise than SQL Vexel, in a character"
                                                 " set other than utf8mb4."));
    }
    std::optional<ReachedCode> calls = callsOfReads(statements, std::move(database));
    if (!calls)
        co_return refusalText(QStringLiteral("the functions it calls could not be checked."));
    if (calls->isEmpty())
        co_return std::nullopt;
    const WritingFunctionAnswer answer = co_await writingCodeAmong(std::move(service), std::move(*calls));
    if (!answer.answered)
        co_return refusalText(QStringLiteral("the functions it calls could not be checked."));
    if (!answer.writer)
        co_return std::nullopt;
    switch (answer.writerKind) {
    case Writer::view:
        co_return refusalText(QStringLiteral("it reads the view ") + *answer.writer
                              + QStringLiteral(", which may change data."));
    case Writer::loadableFunction:
        co_return refusalText(QStringLiteral("it calls the loadable function ") + *answer.writer
                              + QStringLiteral(", whose code SQL Vexel cannot read."));
    case Writer::function:
        break;
    }
    co_return refusalText(QStringLiteral("it calls the function ") + *answer.writer
                          + QStringLiteral(", which may change data."));
    co_return std::nullopt;
}
