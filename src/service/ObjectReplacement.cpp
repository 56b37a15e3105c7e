/*
 * Swaps a stored object for a new definition and works out what is left when that fails. replace()
 * first reads the old object into m_previous, which then supplies the scan options, session
 * settings, definer and restore text of the later steps. It checks the new text, chooses its
 * definer, saves the session's settings in m_session and takes one of three routes: create then
 * drop, replace in place, or drop then create. Each route sends its definition through
 * runUnderMode(), which sets the object's settings before the statement and the session's after
 * it. Where the old object may be gone, restoreAfter() tries to bring it back and reports the
 * outcome.
 */
#include "service/ObjectReplacement.h"

#include "service/DBError.h"
#include "service/DatabaseObjectSQL.h"
#include "service/DatabaseServicePrivate.h"
#include "service/DefinerRights.h"
#include "service/ObjectCommentCheck.h"
#include "service/ObjectSession.h"
#include "service/ShownObjectReading.h"
#include "service/SqlModeText.h"
#include "service/StripDefiner.h"

#include <QScopeGuard>

namespace {

using ObjectKind = DatabaseObjectInfo::Kind;

// Routine and event names are compared without regard to case, trigger
// names as written.
bool sameName(ObjectKind kind, const QString &a, const QString &b)
{
    return a.compare(b, kind == ObjectKind::trigger ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

}

ObjectReplacement::ObjectReplacement(DatabaseServicePrivate &d, ObjectKind kind, QString name, QString database)
    : m_d(d), m_kind(kind), m_name(std::move(name)), m_database(std::move(database))
{
}

// The order of steps matters: m_previous must be filled before scanOptions() is used, since the
// old sql_mode decides how both texts are scanned. Up to the definer check the server is only
// asked for information, so a throw or a returned DefinerChange leaves the object as it was.
std::optional<DefinerChange> ObjectReplacement::replace(const QString &definition, bool definerMayChange)
{
    try {
        m_previous = readShown();
    } catch (const std::exception &failed) {
        throw DBError::queryFailed(errorDescription(failed) + notChangedText());
    }
    // An empty statement would leave nothing to restore from if a later step failed.
    if (m_previous.statement.isEmpty()) {
        throw DBError::queryFailed(QStringLiteral("The definition of ") + objectText() +
                                   QStringLiteral(" could not be read; nothing was changed."));
    }
    if (const std::optional<QString> refusal = objectCommentRefusal(definition, scanOptions()))
        throw DBError::queryFailed(*refusal + notChangedText());
    // Without a head there is no telling what the server would replace: on
    // MariaDB nothing is sent rather than dropping the object first.
    if (isMariaDB() && !ObjectStatementHead::read(definition, scanOptions())) {
        throw DBError::queryFailed(QStringLiteral("The new definition does not begin with a CREATE of a trigger, "
                                                  "procedure, function or event that could be read.") +
                                   notChangedText());
    }
    if (m_kind == ObjectKind::trigger)
        m_place = readTriggerPlace();
    const DefinerChoice choice = definerChoice(stripDefiner(definition, !scanOptions().backslashEscapes));
    if (choice.change && !definerMayChange)
        return choice.change;
    m_d.selectDatabase(m_database);
    // The columns of the single row match the order of ObjectSession's fields. runUnderMode() puts
    // these values back after the statement it sends.
    const ResultRows settings = m_d.collectRows(ObjectSession::readStatement(), m_database).rows;
    m_session = {settings.cell(0, 0), settings.cell(0, 1), settings.cell(0, 2), settings.cell(0, 3)};
    // runUnderMode() raises sessionState.other. On leaving, the flag returns to its earlier value,
    // unless m_sessionHeld shows that the object's settings could not be taken back; then it stays
    // raised.
    const bool heldBefore = m_d.sessionState.other;
    const auto held = qScopeGuard([this, heldBefore] { m_d.sessionState.other = heldBefore || m_sessionHeld; });
    replaceUnderMode(choice.statement);
    return std::nullopt;
}

// Expects a text already through stripDefiner(). The checks run from cheap to costly: the two
// texts first, then the current account, and the grants only when the old definer is somebody
// else.
ObjectReplacement::DefinerChoice ObjectReplacement::definerChoice(const QString &text)
{
    const QString definer = firstDefiner(m_previous.statement, !scanOptions().backslashEscapes);
    const std::optional<ObjectStatementHead> head = ObjectStatementHead::read(text, scanOptions());
    // A definer the new text names itself (stripDefiner leaves one in lower
    // case) is the user's own choice; the server judges it.
    if (definer.isEmpty() || (head && head->hasDefiner))
        return {text, std::nullopt};
    const QString account = currentUser();
    const std::optional<DefinerRights::Account> written = DefinerRights::writtenAccount(definer);
    // Without a clause the server makes the saving account the definer.
    if (written && DefinerRights::sameAccount(*written, DefinerRights::currentAccount(account)))
        return {text, std::nullopt};
    // With the old definer `app`@`%`, "CREATE TRIGGER t" has definerAt 6 and becomes "CREATE
    // DEFINER=`app`@`%` TRIGGER t". Without a head there is no position to insert at, so the
    // change of definer is reported instead.
    if (head && DefinerRights::grantsAnyDefiner(grantLines())) {
        return {text.left(head->definerAt) + QStringLiteral(" DEFINER=") + definer + text.mid(head->definerAt),
                std::nullopt};
    }
    // Shown as one writes it whatever the quotes of the object's sql_mode.
    return {text, DefinerChange{written ? DefinerRights::backticked(*written) : definer, account}};
}

QStringList ObjectReplacement::grantLines()
{
    const ResultRows rows = m_d.collectRows(QStringLiteral("SHOW GRANTS"), m_database).rows;
    QStringList lines;
    for (qsizetype row = 0; row < rows.rowCount(); ++row)
        lines.append(rows.cell(row, 0));
    return lines;
}

// CURRENT_USER() is the account the server matched at login, such as app@%, rather than the user
// and host the client came with. It is also the one the server records as definer when a CREATE
// names none.
QString ObjectReplacement::currentUser()
{
    return m_d.collectRows(QStringLiteral("SELECT CURRENT_USER()"), m_database).rows.cell(0, 0);
}

DatabaseObjectDecoding::ShownObject ObjectReplacement::readShown()
{
    return readShownObject(m_d, m_kind, m_database, m_name);
}

// Takes the rows' order as the order of the triggers. For rows a, b, c the trigger b gets FOLLOWS
// `a`, and a, having none before it, gets PRECEDES `b`. A trigger that stands alone gets no
// clause, and one that is not found leaves the whole place empty.
ObjectReplacement::TriggerPlace ObjectReplacement::readTriggerPlace()
{
    const RowCollector siblings = m_d.collectRows(
        [this](const SQLQuoting &quoting) { return DatabaseObjectSQL::triggerSiblings(m_database, m_name, quoting); },
        m_d.currentDatabase());
    const ResultRows &rows = siblings.rows;
    TriggerPlace place;
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        if (rows.cell(row, 0) != m_name)
            continue;
        // Upper case, because ObjectStatementHead keeps its timing and event that way and placed()
        // compares them exactly.
        place = {rows.cell(row, 1).toUpper(), rows.cell(row, 2).toUpper(), rows.cell(row, 3), {}};
        if (row > 0)
            place.clause = QStringLiteral("FOLLOWS ") + quoteIdentifier(rows.cell(row - 1, 0));
        else if (row + 1 < rows.rowCount())
            place.clause = QStringLiteral("PRECEDES ") + quoteIdentifier(rows.cell(row + 1, 0));
    }
    return place;
}

// A readable head that names another object must not cost the old one before the new one exists. A
// text without a head comes here only when the server is not MariaDB, since replace() has refused
// it otherwise.
void ObjectReplacement::replaceUnderMode(const QString &definition)
{
    const std::optional<ObjectStatementHead> head = ObjectStatementHead::read(definition, scanOptions());
    if (head && !namesThisObject(*head))
        createThenDropOld(placed(definition, head));
    else if (head && isMariaDB())
        replaceInPlace(inPlace(definition));
    else
        dropAndCreate(placed(definition, head));
}

// A name without a database counts as one in m_database. The kind counts too: turning procedure p
// into function p makes another object, so the function is created before the procedure is
// dropped.
bool ObjectReplacement::namesThisObject(const ObjectStatementHead &head) const
{
    return head.kind == m_kind && sameName(m_kind, head.name, m_name) && head.database.value_or(m_database) == m_database;
}

// Adds the order clause only if timing, event and table are still the old ones, because the
// neighbour it names must be a trigger of the same group. "FOR EACH ROW SET ..." becomes "FOR EACH
// ROW FOLLOWS `a` SET ...". A negative orderClauseAt leaves the text as it is.
QString ObjectReplacement::placed(const QString &text, const std::optional<ObjectStatementHead> &head) const
{
    if (!head || head->orderClauseAt < 0 || m_place.clause.isEmpty() || head->timing != m_place.timing ||
        head->event != m_place.event || head->table != m_place.table)
        return text;
    return text.left(head->orderClauseAt) + u' ' + m_place.clause + text.mid(head->orderClauseAt);
}

// "CREATE PROCEDURE p()" has createEnd 6 and becomes "CREATE OR REPLACE PROCEDURE p()". A text
// that already says OR REPLACE is not given a second one.
QString ObjectReplacement::inPlace(const QString &text) const
{
    const std::optional<ObjectStatementHead> head = ObjectStatementHead::read(text, scanOptions());
    const QString statement = placed(text, head);
    if (!head || head->orReplace || !isMariaDB())
        return statement;
    // The order clause, if any, went in after CREATE: the position holds.
    return statement.left(head->createEnd) + QStringLiteral(" OR REPLACE") + statement.mid(head->createEnd);
}

void ObjectReplacement::replaceInPlace(const QString &statement)
{
    try {
        runUnderMode(statement);
    } catch (const std::exception &failed) {
        // An error alone does not prove that the old object survived: the connection may have
        // dropped after the statement ran, or putting the settings back may have failed. The
        // server is asked again before the message says that nothing changed.
        if (unchanged())
            throw DBError::queryFailed(errorDescription(failed) + notChangedText());
        restoreAfter(failed);
    }
}

// The statement names another object, so its failure needs no restoring. If the drop fails, both
// objects may exist, and the message has to mention the new one as well.
void ObjectReplacement::createThenDropOld(const QString &statement)
{
    try {
        runUnderMode(statement);
    } catch (const std::exception &failed) {
        throw DBError::queryFailed(errorDescription(failed) + notChangedText());
    }
    try {
        m_d.runSimpleQuery(DatabaseObjectSQL::drop(m_kind, m_database, m_name), m_database, DatabaseServicePrivate::ignoreRows);
    } catch (const std::exception &failed) {
        throw DBError::queryFailed(errorDescription(failed) + QStringLiteral("\n\nThe new definition was created; the ") +
                                   objectText() + QStringLiteral(" is still there."));
    }
}

// Once the drop has gone through, the old definition exists only in m_previous, so any failure of
// the create leads to restoreAfter().
void ObjectReplacement::dropAndCreate(const QString &statement)
{
    m_d.runSimpleQuery(DatabaseObjectSQL::drop(m_kind, m_database, m_name), m_database, DatabaseServicePrivate::ignoreRows);
    try {
        runUnderMode(statement);
    } catch (const std::exception &failed) {
        restoreAfter(failed);
    }
}

// A failed reading counts as changed, so that callers do not report an old object as intact or
// restored without having seen it.
bool ObjectReplacement::unchanged()
{
    try {
        return readShown() == m_previous;
    } catch (const std::exception &) {
        return false;
    }
}

void ObjectReplacement::restoreAfter(const std::exception &failed)
{
    const QString message = errorDescription(failed);
    throw DBError::queryFailed(message + restoreOutcome());
}

// Tries the old text verbatim, then without its DEFINER clause. On MariaDB both go out as CREATE
// OR REPLACE, so they also overwrite whatever the failed statement left under that name. If both
// attempts fail, the text goes into the message for the user to keep.
QString ObjectReplacement::restoreOutcome()
{
    try {
        runUnderMode(inPlace(m_previous.statement));
        if (unchanged())
            return QStringLiteral("\n\nThe previous definition was restored.");
        return QStringLiteral("\n\nThe previous ") + objectText() +
               QStringLiteral(" was re-created, but the server now shows it otherwise than before:\n\n") +
               m_previous.statement;
    } catch (const std::exception &) {
        // An account without SUPER or SET USER may not name another definer:
        // the object comes back as its own, and the text says so.
    }
    const bool noBackslashEscapes = !scanOptions().backslashEscapes;
    const QString stripped = stripDefiner(m_previous.statement, noBackslashEscapes);
    try {
        runUnderMode(inPlace(stripped));
    } catch (const std::exception &restoreFailed) {
        return QStringLiteral("\n\nThe previous ") + objectText() + QStringLiteral(" could not be restored: ") +
               errorDescription(restoreFailed) + QStringLiteral("\n\n") + stripped;
    }
    return QStringLiteral("\n\nThe previous definition was re-created, but its definer is now ") + currentUser() +
           QStringLiteral(" instead of ") + firstDefiner(m_previous.statement, noBackslashEscapes) + u'.';
}

// New definitions and restored ones alike run under the settings of m_previous. m_sessionHeld is
// true from the moment those are set until m_session is back, and replace() reads it on leaving.
void ObjectReplacement::runUnderMode(const QString &sql)
{
    setSession(ObjectSession::of(m_previous, sql));
    // The settings are held by this session only: the statement fails with
    // them rather than going out again on a new session under others.
    m_sessionHeld = true;
    m_d.sessionState.other = true;
    m_d.userStatementDue = true;
    const auto sent = qScopeGuard([this] { m_d.userStatementDue = false; });
    try {
        m_d.runSimpleQuery(sql, m_database, DatabaseServicePrivate::ignoreRows);
    } catch (...) {
        try {
            setSession(m_session);
            m_sessionHeld = false;
        } catch (...) {
            // The statement's own error is the one to tell; a lost session
            // took its settings with it.
        }
        // The inner handler has ended by now, so this passes on the statement's error and not one
        // from putting the settings back.
        throw;
    }
    setSession(m_session);
    m_sessionHeld = false;
}

void ObjectReplacement::setSession(const ObjectSession &session)
{
    m_d.runSimpleQuery([&session](const SQLQuoting &quoting) { return session.assignment(quoting); }, m_database,
                       DatabaseServicePrivate::ignoreRows);
}

QString ObjectReplacement::notChangedText() const
{
    return QStringLiteral("\n\nThe ") + objectText() + QStringLiteral(" was not changed.");
}

QString ObjectReplacement::objectText() const
{
    return rawValue(m_kind) + u' ' + m_name;
}

bool ObjectReplacement::isMariaDB() const
{
    return m_d.connection && m_d.connection->isMariaDB();
}

// The mode decides where a literal ends: under NO_BACKSLASH_ESCAPES 'a\' is complete, while
// otherwise the backslash escapes the quote and the literal runs on.
SqlScanner::Options ObjectReplacement::scanOptions() const
{
    return SqlScanner::Options{!sqlModeHasNoBackslashEscapes(m_previous.sqlMode), false};
}
