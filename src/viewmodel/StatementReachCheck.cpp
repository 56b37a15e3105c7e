/*
 * Asks the server's catalogue what a statement may change beyond the rows a count of it sees, and
 * words the answer for a warning. examineReach runs the checks one after another: the first that
 * returns text ends it, and an empty result lets the next one run. The checks are coroutines that
 * take their arguments by value, so that these outlive a suspension, and hold the view model as a
 * QPointer that may be null after a co_await. A check that cannot get its answer returns text as
 * well, so doubt leads to a warning.
 */
#include "viewmodel/StatementReachCheck.h"

#include "service/SQLQuoting.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ProductionQueryPlanner.h"

#include <memory>

namespace {

// More than this many triggers or children are not named one by one.
constexpr int namedReaches = 10;

// A read of what a write to table reaches, one row (kind, database, name)
// each: the triggers of table for the events the write fires, the tables of
// any database whose foreign keys cascade from it, and the table itself
// when it is a view.
QString writeReachSQL(const WrittenTable &table, const QString &schema, const SQLQuoting &quoting)
{
    QStringList events;
    QStringList rules;
    // RESTRICT and NO ACTION are left out: they refuse the write instead of changing the child
    // rows.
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
    // Asks for one row more than reachText names, 11 for 10, so that it can tell when to end with
    // "more". The parenthesis closes the branch's own SELECT, which keeps each LIMIT to its branch
    // of the UNION ALL.
    const QString limit = QStringLiteral(" LIMIT %1)").arg(namedReaches + 1);
    QString sql = QStringLiteral("(SELECT 'trigger', TRIGGER_SCHEMA, TRIGGER_NAME FROM information_schema.TRIGGERS"
                                 " WHERE EVENT_OBJECT_SCHEMA = ")
        + schemaLiteral + QStringLiteral(" AND EVENT_OBJECT_TABLE = ") + tableLiteral
        + QStringLiteral(" AND EVENT_MANIPULATION IN (") + events.join(QStringLiteral(", ")) + u')' + limit;
    // A plain insert sets off no foreign key rule, and an empty list would leave "AND ()", a
    // syntax error.
    if (!rules.isEmpty()) {
        sql += QStringLiteral(" UNION ALL (SELECT 'table', CONSTRAINT_SCHEMA, TABLE_NAME"
                              " FROM information_schema.REFERENTIAL_CONSTRAINTS WHERE UNIQUE_CONSTRAINT_SCHEMA = ")
            + schemaLiteral + QStringLiteral(" AND REFERENCED_TABLE_NAME = ") + tableLiteral + QStringLiteral(" AND (")
            + rules.join(QStringLiteral(" OR ")) + u')' + limit;
    }
    return sql + QStringLiteral(" UNION ALL (SELECT 'view', TABLE_SCHEMA, TABLE_NAME FROM information_schema.VIEWS"
                                " WHERE TABLE_SCHEMA = ")
        + schemaLiteral + QStringLiteral(" AND TABLE_NAME = ") + tableLiteral + QStringLiteral(" LIMIT 1)");
}

struct Reached {
    QString kind;
    QString name;  // database.name
};

// The sentence that names what a write reaches.
QString reachText(const QList<Reached> &reached)
{
    QStringList parts;
    for (const Reached &item : reached) {
        // The limit holds over all kinds together, although the query limits each kind by itself:
        // 8 triggers and 4 tables give the 8 triggers, 2 tables and "more".
        if (parts.size() == namedReaches) {
            parts.append(QStringLiteral("more"));
            break;
        }
        // The kinds are the literals writeReachSQL selects; what is neither a trigger nor a table
        // is worded as a view, so a new kind needs its own branch here.
        if (item.kind == u"trigger")
            parts.append(QStringLiteral("the trigger ") + item.name);
        else if (item.kind == u"table")
            parts.append(QStringLiteral("the table ") + item.name + QStringLiteral(" (a cascading foreign key)"));
        else
            parts.append(QStringLiteral("the view ") + item.name + QStringLiteral(", whose tables' triggers it fires"));
    }
    return QStringLiteral("It also changes rows no count sees, through ") + parts.join(QStringLiteral(", "))
        + u'.';
}

// The answer of writeReach and rewriteOverLimit when the table's database is unknown or the
// catalogue query fails.
const QString unreadableReach = QStringLiteral("SQL Vexel could not read what else it changes.");

}

