#pragma once

#include <QStringView>

// A statement whose rows make the result a grid: the trimmed, upper-cased
// text begins with SELECT, SHOW, DESCRIBE, EXPLAIN or DESC (a plain prefix
// test, so "(SELECT" and "WITH" are not, "DESCENT" is).
bool isSelectLike(QStringView sql);

// A statement whose effect lives on in the session without showing in the
// reply's status flags, so losing the session loses it: LOCK TABLES, CREATE
// TEMPORARY TABLE, PREPARE, HANDLER, SET of a user variable or of a session
// setting, an assignment to a user variable anywhere (SELECT @v := 1,
// SELECT ... INTO @v), GET_LOCK anywhere, a CALL (a procedure may do any of
// these), and any statement that holds an executable comment (whether its
// content runs depends on the server). SET GLOBAL, SET PASSWORD and
// SET STATEMENT ... FOR leave the session as it was.
bool setsSessionState(QStringView sql);

// Whether the statement may commit an open transaction, by COMMIT or by the
// implicit commit of DDL, LOCK TABLES, SET autocommit and the like, or in a
// procedure it calls. Only statements that never commit say false: reads,
// row changes (their triggers cannot commit), ROLLBACK and savepoints.
bool mayCommit(QStringView sql);
