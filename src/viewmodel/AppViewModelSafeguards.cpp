#include "viewmodel/AppViewModel.h"

#include "model/StrictUtf8.h"
#include "model/WholeNumber.h"
#include "service/SQLQuoting.h"
#include "service/SqlCode.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ProductionQueryPlanner.h"
#include "viewmodel/StatementReachCheck.h"

namespace {

using WarningKind = ProductionQueryWarning::Kind;
using Reason = ProductionQueryWarning::Reason;

bool isDDL(WarningKind kind)
{
    return kind != WarningKind::update && kind != WarningKind::delete_;
}

// Whether the table a CREATE OR REPLACE TABLE statement names exists now,
// its name read in database; none when that cannot be told. Only db is
// used, and only before the first suspension.
QCoro::Task<std::optional<bool>> replacedTableExists(DatabaseService &db, ReplacedTable table,
                                                     std::optional<QString> database)
{
    const std::optional<QString> schema = table.database ? table.database : database;
    if (!schema)
        co_return std::nullopt;
    const auto count = std::make_shared<std::optional<qint64>>();
    // GCC 12: named before co_await
    DatabaseService::SQLBuilder build = [schema = *schema, name = table.name](const SQLQuoting &quoting) {
        return QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = %1"
                              " AND TABLE_NAME = %2")
            .arg(quoting.literal(schema), quoting.literal(name));
    };
    DatabaseService::RowHandler readCount = [count](const ResultRow &row) {
        if (row.columnCount() > 0 && !row.isNull(0))
            *count = readWholeNumber(utf8Text(row.value(0)));
    };
    QFuture<void> asking = db.runSimpleQuery(std::move(build), database, std::move(readCount));
    const Attempt<void> asked = co_await attempt(awaitFuture(std::move(asking)));
    if (asked.error || !*count)
        co_return std::nullopt;
    co_return **count > 0;
}

}

std::optional<AppViewModel::ProductionQueryPlan> AppViewModel::productionQueryPlan(const QString &statement)
{
    return ::productionQueryPlan(statement);
}

AppViewModel::ProductionQueryPlan AppViewModel::dmlProductionQueryPlan(const QString &statement, WarningKind kind)
{
    return ::dmlProductionQueryPlan(statement, kind);
}

QCoro::Task<std::optional<ProductionQueryWarning>> AppViewModel::preflightProductionSafeguards(
    QString sql, QStringList statements, QSet<qint64> confirmed, qint64 firstStatement)
{
    if (!m_currentConnectionConfig || !m_currentConnectionConfig->productionSafeguardsEnabled)
        co_return std::nullopt;
    QPointer<AppViewModel> self(this);
    const qint64 rowLimit = std::max<qint64>(m_currentConnectionConfig->productionSafetyRowLimit, 1);
    const qint64 total = statements.size();
    const std::optional<QString> sessionDatabase = m_db->currentDatabase();
    const SqlScanner::Options reading = serverReading(*m_db);
    setIsLoading(true);
    setIsRunningQuery(true);

    std::optional<ProductionQueryWarning> warning;
    // The database of the last USE so far; none before any. A USE whose name
    // cannot be read leaves the database of what follows unknown.
    std::optional<QString> usedDatabase;
    bool usedDatabaseUnknown = false;
    for (qint64 k = 1; k <= total && !warning; ++k) {
        const QString &statement = statements[k - 1];
        if (const SqlCode code(statement, reading); code.isUse()) {
            usedDatabase = code.usedDatabase();
            usedDatabaseUnknown = !usedDatabase;
            continue;
        }
        if (k < firstStatement || confirmed.contains(k))
            continue;
        const std::optional<ProductionQueryPlan> plan = ::productionQueryPlan(statement, reading);
        if (!plan && !mayReachOtherRows(statement, reading) && readsAlikeInEveryCharacterSet(statement))
            continue;
        if (m_queryStopRequested)
            break;
        setStatusMessage(total == 1 ? QStringLiteral("Preflighting destructive query…")
                                    : QStringLiteral("Preflighting statement %1 of %2…").arg(k).arg(total));
        ProductionQueryWarning held;
        held.originalSQL = sql;
        held.statement = statement;
        held.statementIndex = k;
        held.totalStatements = total;
        held.rowLimit = rowLimit;
        const std::optional<QString> database = usedDatabase ? usedDatabase : m_selectedDatabase;
        if (plan)
            warning = co_await examineStatement(held, *plan, database, usedDatabaseUnknown);
        else
            warning = co_await examineReach(self, held, database, usedDatabaseUnknown);
        if (!self) {
            // Whoever awaits this must not take a view model that went away
            // for a statement that passed.
            held.reason = Reason::estimateUnavailable;
            co_return warning ? warning : held;
        }
    }
    // A preflight stopped by a cancel holds nothing.
    if (m_queryStopRequested)
        warning.reset();

    // A count in the database of a USE moved the session there.
    if (sessionDatabase && m_db->currentDatabase() != sessionDatabase) {
        co_await restoreSessionDatabase(self, sessionDatabase);
        if (!self)
            co_return warning;
    }
    setIsLoading(false);
    setIsRunningQuery(false);
    co_return warning;
}

