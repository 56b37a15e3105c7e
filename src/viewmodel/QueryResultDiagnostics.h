#pragma once

#include "model/QueryResult.h"

#include <QString>
#include <QStringView>

// The diagnostics line about a result's shape: "Query result diagnostics
// [rows=…, columns=…, …, sql=…]". Lengths count characters (code points); a
// cell counts as multiline when it holds LF or CR. The SQL comes masked
// (string literals hidden) and on one line, cut to 180 characters. Walks
// every cell: call it off the main thread for large results.
QString queryResultDiagnostics(const QStringList &columns, const ResultRows &rows, QStringView maskedSQL);
