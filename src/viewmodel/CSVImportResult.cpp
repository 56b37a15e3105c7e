/*
 * Builds the one-line outcome of an import by joining the row counts above zero with bullets, the
 * warning count last.
 */
#include "viewmodel/CSVImportResult.h"

#include <QStringList>

QString CSVImportResult::summary() const
{
    QStringList parts;
    if (insertedRows >= 1)
        parts.append(QString::number(insertedRows) + QStringLiteral(" inserted"));
    if (skippedRows >= 1)
        parts.append(QString::number(skippedRows) + QStringLiteral(" skipped"));
    if (replacedRows >= 1)
        parts.append(QString::number(replacedRows) + QStringLiteral(" replaced"));
    // Checked before the warnings are added, so an import that stored nothing but left two
    // warnings still reads "0 imported • 2 warnings".
    if (parts.isEmpty())
        parts.append(QStringLiteral("0 imported"));
    if (warningCount == 1)
        parts.append(QStringLiteral("1 warning"));
    else if (warningCount > 1)
        parts.append(QString::number(warningCount) + QStringLiteral(" warnings"));
    return parts.join(QStringLiteral(" \u2022 "));
}
