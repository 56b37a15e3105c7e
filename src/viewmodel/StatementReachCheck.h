#pragma once

#include "service/DatabaseService.h"
#include "viewmodel/ProductionQueryWarning.h"
#include "viewmodel/RerunCheck.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class AppViewModel;

// What a statement changes beyond the rows a count of it sees, asked of the
// catalogue of the server behind the view model's service. On the main
// thread.

// How the safeguard reads statements for the server behind db: its
// versioned comments as that server runs them.
SqlScanner::Options serverReading(const DatabaseService &db);

// The service of self while it is there.
ServiceAccess serviceOf(QPointer<AppViewModel> self);

// Why the stored code statement runs (bare names looked up in database) may
// change data: the stored function or view it reaches whose code may write
// or cannot be read (see writingCodeAmong), or that the server could not
// say. None when nothing it reaches writes. Counting the statement would
// run that code too.
QCoro::Task<std::optional<QString>> storedCodeWrites(QPointer<AppViewModel> self, QString statement,
                                                     std::optional<QString> database);

// What the write of statement (see writtenTable) reaches besides its rows:
// the triggers of the table for the events it fires, the tables in any
// database whose foreign keys cascade from it, or the view it writes
// through (whose base tables' triggers fire); or that the server could not
// say. None when it reaches nothing, or writes no table.
QCoro::Task<std::optional<QString>> writeReach(QPointer<AppViewModel> self, QString statement,
                                               std::optional<QString> database);

// Why a statement that rewrites the existing rows its keys hit (see
// rowRewrite) may rewrite more than rowLimit of them: its rows come from a
// query or a file, or its rows times the table's unique keys (one for an
// update) are more; or the server could not say. None within the limit.
QCoro::Task<std::optional<QString>> rewriteOverLimit(QPointer<AppViewModel> self, QString statement,
                                                     std::optional<QString> database, qint64 rowLimit);

// The warning for a statement without a safeguard plan (held filled but for
// the kind and reason), read in database: unverifiable when stored code it
// runs may write or its write reaches other rows; none otherwise. self must
// be there when it is called.
QCoro::Task<std::optional<ProductionQueryWarning>> examineReach(QPointer<AppViewModel> self, ProductionQueryWarning held,
                                                                std::optional<QString> database, bool databaseUnknown);
