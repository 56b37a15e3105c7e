#include "model/ResultRows.h"

#include <QSharedData>

#include <algorithm>
#include <limits>

namespace {

// Chunks start small, so that a one-row result costs little, and double up
// to a size at which a chunk copied on write stays cheap.
constexpr qsizetype smallestChunk = 256;
constexpr qsizetype largestChunk = 1024 * 1024;

struct RowSpan {
    quint32 chunk = 0;
    quint32 offset = 0;  // of the row's first byte in its chunk
    qint64 firstCell = 0;
};

}  // namespace

struct ResultRows::Data : QSharedData {
    // Filled chunks are never written again, so copies of a result share them
    // even after one copy is edited.
    std::vector<QByteArray> chunks;
    std::vector<RowSpan> rows;
    std::vector<quint32> cellEnds;
    // Bytes in chunks that no row refers to any more.
    qsizetype unusedBytes = 0;
    // The rows lie in the chunks one after another, as appended.
    bool inAppendOrder = true;

    qsizetype rowCount() const { return qsizetype(rows.size()); }
    qsizetype firstCell(qsizetype row) const { return rows[row].firstCell; }
    qsizetype endCell(qsizetype row) const
    {
        return row + 1 < rowCount() ? rows[row + 1].firstCell : qsizetype(cellEnds.size());
    }
    qsizetype rowBytes(qsizetype row) const
    {
        const qsizetype last = endCell(row);
        return last == firstCell(row) ? 0 : cellEnds[last - 1];
    }
    const char *rowData(const RowSpan &span) const
    {
        return span.chunk < chunks.size() ? chunks[span.chunk].constData() + span.offset : nullptr;
    }
    QByteArrayView cell(qsizetype row, qsizetype column) const
    {
        const qsizetype k = firstCell(row) + column;
        const qsizetype begin = column == 0 ? 0 : cellEnds[k - 1];
        return QByteArrayView(rowData(rows[row]) + begin, cellEnds[k] - begin);
    }
    RowSpan endSpan() const
    {
        return chunks.empty() ? RowSpan{} : RowSpan{quint32(chunks.size() - 1), quint32(chunks.back().size()), 0};
    }

    // Ensures that a row's bytes (rowBytes of them, at span) end the last chunk
    // with room for extra more, moving them when they don't.
    void makeRoomAtEnd(RowSpan &span, qsizetype rowBytes, qsizetype extra)
    {
        const bool atEnd = !chunks.empty() && span.chunk == chunks.size() - 1
            && span.offset + rowBytes == chunks.back().size();
        if (atEnd && chunks.back().capacity() - chunks.back().size() >= extra)
            return;
        const qsizetype needed = rowBytes + extra;
        if (atEnd && span.offset == 0) {
            // The row has its chunk to itself: grow it in place.
            chunks.back().reserve(std::max(2 * needed, smallestChunk));
            return;
        }
        const qsizetype grown = chunks.empty() ? smallestChunk : 2 * chunks.back().capacity();
        QByteArray chunk;
        chunk.reserve(std::max(needed, std::clamp(grown, smallestChunk, largestChunk)));
        if (rowBytes > 0)
            chunk.append(rowData(span), rowBytes);
        if (atEnd) {
            chunks.back().truncate(span.offset);
            chunks.back().squeeze();
        } else {
            unusedBytes += rowBytes;
            inAppendOrder = inAppendOrder && rowBytes == 0;
        }
        chunks.push_back(std::move(chunk));
        span.chunk = quint32(chunks.size() - 1);
        span.offset = 0;
    }
};

ResultRows::ResultRows() : d(new Data) {}

ResultRows::ResultRows(std::initializer_list<QStringList> rows) : ResultRows()
{
    for (const QStringList &cells : rows)
        appendRow(cells);
}

ResultRows::ResultRows(const ResultRows &) = default;
ResultRows::ResultRows(ResultRows &&) noexcept = default;
ResultRows &ResultRows::operator=(const ResultRows &) = default;
ResultRows &ResultRows::operator=(ResultRows &&) noexcept = default;
ResultRows::~ResultRows() = default;

qsizetype ResultRows::rowCount() const
{
    // A moved-from object holds no data and reads as empty.
    return d ? d->rowCount() : 0;
}

qsizetype ResultRows::cellCount(qsizetype row) const
{
    Q_ASSERT(row >= 0 && row < rowCount());
    return d->endCell(row) - d->firstCell(row);
}

QByteArrayView ResultRows::cellBytes(qsizetype row, qsizetype column) const
{
    if (column < 0 || column >= cellCount(row))
        return {};
    return d->cell(row, column);
}

QUtf8StringView ResultRows::cellView(qsizetype row, qsizetype column) const
{
    const QByteArrayView bytes = cellBytes(row, column);
    return QUtf8StringView(bytes.data(), bytes.size());
}

QString ResultRows::cell(qsizetype row, qsizetype column) const
{
    return QString::fromUtf8(cellBytes(row, column));
}

QStringList ResultRows::row(qsizetype row) const
{
    QStringList cells;
    const qsizetype count = cellCount(row);
    cells.reserve(count);
    for (qsizetype column = 0; column < count; ++column)
        cells.append(QString::fromUtf8(d->cell(row, column)));
    return cells;
}

