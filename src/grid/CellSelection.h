#pragma once

#include "grid/CellCoordinate.h"
#include "model/ResultRows.h"

#include <QList>

#include <iterator>
#include <map>
#include <optional>
#include <vector>

// The grid's cell selection: rectangles of cells plus single cells added or
// taken out, limited to the cells that exist in the rows it was given (a
// ragged row contributes only its own cells). A rectangle over a million rows
// costs a few bytes; each cell counts once however many rectangles hold it.
// Iteration visits the cells in copy order: by row, then by column.
//
// Invariants: an entry of m_overrides that is true lies outside every
// rectangle (an added single cell); one that is false lies inside one (a cell
// taken out of them). m_count, when known, is the number of cells the set
// holds; counting a rectangle walks its rows, so it waits until asked for.
class CellSelection {
    // Columns first .. last of one row, both included.
    struct ColumnRun {
        qint64 first = 0;
        qint64 last = 0;
    };

public:
    // Walks the rectangles row by row with the current row's column runs at
    // hand, and the single cells alongside, so a step costs about as much as
    // a step of a nested loop over the same rows and columns.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CellCoordinate;
        using difference_type = qint64;
        using pointer = const CellCoordinate *;
        using reference = const CellCoordinate &;

        const_iterator() = default;
        const CellCoordinate &operator*() const { return m_cell; }
        const CellCoordinate *operator->() const { return &m_cell; }
        const_iterator &operator++()
        {
            // Within a run of the rectangles with no single cell in it, a step
            // is one column further.
            if (m_cell.col < m_plainRunLast) {
                ++m_cell.col;
                ++m_rectangleCell->col;
                return *this;
            }
            return step();
        }
        const_iterator operator++(int);
        bool operator==(const const_iterator &other) const
        {
            return m_atEnd == other.m_atEnd && (m_atEnd || m_cell == other.m_cell);
        }

    private:
        friend class CellSelection;
        using Override = std::map<CellCoordinate, bool>::const_iterator;
        explicit const_iterator(const CellSelection *selection);

        const_iterator &step();
        // Moves the rectangle cursor to its next cell, or to none.
        void nextRectangleCell();
        void startRectangleRow(std::optional<qint64> row);
        // Settles on the first selected cell at or after the cursors.
        void settle();

        const CellSelection *m_selection = nullptr;
        CellCoordinate m_cell;
        bool m_atEnd = true;
        bool m_fromRectangle = false;
        // The last column up to which steps stay in the current run without
        // meeting a single cell; below the current column when there is none.
        qint64 m_plainRunLast = -1;
        // The rectangles' next cell: a row, its runs and a place in them.
        std::optional<CellCoordinate> m_rectangleCell;
        std::vector<ColumnRun> m_runs;
        size_t m_run = 0;
        // The first single cell not yet passed.
        Override m_override;
    };

    bool isEmpty() const { return m_count ? *m_count == 0 : begin() == end(); }
    qint64 count() const;
    // The count, but never more than the limit: as costly as the limit, not
    // as the selection.
    qint64 countUpTo(qint64 limit) const;
    bool contains(const CellCoordinate &cell) const;

    // Adds every existing cell between two corners, both included, in any order.
    void addRectangle(const ResultRows &rows, const CellCoordinate &corner, const CellCoordinate &opposite);
    // Takes an existing cell out when it is selected and adds it otherwise.
    void toggle(const ResultRows &rows, const CellCoordinate &cell);
    void clear();

    const_iterator begin() const { return const_iterator(this); }
    const_iterator end() const { return const_iterator(); }
    QList<CellCoordinate> toList() const;

private:
    struct Rectangle {
        qint64 top = 0;
        qint64 bottom = 0;
        qint64 left = 0;
        qint64 right = 0;
    };
    bool exists(const CellCoordinate &cell) const;
    bool inRectangles(const CellCoordinate &cell) const;
    // The existing columns of a row that the rectangles cover, merged and
    // sorted, into a buffer kept by the caller.
    void columnRuns(qint64 row, std::vector<ColumnRun> &runs) const;
    std::optional<qint64> nextCoveredRow(qint64 row) const;
    qint64 recount() const;

    ResultRows m_rows;
    std::vector<Rectangle> m_rectangles;
    std::map<CellCoordinate, bool> m_overrides;
    mutable std::optional<qint64> m_count = 0;
};
