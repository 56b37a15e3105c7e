/*
 * Builds the one-line summary of a result, from the error alone or from row count, time and
 * unshown sets.
 */
#include "model/QueryResult.h"

namespace {

QString unshownText(qint64 unshown)
{
    // Empty at zero, so the caller can append it unconditionally.
    if (unshown <= 0)
        return QString();
    if (unshown == 1)
        return QStringLiteral(" · 1 more result set was not shown");
    return QStringLiteral(" · %1 more result sets were not shown").arg(unshown);
}

}

QString QueryResult::summaryText() const
{
    if (error)
        return QStringLiteral("Error: ") + *error;
    // A query leaves affectedRows at 0, so its count comes from the rows held: 3 rows give "3 rows
    // in ".
    const qint64 count = isSelect ? rows.rowCount() : affectedRows;
    const QString unit = count == 1 ? QStringLiteral(" row") : QStringLiteral(" rows");
    // Always a full stop and four decimals, whatever the user's locale.
    const QString seconds = QString::number(executionTime, 'f', 4);
    const QString verb = isSelect ? QStringLiteral(" in ") : QStringLiteral(" affected in ");
    return QString::number(count) + unit + verb + seconds + QLatin1Char('s') + unshownText(unshownResultSets);
}
