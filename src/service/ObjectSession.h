#pragma once

#include "service/DatabaseObjectDecoding.h"

#include <QString>

class SQLQuoting;

// The session settings a trigger, routine or event keeps from the session
// that made it and runs with: its sql_mode, the character sets and collation
// its literals were read in and take, and (events) the time zone its schedule
// is written in. A statement that re-creates the object runs under the
// object's own, or the object would change with the saving session: 'a' =
// 'A' under another collation, STARTS hours off under another time zone.
// An empty setting is left as the session has it.
struct ObjectSession {
    QString sqlMode;
    QString characterSetClient;
    QString collationConnection;
    QString timeZone;

    // The object's settings for sending `statement` as UTF-8: its client
    // character set only where those bytes read as the same text in it (a
    // UTF-8 set, or a text of ASCII alone); otherwise the session's stays,
    // which changes only the set the object records, not what it does.
    static ObjectSession of(const DatabaseObjectDecoding::ShownObject &shown, const QString &statement);
    // The statement that reads a session's settings, in the order of the fields.
    static QString readStatement();
    // SET SESSION of every setting that is not empty.
    QString assignment(const SQLQuoting &quoting) const;
};
