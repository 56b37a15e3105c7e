/*
 * Answers questions about one column from the texts the server reported for it, parsing them
 * afresh on each call. The binary and single-precision tests compare the base name, so parameters
 * and attribute words cannot sway them, while the width and the unsigned test go back to the full
 * type text. The lookup at the end finds a column in a list by name.
 */
#include "model/ColumnInfo.h"

#include "model/ColumnTypeName.h"
#include "model/WholeNumber.h"

#include <QSet>

#include <algorithm>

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
    // For "bit(8)" open is 3 and close is 5, so one character from index 4 is read: "8".
    return readWholeNumber(QStringView(t).sliced(open + 1, close - open - 1));
}

QString ColumnInfo::typeBaseName() const
{
    return columnTypeBaseName(type);
}

bool ColumnInfo::isUnsigned() const
{
    // Attribute words follow the parameters; a member of an enum or set, in
    // quotes inside them, may hold any word.
    const QString base = typeBaseName();
    // The last parenthesis counts, since a quoted member may hold one too. "int(10) unsigned"
    // leaves " unsigned"; "int unsigned" has none and is cut after its base name instead.
    const qsizetype close = type.lastIndexOf(QLatin1Char(')'));
    const QStringView attributes = close >= 0 ? QStringView(type).sliced(close + 1)
                                              : QStringView(type).sliced(base.size());
    const QList<QStringView> words = attributes.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return std::any_of(words.cbegin(), words.cend(), [](QStringView word) {
        return word.compare(QLatin1String("unsigned"), Qt::CaseInsensitive) == 0;
    });
}

bool ColumnInfo::isNullable() const
{
    return null.toUpper() == QLatin1String("YES");
}

bool ColumnInfo::isAutoIncrement() const
{
    return extra.toLower().contains(QLatin1String("auto_increment"));
}

bool ColumnInfo::isBinaryLike() const
{
    static const QSet<QString> binaryTypes{
        QStringLiteral("blob"),   QStringLiteral("tinyblob"), QStringLiteral("mediumblob"),
        QStringLiteral("longblob"), QStringLiteral("binary"), QStringLiteral("varbinary"),
        QStringLiteral("bytea"),
        // Spatial values: their stored bytes, not text.
        QStringLiteral("geometry"), QStringLiteral("point"), QStringLiteral("linestring"),
        QStringLiteral("polygon"), QStringLiteral("multipoint"), QStringLiteral("multilinestring"),
        QStringLiteral("multipolygon"), QStringLiteral("geometrycollection"),
    };
    return binaryTypes.contains(typeBaseName());
}

bool ColumnInfo::isSinglePrecision() const
{
    return typeBaseName() == u"float";
}

// The result points into structure, so it holds only while that list lives unchanged.
const ColumnInfo *columnNamed(const QList<ColumnInfo> &structure, const QString &name)
{
    for (const ColumnInfo &column : structure) {
        if (column.field == name)
            return &column;
    }
    // Runs only after the whole list had no exact match: with "ID" before "id", asking for "id"
    // still finds the second.
    for (const ColumnInfo &column : structure) {
        if (column.field.compare(name, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}
