#pragma once

#include "viewmodel/AppViewModel.h"

// How a shown row is told apart on the server, fixed before anything is sent.
// The predicates themselves are written inside each statement's builder, with
// the quoting of the session the statement goes to.
struct AppViewModel::RowIdentity {
    QStringList row;
    QStringList columns;
    QList<IndexInfo> indexes;
    QList<ColumnInfo> structure;
    bool fallback = false;
    // Per shown cell, whether it is SQL NULL.
    QList<bool> nulls;

    QString whereClause(const SQLQuoting &quoting) const
    {
        const std::optional<QStringList> predicates =
            fallback ? fallbackRowPredicates(row, columns, structure, quoting, nulls)
                     : rowIdentityPredicates(row, nulls, columns, indexes, structure, quoting);
        return QStringLiteral(" WHERE ") + predicates.value_or(QStringList()).join(QLatin1String(" AND "));
    }
};
