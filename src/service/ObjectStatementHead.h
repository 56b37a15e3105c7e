#pragma once

#include "model/DatabaseObjectInfo.h"
#include "service/SqlScanner.h"

#include <QString>
#include <QStringView>

#include <optional>

// What the head of a CREATE statement of a trigger, routine or event names,
// read from its code the way the server reads it (comments, strings and the
// body never count), with where a replace may add to it. The service uses it
// to replace an object in place and to keep a trigger's place among its
// table's triggers.
struct ObjectStatementHead {
    DatabaseObjectInfo::Kind kind = DatabaseObjectInfo::Kind::procedure;
    std::optional<QString> database;  // only when the name is qualified
    QString name;
    bool orReplace = false;
    qsizetype createEnd = 0;  // just after the word CREATE
    // Just after CREATE, or after OR REPLACE when written: where a DEFINER
    // clause goes; and whether the head has one (in any letter case).
    qsizetype definerAt = 0;
    bool hasDefiner = false;
    // Triggers only: BEFORE or AFTER, and INSERT, UPDATE or DELETE, in capitals;
    // the table, unqualified.
    QString timing;
    QString event;
    QString table;
    // Just after FOR EACH ROW when no FOLLOWS or PRECEDES clause follows it;
    // -1 for other kinds, a written clause or a head that cannot be read.
    qsizetype orderClauseAt = -1;

    // None when the text is no CREATE of one of the four kinds (a leading
    // DELIMITER line, another statement) or its name cannot be read.
    static std::optional<ObjectStatementHead> read(QStringView text, SqlScanner::Options options);
};
