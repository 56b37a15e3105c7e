/*
 * Turns structure data into display texts: the header summary, the detail cells, the column count,
 * and the messages shown before a column is dropped or its values are altered. The functions keep
 * no state and work from their arguments. The messages pass names through quoteIdentifier(), while
 * the detail cells carry them as they are. valueChangeMessage() puts its text together from the
 * two helpers at the top, one shortening sample values and one naming columns that were not
 * counted.
 */
#include "views/structure/StructureText.h"

#include "service/SQLQuoting.h"

#include <QStringList>
#include <QTextDocument>

namespace {

// A sample as long as a line of the alert: a TEXT value may be megabytes.
QString shortSample(const QString &value)
{
    // The ellipsis comes on top of the limit: a value of 60 characters stays whole, one of 200
    // becomes its first 60 and the ellipsis.
    constexpr qsizetype longest = 60;
    return value.size() > longest ? value.left(longest) + QStringLiteral("…") : value;
}

// What the count leaves out: the generated columns computed from the column.
QString computedColumnsNote(const ValueChangeQuestion &question)
{
    // An empty result lets the callers append the note without a check of their own.
    if (question.computedColumns.isEmpty())
        return {};
    QStringList names;
    for (const QString &name : question.computedColumns)
        names.append(quoteIdentifier(name));
    // The leading space separates the note from the text it is appended to.
    return QStringLiteral(" The values of the generated columns computed from ") + quoteIdentifier(question.column) +
           QStringLiteral(" may change too and were not counted: ") + names.join(QStringLiteral(", ")) + u'.';
}

}

namespace StructureText {

QString summary(qsizetype columns, const std::optional<SidebarItem> &item, qsizetype indexes, qsizetype foreignKeys,
                const std::optional<TableDetails> &details, const QLocale &locale)
{
    // Collecting the parts first and joining them at the end means a part left out leaves no stray
    // bullet. The column count is there in every case.
    QStringList parts{QString::number(columns) + QStringLiteral(" columns")};
    if (item && item->kind == SidebarItem::Kind::table) {
        parts.append(QString::number(indexes) + QStringLiteral(" indexes"));
        parts.append(QString::number(foreignKeys) + QStringLiteral(" foreign keys"));
    }
    // Tests whether a count is known, not its value: a table known to be empty shows "0 rows".
    // This part does not depend on the kind of item.
    if (details && details->rowCount)
        parts.append(locale.toString(*details->rowCount) + QStringLiteral(" rows"));
    return parts.join(QStringLiteral(" \u2022 "));
}

QList<DetailCell> detailCells(const TableDetails &details, const SidebarItem &item, const QLocale &locale)
{
    const QString unknown = QStringLiteral("Unknown");
    // Looks for the word anywhere and in any case, so "SYSTEM VIEW" counts as a view as well.
    const bool isView = details.tableType.toUpper().contains(QStringLiteral("VIEW"));
    // An engine given in the details wins. Without one the item's kind decides between "View" and
    // "Unknown", independently of the table type used for the Object cell.
    QString engine = details.engine.value_or(item.kind == SidebarItem::Kind::view ? QStringLiteral("View") : unknown);
    // The order is the order on screen, as StructureDetailsPanel places the cells by index.
    return {
        {QStringLiteral("Object"), isView ? QStringLiteral("View") : QStringLiteral("Table")},
        {QStringLiteral("Rows"), details.rowCount ? locale.toString(*details.rowCount) : unknown},
        {QStringLiteral("Collation"), details.collation.value_or(unknown)},
        {QStringLiteral("Engine"), engine},
        {QStringLiteral("Created"), details.createTime.value_or(unknown)},
        {QStringLiteral("Updated"), details.updateTime.value_or(unknown)},
        {QStringLiteral("Schema"), item.database},
        {QStringLiteral("Name"), item.name},
    };
}

QString columnCount(qsizetype count)
{
    // Only exactly one is singular; zero gives "0 columns".
    return QString::number(count) + (count == 1 ? QStringLiteral(" column") : QStringLiteral(" columns"));
}

QString dropColumnMessage(const QString &column, const SidebarItem &table)
{
    return QStringLiteral("Delete column ") + quoteIdentifier(column) + QStringLiteral(" from ") +
           quoteIdentifier(table.database) + u'.' + quoteIdentifier(table.name) +
           QStringLiteral("? Existing data in that column will be lost.");
}

QString valueChangeMessage(const ValueChangeQuestion &question)
{
    const QString column = quoteIdentifier(question.column);
    // Comes first because without a count the values say nothing: a count of 0 would otherwise
    // read as "No value would change".
    if (question.countFailure) {
        return QStringLiteral("The values of ") + column +
               QStringLiteral(" this change would alter could not be counted: ") + *question.countFailure +
               computedColumnsNote(question);
    }
    const AlteredValues &values = question.values;
    // Nothing is altered here, so the closing warning about undoing is left out. The note on
    // computed columns stays, since those were not counted.
    if (values.count == 0)
        return QStringLiteral("No value of ") + column + QStringLiteral(" would change.") + computedColumnsNote(question);
    QStringList samples;
    for (const AlteredValues::Sample &sample : values.samples)
        samples.append(shortSample(sample.before) + QStringLiteral(" → ") + shortSample(sample.after));
    // The count is the total, while the samples may be just some of the values. With a count of 5
    // and 3 samples the list ends in an ellipsis; with 2 and 2 it ends in a full stop.
    const bool more = values.count > values.samples.size();
    return QString::number(values.count) + (values.count == 1 ? QStringLiteral(" value of ") : QStringLiteral(" values of ")) +
           column + QStringLiteral(" would change: ") + samples.join(QStringLiteral(", ")) +
           (more ? QStringLiteral(" …") : QStringLiteral(".")) + computedColumnsNote(question) +
           QStringLiteral(" The change cannot be undone.");
}

QString plainTooltip(const QString &text)
{
    // A tooltip guesses whether its text is markup. The conversion escapes the text and returns
    // rich text, so a name containing tags is not interpreted, and the normal white space mode
    // lets a long one wrap.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

}
