/*
 * Keeps a set of grid cells as rectangles plus a sorted map of single-cell exceptions, and walks
 * or counts it without listing the cells. nextCoveredRow and columnRuns reduce the rectangles to
 * rows and merged column runs, which both the iterator and recount use; the iterator merges those
 * runs with the exceptions in cell order. What exists is judged against m_rows, so replacing the
 * rows can change the count. An iterator points into the selection, so the selection must stay
 * alive and unchanged while one is in use.
 */
#include "grid/CellSelection.h"

#include <algorithm>

CellSelection::const_iterator::const_iterator(const CellSelection *selection)
    : m_selection(selection), m_override(selection->m_overrides.begin())
{
    startRectangleRow(selection->nextCoveredRow(0));
    settle();
}

CellSelection::const_iterator &CellSelection::const_iterator::step()
{
    if (m_fromRectangle)
        nextRectangleCell();
    else
        ++m_override;  // an added cell is an entry of its own
    settle();
    return *this;
}

CellSelection::const_iterator CellSelection::const_iterator::operator++(int)
{
    const_iterator before = *this;
    ++*this;
    return before;
}

void CellSelection::const_iterator::nextRectangleCell()
{
    CellCoordinate &cell = *m_rectangleCell;
    if (cell.col < m_runs[m_run].last) {
        ++cell.col;
    } else if (++m_run < m_runs.size()) {
        cell.col = m_runs[m_run].first;
    } else {
        startRectangleRow(m_selection->nextCoveredRow(cell.row + 1));
    }
}

void CellSelection::const_iterator::startRectangleRow(std::optional<qint64> row)
{
    // A covered row may be too short to reach a rectangle: with columns 5 to 6 selected, a row of
    // three cells gives no run and is skipped.
    for (; row; row = m_selection->nextCoveredRow(*row + 1)) {
        m_selection->columnRuns(*row, m_runs);
        if (!m_runs.empty()) {
            m_run = 0;
            m_rectangleCell = CellCoordinate{*row, m_runs.front().first};
            return;
        }
    }
    m_rectangleCell.reset();
}

void CellSelection::const_iterator::settle()
{
    const auto &overrides = m_selection->m_overrides;
    for (;;) {
        // Single cells before the rectangles' next cell: added ones that
        // exist are selected, the rest are passed over.
        while (m_override != overrides.end() && (!m_rectangleCell || m_override->first < *m_rectangleCell)) {
            if (m_override->second && m_selection->exists(m_override->first)) {
                m_cell = m_override->first;
                m_fromRectangle = false;
                m_plainRunLast = -1;
                m_atEnd = false;
                return;
            }
            ++m_override;
        }
        if (!m_rectangleCell) {
            m_atEnd = true;
            m_plainRunLast = -1;
            return;
        }
        // An exception on the rectangle's own cell is consumed here, so the cell is yielded once
        // or, when taken out, not at all.
        if (m_override != overrides.end() && m_override->first == *m_rectangleCell) {
            const bool takenOut = !m_override->second;
            ++m_override;
            if (takenOut) {
                nextRectangleCell();
                continue;
            }
        }
        m_cell = *m_rectangleCell;
        m_fromRectangle = true;
        m_atEnd = false;
        const CellCoordinate runEnd{m_cell.row, m_runs[m_run].last};
        // With a run of columns 2 to 6 in row 4, a next exception at (5, 0) lets operator++ go
        // straight to column 6; one at (4, 5) gives -1, so steps come back through settle.
        m_plainRunLast = m_override == overrides.end() || runEnd < m_override->first ? runEnd.col : -1;
        return;
    }
}

bool CellSelection::contains(const CellCoordinate &cell) const
{
    const auto found = m_overrides.find(cell);
    if (found != m_overrides.end())
        return found->second && exists(cell);
    return inRectangles(cell);
}

void CellSelection::addRectangle(const ResultRows &rows, const CellCoordinate &corner, const CellCoordinate &opposite)
{
    m_rows = rows;
    const Rectangle added{std::min(corner.row, opposite.row), std::max(corner.row, opposite.row),
                          std::min(corner.col, opposite.col), std::max(corner.col, opposite.col)};
    m_rectangles.push_back(added);
    // How far the new rectangle overlaps what was selected is not worked out here, so the count is
    // dropped.
    m_count.reset();
    // Single cells inside the new rectangle are selected by it from now on.
    std::erase_if(m_overrides, [&added](const auto &entry) {
        const CellCoordinate &cell = entry.first;
        return cell.row >= added.top && cell.row <= added.bottom && cell.col >= added.left && cell.col <= added.right;
    });
}

