#pragma once

#include "service/SqlScanner.h"

#include <QStringView>

// Whether the statement may commit an open transaction, by COMMIT or by the
// implicit commit of DDL, LOCK TABLES, SET autocommit and the like, or in a
// procedure it calls. Only statements that never commit say false: reads,
// row changes (their triggers cannot commit), ROLLBACK and savepoints.
bool mayCommit(QStringView sql, const SqlScanner::Options &options = {});
