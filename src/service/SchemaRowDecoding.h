#pragma once

#include "model/ColumnInfo.h"
#include "model/ForeignKeyInfo.h"
#include "model/IndexInfo.h"
#include "model/ResultRows.h"
#include "model/TableDetails.h"

#include <QList>
#include <QString>
#include <QStringList>

// Turn the rows of the schema statements into schema records. Cells are
// taken by position; a cell a row lacks takes a fixed default, so no row,
// however malformed, makes decoding fail.
namespace SchemaRowDecoding {

// Cell 0 of every row that has one, in server order: database, table and
// view names.
QStringList firstCells(const ResultRows &rows);

// DESCRIBE rows, one column each, in server order.
QList<ColumnInfo> columns(const ResultRows &rows);

// SHOW INDEX rows grouped by index name; primary first, then by name.
QList<IndexInfo> indexes(const ResultRows &rows);

// Key-column rows of the foreign-key statement grouped by constraint name,
// sorted by name. A row without a referenced database refers to `database`.
QList<ForeignKeyInfo> foreignKeys(const ResultRows &rows, const QString &database);

// The information row and the SHOW CREATE row (the first of each, either may
// be absent).
TableDetails tableDetails(const ResultRows &informationRows, const ResultRows &createRows,
                          bool isView);

}
