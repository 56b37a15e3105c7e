#pragma once

#include <QStringView>

// A statement whose rows make the result a grid: the trimmed, upper-cased
// text begins with SELECT, SHOW, DESCRIBE, EXPLAIN or DESC (a plain prefix
// test, so "(SELECT" and "WITH" are not, "DESCENT" is).
bool isSelectLike(QStringView sql);

// A statement whose effect lives on in the session without showing in the
// reply's status flags, so losing the session loses it: LOCK TABLES, CREATE
// TEMPORARY TABLE, any SET (user variables, SET SESSION, SET TRANSACTION),
// and an executable comment, whose content is not looked into.
bool setsSessionState(QStringView sql);
