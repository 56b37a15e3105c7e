#pragma once

#include "service/DatabaseService.h"
#include "service/SqlStatementEffects.h"
#include "viewmodel/SQLStatementSplitter.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// A call of a stored function, placed in the database it is looked up in.
struct PlacedFunctionCall {
    QString database;
    QString name;
};

// The calls placed in database (a bare name goes there; without a
// database a bare name is no stored function).
QList<PlacedFunctionCall> placedFunctionCalls(const QList<SqlFunctionCall> &calls,
                                              const std::optional<QString> &database);

// What the server behind db says of calls: the first that names a stored
// function not declared free of writes (NO SQL or READS SQL DATA), or that
// it could not say. db is used only before the first suspension; on the
// main thread.
struct WritingFunctionAnswer {
    bool answered = false;
    std::optional<QString> writer;  // the function's name
};
QCoro::Task<WritingFunctionAnswer> writingFunctionAmong(DatabaseService &db, QList<PlacedFunctionCall> calls);

// Why the reads among statements must not be sent again, starting in
// database (a USE among them moves that), each statement read in its own
// NO_BACKSLASH_ESCAPES: a stored function one of them
// calls is not declared free of writes (NO SQL or READS SQL DATA) on the
// server behind db, or the server could not say. None when they may be
// sent. db is used only before the first suspension; on the main thread.
QCoro::Task<std::optional<QString>> rerunRefusal(DatabaseService &db, QList<ScriptStatement> statements,
                                                 std::optional<QString> database);
