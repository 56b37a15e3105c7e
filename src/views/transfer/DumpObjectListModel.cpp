/*
 * Serves the dumpable objects as a flat list with ticks. Ticks are kept by object id, not by row,
 * so they outlast a new list from setObjects(). They change in two ways: setSelectedIDs() only
 * refreshes the view, while setData() also emits selectionToggled(), so a set pushed in from
 * outside is not echoed back.
 */
#include "views/transfer/DumpObjectListModel.h"

void DumpObjectListModel::setObjects(QList<DatabaseDumpObject> objects)
{
    // A reset makes views drop their current row, so an equal list is not worth one.
    if (objects == m_objects)
        return;
    beginResetModel();
    m_objects = std::move(objects);
    endResetModel();
}

void DumpObjectListModel::setSelectedIDs(const QSet<QString> &ids)
{
    if (ids == m_selectedIDs)
        return;
    m_selectedIDs = ids;
    // An empty list has no valid first or last index to report.
    if (!m_objects.isEmpty())
        emit dataChanged(index(0), index(int(m_objects.size()) - 1), {Qt::CheckStateRole});
}

int DumpObjectListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_objects.size());
}

QVariant DumpObjectListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_objects.size())
        return {};
    const DatabaseDumpObject &object = m_objects.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return object.name;
    case Qt::CheckStateRole:
        return m_selectedIDs.contains(object.id()) ? Qt::Checked : Qt::Unchecked;
    case kindRole:
        return int(object.kind);
    default:
        return {};
    }
}

bool DumpObjectListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_objects.size())
        return false;
    const QString id = m_objects.at(index.row()).id();
    const bool selected = value.toInt() == Qt::Checked;
    // Already in the wanted state: accepted, but without signals.
    if (selected == m_selectedIDs.contains(id))
        return true;
    if (selected)
        m_selectedIDs.insert(id);
    else
        m_selectedIDs.remove(id);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit selectionToggled(id, selected);
    return true;
}

Qt::ItemFlags DumpObjectListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows are not selectable; the tick is their only mark.
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}
