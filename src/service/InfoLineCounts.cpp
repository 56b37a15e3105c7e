/*
 * Collects the runs of ASCII digits in a text as numbers, in the order they stand.
 */
#include "service/InfoLineCounts.h"

#include "model/WholeNumber.h"

QList<qint64> infoLineCounts(const QString &info)
{
    QList<qint64> counts;
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    for (qsizetype at = 0; at < info.size();) {
        if (!isDigit(info[at])) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < info.size() && isDigit(info[end]))
            ++end;
        // A run that cannot be read as a number is stored as 0 instead of being skipped, so the
        // counts after it keep their positions.
        counts.append(readWholeNumber(QStringView(info).sliced(at, end - at)).value_or(0));
        at = end;
    }
    return counts;
}
