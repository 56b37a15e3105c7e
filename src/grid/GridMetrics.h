#pragma once

#include "model/ResultRows.h"

#include <QString>

#include <optional>

// The grid's size rules, in pixels at the 12-pixel monospaced cell font.

constexpr double minimumColumnWidth = 60;

// A data column's starting width: enough for its name (8.5 a character plus
// 24) or for its longest cell among the first 200 rows (7.5 a character plus
// 16), at least the minimum column width of 60 and at most 400. Characters
// are user-perceived characters.
double estimatedColumnWidth(const QString &name, qsizetype column, const ResultRows &rows);

// Width of the row-number column: room for "#" and the digits of the highest
// row number shown, between 46 and 100.
double rowHeaderWidth(qint64 rowNumberOffset, qint64 rowCount);

// A column's header text: its name, with " ↑" or " ↓" when it is the sort column.
QString headerTitle(const QString &name, const std::optional<QString> &sortColumn, bool sortAscending);
