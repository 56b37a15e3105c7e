#pragma once

#include "service/SqlScanner.h"

#include <QStringView>

// A statement whose rows make the result a grid: the trimmed, upper-cased
// text begins with SELECT, SHOW, DESCRIBE, EXPLAIN or DESC (a plain prefix
// test, so "(SELECT" and "WITH" are not, "DESCENT" is).
bool isSelectLike(QStringView sql);

// Whether the statement may commit an open transaction, by COMMIT or by the
// implicit commit of DDL, LOCK TABLES, SET autocommit and the like, or in a
// procedure it calls. Only statements that never commit say false: reads,
// row changes (their triggers cannot commit), ROLLBACK and savepoints.
bool mayCommit(QStringView sql, const SqlScanner::Options &options = {});
