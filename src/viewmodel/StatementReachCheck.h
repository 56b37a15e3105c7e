#pragma once

#include "service/DatabaseService.h"
#include "viewmodel/ProductionQueryWarning.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class AppViewModel;

// What a statement changes beyond the rows a count of it sees, asked of the
// catalogue of the server behind db. Each uses db only before its first
// suspension; on the main thread.

// Whether the calls of statement (bare names looked up in database) may
// change data: a stored function among them not declared free of writes
// (NO SQL or READS SQL DATA), or the server could not say. Counting the
// statement would call them too.
QCoro::Task<bool> callsMayWrite(DatabaseService &db, QString statement, std::optional<QString> database);

// Whether the table statement writes (see writtenTable) has triggers for
// the events it fires, or foreign keys of tables of its database that
// cascade from it, or the server could not say. Children in other
// databases are not read: the catalogue finds them only by reading every
// table of every database.
QCoro::Task<bool> writeReachesOtherRows(DatabaseService &db, QString statement, std::optional<QString> database);

// The warning for a statement without a safeguard plan (held filled but for
// the kind and reason), read in database: unverifiable when its calls may
// write or its write reaches other rows; none otherwise. self must be there
// when it is called.
QCoro::Task<std::optional<ProductionQueryWarning>> examineReach(QPointer<AppViewModel> self, ProductionQueryWarning held,
                                                                std::optional<QString> database, bool databaseUnknown);
