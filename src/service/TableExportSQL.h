#pragma once

#include "service/SQLQuoting.h"
#include "service/TablePageSQL.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a whole-table export is asked for with. The rows follow one order: the
// user's sort column, then the table's key. With key paging, each batch after
// the first continues after the last key the batch before ended on, so the
// server never reads earlier rows again and a row is neither written twice
// nor missed. Otherwise (another sort column, no key, a view) one SELECT
// gives every row, read as a stream: batches by OFFSET would make the server
// sort and skip the rows before each batch again, and without an order they
// need not even meet.
struct TableExportBatchQuery {
    // Select list, table, filters and sort; page is the batch index and
    // pageSize the batch size.
    TablePageQuery page;
    // The columns of the table's key, in index order; empty when it has none.
    QStringList keyColumns;
    // Whether batches continue after the last key instead of one streamed
    // SELECT; only with a key that no other sort column precedes.
    bool keyPaging = false;
    // One value a key column holds, as it is compared: a whole or decimal
    // number written bare (a quoted number would be compared as a double and
    // lose digits), any other text as a literal.
    struct KeyValue {
        QString text;
        bool bareNumber = false;
    };
    // The last row's key values of the batch before; empty for the first.
    QList<KeyValue> after;
    // Binary-like columns as HEX() of their bytes instead of a size
    // placeholder (for INSERT texts, which must replay the bytes).
    bool binaryAsHex = false;
};

// With key paging: SELECT list FROM table WHERE (filter) AND (after the key)
// ORDER BY sort, key LIMIT batch + 1. Without: the same for every row, no
// LIMIT.
QString tableExportBatchSelect(const TableExportBatchQuery &query, const SQLQuoting &quoting);
