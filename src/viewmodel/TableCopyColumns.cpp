/*
 * Picks the columns that a copy between tables can name, and judges from row counts whether the
 * copy is complete. Both column lists leave out what isGenerated recognizes, and common narrows
 * the list of copyable by what the target accepts.
 */
#include "viewmodel/TableCopyColumns.h"

#include "service/SQLQuoting.h"

#include <QRegularExpression>
#include <QSet>


bool TableCopyColumns::isGenerated(const ColumnInfo &column)
{
    static const QRegularExpression generated(QStringLiteral("\\b(VIRTUAL|STORED|PERSISTENT)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    return generated.match(column.extra).hasMatch();
}

QStringList TableCopyColumns::copyable(const QList<ColumnInfo> &source)
{
    QStringList names;
    for (const ColumnInfo &column : source) {
        if (!isGenerated(column))
            names.append(column.field);
    }
    return names;
}

QStringList TableCopyColumns::common(const QList<ColumnInfo> &source, const QList<ColumnInfo> &target)
{
    QSet<QString> takesValues;
    for (const ColumnInfo &column : target) {
        if (!isGenerated(column))
            takesValues.insert(column.field);
    }
    QStringList names = copyable(source);
    // Filters the source's list, so its order stays: source a, b, c and target c, a give a, c.
    names.removeIf([&takesValues](const QString &name) { return !takesValues.contains(name); });
    return names;
}

QString TableCopyColumns::quotedList(const QStringList &columns)
{
    QStringList quoted;
    quoted.reserve(columns.size());
    for (const QString &column : columns)
        quoted.append(quoteIdentifier(column));
    return quoted.join(QStringLiteral(", "));
}

RowCopyVerdict rowCopyVerdict(const RowCopyCounts &counts)
{
    // Tested first, since these counts would otherwise end as incomplete. A source count that
    // failed cannot give this verdict.
    if (counts.source && *counts.source > 0 && counts.affected == 0)
        return RowCopyVerdict::noRowsReported;
    // An empty source is complete when all three counts are 0; 5 counted, 5 affected and 4 in the
    // target are incomplete.
    if (counts.source && counts.target && *counts.source == counts.affected && counts.affected == *counts.target)
        return RowCopyVerdict::complete;
    return RowCopyVerdict::incomplete;
}
