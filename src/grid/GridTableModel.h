#pragma once

#include "grid/CellSelection.h"
#include "model/ResultRows.h"
#include "model/RowIndexSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <optional>

class QPalette;

// What the grid shows, read straight from the shared compact rows: no
// object per row or cell, and every answer of data() in constant time.
// Besides the cell texts it answers the colours a cell is painted with
// (highlight of selected rows and cells, dimmed "NULL") and the header
// texts: column names with the sort arrow, row numbers counted from the
// page's offset.
class GridTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridTableModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Only the cell being edited in place is editable, so the view never
    // starts an edit of its own.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const QStringList &columns() const { return m_columns; }
    const ResultRows &rows() const { return m_rows; }
    // A cell's bytes; empty for a cell its ragged row lacks.
    QByteArrayView cellBytes(int row, int column) const { return m_rows.cellBytes(row, column); }
    // Replaces columns and rows in one model reset.
    void setContent(const QStringList &columns, const ResultRows &rows);

    qint64 rowNumberOffset() const { return m_rowNumberOffset; }
    void setRowNumberOffset(qint64 offset);

    const std::optional<QString> &sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }
    void setSort(const std::optional<QString> &column, bool ascending);

    // Highlights repaint through the views' viewports: signalling a change of
    // every cell of a million rows would cost more than the repaint.
    const RowIndexSet &selectedRows() const { return m_selectedRows; }
    void setSelectedRows(const RowIndexSet &rows) { m_selectedRows = rows; }
    const CellSelection &selectedCells() const { return m_selectedCells; }
    void setSelectedCells(const CellSelection &cells) { m_selectedCells = cells; }
    bool isHighlighted(int row, int column) const;
    void setEditingCell(const std::optional<CellCoordinate> &cell) { m_editingCell = cell; }

    // The colours follow the grid's palette.
    void setPalette(const QPalette &palette);

private:
    QStringList m_columns;
    ResultRows m_rows;
    qint64 m_rowNumberOffset = 0;
    std::optional<QString> m_sortColumn;
    bool m_sortAscending = true;
    RowIndexSet m_selectedRows;
    CellSelection m_selectedCells;
    std::optional<CellCoordinate> m_editingCell;
    QColor m_highlight;
    QColor m_highlightedText;
    QColor m_nullText;
};
