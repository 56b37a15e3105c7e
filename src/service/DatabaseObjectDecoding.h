#pragma once

#include "model/DatabaseObjectDefinition.h"
#include "model/DatabaseObjectInfo.h"
#include "model/ResultRows.h"

#include <QList>
#include <QString>
#include <QStringList>

// Turns the rows of the object statements into object records and
// definitions. Cells are taken by position (the definition column, looked up
// by name first, is the one exception); missing cells take fixed defaults.
namespace DatabaseObjectDecoding {

// Triggers, routines and events, sorted: kinds by their raw texts (event,
// function, procedure, trigger), names within a kind without regard to case.
QList<DatabaseObjectInfo> objects(const ResultRows &triggerRows, const ResultRows &routineRows,
                                  const ResultRows &eventRows);

// What the first SHOW CREATE row says of an object: its CREATE statement as
// the server keeps it (DEFINER clause included) and the session settings it
// was made under, which it keeps and runs with: the sql_mode its literals are
// written for, the character set and collation its literals take, and an
// event's time zone, in which its schedule is written. All empty without a
// row (a setting also when the row lacks its column).
// withheld: the server sent SQL NULL for the statement, as it does to an
// account that may not read the object's definition; the statement is then
// empty and must never stand for the object.
struct ShownObject {
    QString statement;
    QString sqlMode;
    QString characterSetClient;
    QString collationConnection;
    QString timeZone;
    bool withheld = false;

    friend bool operator==(const ShownObject &, const ShownObject &) = default;
};
ShownObject shownObject(DatabaseObjectInfo::Kind kind, const QStringList &columnNames, const ResultRows &rows);

// The shown CREATE statement without its DEFINER clause, and its sql_mode.
DatabaseObjectDefinition definition(const ShownObject &shown);

}
