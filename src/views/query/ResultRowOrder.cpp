#include "views/query/ResultRowOrder.h"

#include "model/TextComparison.h"

#include <QString>

#include <algorithm>

std::vector<qint32> ResultRowOrder::sorted(const ResultRows &rows, qsizetype column, bool ascending)
{
    // Each cell is decoded once, not once per comparison, and sorted beside
    // its row number: the comparisons read the texts in place instead of
    // reaching through the row numbers into a distant list.
    struct Entry {
        QString text;
        qint32 row;
    };
    const qsizetype count = rows.rowCount();
    std::vector<Entry> entries;
    entries.reserve(count);
    for (qsizetype row = 0; row < count; ++row)
        entries.push_back({rows.cell(row, column), qint32(row)});
    if (ascending) {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            return localizedStandardCompare(a.text, b.text) < 0;
        });
    } else {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            return localizedStandardCompare(a.text, b.text) > 0;
        });
    }
    std::vector<qint32> order;
    order.reserve(count);
    for (const Entry &entry : entries)
        order.push_back(entry.row);
    return order;
}
