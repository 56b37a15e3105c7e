#pragma once

#include "model/DatabaseObjectInfo.h"
#include "service/SQLQuoting.h"

#include <QString>

// The statements that list, show and drop triggers, routines and events.
namespace DatabaseObjectSQL {

QString listTriggers(const QString &database, const SQLQuoting &quoting);
QString listRoutines(const QString &database, const SQLQuoting &quoting);
QString listEvents(const QString &database, const SQLQuoting &quoting);
// The triggers that fire with the given one (same table, timing and event),
// it included, in firing order: name, timing, event, table.
QString triggerSiblings(const QString &database, const QString &trigger, const SQLQuoting &quoting);
// The COMMENT a routine or event holds, as one row of one cell (a trigger has
// none: the statement then finds no row).
QString comment(DatabaseObjectInfo::Kind kind, const QString &database, const QString &name,
                               const SQLQuoting &quoting);
QString showCreate(DatabaseObjectInfo::Kind kind, const QString &database, const QString &name);
QString drop(DatabaseObjectInfo::Kind kind, const QString &database, const QString &name);

}
