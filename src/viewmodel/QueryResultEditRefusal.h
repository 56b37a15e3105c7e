#pragma once

#include "model/QueryResult.h"

#include <QString>
#include <QStringList>

#include <optional>

class AppViewModel;

// Why a query result's rows or cells cannot be written back, in the words
// the view model's errorMessage shows.
struct QueryResultEditRefusal {
    // A join, a view or a subquery: no single table holds the rows.
    static const QString noSourceTable;
    static const QString viewRows;
    // A computed column, an alias of another column, or one the table numbers.
    static const QString notAnEditableColumn;
    // No primary or unique index whose columns the row shows with values.
    static const QString noRowIdentity;

    // Why the cell at position index of the row cannot be edited; none when
    // it can; nulls flags the row's SQL NULL cells. A yes needs the source
    // table's structure to be held (AppViewModel::ensureQueryEditableStructure).
    // Main thread only.
    static std::optional<QString> ofCell(const AppViewModel &vm, const QStringList &row, const QList<bool> &nulls,
                                         const QueryResult &result, qsizetype index);
};