bool ResultRows::rowEquals(qsizetype row, const QStringList &cells) const
{
    if (cellCount(row) != cells.size())
        return false;
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (QString::fromUtf8(d->cell(row, column)) != cells[column])
            return false;
    }
    return true;
}

ResultRows::Data &ResultRows::mutableData()
{
    // A moved-from object starts afresh.
    if (!d)
        d = new Data;
    return *d;
}

void ResultRows::reserve(qsizetype rows, qsizetype cells)
{
    Data &data = mutableData();
    data.rows.reserve(rows);
    data.cellEnds.reserve(cells);
}

void ResultRows::beginRow()
{
    Data &data = mutableData();
    RowSpan span = data.endSpan();
    span.firstCell = qint64(data.cellEnds.size());
    data.rows.push_back(span);
}

void ResultRows::appendCell(QByteArrayView utf8)
{
    Data &data = mutableData();
    Q_ASSERT(!data.rows.empty());
    RowSpan &span = data.rows.back();
    const qsizetype rowBytes = data.rowBytes(data.rowCount() - 1);
    data.makeRoomAtEnd(span, rowBytes, utf8.size());
    data.chunks.back().append(utf8);
    const qsizetype end = rowBytes + utf8.size();
    Q_ASSERT(end <= std::numeric_limits<quint32>::max());
    data.cellEnds.push_back(quint32(end));
}

void ResultRows::appendRow(const QStringList &cells)
{
    beginRow();
    for (const QString &cell : cells)
        appendCell(cell.toUtf8());
}

void ResultRows::setCell(qsizetype row, qsizetype column, const QString &text)
{
    Q_ASSERT(column >= 0 && column < cellCount(row));
    QList<QByteArray> cells;
    const qsizetype count = cellCount(row);
    cells.reserve(count);
    for (qsizetype c = 0; c < count; ++c)
        cells.append(c == column ? text.toUtf8() : d->cell(row, c).toByteArray());
    rewriteRow(row, cells);
}

void ResultRows::replaceRow(qsizetype row, const QStringList &cells)
{
    QList<QByteArray> encoded;
    encoded.reserve(cells.size());
    for (const QString &cell : cells)
        encoded.append(cell.toUtf8());
    rewriteRow(row, encoded);
}

void ResultRows::rewriteRow(qsizetype row, const QList<QByteArray> &cells)
{
    Q_ASSERT(row >= 0 && row < rowCount());
    Data &data = mutableData();
    const qsizetype first = data.firstCell(row);
    data.unusedBytes += data.rowBytes(row);
    data.inAppendOrder = false;

    // Cells of the other rows move only when the number of cells changes.
    const qsizetype delta = cells.size() - (data.endCell(row) - first);
    if (delta > 0)
        data.cellEnds.insert(data.cellEnds.begin() + first, delta, 0);
    else if (delta < 0)
        data.cellEnds.erase(data.cellEnds.begin() + first, data.cellEnds.begin() + first - delta);
    if (delta != 0) {
        for (auto span = data.rows.begin() + row + 1; span != data.rows.end(); ++span)
            span->firstCell += delta;
    }

    qsizetype total = 0;
    for (const QByteArray &cell : cells)
        total += cell.size();
    RowSpan span = data.endSpan();
    span.firstCell = first;
    data.makeRoomAtEnd(span, 0, total);
    quint32 end = 0;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        data.chunks.back().append(cells[c]);
        end += quint32(cells[c].size());
        data.cellEnds[first + c] = end;
    }
    data.rows[row] = span;
    compactIfWasteful();
}

void ResultRows::truncate(qsizetype count)
{
    if (count < 0 || count >= rowCount())
        return;
    Data &data = mutableData();
    const RowSpan firstDropped = data.rows[count];
    data.rows.resize(count);
    data.cellEnds.resize(firstDropped.firstCell);
    if (!data.inAppendOrder) {
        compact();
    } else if (firstDropped.chunk < data.chunks.size()) {
        data.chunks.resize(firstDropped.chunk + 1);
        data.chunks.back().truncate(firstDropped.offset);
    }
}

void ResultRows::squeeze()
{
    Data &data = mutableData();
    if (!data.chunks.empty())
        data.chunks.back().squeeze();
    data.rows.shrink_to_fit();
    data.cellEnds.shrink_to_fit();
}

qsizetype ResultRows::allocatedBytes() const
{
    if (!d)
        return 0;
    qsizetype bytes = qsizetype(d->rows.capacity() * sizeof(RowSpan) + d->cellEnds.capacity() * sizeof(quint32));
    for (const QByteArray &chunk : d->chunks)
        bytes += chunk.capacity();
    return bytes;
}

void ResultRows::compactIfWasteful()
{
    // Edits are rare and small; rebuild only once they waste more than the
    // rows use, so that a run of edits costs amortised constant time each.
    constexpr qsizetype slack = 64 * 1024;
    const Data &data = *d;
    qsizetype stored = 0;
    for (const QByteArray &chunk : data.chunks)
        stored += chunk.size();
    if (data.unusedBytes > slack && data.unusedBytes * 2 > stored)
        compact();
}

void ResultRows::compact()
{
    ResultRows packed;
    packed.reserve(rowCount(), qsizetype(d->cellEnds.size()));
    for (qsizetype row = 0; row < rowCount(); ++row) {
        packed.beginRow();
        for (qsizetype column = 0; column < cellCount(row); ++column)
            packed.appendCell(d->cell(row, column));
    }
    *this = std::move(packed);
}
