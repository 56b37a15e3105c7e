#pragma once

#include "model/DatabaseObjectInfo.h"
#include "model/DefinerChange.h"
#include "service/DatabaseObjectDecoding.h"
#include "service/ObjectSession.h"
#include "service/ObjectStatementHead.h"

#include <QString>
#include <QStringList>

#include <optional>

class DatabaseServicePrivate;

// Replaces one trigger, routine or event of a database by a new definition,
// on the service's worker, without ever losing or silently altering the old
// object:
// - every statement runs under the old object's own session settings
//   (ObjectSession: the sql_mode the editor's text was written for, the
//   collation its literals take, an event's time zone), and the session's
//   are put back after each;
// - the old definition is read in full first: one the server withholds
//   (an account that may not read it) stops the replace before anything is
//   sent, as does a COMMENT the server would store otherwise;
// - on MariaDB the object is replaced in place (CREATE OR REPLACE), so a
//   definition the server refuses leaves the old one as it was; a definition
//   that names another object is created first and the old one dropped only
//   after; a text whose head cannot be read (no CREATE of an object) is
//   refused unsent. Only on MySQL, which has no CREATE OR REPLACE for these,
//   is the old one dropped first;
// - a trigger keeps its place among its table's triggers of the same timing
//   and event (FOLLOWS or PRECEDES its neighbour);
// - the object keeps its definer: the new text goes with the old object's
//   DEFINER clause where the account may name that definer; where it may
//   not, nothing is sent unless the caller agreed that the saving account
//   becomes the definer (and the object then runs with its rights);
// - when the old object had to be re-created, its verbatim definition comes
//   back under its own definer where the account may name it; it is called
//   restored only when the server then shows it exactly as before, and
//   otherwise the error says what differs.
class ObjectReplacement {
public:
    ObjectReplacement(DatabaseServicePrivate &d, DatabaseObjectInfo::Kind kind, QString name, QString database);

    // Throws DBError with the server's message and what became of the old
    // object when the new definition did not take its place. Returns the
    // change of definer, having sent nothing, when the object would get the
    // saving account as its definer and definerMayChange is false.
    std::optional<DefinerChange> replace(const QString &definition, bool definerMayChange);

private:
    // Where a trigger stands among its table's triggers of the same timing
    // and event, as the clause that puts a new one there.
    struct TriggerPlace {
        QString timing;
        QString event;
        QString table;
        QString clause;  // "FOLLOWS `a`", "PRECEDES `b`" or empty
    };

    // The statement to send for a text stripped of its DEFINER clause, and
    // the change of definer it makes, if any.
    struct DefinerChoice {
        QString statement;
        std::optional<DefinerChange> change;
    };

    DatabaseObjectDecoding::ShownObject readShown();
    DefinerChoice definerChoice(const QString &text);
    QStringList grantLines();
    QString currentUser();
    TriggerPlace readTriggerPlace();
    void replaceUnderMode(const QString &definition);
    bool namesThisObject(const ObjectStatementHead &head) const;
    QString placed(const QString &text, const std::optional<ObjectStatementHead> &head) const;
    // The text as a CREATE OR REPLACE where the server has it and the head
    // can be read; the placed text otherwise.
    QString inPlace(const QString &text) const;
    void replaceInPlace(const QString &statement);
    void createThenDropOld(const QString &statement);
    void dropAndCreate(const QString &statement);
    bool unchanged();
    [[noreturn]] void restoreAfter(const std::exception &failed);
    QString restoreOutcome();
    void runUnderMode(const QString &sql);
    void setSession(const ObjectSession &session);
    QString notChangedText() const;
    QString objectText() const;
    bool isMariaDB() const;
    SqlScanner::Options scanOptions() const;

    DatabaseServicePrivate &m_d;
    DatabaseObjectInfo::Kind m_kind;
    QString m_name;
    QString m_database;
    DatabaseObjectDecoding::ShownObject m_previous;
    TriggerPlace m_place;
    // The saving session's own settings, and whether the object's are set.
    ObjectSession m_session;
    bool m_sessionHeld = false;
};
