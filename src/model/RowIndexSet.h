#pragma once

#include <QtGlobal>

#include <initializer_list>
#include <iterator>
#include <vector>

// A sorted set of non-negative row indexes kept as disjoint ranges, so that
// selecting every row of a million-row result costs one range, not a million
// entries. Adjacent and overlapping ranges are merged on insertion; removing
// from the middle of a range splits it.
//
// Invariant: m_ranges is sorted by first, and each range ends at least one row
// before the next one starts (no two ranges touch or overlap).
class RowIndexSet {
public:
    // Rows first .. last, both included.
    struct Range {
        qint64 first = 0;
        qint64 last = 0;
        qint64 count() const { return last - first + 1; }
        bool operator==(const Range &) const = default;
    };

    // Visits the rows in ascending order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = qint64;
        using difference_type = qint64;
        using pointer = const qint64 *;
        using reference = qint64;

        const_iterator() = default;
        qint64 operator*() const { return m_row; }
        const_iterator &operator++();
        const_iterator operator++(int);
        bool operator==(const const_iterator &other) const
        {
            return m_range == other.m_range && (m_range == m_end || m_row == other.m_row);
        }

    private:
        friend class RowIndexSet;
        using RangeIterator = std::vector<Range>::const_iterator;
        const_iterator(RangeIterator range, RangeIterator end);

        RangeIterator m_range;
        RangeIterator m_end;
        qint64 m_row = 0;
    };

    RowIndexSet() = default;
    RowIndexSet(std::initializer_list<qint64> rows);
    static RowIndexSet range(qint64 first, qint64 last);

    bool isEmpty() const { return m_ranges.empty(); }
    qint64 count() const;
    bool contains(qint64 row) const;
    // The lowest and highest row; the set must not be empty.
    qint64 first() const;
    qint64 last() const;
    const std::vector<Range> &ranges() const { return m_ranges; }

    void insert(qint64 row) { insert(row, row); }
    // Inserts rows first .. last, both included; nothing when last < first.
    void insert(qint64 first, qint64 last);
    void remove(qint64 row) { remove(row, row); }
    void remove(qint64 first, qint64 last);
    void clear() { m_ranges.clear(); }

    const_iterator begin() const { return const_iterator(m_ranges.begin(), m_ranges.end()); }
    const_iterator end() const { return const_iterator(m_ranges.end(), m_ranges.end()); }

    bool operator==(const RowIndexSet &) const = default;

private:
    std::vector<Range> m_ranges;
};