void CellSelection::toggle(const ResultRows &rows, const CellCoordinate &cell)
{
    // Other rows may have other lengths, so a count made against the old ones no longer holds.
    if (!m_rows.sharesStorageWith(rows)) {
        m_rows = rows;
        m_count.reset();
    }
    if (!exists(cell))
        return;
    const bool selected = contains(cell);
    // An exception is stored just when the new state differs from what the rectangles say.
    // Toggling a cell inside a rectangle stores false; toggling it again finds false against true
    // and erases the entry.
    if (inRectangles(cell) == selected)
        m_overrides[cell] = !selected;
    else
        m_overrides.erase(cell);
    if (m_count)
        *m_count += selected ? -1 : 1;
}

void CellSelection::clear()
{
    *this = CellSelection();
}

QList<CellCoordinate> CellSelection::toList() const
{
    return QList<CellCoordinate>(begin(), end());
}

bool CellSelection::exists(const CellCoordinate &cell) const
{
    return cell.row >= 0 && cell.row < m_rows.rowCount() && cell.col >= 0 && cell.col < m_rows.cellCount(cell.row);
}

bool CellSelection::inRectangles(const CellCoordinate &cell) const
{
    return exists(cell) && std::any_of(m_rectangles.begin(), m_rectangles.end(), [&cell](const Rectangle &r) {
               return cell.row >= r.top && cell.row <= r.bottom && cell.col >= r.left && cell.col <= r.right;
           });
}

void CellSelection::columnRuns(qint64 row, std::vector<ColumnRun> &runs) const
{
    runs.clear();
    if (row < 0 || row >= m_rows.rowCount())
        return;
    const qint64 lastColumn = m_rows.cellCount(row) - 1;
    for (const Rectangle &r : m_rectangles) {
        if (row >= r.top && row <= r.bottom && r.left <= lastColumn && r.right >= 0)
            runs.push_back({std::max<qint64>(r.left, 0), std::min(r.right, lastColumn)});
    }
    if (runs.size() < 2)
        return;
    std::sort(runs.begin(), runs.end(), [](const ColumnRun &a, const ColumnRun &b) { return a.first < b.first; });
    size_t merged = 0;
    for (size_t i = 1; i < runs.size(); ++i) {
        // The + 1 joins touching runs too: 0..2, 3..5 and 8..9 become 0..5 and 8..9. Disjoint runs
        // are what let recount add lengths without counting a cell twice.
        if (runs[i].first <= runs[merged].last + 1)
            runs[merged].last = std::max(runs[merged].last, runs[i].last);
        else
            runs[++merged] = runs[i];
    }
    runs.resize(merged + 1);
}

std::optional<qint64> CellSelection::nextCoveredRow(qint64 row) const
{
    std::optional<qint64> next;
    for (const Rectangle &r : m_rectangles) {
        if (r.bottom < row)
            continue;
        const qint64 candidate = std::max(r.top, row);
        if (!next || candidate < *next)
            next = candidate;
    }
    // The lowest candidate is past the last row, so the others are too.
    if (next && *next >= m_rows.rowCount())
        return std::nullopt;
    return next;
}

qint64 CellSelection::count() const
{
    if (!m_count)
        m_count = recount();
    return *m_count;
}

qint64 CellSelection::countUpTo(qint64 limit) const
{
    if (m_count)
        return std::min(*m_count, limit);
    // A walk cut short says nothing of the full count, so m_count stays unset.
    qint64 counted = 0;
    for (auto cell = begin(); cell != end() && counted < limit; ++cell)
        ++counted;
    return counted;
}

qint64 CellSelection::recount() const
{
    qint64 count = 0;
    std::vector<ColumnRun> runs;
    for (std::optional<qint64> row = nextCoveredRow(0); row; row = nextCoveredRow(*row + 1)) {
        columnRuns(*row, runs);
        for (const ColumnRun &run : runs)
            count += run.last - run.first + 1;
    }
    // The rectangles are counted whole above, so an added cell brings one and a taken-out cell
    // costs one, each just when it exists in the current rows.
    for (const auto &[cell, selected] : m_overrides) {
        if (selected && exists(cell))
            ++count;
        else if (!selected && inRectangles(cell))
            --count;
    }
    return count;
}
