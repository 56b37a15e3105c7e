/*
 * Keeps the list as flat rows of headers and names and answers the view by role. setNames replaces
 * the rows, setHighlight the ids of the current and selected items, and both return early when
 * nothing changed. Rows hold no ids: itemID builds one from the database, name and kind when a
 * role needs it, so highlights may be set before or after the names they refer to.
 */
#include "views/sidebar/SidebarItemListModel.h"

SidebarItemListModel::SidebarItemListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void SidebarItemListModel::setNames(const std::optional<QString> &database, const QStringList &tables,
                                    const QStringList &views)
{
    QList<Row> rows;
    // The 2 is for the two possible headers.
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
    // The views get the wider gap of 14 only when the tables stand above them; as the first
    // section they get 8.
    if (!views.isEmpty())
        addSection(QStringLiteral("Views"), tables.isEmpty() ? 8 : 14, views, SidebarItem::Kind::view);
    // Loading flags and filters that leave the names as they were must not
    // rebuild the list (and lose its scroll position) on every click.
    const QString newDatabase = database.value_or(QString());
    // The database is compared too: equal names in another database give equal rows but different
    // item ids.
    if (newDatabase == m_database && rows == m_rows)
        return;
    // Database and rows change inside one reset, because item ids are built from both and must not
    // mix old and new.
    beginResetModel();
    m_database = newDatabase;
    m_rows = std::move(rows);
    endResetModel();
}

int SidebarItemListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children.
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
        // Tooltips may take text for rich text, so a name that contains tags is escaped to appear
        // as written.
        return row.isHeader ? QVariant() : QVariant(row.text.toHtmlEscaped());
    case IsHeaderRole:
        return row.isHeader;
    case SpacingAboveRole:
        return row.spacingAbove;
    case KindRole:
        return int(row.kind);
    case IsCurrentRole:
        // Headers are ruled out first, as their text would form an id like a name's. With no
        // current id the comparison is false for every row.
        return !row.isHeader && m_currentID == itemID(row);
    case IsSelectedRole:
        return !row.isHeader && m_selectedIDs.contains(itemID(row));
    default:
        return {};
    }
}

// Announces just the two highlight roles over the whole list, without a reset, so the scroll
// position stays. An empty list has no last row to name, hence the test before the signal.
void SidebarItemListModel::setHighlight(const std::optional<QString> &currentID, const QSet<QString> &selectedIDs)
{
    if (m_currentID == currentID && m_selectedIDs == selectedIDs)
        return;
    m_currentID = currentID;
    m_selectedIDs = selectedIDs;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {IsCurrentRole, IsSelectedRole});
}

std::optional<SidebarItem> SidebarItemListModel::itemAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return std::nullopt;
    const Row &row = m_rows.at(index.row());
    if (row.isHeader)
        return std::nullopt;
    // The item is built from copies, so it stays usable after the rows are replaced.
    return SidebarItem{m_database, row.text, row.kind};
}

QString SidebarItemListModel::itemID(const Row &row) const
{
    return SidebarItem{m_database, row.text, row.kind}.id();
}
