/*
 * Serves the column list as a flat table of text and keeps the row state that painting asks for.
 * Selection and hover are held as ids and compared with the rows on request, so they outlast a
 * replacement of the rows and match nothing if their id is gone. Replacing the rows resets the
 * model, while a change of state repaints the cells without a reset. The width calculations are
 * static and depend on no rows.
 */
#include "views/structure/StructureColumnModel.h"

#include "views/structure/StructureText.h"

#include <algorithm>

StructureColumnModel::StructureColumnModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// The name column gives 360 + 24 = 384. The filler and numbers out of range give 0.
int StructureColumnModel::sectionWidth(int column)
{
    static constexpr int widths[] = {360, 200, 70, 82, 190, 170, 78};
    return column >= 0 && column < actions + 1 ? widths[column] + 24 : 0;
}

QList<int> StructureColumnModel::fittedSectionWidths(int available)
{
    const auto isText = [](int column) {
        return column == field || column == type || column == defaultValue || column == extra;
    };
    int text = 0;
    int rest = 0;
    for (int column = 0; column < filler; ++column)
        (isText(column) ? text : rest) += sectionWidth(column);
    // The text columns add up to 1016 and the rest to 302. With 1064 available the scale is 762 /
    // 1016 = 0.75, and rounding down makes the total 1063; at 810 or less it stays at 0.5.
    const double scale = std::clamp(double(available - rest) / text, 0.5, 1.0);
    QList<int> widths;
    for (int column = 0; column < filler; ++column)
        widths.append(isText(column) ? int(sectionWidth(column) * scale) : sectionWidth(column));
    return widths;
}

void StructureColumnModel::setColumns(QList<ColumnInfo> columns)
{
    // The grid refits its sections on the reset signalled at the end.
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

void StructureColumnModel::setSelectedColumnID(std::optional<QUuid> id)
{
    if (id == m_selectedID)
        return;
    m_selectedID = id;
    repaintAll();
}

void StructureColumnModel::setDropTarget(std::optional<QUuid> hoveredID, std::optional<QString> draggedField)
{
    // Both values count: when a drag begins, the name may change while the hovered id stays the
    // same.
    if (hoveredID == m_hoveredID && draggedField == m_draggedField)
        return;
    m_hoveredID = hoveredID;
    m_draggedField = std::move(draggedField);
    repaintAll();
}

void StructureColumnModel::setIsTable(bool isTable)
{
    if (isTable == m_isTable)
        return;
    m_isTable = isTable;
    repaintAll();
}

bool StructureColumnModel::isSelected(int row) const
{
    return m_selectedID && row >= 0 && row < m_columns.size() && m_columns[row].id == *m_selectedID;
}

// With no dragged name set, the hovered row counts as a target, since an empty optional differs
// from any string.
bool StructureColumnModel::isDropTarget(int row) const
{
    // The dragged row itself is never a drop target.
    return m_hoveredID && row >= 0 && row < m_columns.size() && m_columns[row].id == *m_hoveredID &&
           m_draggedField != m_columns[row].field;
}

int StructureColumnModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

int StructureColumnModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant StructureColumnModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_columns.size())
        return {};
    const ColumnInfo &column = m_columns[index.row()];
    if (role == Qt::ToolTipRole && index.column() == field)
        return StructureText::plainTooltip(column.field);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case field:
        return column.field;
    case type:
        return column.type;
    case null:
        return column.isNullable() ? QStringLiteral("YES") : QStringLiteral("NO");
    case key:
        return column.key.toUpper();
    // A missing default gives an invalid QVariant, which a reader can tell from a default of empty
    // text.
    case defaultValue:
        return column.defaultValue ? QVariant(*column.defaultValue) : QVariant();
    case extra:
        return column.extra;
    // The actions and filler columns carry no text.
    default:
        return {};
    }
}

QVariant StructureColumnModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // One title for each column before actions, in enum order; the bound below relies on that
    // match.
    static const char *const titles[] = {"Field", "Type", "Null", "Key", "Default", "Extra"};
    return section >= 0 && section < actions ? QString::fromLatin1(titles[section]) : QString();
}

void StructureColumnModel::repaintAll()
{
    // With no rows the last index would be invalid. With five rows the range runs from (0, 0) to
    // (4, 7).
    if (!m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_columns.size()) - 1, columnCount_ - 1));
}
