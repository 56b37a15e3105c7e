#pragma once

#include "model/QueryResult.h"

#include <QStringList>

// The result's column names read as columns of its source table, by
// position. A position keeps its name only when it is the first column of
// that name and the server reports it as the source table's column of that
// very name; every other position holds the empty text, so a computed column
// named like a table column (SELECT id + 1 AS id) never stands for it.
// All positions are empty when the result has no source table, or when any
// of its columns comes from another table, a view, a derived table or the
// source table under a second alias (a join or self-join): such a result
// shows rows that are not the table's own.
QStringList queryResultTableColumns(const QueryResult &result);
