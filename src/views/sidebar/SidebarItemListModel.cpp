#include "views/sidebar/SidebarItemListModel.h"

SidebarItemListModel::SidebarItemListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void SidebarItemListModel::setNames(const QStringList &tables, const QStringList &views)
{
    QList<Row> rows;
    rows.reserve(tables.size() + views.size() + 2);
    const auto addSection = [&rows](const QString &title, int spacingAbove, const QStringList &names,
                                    SidebarItem::Kind kind) {
        // Section titles are shown in capitals.
        rows.append(Row{title.toUpper(), true, spacingAbove, kind});
        for (const QString &name : names)
            rows.append(Row{name, false, 0, kind});
    };
    if (!tables.isEmpty())
        addSection(QStringLiteral("Tables"), 8, tables, SidebarItem::Kind::table);
    if (!views.isEmpty())
        addSection(QStringLiteral("Views"), tables.isEmpty() ? 8 : 14, views, SidebarItem::Kind::view);
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int SidebarItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarItemListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.text;
    case Qt::ToolTipRole:
        return row.isHeader ? QVariant() : QVariant(row.text.toHtmlEscaped());
    case IsHeaderRole:
        return row.isHeader;
    case SpacingAboveRole:
        return row.spacingAbove;
    case KindRole:
        return int(row.kind);
    default:
        return {};
    }
}
