#include "views/query/ResultRowOrder.h"

#include "model/MemoryBlock.h"
#include "model/TextComparison.h"

#include <QStringDecoder>
#include <QStringView>

#include <algorithm>
#include <numeric>

namespace {

// One column's cells as UTF-16, decoded once into one block beside the
// offsets where each row's text starts: a few large allocations whatever the
// row count, mapped when large, so freeing them gives the memory back to the
// system (a million small texts would stay behind in the heap). Each text
// reads as ResultRows::cell gives it.
class SortedColumnTexts {
public:
    SortedColumnTexts(const ResultRows &rows, qsizetype column)
        : m_starts(qsizetype(sizeof(qsizetype)) * (rows.rowCount() + 1))
    {
        const qsizetype count = rows.rowCount();
        // UTF-16 never takes more units than UTF-8 takes bytes (one more
        // for safety).
        qsizetype bytes = 1;
        for (qsizetype row = 0; row < count; ++row)
            bytes += rows.cellBytes(row, column).size();
        m_texts = MemoryBlock(qsizetype(sizeof(QChar)) * bytes);
        // Each cell alone, a leading byte order mark kept, as the cell's text keeps it.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QChar *const first = reinterpret_cast<QChar *>(m_texts.data());
        QChar *end = first;
        qsizetype *starts = this->starts();
        for (qsizetype row = 0; row < count; ++row) {
            starts[row] = end - first;
            end = decoder.appendToBuffer(end, rows.cellBytes(row, column));
        }
        starts[count] = end - first;
    }

    QStringView text(qint32 row) const
    {
        const qsizetype *starts = this->starts();
        return QStringView(reinterpret_cast<const QChar *>(m_texts.data()) + starts[row], starts[row + 1] - starts[row]);
    }

private:
    qsizetype *starts() const { return reinterpret_cast<qsizetype *>(m_starts.data()); }

    MemoryBlock m_starts;
    MemoryBlock m_texts;
};

}

std::vector<qint32> ResultRowOrder::sorted(const ResultRows &rows, qsizetype column, bool ascending)
{
    const SortedColumnTexts texts(rows, column);
    std::vector<qint32> order(size_t(rows.rowCount()));
    std::iota(order.begin(), order.end(), 0);
    if (ascending) {
        std::stable_sort(order.begin(), order.end(), [&texts](qint32 a, qint32 b) {
            return localizedStandardCompare(texts.text(a), texts.text(b)) < 0;
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&texts](qint32 a, qint32 b) {
            return localizedStandardCompare(texts.text(a), texts.text(b)) > 0;
        });
    }
    return order;
}
