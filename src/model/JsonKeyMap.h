#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The JSON object keys of result rows: one key per column, the column name
// or "column_N" for an unnamed column at 1-based position N, with "_2",
// "_3", ... appended to repeats until every key is unique, so that no
// column's value is lost to a name collision.
QStringList uniqueColumnKeys(const QStringList &columns);

// One row as JSON keys and values; a missing cell gives the empty text and
// cells beyond the columns are dropped.
QMap<QString, QString> uniqueColumnKeyedRow(const QStringList &cells, const QStringList &columns);
