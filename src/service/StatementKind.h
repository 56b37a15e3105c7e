#pragma once

#include <QStringView>

// A statement whose rows make the result a grid: the trimmed, upper-cased
// text begins with SELECT, SHOW, DESCRIBE, EXPLAIN or DESC (a plain prefix
// test, so "(SELECT" and "WITH" are not, "DESCENT" is).
bool isSelectLike(QStringView sql);

// A statement whose effect lives on in the session without showing in the
// reply's status flags, so losing the session loses it: LOCK TABLES, CREATE
// TEMPORARY TABLE, SET of a user variable, and any statement that holds an
// executable comment (whether its content runs depends on the server).
// Session settings (SET SESSION, SET sql_mode) are not counted: the service
// reads what it needs of them from each reply.
bool setsSessionState(QStringView sql);
