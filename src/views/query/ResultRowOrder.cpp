#include "views/query/ResultRowOrder.h"

#include "model/TextComparison.h"

#include <QString>

#include <algorithm>
#include <numeric>

std::vector<qint32> ResultRowOrder::sorted(const ResultRows &rows, qsizetype column, bool ascending)
{
    const qsizetype count = rows.rowCount();
    // Each cell is decoded once, not once per comparison.
    std::vector<QString> cells;
    cells.reserve(count);
    for (qsizetype row = 0; row < count; ++row)
        cells.push_back(rows.cell(row, column));
    std::vector<qint32> order(count);
    std::iota(order.begin(), order.end(), 0);
    if (ascending) {
        std::stable_sort(order.begin(), order.end(), [&cells](qint32 a, qint32 b) {
            return localizedStandardCompare(cells[a], cells[b]) < 0;
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&cells](qint32 a, qint32 b) {
            return localizedStandardCompare(cells[a], cells[b]) > 0;
        });
    }
    return order;
}
