#pragma once

#include "model/ResultRows.h"
#include "service/ResultRow.h"

#include <QStringList>

// The column names and rows of one statement, filled row by row on the
// service's worker and read by the caller once the statement has ended.
class RowCollector
{
public:
    // Empty until the first row arrives: a result without rows has none.
    QStringList columnNames;
    // Where each column comes from: from the first row, or from
    // noteColumns for a result without rows.
    QList<ResultColumnOrigin> columnOrigins;
    // Per column, whether its cells hold bytes rather than text; from the
    // first row or from noteColumns, as the origins.
    QList<bool> byteColumns;
    // Per column, whether its values are the server's rounding of a FLOAT
    // (the text protocol writes six significant digits), not the stored
    // value; from the first row or noteColumns, as the origins.
    QList<bool> roundedColumns;
    // Set before rows arrive: per column, whether it holds a FLOAT read as
    // CAST(… AS DOUBLE). Its cells keep the shortest text that reads back
    // as the same FLOAT.
    QList<bool> singlePrecisionColumns;
    ResultRows rows;

    // One cell per column: SQL NULL as a null cell, BIT as its unsigned
    // big-endian value in decimal, a column that holds bytes as its exact
    // bytes, anything else as UTF-8 with each invalid sequence replaced by
    // U+FFFD.
    void append(const ResultRow &row);
    // The statement's column list, handed over once it has ended: a result
    // without rows keeps its columns' origins (its names stay empty).
    void noteColumns(const QList<ResultColumn> &columns);
    bool roundsAnyColumn() const { return roundedColumns.contains(true); }
};
