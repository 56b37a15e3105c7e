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
    if (parts.isEmpty())
        return QStringLiteral("0 imported");
    return parts.join(QStringLiteral(" \u2022 "));
}
