#pragma once

#include "model/ResultRows.h"

#include <vector>

// The order a result's rows show in when sorted by one column: row numbers
// into the result, never copies of the rows. Safe on any thread: it reads a
// shared copy of the rows and nothing else.
class ResultRowOrder {
public:
    // Stable: rows whose cells compare equal keep the server's order. Cells
    // compare with localizedStandardCompare (case-insensitive, digit runs by
    // value); a row without that cell counts as the empty text, "NULL" as the
    // text it is. Descending puts a row first when its cell orders after.
    static std::vector<qint32> sorted(const ResultRows &rows, qsizetype column, bool ascending);
};
