#pragma once

#include "model/QueryResult.h"

#include <QList>

// How the cells of a column hold their value: as text (the column has no
// binary values), as the value's own bytes (a query result), as HEX() of
// them (rows whose placeholders were read back by key), or as the server's
// six-digit rounding of a FLOAT (a query result), which is not the value.
// Exports and copies write a binary value by its bytes, never a placeholder
// or a decoding, and refuse a rounded one.
enum class CellBytes { none, raw, hex, rounded };

// raw for each column of a query result that holds bytes, rounded for each
// rounded FLOAT column, none for the others.
inline QList<CellBytes> rawCellBytes(const QueryResult &result)
{
    const QList<bool> &byteColumns = result.byteColumns;
    const QList<bool> &roundedColumns = result.roundedColumns;
    QList<CellBytes> forms;
    forms.reserve(byteColumns.size());
    for (qsizetype i = 0; i < byteColumns.size(); ++i)
        forms.append(byteColumns[i] ? CellBytes::raw : roundedColumns.value(i) ? CellBytes::rounded : CellBytes::none);
    return forms;
}
