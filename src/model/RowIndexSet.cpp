/*
 * Keeps a set of row numbers as sorted, separate ranges in m_ranges and answers queries on it by
 * binary search. Insertion and removal both find the run of stored ranges that the argument meets,
 * then replace that run with one merged range or with the ends that are left over. The iterator
 * walks a range row by row before it steps to the next one, so callers see single rows.
 */
#include "model/RowIndexSet.h"

#include <algorithm>

// An end iterator has no range to read, so its row is a plain 0.
RowIndexSet::const_iterator::const_iterator(RangeIterator range, RangeIterator end)
    : m_range(range), m_end(end), m_row(range == end ? 0 : range->first)
{
}

RowIndexSet::const_iterator &RowIndexSet::const_iterator::operator++()
{
    if (m_row < m_range->last) {
        ++m_row;
    } else if (++m_range != m_end) {
        // Past the last range m_row keeps its old value; operator== ignores the row there, so the
        // iterator still equals end().
        m_row = m_range->first;
    }
    return *this;
}

RowIndexSet::const_iterator RowIndexSet::const_iterator::operator++(int)
{
    const_iterator before = *this;
    ++*this;
    return before;
}

RowIndexSet::RowIndexSet(std::initializer_list<qint64> rows)
{
    for (qint64 row : rows)
        insert(row);
}

RowIndexSet RowIndexSet::range(qint64 first, qint64 last)
{
    RowIndexSet set;
    set.insert(first, last);
    return set;
}

qint64 RowIndexSet::count() const
{
    qint64 total = 0;
    for (const Range &range : m_ranges)
        total += range.count();
    return total;
}

bool RowIndexSet::contains(qint64 row) const
{
    // The first range that does not end before the row.
    const auto found = std::lower_bound(m_ranges.begin(), m_ranges.end(), row,
                                        [](const Range &range, qint64 value) { return range.last < value; });
    return found != m_ranges.end() && found->first <= row;
}

qint64 RowIndexSet::first() const
{
    Q_ASSERT(!isEmpty());
    return m_ranges.front().first;
}

qint64 RowIndexSet::last() const
{
    Q_ASSERT(!isEmpty());
    return m_ranges.back().last;
}

// With 1..3 and 5..6 stored, inserting 4 starts at 1..3 because 3 + 1 is not below 4, takes in
// 5..6 because 5 <= 4 + 1, and leaves the single range 1..6.
void RowIndexSet::insert(qint64 first, qint64 last)
{
    Q_ASSERT(first >= 0);
    if (last < first)
        return;
    // Every range that overlaps or touches [first, last] merges into one.
    auto begin = std::lower_bound(m_ranges.begin(), m_ranges.end(), first,
                                  [](const Range &range, qint64 value) { return range.last + 1 < value; });
    auto end = begin;
    Range merged{first, last};
    while (end != m_ranges.end() && end->first <= last + 1) {
        merged.first = std::min(merged.first, end->first);
        merged.last = std::max(merged.last, end->last);
        ++end;
    }
    // No range was met, and begin is already the place that keeps the order.
    if (begin == end) {
        m_ranges.insert(begin, merged);
        return;
    }
    *begin = merged;
    m_ranges.erase(begin + 1, end);
}

// Removing 4..5 from 1..9 keeps 1..3 and 6..9; rows that are not in the set are ignored.
void RowIndexSet::remove(qint64 first, qint64 last)
{
    if (last < first)
        return;
    auto begin = std::lower_bound(m_ranges.begin(), m_ranges.end(), first,
                                  [](const Range &range, qint64 value) { return range.last < value; });
    auto end = begin;
    while (end != m_ranges.end() && end->first <= last)
        ++end;
    if (begin == end)
        return;
    // What the first and the last touched range keep outside [first, last].
    std::vector<Range> kept;
    // The leftovers are copied out before the erase, which invalidates begin and end.
    if (begin->first < first)
        kept.push_back({begin->first, first - 1});
    if ((end - 1)->last > last)
        kept.push_back({last + 1, (end - 1)->last});
    const auto at = m_ranges.erase(begin, end);
    m_ranges.insert(at, kept.begin(), kept.end());
}
