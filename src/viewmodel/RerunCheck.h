#pragma once

#include "service/DatabaseService.h"
#include "viewmodel/SQLStatementSplitter.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// Why the reads among statements must not be sent again, starting in
// database (a USE among them moves that), each statement read in its own
// NO_BACKSLASH_ESCAPES: a stored function one of them
// calls is not declared free of writes (NO SQL or READS SQL DATA) on the
// server behind db, or the server could not say. None when they may be
// sent. db is used only before the first suspension; on the main thread.
QCoro::Task<std::optional<QString>> rerunRefusal(DatabaseService &db, QList<ScriptStatement> statements,
                                                 std::optional<QString> database);
