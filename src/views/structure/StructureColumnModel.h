#pragma once

#include "model/ColumnInfo.h"

#include <QAbstractTableModel>
#include <QList>
#include <QUuid>

#include <optional>

// The rows of the column grid: one per column of the table, in the server's
// order, with the row state the delegate paints (selection, drop target,
// whether the row actions apply).
class StructureColumnModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The grid's columns; the last is an empty filler that takes the width
    // beyond the fixed ones.
    enum Column { field, type, null, key, defaultValue, extra, actions, filler, columnCount_ };

    explicit StructureColumnModel(QObject *parent = nullptr);

    // The full widths of the first seven columns: their content widths plus
    // 12 on each side.
    static int sectionWidth(int column);
    // The widths of the first seven columns within `available`: the text
    // columns (name, type, default, extra) give up to half their width so
    // the row actions stay in view; below that the grid scrolls sideways.
    static QList<int> fittedSectionWidths(int available);

    // Replaces every row.
    void setColumns(QList<ColumnInfo> columns);
    const QList<ColumnInfo> &columns() const { return m_columns; }
    const ColumnInfo &column(int row) const { return m_columns.at(row); }

    void setSelectedColumnID(std::optional<QUuid> id);
    void setDropTarget(std::optional<QUuid> hoveredID, std::optional<QString> draggedField);
    // The row actions apply to tables only.
    void setIsTable(bool isTable);
    bool isTable() const { return m_isTable; }
    bool isSelected(int row) const;
    bool isDropTarget(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void repaintAll();

    QList<ColumnInfo> m_columns;
    std::optional<QUuid> m_selectedID;
    std::optional<QUuid> m_hoveredID;
    std::optional<QString> m_draggedField;
    bool m_isTable = false;
};
