#include "views/structure/StructureText.h"

#include "service/SQLQuoting.h"

#include <QStringList>
#include <QTextDocument>

namespace StructureText {

QString summary(qsizetype columns, const std::optional<SidebarItem> &item, qsizetype indexes, qsizetype foreignKeys,
                const std::optional<TableDetails> &details, const QLocale &locale)
{
    QStringList parts{QString::number(columns) + QStringLiteral(" columns")};
    if (item && item->kind == SidebarItem::Kind::table) {
        parts.append(QString::number(indexes) + QStringLiteral(" indexes"));
        parts.append(QString::number(foreignKeys) + QStringLiteral(" foreign keys"));
    }
    if (details && details->rowCount)
        parts.append(locale.toString(*details->rowCount) + QStringLiteral(" rows"));
    return parts.join(QStringLiteral(" \u2022 "));
}

QList<DetailCell> detailCells(const TableDetails &details, const SidebarItem &item, const QLocale &locale)
{
    const QString unknown = QStringLiteral("Unknown");
    const bool isView = details.tableType.toUpper().contains(QStringLiteral("VIEW"));
    QString engine = details.engine.value_or(item.kind == SidebarItem::Kind::view ? QStringLiteral("View") : unknown);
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
    return QString::number(count) + (count == 1 ? QStringLiteral(" column") : QStringLiteral(" columns"));
}

QString dropColumnMessage(const QString &column, const SidebarItem &table)
{
    return QStringLiteral("Delete column ") + quoteIdentifier(column) + QStringLiteral(" from ") +
           quoteIdentifier(table.database) + u'.' + quoteIdentifier(table.name) +
           QStringLiteral("? Existing data in that column will be lost.");
}

QString plainTooltip(const QString &text)
{
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

}
