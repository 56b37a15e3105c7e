/*
 * Works out from a page's counts whether another page follows and which row range to show. With an
 * inexact total both methods leave totalRows alone: one relies on the loader's hint, the other
 * drops the "of" part.
 */
#include "model/TableData.h"

#include <QtNumeric>

#include <limits>

namespace {

// Page arithmetic saturates rather than overflows; a page size below 1, which
// no loader produces, counts as 1.
qint64 saturatingMultiply(qint64 a, qint64 b)
{
    qint64 product = 0;
    return qMulOverflow(a, b, &product) ? std::numeric_limits<qint64>::max() : product;
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return qAddOverflow(a, b, &sum) ? std::numeric_limits<qint64>::max() : sum;
}

}  // namespace

bool TableData::hasNextPage() const
{
    if (!totalRowsExact)
        return hasMoreRowsHint;
    const qint64 size = std::max<qint64>(pageSize, 1);
    // Ceiling division; an empty table has one page.
    const qint64 pageCount = totalRows <= 0 ? 0 : (totalRows - 1) / size + 1;
    // Pages count from 0: 250 rows at size 100 make 249 / 100 + 1 = 3 pages, so the last is 2 and
    // page 1 has a next.
    const qint64 lastPage = pageCount < 2 ? 0 : pageCount - 1;
    return page < lastPage;
}

QString TableData::rangeLabel() const
{
    static const QString empty = QStringLiteral("Rows 0 - 0 of 0");
    if (rows.isEmpty())
        return empty;
    const qint64 offset = saturatingMultiply(page, std::max<qint64>(pageSize, 1));
    const qint64 first = saturatingAdd(offset, 1);
    qint64 last = saturatingAdd(offset, rows.rowCount());
    if (!totalRowsExact)
        return QStringLiteral("Rows %1 - %2").arg(first).arg(last);
    last = std::min(last, totalRows);
    // The total can lie before this page: a total of 120 at page 2 of size 100 gives first 201 and
    // last 120.
    if (last < first)
        return empty;
    return QStringLiteral("Rows %1 - %2 of %3").arg(first).arg(last).arg(totalRows);
}
