/*
 * Builds the texts of the statements about triggers, routines and events; nothing is sent from
 * here. Values compared in a WHERE clause go through quoting.literal(), so those functions take
 * the SQLQuoting of the session the text is for, while SHOW CREATE and DROP name objects with
 * quoteIdentifier() and need none. The three list functions share one shape through listing(), and
 * their column order is a contract with DatabaseObjectDecoding::objects, which reads cells by
 * position.
 */
#include "service/DatabaseObjectSQL.h"

#include <QStringList>

namespace {

using ObjectKind = DatabaseObjectInfo::Kind;

// Only database is quoted here. The other parts enter the text as they stand, so they must be
// fixed SQL, never input.
QString listing(const QString &select, const QString &from, const QString &schemaColumn, const QString &orderBy,
                const QString &database, const SQLQuoting &quoting)
{
    return QStringList{select, from, QStringLiteral("WHERE ") + schemaColumn + QStringLiteral(" = ") + quoting.literal(database),
                       orderBy}
        .join(u'\n');
}

// TRIGGER, PROCEDURE, FUNCTION or EVENT: the word its statements name it by.
QString keyword(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::trigger:
        return QStringLiteral("TRIGGER");
    case ObjectKind::procedure:
        return QStringLiteral("PROCEDURE");
    case ObjectKind::function:
        return QStringLiteral("FUNCTION");
    case ObjectKind::event:
        return QStringLiteral("EVENT");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that checks enum switches can point out a new kind that lacks its word.
    return {};
}

}

namespace DatabaseObjectSQL {

// A trigger lives in its table's database. The server looks triggers up by
// their table's schema; filtered by TRIGGER_SCHEMA it reads every database.
QString listTriggers(const QString &database, const SQLQuoting &quoting)
{
    return listing(QStringLiteral("SELECT TRIGGER_NAME, EVENT_OBJECT_TABLE, ACTION_TIMING"),
                   QStringLiteral("FROM information_schema.TRIGGERS"), QStringLiteral("EVENT_OBJECT_SCHEMA"),
                   QStringLiteral("ORDER BY TRIGGER_NAME"), database, quoting);
}

QString listRoutines(const QString &database, const SQLQuoting &quoting)
{
    // The type comes before the name because the decoder takes cell 0 as the type and cell 1 as
    // the name, unlike the other two lists, where the name is first.
    return listing(QStringLiteral("SELECT ROUTINE_TYPE, ROUTINE_NAME"), QStringLiteral("FROM information_schema.ROUTINES"),
                   QStringLiteral("ROUTINE_SCHEMA"), QStringLiteral("ORDER BY ROUTINE_TYPE, ROUTINE_NAME"), database,
                   quoting);
}

QString listEvents(const QString &database, const SQLQuoting &quoting)
{
    return listing(QStringLiteral("SELECT EVENT_NAME, STATUS"), QStringLiteral("FROM information_schema.EVENTS"),
                   QStringLiteral("EVENT_SCHEMA"), QStringLiteral("ORDER BY EVENT_NAME"), database, quoting);
}

QString triggerSiblings(const QString &database, const QString &trigger, const SQLQuoting &quoting)
{
    // A trigger lives in its table's database: both sides name it as a
    // constant, so the server reads that database only.
    const QString schema = quoting.literal(database);
    // o is the trigger asked about and t each trigger sharing its table, timing and event, so o
    // matches itself too. With triggers a and b both BEFORE INSERT on one table, asking for b
    // gives a and b by ACTION_ORDER; an unknown name gives no rows.
    return QStringList{
        QStringLiteral("SELECT t.TRIGGER_NAME, t.ACTION_TIMING, t.EVENT_MANIPULATION, t.EVENT_OBJECT_TABLE"),
        QStringLiteral("FROM information_schema.TRIGGERS o JOIN information_schema.TRIGGERS t"),
        QStringLiteral("ON t.EVENT_OBJECT_TABLE = o.EVENT_OBJECT_TABLE"
                       " AND t.ACTION_TIMING = o.ACTION_TIMING AND t.EVENT_MANIPULATION = o.EVENT_MANIPULATION"),
        QStringLiteral("WHERE o.EVENT_OBJECT_SCHEMA = ") + schema + QStringLiteral(" AND t.EVENT_OBJECT_SCHEMA = ") +
            schema + QStringLiteral(" AND o.TRIGGER_NAME = ") + quoting.literal(trigger),
        QStringLiteral("ORDER BY t.ACTION_ORDER")}
        .join(u'\n');
}

QString comment(ObjectKind kind, const QString &database, const QString &name, const SQLQuoting &quoting)
{
    const QString schema = quoting.literal(database);
    // A procedure and a function may share a name, so the type is part of the condition. A trigger
    // also takes this branch and asks for type 'TRIGGER', which no routine has.
    if (kind != ObjectKind::event) {
        return QStringLiteral("SELECT ROUTINE_COMMENT FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = ") + schema +
               QStringLiteral(" AND ROUTINE_TYPE = '") + keyword(kind) + QStringLiteral("' AND ROUTINE_NAME = ") +
               quoting.literal(name);
    }
    return QStringLiteral("SELECT EVENT_COMMENT FROM information_schema.EVENTS WHERE EVENT_SCHEMA = ") + schema +
           QStringLiteral(" AND EVENT_NAME = ") + quoting.literal(name);
}

QString showCreate(ObjectKind kind, const QString &database, const QString &name)
{
    // Database and name are quoted apart, so a dot inside either stays part of that name.
    return QStringLiteral("SHOW CREATE ") + keyword(kind) + u' ' + quoteIdentifier(database) + u'.' + quoteIdentifier(name);
}

QString drop(ObjectKind kind, const QString &database, const QString &name)
{
    // There is no IF EXISTS, so dropping an object that is already gone comes back as a server
    // error.
    return QStringLiteral("DROP ") + keyword(kind) + u' ' + quoteIdentifier(database) + u'.' + quoteIdentifier(name);
}

}
