#include "viewmodel/AppViewModel.h"

#include "model/PreferenceValues.h"
#include "model/QueryHistoryStore.h"
#include "model/StrictUtf8.h"
#include "service/QueryLog.h"
#include "service/SqlCode.h"
#include "service/SqlCodeReader.h"
#include "service/SqlStatementEffects.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/ProductionQueryPlanner.h"
#include "viewmodel/QueryResultDiagnostics.h"
#include "viewmodel/QuerySourceItem.h"
#include "viewmodel/QuerySourceLookup.h"
#include "viewmodel/RerunCheck.h"
#include "viewmodel/SQLStatementSplitter.h"
#include "viewmodel/StatementReachCheck.h"
#include "viewmodel/SuccessReport.h"

#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {

constexpr qsizetype historyLength = 100;
constexpr qsizetype statementStartLength = 40;

const QString alreadyRunning = QStringLiteral("A query is already running");

// The result of a statement that could not run, or of a run stopped
// between statements.
QueryResult failedResult(const QString &error)
{
    QueryResult result;
    result.error = error;
    return result;
}

// A statement that sets a password (IDENTIFIED BY, PASSWORD) in its code:
// its text must not reach the stored history.
bool holdsPassword(const QString &sql)
{
    SqlCodeReader reader(sql);
    while (const std::optional<SqlCodeToken> token = reader.next()) {
        if (token->kind != SqlCodeToken::Kind::Word)
            continue;
        const QStringView word = QStringView(sql).mid(token->start, token->length);
        if (word.compare(u"IDENTIFIED", Qt::CaseInsensitive) == 0 || word.compare(u"PASSWORD", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList textsOf(const QList<ScriptStatement> &statements)
{
    QStringList texts;
    for (const ScriptStatement &statement : statements)
        texts.append(statement.text);
    return texts;
}

// The statements of a run's text as the session reads them: from its
// NO_BACKSLASH_ESCAPES as the script changes it. A run that goes on at
// statement `first` began before the statements ahead of it ran, which may
// have changed the mode: it is read from the starting mode under which that
// statement reads as the session has it now.
QList<ScriptStatement> runStatements(const QString &text, bool sessionMode, qint64 first,
                                     std::optional<SqlScanner::ServerVersion> server)
{
    const auto readsAsSession = [sessionMode, first](const QList<ScriptStatement> &statements) {
        return first > statements.size() || statements[first - 1].noBackslashEscapes == sessionMode;
    };
    QList<ScriptStatement> statements = ::scriptStatements(text, sessionMode, server);
    if (first <= 1 || readsAsSession(statements))
        return statements;
    QList<ScriptStatement> fromOtherMode = ::scriptStatements(text, !sessionMode, server);
    return readsAsSession(fromOtherMode) ? fromOtherMode : statements;
}

// The statements of text read again from statement k on (from 1) in the
// session's NO_BACKSLASH_ESCAPES, those before it as they were.
QList<ScriptStatement> readAgainFrom(const QString &text, const QList<ScriptStatement> &statements, qint64 k,
                                     bool sessionMode, std::optional<SqlScanner::ServerVersion> server)
{
    const ModeFrom from{statements[k - 1].range.location, sessionMode};
    return ::readScriptFrom(text, statements.first().noBackslashEscapes, server, from);
}

// Why statement k must not be sent: a command of the command-line client,
// or read under another NO_BACKSLASH_ESCAPES than the session has now (a
// change of sql_mode the script's text did not tell); none when it may go.
std::optional<QString> statementRefusal(const ScriptStatement &statement, qint64 k, bool sessionNoBackslashEscapes)
{
    if (statement.clientCommand) {
        return QStringLiteral("Statement %1 is a command of the mysql command-line client, which SQL Vexel does not"
                              " run: %2")
            .arg(k)
            .arg(statement.text);
    }
    if (statement.noBackslashEscapes == sessionNoBackslashEscapes)
        return std::nullopt;
    const auto state = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    return QStringLiteral("Statement %1 was not sent: it was read with NO_BACKSLASH_ESCAPES %2, but the script set"
                          " sql_mode in a way SQL Vexel could not follow and the session now has it %3. Run the"
                          " rest of the script again.")
        .arg(k)
        .arg(state(statement.noBackslashEscapes), state(sessionNoBackslashEscapes));
}

// The error of statement k of a script: which statement failed, how it
// begins, and how many statements before it ran (their effects stay).
QString scriptFailure(const QString &error, const QString &statement, qint64 k, qint64 total, qint64 ranBefore)
{
    const QString before = ranBefore == 0 ? QStringLiteral("no statement before it ran")
        : ranBefore == 1                  ? QStringLiteral("1 statement before it ran")
                                          : QStringLiteral("%1 statements before it ran").arg(ranBefore);
    return QStringLiteral("Statement %1 of %2 failed (%3), %4: %5")
        .arg(k)
        .arg(total)
        .arg(shortenedSQL(statement, statementStartLength), before, error);
}

std::optional<QString> trimmedOrNone(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

}

// One run: what it sends, where its result goes and how it is checked.
struct AppViewModel::QueryRun {
    QString text;  // trimmed
    QStringList statements;
    QList<ScriptStatement> parsed;  // the statements with how each was read
    std::optional<QUuid> tab;  // the tab selected when the run began
    QuerySafetyMode mode = QuerySafetyMode::automatic();  // that tab's mode, while it is gone
    bool skipSafeguards = false;
    bool readsOnly = false;  // only reads and USE statements are sent
    bool recordHistory = true;
    QSet<qint64> confirmed;  // statements run anyway (from 1)
    qint64 firstStatement = 1;
    std::optional<QString> database;  // where a resumed run stood; else selectedDatabase
};

// What the statements of a run have done so far.
struct AppViewModel::RunProgress {
    std::optional<QString> database;  // the run's current database
    std::optional<QueryResult> last;
    qint64 ran = 0;
    qint64 affectedRows = 0;  // over the statements that were no SELECT
    bool selectRan = false;
    // A statement ran that is neither a read nor a USE, or that assigned a
    // variable a later condition may use.
    bool wrote = false;
    // The script was read again after a change of sql_mode its text did not
    // tell: what follows was not preflighted in that reading.
    bool readAgain = false;
    qint64 resultSets = 0;  // result sets the statements returned, shown or not
    bool changedObjects = false;  // a CREATE, DROP, RENAME or ALTER ran
    bool changedDatabases = false;  // one of them named a DATABASE or SCHEMA
};

QCoro::Task<> AppViewModel::runQuery(std::optional<QString> sql, bool skipSafeguards)
{
    QueryRun run;
    const std::optional<qsizetype> tab = selectedQueryTabIndex();
    run.text = (sql ? *sql : tab ? m_queryTabs.at(*tab).text : QString()).trimmed();
    run.skipSafeguards = skipSafeguards;
    co_await runScript(std::move(run));
}

QCoro::Task<> AppViewModel::runScript(QueryRun run)
{
    if (m_queryRunInProgress) {
        setStatusMessage(alreadyRunning);
        co_return;
    }
    run.parsed =
        runStatements(run.text, m_db->sqlQuoting().noBackslashEscapes(), run.firstStatement, m_db->serverVersion());
    run.statements = textsOf(run.parsed);
    if (run.statements.isEmpty())
        co_return;
    if (run.readsOnly
        && std::none_of(run.parsed.cbegin(), run.parsed.cend(), [](const ScriptStatement &statement) {
               return SqlCode(statement.text, statement.scanOptions()).readsOnly();
           }))
        co_return;
    if (const std::optional<qsizetype> tab = selectedQueryTabIndex()) {
        run.tab = m_queryTabs.at(*tab).id;
        run.mode = m_queryTabs.at(*tab).safetyMode;
    }
    if (run.firstStatement == 1)
        run.database = m_selectedDatabase;
    if (!run.readsOnly) {
        // A client command anywhere stops the script before anything is sent.
        for (qint64 k = 1; k <= run.parsed.size(); ++k) {
            if (run.parsed[k - 1].clientCommand) {
                RunProgress refused;
                refused.last = failedResult(*statementRefusal(run.parsed[k - 1], k, false));
                finishRun(run, refused);
                setStatusMessage(QStringLiteral("Query failed"));
                co_return;
            }
        }
    }
    QPointer<AppViewModel> self(this);
    m_queryRunInProgress = true;
    m_queryStopRequested = false;

    if (run.readsOnly) {
        // GCC 12: named before co_await
        ServiceAccess service = serviceOf(self);
        const std::optional<QString> refusal = co_await ::rerunRefusal(std::move(service), run.parsed, run.database);
        if (!self)
            co_return;
        if (refusal) {
            setStatusMessage(*refusal);
            m_queryRunInProgress = false;
            co_return;
        }
    }

    if (!run.skipSafeguards) {
        std::optional<ProductionQueryWarning> warning =
            co_await preflightProductionSafeguards(run.text, run.statements, run.confirmed, run.firstStatement);
        if (!self)
            co_return;
        if (m_queryStopRequested) {
            setStatusMessage(QStringLiteral("Query canceled"));
            m_queryRunInProgress = false;
            co_return;
        }
        if (warning) {
            warning->confirmedStatements = run.confirmed;
            warning->resumeAtStatement = run.firstStatement;
            if (run.firstStatement > 1)
                warning->resumeDatabase = run.database;
            // The result shown answered an earlier text, not the one held.
            if (run.tab && run.firstStatement == 1)
                editQueryTab(*run.tab, [](QueryTab &held) { held.result.reset(); });
            setPendingProductionQueryWarning(std::move(warning));
            setStatusMessage(QStringLiteral("Review production safeguard warning"));
            m_queryRunInProgress = false;
            co_return;
        }
    }

    setIsLoading(true);
    setIsRunningQuery(true);
    RunProgress progress;
    progress.database = run.database;
    std::optional<ProductionQueryWarning> held;
    for (qint64 k = run.firstStatement; k <= run.statements.size(); ++k) {
        if (m_queryStopRequested) {
            progress.last = failedResult(QStringLiteral("Query canceled."));
            break;
        }
        // The session reports its sql_mode after every statement: a change
        // the script's text did not tell is read from there.
        const bool sessionMode = m_db->sqlQuoting().noBackslashEscapes();
        if (!run.readsOnly && !run.parsed[k - 1].clientCommand && run.parsed[k - 1].noBackslashEscapes != sessionMode) {
            run.parsed = readAgainFrom(run.text, run.parsed, k, sessionMode, m_db->serverVersion());
            run.statements = textsOf(run.parsed);
            run.confirmed.removeIf([k](qint64 confirmed) { return confirmed >= k; });
            progress.readAgain = true;
            if (k > run.statements.size())
                break;
        }
        const SqlCode code(run.statements[k - 1], run.parsed[k - 1].scanOptions());
        if (run.readsOnly && (run.parsed[k - 1].clientCommand || (!code.readsOnly() && !code.isUse())))
            continue;
        held = co_await recheckBeforeSending(run, progress, k);
        if (!self)
            co_return;
        if (held)
            break;
        const bool goOn = co_await executeRunStatement(run, progress, k);
        if (!self)
            co_return;
        if (!goOn)
            break;
    }
    if (held && !m_queryStopRequested) {
        // The statements before the held one ran: their result is shown as
        // after a failure, and no history entry is made.
        if (progress.last)
            finishRun(run, progress);
        setPendingProductionQueryWarning(std::move(held));
        setStatusMessage(QStringLiteral("Review production safeguard warning"));
    } else {
        if (held || !progress.last)
            progress.last = failedResult(QStringLiteral("Query canceled."));
        const QueryResult final = finishRun(run, progress);
        if (final.error) {
            setStatusMessage(QStringLiteral("Query failed"));
        } else {
            reportSuccess(*this, final.summaryText());
            if (run.recordHistory && !holdsPassword(run.text))
                appendQueryHistory(run.text, m_selectedDatabase);
        }
    }
    if (progress.changedObjects) {
        co_await relistAfterScript(progress.changedDatabases, progress.database);
        if (!self)
            co_return;
    }
    setIsLoading(false);
    setIsRunningQuery(false);
    m_queryRunInProgress = false;
}

QCoro::Task<std::optional<ProductionQueryWarning>> AppViewModel::recheckBeforeSending(const QueryRun &run,
                                                                                      const RunProgress &progress,
                                                                                      qint64 k)
{
    // Counts made before earlier writes of this run ran (SET @cut = ...;
    // DELETE ... WHERE created < @cut) may be stale; statements read again
    // in the session's sql_mode were never preflighted in that reading.
    if (run.skipSafeguards || (!progress.wrote && !progress.readAgain) || run.confirmed.contains(k)
        || !m_currentConnectionConfig || !m_currentConnectionConfig->productionSafeguardsEnabled)
        co_return std::nullopt;
    const QString &statement = run.statements[k - 1];
    // What the earlier statements created (a trigger, a function, a foreign
    // key) is in the catalogue now.
    const SqlScanner::Options reading = run.parsed[k - 1].scanOptions();
    const std::optional<ProductionQueryPlan> plan = ::productionQueryPlan(statement, reading);
    if (plan && plan->kind != ProductionQueryWarning::Kind::update && plan->kind != ProductionQueryWarning::Kind::delete_)
        co_return std::nullopt;
    if (!plan && !mayReachOtherRows(statement, reading) && readsAlikeInEveryCharacterSet(statement))
        co_return std::nullopt;
    const qint64 total = run.statements.size();
    setStatusMessage(QStringLiteral("Preflighting statement %1 of %2…").arg(k).arg(total));
    ProductionQueryWarning held;
    held.originalSQL = run.text;
    held.statement = statement;
    held.statementIndex = k;
    held.totalStatements = total;
    held.rowLimit = std::max<qint64>(m_currentConnectionConfig->productionSafetyRowLimit, 1);
    held.confirmedStatements = run.confirmed;
    held.resumeAtStatement = k;
    held.resumeDatabase = progress.database;
    if (plan)
        co_return co_await examineStatement(std::move(held), *plan, progress.database, false);
    co_return co_await examineReach(QPointer<AppViewModel>(this), std::move(held), progress.database, false);
}

QCoro::Task<bool> AppViewModel::executeRunStatement(const QueryRun &run, RunProgress &progress, qint64 k)
{
    const qint64 total = run.statements.size();
    const QString &statement = run.statements[k - 1];
    setStatusMessage(total == 1 ? QStringLiteral("Running query…")
                                : QStringLiteral("Running statement %1 of %2…").arg(k).arg(total));
    const bool sessionMode = m_db->sqlQuoting().noBackslashEscapes();
    if (const std::optional<QString> refusal = statementRefusal(run.parsed[k - 1], k, sessionMode)) {
        progress.last = failedResult(*refusal);
        co_return false;
    }
    QuerySafetyMode mode = run.mode;
    for (const QueryTab &tab : m_queryTabs) {
        if (run.tab && tab.id == *run.tab)
            mode = tab.safetyMode;
    }
    const qint64 setting =
        PreferenceValues::integer(m_stores.preferences, QStringLiteral("preferences.querySafetyLimit"), 0);
    const LimitedStatement limited =
        ::applyAutomaticRowLimit(statement, mode, automaticRowLimit(setting), run.parsed[k - 1].scanOptions());

    QPointer<AppViewModel> self(this);
    // The table its rows may come from is read before it runs: a read after
    // it would change what the user's next statement reads (FOUND_ROWS()).
    const bool mayShowRows = SqlCode(statement, run.parsed[k - 1].scanOptions()).readsOnly();
    const std::optional<SidebarItem> source =
        co_await lookUpQuerySourceItem(*m_db, statement, progress.database, m_tablesForDatabase, mayShowRows);
    if (!self)
        co_return false;
    Attempt<QueryResult> sent = co_await attempt(awaitFuture(m_db->executeQuery(limited.sql, progress.database)));
    if (!self)
        co_return false;
    QueryResult result = sent.error ? failedResult(describeError(sent.error)) : std::move(*sent.value);
    if (!sent.error) {
        result.autoAppliedLimit = limited.appliedLimit;
        result.sourceItem = source;
    }
    ++progress.ran;
    if (result.isSelect)
        progress.selectRan = true;
    else
        progress.affectedRows += result.affectedRows;
    progress.resultSets += (result.isSelect ? 1 : 0) + result.unshownResultSets;
    const bool failed = result.error.has_value();
    progress.last = std::move(result);
    if (failed) {
        noteScriptFailure(run, progress, k);
        co_return false;
    }

    const SqlScanner::Options options = run.parsed[k - 1].scanOptions();
    const SqlCode code(statement, options);
    if (!code.isUse()) {
        progress.wrote = progress.wrote || !code.readsOnly() || statementEffects(statement, options).assignsVariable;
        noteCatalogueChange(code, progress);
        co_return true;
    }
    // The USE ran in the session: where it stands now, as its reply told
    // (no USE of the service's own is sent with this).
    const Attempt<std::optional<QString>> asked = co_await attempt(awaitFuture(m_db->sessionDatabase(progress.database)));
    if (!self)
        co_return false;
    if (asked.error) {
        progress.last = failedResult(describeError(asked.error));
        noteScriptFailure(run, progress, k);
        co_return false;
    }
    progress.database = *asked.value;
    co_await attempt(awaitFuture(m_db->setCurrentDatabase(progress.database)));
    co_return bool(self);
}

void AppViewModel::noteCatalogueChange(const SqlCode &code, RunProgress &progress)
{
    static const QStringList changing{QStringLiteral("CREATE"), QStringLiteral("DROP"), QStringLiteral("RENAME"),
                                      QStringLiteral("ALTER")};
    if (!changing.contains(code.firstKeyword()))
        return;
    progress.changedObjects = true;
    if (code.findTopLevelWord(u"DATABASE") >= 0 || code.findTopLevelWord(u"SCHEMA") >= 0)
        progress.changedDatabases = true;
}

void AppViewModel::noteScriptFailure(const QueryRun &run, RunProgress &progress, qint64 k)
{
    const qint64 total = run.statements.size();
    if (total < 2)
        return;
    // Statements before the run's first one ran in an earlier part of it.
    const qint64 ranBefore = run.firstStatement - 1 + progress.ran - 1;
    progress.last->error = scriptFailure(*progress.last->error, run.statements[k - 1], k, total, ranBefore);
}

QueryResult AppViewModel::finishRun(const QueryRun &run, const RunProgress &progress)
{
    QueryResult final = *progress.last;
    if (!progress.selectRan && progress.ran >= 2 && !final.error) {
        QueryResult combined;
        combined.affectedRows = progress.affectedRows;
        combined.executionTime = final.executionTime;
        combined.sourceItem = final.sourceItem;
        final = std::move(combined);
    }
    if (!final.error)
        final.unshownResultSets = progress.resultSets - (final.isSelect ? 1 : 0);
    if (run.tab) {
        editQueryTab(*run.tab, [&final](QueryTab &tab) {
            tab.resultPage = 0;
            tab.resultScrollPosition = QPointF(0, 0);
            tab.result = final;
        });
    }
    logQueryResultDiagnostics(final, run.text);
    return final;
}

QCoro::Task<> AppViewModel::cancelQuery()
{
    const bool duringRun = m_queryRunInProgress;
    if (!m_isRunningQuery && !duringRun)
        co_return;
    // Between two statements there is nothing to kill: the run must stop.
    if (duringRun)
        m_queryStopRequested = true;
    setStatusMessage(QStringLiteral("Canceling query…"));
    QPointer<AppViewModel> self(this);
    const Attempt<bool> killed = co_await attempt(awaitFuture(m_db->cancelRunningQuery()));
    if (!self)
        co_return;
    if (killed.error) {
        showFailure(describeError(killed.error), QStringLiteral("Unable to cancel query"));
    } else if (!*killed.value && !duringRun) {
        setStatusMessage(QStringLiteral("No query was running"));
    }
}

QCoro::Task<> AppViewModel::previewPendingProductionQuery()
{
    if (m_queryRunInProgress) {
        setStatusMessage(alreadyRunning);
        co_return;
    }
    if (!m_pendingProductionQueryWarning || !m_pendingProductionQueryWarning->previewSQL)
        co_return;
    const QString preview = *m_pendingProductionQueryWarning->previewSQL;
    setPendingProductionQueryWarning(std::nullopt);
    co_await runQuery(preview, true);
}

QCoro::Task<> AppViewModel::runPendingProductionQueryAnyway()
{
    if (m_queryRunInProgress) {
        setStatusMessage(alreadyRunning);
        co_return;
    }
    if (!m_pendingProductionQueryWarning)
        co_return;
    const ProductionQueryWarning warning = *m_pendingProductionQueryWarning;
    setPendingProductionQueryWarning(std::nullopt);
    QueryRun run;
    run.text = warning.originalSQL.trimmed();
    run.confirmed = warning.confirmedStatements;
    run.confirmed.insert(warning.statementIndex);
    run.firstStatement = warning.resumeAtStatement;
    run.database = warning.resumeDatabase;
    co_await runScript(std::move(run));
}

void AppViewModel::cancelPendingProductionQuery()
{
    setPendingProductionQueryWarning(std::nullopt);
    // Nothing runs: the note that asked for a review no longer applies.
    setStatusMessage(QString());
}

QCoro::Task<> AppViewModel::runQueryWithoutLimit(std::optional<QString> sql)
{
    if (m_queryRunInProgress) {
        setStatusMessage(alreadyRunning);
        co_return;
    }
    const std::optional<qsizetype> tab = selectedQueryTabIndex();
    const bool wasAutomatic = !tab || m_queryTabs.at(*tab).safetyMode.kind() == QuerySafetyMode::Case::automatic;
    const std::optional<QUuid> id = tab ? std::optional<QUuid>(m_queryTabs.at(*tab).id) : std::nullopt;
    setQueryTabSafetyMode(QuerySafetyMode::unlimited());
    QPointer<AppViewModel> self(this);
    co_await runQuery(std::move(sql), false);
    if (self && wasAutomatic && id)
        editQueryTab(*id, [](QueryTab &ran) { ran.safetyMode = QuerySafetyMode::automatic(); });
}

QCoro::Task<> AppViewModel::refreshSelectedQueryResult()
{
    const std::optional<qsizetype> tab = selectedQueryTabIndex();
    if (m_queryRunInProgress) {
        setStatusMessage(alreadyRunning);
        co_return;
    }
    if (!tab)
        co_return;
    QueryRun run;
    run.text = m_queryTabs.at(*tab).text.trimmed();
    run.skipSafeguards = true;
    run.readsOnly = true;
    run.recordHistory = false;
    co_await runScript(std::move(run));
}

std::optional<QString> AppViewModel::executableSQLText(const QString &text, qsizetype selectionLocation,
                                                       qsizetype selectionLength, bool useWholeText)
{
    const bool whole = useWholeText || selectionLocation < 0 || selectionLength < 1
        || selectionLocation + selectionLength > text.size();
    const QString chosen = (whole ? text : text.mid(selectionLocation, selectionLength)).trimmed();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<SidebarItem> AppViewModel::querySourceItem(const QString &statement,
                                                         const std::optional<QString> &selectedDatabase,
                                                         const QHash<QString, QStringList> &tablesForDatabase)
{
    return ::querySourceItem(statement, selectedDatabase, tablesForDatabase);
}

void AppViewModel::logQueryResultDiagnostics(const QueryResult &result, const QString &executedSQL)
{
    if (result.error || !result.isSelect || !logger().isInfoEnabled())
        return;
    const QString masked = maskedSQLForLog(executedSQL, m_db->sqlQuoting().noBackslashEscapes());
    // The walk over every cell stays off the main thread; the rows are
    // shared, which is safe to read.
    (void)QtConcurrent::run([columns = result.columns, rows = result.rows, masked] {
        qCInfo(logger()).noquote() << queryResultDiagnostics(columns, rows, masked);
    });
}

void AppViewModel::appendQueryHistory(const QString &sql, const std::optional<QString> &database)
{
    const QString text = sql.trimmed();
    if (text.isEmpty())
        return;
    const std::optional<QString> where = trimmedOrNone(database);
    const QueryHistoryEntry entry{QUuid::createUuid(), text, where, QDateTime::currentDateTimeUtc()};
    m_stores.queryHistory.modify([&entry](QList<QueryHistoryEntry> &entries) {
        const auto same = std::find_if(entries.begin(), entries.end(), [&entry](const QueryHistoryEntry &old) {
            return old.sql == entry.sql && trimmedOrNone(old.database) == entry.database;
        });
        if (same != entries.end())
            entries.erase(same);
        entries.prepend(entry);
        if (entries.size() > historyLength)
            entries.resize(historyLength);
    });
}

bool AppViewModel::editQueryTab(const QUuid &id, const std::function<void(QueryTab &)> &edit)
{
    for (qsizetype i = 0; i < m_queryTabs.size(); ++i) {
        if (m_queryTabs[i].id == id) {
            editInPlace(m_queryTabs, &AppViewModel::queryTabsChanged, [&](QList<QueryTab> &tabs) { edit(tabs[i]); });
            return true;
        }
    }
    return false;
}

bool AppViewModel::editSelectedQueryTab(const std::function<void(QueryTab &)> &edit)
{
    const std::optional<qsizetype> index = selectedQueryTabIndex();
    return index && editQueryTab(m_queryTabs.at(*index).id, edit);
}

void AppViewModel::setSelectedQueryTabText(QString text)
{
    editSelectedQueryTab([&text](QueryTab &tab) { tab.text = std::move(text); });
}

void AppViewModel::setQueryTabText(const QUuid &id, QString text)
{
    editQueryTab(id, [&text](QueryTab &tab) { tab.text = std::move(text); });
}

void AppViewModel::setSelectedQueryTabResult(std::optional<QueryResult> result)
{
    editSelectedQueryTab([&result](QueryTab &tab) { tab.result = std::move(result); });
}

void AppViewModel::setSelectedQueryTabResultPage(qint64 page)
{
    const qint64 shown = std::max<qint64>(page, 0);
    editSelectedQueryTab([shown](QueryTab &tab) {
        if (tab.resultPage != shown)
            tab.resultScrollPosition = QPointF(0, 0);
        tab.resultPage = shown;
    });
}

void AppViewModel::setSelectedQueryTabScrollPosition(double x, double y)
{
    editSelectedQueryTab([x, y](QueryTab &tab) { tab.resultScrollPosition = QPointF(x, y); });
}

void AppViewModel::setQueryTabSafetyMode(QuerySafetyMode mode)
{
    editSelectedQueryTab([&mode](QueryTab &tab) { tab.safetyMode = mode; });
}
