#pragma once

#include "service/SqlScanner.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// What a statement's text does to the state a session keeps for the
// statements after it, read in its code at any depth (the content of
// executable comments as code; never strings, quoted names or comments).
// The server flags some changes on its reply (session_track_state_change);
// this is what it does not flag, and what a failed statement, whose reply
// carries no flag, may have left. SET STATEMENT ... FOR X counts as X.
struct SessionEffects {
    // Leaves what a new session would not have: user variables (INTO @v,
    // :=), session settings, the last insert id it sets
    // (LAST_INSERT_ID(n)), a sequence's last value (NEXTVAL); or runs code
    // that may (EXECUTE IMMEDIATE). Prepared statements and handlers by name
    // below.
    bool keeps = false;
    // Runs code beyond its own text (a compound statement, CALL, EXECUTE),
    // which may have left state before it failed. A procedure's body is
    // looked up by the name the CALL mentions.
    bool runsStoredCode = false;
    // Table locks: LOCK TABLES and FLUSH ... WITH READ LOCK or FOR EXPORT
    // take them, UNLOCK TABLES and START TRANSACTION give them back; none
    // leaves them as they were. A statement that failed took none.
    std::optional<bool> tableLocks;
    // LOCK TABLES gives back the table locks held before it, even when it
    // fails.
    bool replacesTableLocks = false;
    // The backup lock: BACKUP LOCK or a BACKUP STAGE takes it, BACKUP UNLOCK
    // or BACKUP STAGE END gives it back.
    std::optional<bool> backupLock;
    // PREPARE and DEALLOCATE (or DROP) PREPARE, HANDLER ... OPEN and CLOSE:
    // the name they make or end, in lower case (the server ignores its
    // letter case).
    std::optional<QString> prepares;
    std::optional<QString> deallocates;
    // The text PREPARE makes its statement from, when it is a literal; the
    // name EXECUTE runs (not EXECUTE IMMEDIATE), in lower case.
    std::optional<QString> preparedText;
    std::optional<QString> executes;
    std::optional<QString> opensHandler;
    std::optional<QString> closesHandler;
    // Temporary tables CREATE TEMPORARY TABLE makes and DROP TEMPORARY TABLE
    // ends, by their names as written (the server tells letter cases
    // apart); the database is the statement's own where none is written.
    struct TableName {
        std::optional<QString> database;
        QString name;
    };
    std::optional<TableName> createsTemporary;
    QList<TableName> dropsTemporary;
    // Named locks (GET_LOCK and RELEASE_LOCK) by the values of their literal
    // names, exactly (the server tells letter cases apart), once per call
    // (the server counts a lock taken twice); a name that is no literal is
    // unknown.
    QStringList takenLocks;
    bool takesUnknownLock = false;
    QStringList releasedLocks;
    bool releasesAllLocks = false;  // RELEASE_ALL_LOCKS()

    // Where stored code it may run is looked up: the names it mentions
    // (bare, any of them may be a function, a view or a table with
    // triggers), those that qualify another (a database), and whether it may
    // change rows and so fire triggers. Too many names to list: none is.
    QSet<QString> names;
    QSet<QString> qualifiers;
    bool mayFireTriggers = false;
    // Adds rows (INSERT, REPLACE, LOAD), which in a procedure's body sets
    // the session's LAST_INSERT_ID() (a function's or trigger's is undone
    // when it ends).
    bool insertsRows = false;
    bool tooManyNames = false;
    // A name followed by "(": a function, stored or built in.
    bool callsFunctions = false;

    // Whether, read as text alone, it may run stored code: a compound
    // statement, CALL, EXECUTE, a function or a change of rows (triggers).
    bool mayRunStoredCode() const { return runsStoredCode || callsFunctions || mayFireTriggers; }

    // Whether code with these effects, run inside a function, view or
    // trigger, may leave state behind.
    bool mayLeaveState() const;

    // Adds the names where other's stored code is looked up; past as many
    // as one look-up holds, too many.
    void addReachOf(const SessionEffects &other);
};

SessionEffects sessionEffects(QStringView sql, SqlScanner::Options options = {});

// The same for the body of stored code, where a SET of a variable it
// declares is its own.
SessionEffects storedCodeEffects(QStringView body);
