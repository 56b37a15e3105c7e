/*
 * Answers a table view's questions from the shared rows and the column names, with the selection
 * and the edited cell copied in from outside. New content resets the model, and a new sort or row
 * offset signals only the headers. Selection, edited cell and palette are stored without a signal,
 * so whoever sets them must repaint the views.
 */
#include "grid/GridTableModel.h"

#include "grid/GridMetrics.h"
#include "look/Appearance.h"

#include <QPalette>

GridTableModel::GridTableModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Gives the colours a value until the grid passes its own palette.
    setPalette(QPalette());
}

int GridTableModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.rowCount());
}

int GridTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_rows.cell(index.row(), index.column());
    case Qt::BackgroundRole:
        // An empty answer leaves the background to the view, including its alternating row
        // colours.
        return isHighlighted(index.row(), index.column()) ? QVariant(m_highlight) : QVariant();
    case Qt::ForegroundRole:
        if (isHighlighted(index.row(), index.column()))
            return m_highlightedText;
        // SQL NULL is dimmed; a text that reads "NULL" is data.
        return m_rows.isNull(index.row(), index.column()) ? QVariant(m_nullText) : QVariant();
    default:
        return {};
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    // Sections count from 0 and row numbers from 1: offset 100 and section 0 give "#101".
    if (orientation == Qt::Vertical)
        return section < rowCount() ? QStringLiteral("#%1").arg(m_rowNumberOffset + section + 1) : QVariant();
    return section < columnCount() ? headerTitle(m_columns[section], m_sortColumn, m_sortAscending) : QVariant();
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && m_editingCell == CellCoordinate{index.row(), index.column()})
        flags |= Qt::ItemIsEditable;
    return flags;
}

void GridTableModel::setContent(const QStringList &columns, const ResultRows &rows)
{
    beginResetModel();
    m_columns = columns;
    m_rows = rows;
    endResetModel();
}

void GridTableModel::setRowNumberOffset(qint64 offset)
{
    if (offset == m_rowNumberOffset)
        return;
    m_rowNumberOffset = offset;
    // With no rows the last section would be -1, which is no valid range.
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void GridTableModel::setSort(const std::optional<QString> &column, bool ascending)
{
    if (column == m_sortColumn && ascending == m_sortAscending)
        return;
    m_sortColumn = column;
    m_sortAscending = ascending;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

bool GridTableModel::isHighlighted(int row, int column) const
{
    // The edited cell loses its highlight even inside a selected row.
    if (m_editingCell == CellCoordinate{row, column})
        return false;
    return m_selectedRows.contains(row) || m_selectedCells.contains({row, column});
}

void GridTableModel::setPalette(const QPalette &palette)
{
    m_highlight = palette.color(QPalette::Highlight);
    m_highlightedText = palette.color(QPalette::HighlightedText);
    m_nullText = Appearance::tertiaryLabel(palette);
}
