#include "model/ColumnInfo.h"

#include "model/WholeNumber.h"

std::optional<qint64> ColumnInfo::bitWidth() const
{
    const QString t = type.toLower();
    if (!t.startsWith(QLatin1String("bit")))
        return std::nullopt;
    const qsizetype open = t.indexOf(QLatin1Char('('));
    if (open < 0)
        return 1;
    const qsizetype close = t.indexOf(QLatin1Char(')'), open + 1);
    if (close < 0)
        return 1;
    return readWholeNumber(QStringView(t).sliced(open + 1, close - open - 1));
}

bool ColumnInfo::isBinaryLike() const
{
    const QString t = type.toLower();
    return t.contains(QLatin1String("blob")) || t.contains(QLatin1String("binary"))
        || t.contains(QLatin1String("bytea"));
}