SqlScanner::Options serverReading(const DatabaseService &db)
{
    SqlScanner::Options options;
    options.server = db.serverVersion();
    return options;
}

ServiceAccess serviceOf(QPointer<AppViewModel> self)
{
    // Tests self at each call, not when the accessor is made, so one kept across a suspension
    // yields null once the view model is gone.
    return [self]() -> DatabaseService * { return self ? &self->db() : nullptr; };
}

QCoro::Task<std::optional<QString>> storedCodeWrites(QPointer<AppViewModel> self, QString statement,
                                                     std::optional<QString> database)
{
    // self is dereferenced here without a test, so the caller must pass a live one; after the
    // co_await it is not touched again.
    const ReachedCode reached = reachedCode(statement, serverReading(self->db()), database);
    if (reached.isEmpty())
        co_return std::nullopt;
    // GCC 12: named before co_await
    ServiceAccess service = serviceOf(self);
    const WritingFunctionAnswer answer = co_await writingCodeAmong(std::move(service), reached);
    // Tested before the writer: a lookup without an answer must not pass for one that found no
    // writer.
    if (!answer.answered)
        co_return QStringLiteral("SQL Vexel could not read the stored functions and views it reaches.");
    if (!answer.writer)
        co_return std::nullopt;
    if (answer.writerKind == WritingFunctionAnswer::Writer::view)
        co_return QStringLiteral("It reads the view ") + *answer.writer
            + QStringLiteral(", whose code may change data or could not be read.");
    if (answer.writerKind == WritingFunctionAnswer::Writer::loadableFunction)
        co_return QStringLiteral("It calls the loadable function ") + *answer.writer
            + QStringLiteral(", whose code SQL Vexel cannot read.");
    co_return QStringLiteral("It calls the stored function ") + *answer.writer
        + QStringLiteral(", whose code may change data or could not be read.");
}

QCoro::Task<std::optional<QString>> writeReach(QPointer<AppViewModel> self, QString statement,
                                               std::optional<QString> database)
{
    const std::optional<WrittenTable> table = writtenTable(statement, serverReading(self->db()));
    if (!table)
        co_return std::nullopt;
    // A database written in the statement wins over the current one. With neither, the table
    // cannot be looked up, which is reported instead of passed over.
    const std::optional<QString> schema = table->database ? table->database : database;
    if (!schema)
        co_return unreadableReach;
    // The row handler shares ownership of the list, so the list lives as long as any copy of the
    // handler does, whatever happens to this frame.
    const auto reached = std::make_shared<QList<Reached>>();
    // GCC 12: named before co_await
    DatabaseService::SQLBuilder build = [table = *table, schema = *schema](const SQLQuoting &quoting) {
        return writeReachSQL(table, schema, quoting);
    };
    DatabaseService::RowHandler readRow = [reached](const ResultRow &row) {
        // Reads the columns by position, so the order must stay that of writeReachSQL: kind,
        // database, name.
        reached->append({QString::fromUtf8(row.value(0)),
                         quoteIdentifier(QString::fromUtf8(row.value(1))) + u'.'
                             + quoteIdentifier(QString::fromUtf8(row.value(2)))});
    };
    QFuture<void> asking = self->db().runSimpleQuery(std::move(build), database, std::move(readRow));
    const Attempt<void> asked = co_await attempt(awaitFuture(std::move(asking)));
    if (asked.error)
        co_return unreadableReach;
    if (reached->isEmpty())
        co_return std::nullopt;
    co_return reachText(*reached);
}

