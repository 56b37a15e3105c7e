#pragma once

#include "service/DatabaseService.h"
#include "service/SqlStatementEffects.h"
#include "viewmodel/SQLStatementSplitter.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>

#include <optional>

// A name a statement calls or reads, placed in the database it is looked
// up in.
struct PlacedFunctionCall {
    QString database;
    QString name;
};

// The calls placed in database (a bare name goes there; without a
// database a bare name is no stored function).
QList<PlacedFunctionCall> placedFunctionCalls(const QList<SqlFunctionCall> &calls,
                                              const std::optional<QString> &database);

// The stored code a statement reaches when it runs: the functions it calls
// and the names it reads, each of which may be a view, in either reading of
// its backslashes; and the names it calls unqualified, each of which may be
// a loadable function (CREATE FUNCTION ... SONAME: a library's code, listed
// in mysql.func, whose names hold in every database).
struct ReachedCode {
    QList<PlacedFunctionCall> functions;
    QList<PlacedFunctionCall> relations;
    QStringList loadable;  // in lower case, as the server compares them

    bool isEmpty() const { return functions.isEmpty() && relations.isEmpty() && loadable.isEmpty(); }
};
ReachedCode &operator+=(ReachedCode &into, const ReachedCode &more);
ReachedCode reachedCode(QStringView statement, const SqlScanner::Options &options,
                        const std::optional<QString> &database);

// What the server behind db says of the stored code reached: the first
// stored function whose body may write (see storedCodeMayWrite), or view
// or function whose code cannot be read (a loadable function's never can),
// found through the functions and views it reaches in turn; or that it
// could not say (an account that may not read mysql.func cannot tell a
// loadable function from a built-in one). Stored code nested
// deeper than a few levels counts as writing. service gives the service
// (none once it is gone) at each level; on the main thread.
struct WritingFunctionAnswer {
    enum class Writer { function, view, loadableFunction };
    bool answered = false;
    std::optional<QString> writer;  // the function's or view's name
    Writer writerKind = Writer::function;
};
using ServiceAccess = std::function<DatabaseService *()>;
QCoro::Task<WritingFunctionAnswer> writingCodeAmong(ServiceAccess service, ReachedCode reached);

// Whether a statement is plain ASCII, which every client character set
// the server takes reads alike; in another text a byte of one character may
// be read, in gbk, sjis or big5, as a backslash or a quote.
bool readsAlikeInEveryCharacterSet(QStringView statement);

// Why the session may not read statements as SQL Vexel wrote them: its
// client character set is not utf8mb4, the one SQL Vexel sends (SET NAMES
// gbk changed it); or the server could not say. None under utf8mb4. On the
// main thread.
QCoro::Task<std::optional<QString>> foreignReading(ServiceAccess service);

// Why the reads among statements must not be sent again, starting in
// database (a USE among them moves that), each statement read in its own
// NO_BACKSLASH_ESCAPES: stored code one of them reaches may write (see
// writingCodeAmong), one may read otherwise in the session's character set
// (see foreignReading), or the server could not say. None when they may be
// sent. On the main thread.
QCoro::Task<std::optional<QString>> rerunRefusal(ServiceAccess service, QList<ScriptStatement> statements,
                                                 std::optional<QString> database);
