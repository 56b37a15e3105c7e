#include "grid/CellSelection.h"

#include <algorithm>

CellSelection::const_iterator &CellSelection::const_iterator::operator++()
{
    m_cell = m_selection->firstFrom({m_cell->row, m_cell->col + 1});
    return *this;
}

CellSelection::const_iterator CellSelection::const_iterator::operator++(int)
{
    const_iterator before = *this;
    ++*this;
    return before;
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
    // Single cells inside the new rectangle are selected by it from now on.
    std::erase_if(m_overrides, [&added](const auto &entry) {
        const CellCoordinate &cell = entry.first;
        return cell.row >= added.top && cell.row <= added.bottom && cell.col >= added.left && cell.col <= added.right;
    });
    recount();
}

void CellSelection::toggle(const ResultRows &rows, const CellCoordinate &cell)
{
    if (!m_rows.sharesStorageWith(rows)) {
        m_rows = rows;
        recount();
    }
    if (!exists(cell))
        return;
    const bool selected = contains(cell);
    if (inRectangles(cell) == selected)
        m_overrides[cell] = !selected;
    else
        m_overrides.erase(cell);
    m_count += selected ? -1 : 1;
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

std::vector<CellSelection::ColumnRun> CellSelection::columnRuns(qint64 row) const
{
    std::vector<ColumnRun> runs;
    if (row < 0 || row >= m_rows.rowCount())
        return runs;
    const qint64 lastColumn = m_rows.cellCount(row) - 1;
    for (const Rectangle &r : m_rectangles) {
        if (row >= r.top && row <= r.bottom && r.left <= lastColumn)
            runs.push_back({std::max<qint64>(r.left, 0), std::min(r.right, lastColumn)});
    }
    std::sort(runs.begin(), runs.end(), [](const ColumnRun &a, const ColumnRun &b) { return a.first < b.first; });
    std::vector<ColumnRun> merged;
    for (const ColumnRun &run : runs) {
        if (!merged.empty() && run.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, run.last);
        else if (run.first <= run.last)
            merged.push_back(run);
    }
    return merged;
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
    if (next && *next >= m_rows.rowCount())
        return std::nullopt;
    return next;
}

std::optional<CellCoordinate> CellSelection::firstRectangleCellFrom(CellCoordinate from) const
{
    for (std::optional<qint64> row = nextCoveredRow(from.row); row; row = nextCoveredRow(*row + 1)) {
        const qint64 column = *row == from.row ? from.col : 0;
        for (const ColumnRun &run : columnRuns(*row)) {
            if (run.last >= column)
                return CellCoordinate{*row, std::max(run.first, column)};
        }
    }
    return std::nullopt;
}

std::optional<CellCoordinate> CellSelection::firstAddedCellFrom(const CellCoordinate &from) const
{
    for (auto entry = m_overrides.lower_bound(from); entry != m_overrides.end(); ++entry) {
        if (entry->second && exists(entry->first))
            return entry->first;
    }
    return std::nullopt;
}

std::optional<CellCoordinate> CellSelection::firstFrom(CellCoordinate from) const
{
    for (;;) {
        const std::optional<CellCoordinate> covered = firstRectangleCellFrom(from);
        const std::optional<CellCoordinate> added = firstAddedCellFrom(from);
        if (added && (!covered || *added < *covered))
            return added;
        if (!covered)
            return std::nullopt;
        const auto override = m_overrides.find(*covered);
        if (override == m_overrides.end() || override->second)
            return covered;
        from = {covered->row, covered->col + 1};  // taken out: look further on
    }
}

void CellSelection::recount()
{
    m_count = 0;
    for (std::optional<qint64> row = nextCoveredRow(0); row; row = nextCoveredRow(*row + 1)) {
        for (const ColumnRun &run : columnRuns(*row))
            m_count += run.last - run.first + 1;
    }
    for (const auto &[cell, selected] : m_overrides) {
        if (selected && exists(cell))
            ++m_count;
        else if (!selected && inRectangles(cell))
            --m_count;
    }
}
