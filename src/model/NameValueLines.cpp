/*
 * Pairs names with cells by index and stops at the shorter list, so neither is read past its end.
 */
#include "model/NameValueLines.h"

#include <algorithm>

QStringList joinedNameValueLines(const QStringList &columns, const QStringList &cells)
{
    QStringList lines;
    const qsizetype count = std::min(columns.size(), cells.size());
    lines.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        lines.append(columns[i] + QStringLiteral(": ") + cells[i]);
    return lines;
}