QCoro::Task<std::optional<QString>> rewriteOverLimit(QPointer<AppViewModel> self, QString statement,
                                                     std::optional<QString> database, qint64 rowLimit)
{
    const std::optional<RowRewrite> rewrite = rowRewrite(statement, serverReading(self->db()));
    if (!rewrite)
        co_return std::nullopt;
    if (!rewrite->rows)
        co_return QStringLiteral("It rewrites the existing rows its keys hit, and its rows come from a query or a"
                                 " file, which SQL Vexel cannot count.");
    // A row that replaces others can hit a different existing row on each unique index, so the
    // bound is rows times indexes; otherwise it is one per row. For example, 400 rows on a table
    // with 3 unique indexes may rewrite 1200.
    qint64 keys = 1;
    if (rewrite->table.deletes) {
        const std::optional<QString> schema = rewrite->table.database ? rewrite->table.database : database;
        if (!schema)
            co_return unreadableReach;
        // Stays empty when no usable row arrives, which keeps a missing answer apart from a count
        // of 0. A table without unique indexes gives 0, so the product is 0 and there is nothing
        // to replace.
        const auto count = std::make_shared<std::optional<qint64>>();
        // GCC 12: named before co_await
        DatabaseService::SQLBuilder build = [schema = *schema, name = rewrite->table.name](const SQLQuoting &quoting) {
            // STATISTICS has one row for each column of an index, so DISTINCT counts a composite
            // index once. NON_UNIQUE = 0 takes in the primary key.
            return QStringLiteral("SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS"
                                  " WHERE TABLE_SCHEMA = %1 AND TABLE_NAME = %2 AND NON_UNIQUE = 0")
                .arg(quoting.literal(schema), quoting.literal(name));
        };
        DatabaseService::RowHandler readCount = [count](const ResultRow &row) {
            if (row.columnCount() > 0 && !row.isNull(0))
                *count = QString::fromUtf8(row.value(0)).toLongLong();
        };
        QFuture<void> asking = self->db().runSimpleQuery(std::move(build), database, std::move(readCount));
        const Attempt<void> asked = co_await attempt(awaitFuture(std::move(asking)));
        if (asked.error || !*count)
            co_return unreadableReach;
        keys = **count;
    }
    const qint64 most = *rewrite->rows * keys;
    // A bound equal to the limit still passes.
    if (most <= rowLimit)
        co_return std::nullopt;
    co_return QStringLiteral("It may rewrite up to %1 existing rows, those its keys hit.").arg(most);
}

QCoro::Task<std::optional<ProductionQueryWarning>> examineReach(QPointer<AppViewModel> self, ProductionQueryWarning held,
                                                                std::optional<QString> database, bool databaseUnknown)
{
    // Set before the first check, so that every return of held below carries the kind and the
    // reason.
    held.kind = ProductionQueryWarning::Kind::update;
    held.reason = ProductionQueryWarning::Reason::estimateUnavailable;
    // Bare names cannot be looked up without knowing the database, so the warning stands without
    // asking the server, its reachText as it came in.
    if (databaseUnknown)
        co_return held;
    // Each co_await stands alone: this compiler loses the awaiting frame of
    // one inside ||.
    if (!readsAlikeInEveryCharacterSet(held.statement)) {
        // GCC 12: named before co_await
        ServiceAccess service = serviceOf(self);
        held.reachText = co_await foreignReading(std::move(service));
        // When the view model is gone the remaining checks cannot run. The warning is then
        // returned even without text, because an empty result would claim that nothing was found.
        if (held.reachText || !self)
            co_return held;
    }
    held.reachText = co_await rewriteOverLimit(self, held.statement, database, held.rowLimit);
    if (held.reachText || !self)
        co_return held;
    held.reachText = co_await storedCodeWrites(self, held.statement, database);
    if (held.reachText || !self)
        co_return held;
    // The last check, so database can be moved; a check added after it would need its own copy.
    held.reachText = co_await writeReach(self, held.statement, std::move(database));
    if (held.reachText || !self)
        co_return held;
    // Reached only when no check returned text and the view model outlived them.
    co_return std::nullopt;
}
