#pragma once

#include <QString>

// Where the values of a result column come from, as the server reports it
// with the column. All empty for a computed column (an expression, a UNION's
// column); a view or a derived table reports itself, not the tables under it.
struct ResultColumnOrigin {
    QString database;
    QString table;  // the table's alias in the statement, else its name
    QString originalTable;
    QString originalColumn;

    bool isComputed() const { return originalTable.isEmpty(); }
    bool operator==(const ResultColumnOrigin &) const = default;
};
