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
    ResultRows rows;

    // One cell text per column: SQL NULL as "NULL", BIT as its unsigned
    // big-endian value in decimal, anything else as UTF-8 with each invalid
    // sequence replaced by U+FFFD.
    void append(const ResultRow &row);
    // The statement's column list, handed over once it has ended: a result
    // without rows keeps its columns' origins (its names stay empty).
    void noteColumns(const QList<ResultColumn> &columns);
};
