#pragma once

#include <QList>

// How the cells of a column hold a binary value: they hold text (the column
// has no binary values), the value's own bytes (a query result), or HEX() of
// them (rows whose placeholders were read back by key). Exports and copies
// write a binary value by its bytes, never a placeholder or a decoding.
enum class CellBytes { none, raw, hex };

// raw for each column that holds bytes, none for the others.
inline QList<CellBytes> rawCellBytes(const QList<bool> &byteColumns)
{
    QList<CellBytes> forms;
    forms.reserve(byteColumns.size());
    for (const bool bytes : byteColumns)
        forms.append(bytes ? CellBytes::raw : CellBytes::none);
    return forms;
}
