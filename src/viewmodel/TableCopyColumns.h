#pragma once

#include "model/ColumnInfo.h"

#include <QList>
#include <QStringList>

#include <optional>

// The columns a copy between tables names, the same list on both sides of
// its INSERT … SELECT. Generated columns take no value (the server refuses
// one in strict mode); invisible columns would be left out by a SELECT *
// and lose their values, so every copy names its columns.
namespace TableCopyColumns {

// A column whose value the server computes: "VIRTUAL", "STORED" or
// "PERSISTENT" stands as a word in its extra text (MariaDB's system-time
// columns read "STORED GENERATED"; MySQL's DEFAULT_GENERATED is a default).
bool isGenerated(const ColumnInfo &column);
// The source's columns that take values, in the server's order.
QStringList copyable(const QList<ColumnInfo> &source);
// The copyable source columns, in source order, that the target has by the
// exact name (letter case counts) and does not generate.
QStringList common(const QList<ColumnInfo> &source, const QList<ColumnInfo> &target);
// "`a`, `b`" for the statement.
QString quotedList(const QStringList &columns);

}

// The check of a copy across databases: the source counted before the
// INSERT, the INSERT's affected rows, the new table counted after it. A
// count that failed is none.
struct RowCopyCounts {
    std::optional<qint64> source;
    qint64 affected = 0;
    std::optional<qint64> target;
};

enum class RowCopyVerdict {
    complete,        // all three agree
    noRowsReported,  // the source has rows, the server reported none copied
    incomplete,      // any other disagreement, or a count that failed
};

RowCopyVerdict rowCopyVerdict(const RowCopyCounts &counts);
