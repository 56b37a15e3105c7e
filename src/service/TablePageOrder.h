#pragma once

#include "service/SQLQuoting.h"
#include "service/TablePageSQL.h"

#include <QString>
#include <QStringList>

// Whether two names name one column: the server ignores their case.
bool sameColumnName(const QString &a, const QString &b);

// tablePageSelect for a table whose key is keyColumns (empty: none known). A
// sorted page is ordered totally: the sort column, then the key, else every
// column and at last each character column's bytes. Otherwise the server may
// order equal sort values differently for each OFFSET, and a walk through
// the pages would show some rows twice and others never.
QString tablePageSelect(const TablePageQuery &query, const QStringList &keyColumns, const SQLQuoting &quoting);