QCoro::Task<std::optional<ProductionQueryWarning>> AppViewModel::examineStatement(ProductionQueryWarning held,
                                                                                 ProductionQueryPlan plan,
                                                                                 std::optional<QString> database,
                                                                                 bool databaseUnknown)
{
    held.kind = plan.kind;
    if (isDDL(plan.kind)) {
        held.reason = Reason::destructiveDDL;
        co_return held;
    }
    held.reason = Reason::estimateUnavailable;
    if (databaseUnknown)
        co_return held;
    QPointer<AppViewModel> self(this);
    // The plan read the text as SQL Vexel sends it. (Each co_await stands
    // alone: this compiler loses the awaiting frame of one inside || or an
    // else-if.)
    if (!readsAlikeInEveryCharacterSet(held.statement)) {
        // GCC 12: named before co_await
        ServiceAccess service = serviceOf(self);
        held.reachText = co_await foreignReading(std::move(service));
        if (held.reachText || !self)
            co_return held;
    }
    // A count would call the functions as well: they come first.
    held.reachText = co_await storedCodeWrites(self, held.statement, database);
    if (held.reachText || !self)
        co_return held;
    // CREATE OR REPLACE TABLE of a table that is not there yet loses nothing;
    // of one that is (or may be), it is held as unverifiable.
    if (const std::optional<ReplacedTable> table = replacedTable(held.statement, serverReading(*m_db))) {
        const std::optional<bool> exists = co_await replacedTableExists(*m_db, *table, std::move(database));
        if (exists == false)
            co_return std::nullopt;
        held.reason = Reason::estimateUnavailable;
        co_return held;
    }
    // The view model may be gone after the count: self tells.
    const std::optional<qint64> count = co_await countAffectedRowsIn(plan, database);
    held.previewSQL = plan.previewSQL;
    if (!plan.hasWhereClause) {
        held.reason = Reason::missingWhere;
        held.estimatedAffectedRows = count;
    } else if (!count) {
        held.reason = Reason::estimateUnavailable;
    } else if (*count > held.rowLimit) {
        held.reason = Reason::exceedsLimit;
        held.estimatedAffectedRows = count;
    } else {
        // Triggers and cascading foreign keys change rows the count never saw.
        if (!self)
            co_return held;
        held.reachText = co_await writeReach(self, held.statement, std::move(database));
        if (!held.reachText)
            co_return std::nullopt;
        held.reason = Reason::estimateUnavailable;
    }
    co_return held;
}

QCoro::Task<std::optional<qint64>> AppViewModel::countAffectedRows(ProductionQueryPlan plan)
{
    return countAffectedRowsIn(std::move(plan), m_selectedDatabase);
}

QCoro::Task<std::optional<qint64>> AppViewModel::countAffectedRowsIn(ProductionQueryPlan plan,
                                                                      std::optional<QString> database)
{
    if (!plan.countSQL)
        co_return std::nullopt;
    const Attempt<QueryResult> ran = co_await attempt(awaitFuture(m_db->executeQuery(*plan.countSQL, database)));
    if (ran.error || ran.value->error || ran.value->rows.isEmpty() || ran.value->rows.cellCount(0) == 0)
        co_return std::nullopt;
    std::optional<qint64> count = readWholeNumber(ran.value->rows.cell(0, 0));
    if (count && plan.statementLimit)
        count = std::min(*count, *plan.statementLimit);
    co_return count;
}

QCoro::Task<> AppViewModel::restoreSessionDatabase(QPointer<AppViewModel> self, std::optional<QString> database)
{
    const QString name = *database;
    // Named apart from the co_await: this compiler destroys function objects
    // made inside an awaited expression twice.
    DatabaseService::RowHandler ignoreRows = [](const ResultRow &) {};
    QFuture<void> using_ =
        self->m_db->runSimpleQuery(QStringLiteral("USE ") + quoteIdentifier(name), name, std::move(ignoreRows));
    const Attempt<void> used = co_await attempt(awaitFuture(std::move(using_)));
    if (self && !used.error)
        co_await attempt(awaitFuture(self->m_db->setCurrentDatabase(name)));
}
