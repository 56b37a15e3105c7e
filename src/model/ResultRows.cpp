#include "model/ResultRows.h"

#include "model/HeapTrim.h"
#include "model/MemoryBlock.h"
#include "model/StrictUtf8.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <iterator>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// The sizes of the text blocks and of the blocks of cell ends, in order; the
// last size repeats. They start small, so that the many one-row results of
// catalogue reads cost little, then jump to huge-page sizes: a big fetch
// mostly waits for the first touch of fresh pages, and a huge page takes one
// fault for 512 small ones.
constexpr qsizetype kib = 1024;
constexpr qsizetype blockSchedule[] = {4 * kib,        8 * kib,        16 * kib,       32 * kib,      64 * kib,
                                       128 * kib,      2 * kib * kib,  4 * kib * kib,  8 * kib * kib, 16 * kib * kib};
constexpr qsizetype scheduledBlocks = qsizetype(std::size(blockSchedule));

constexpr qsizetype scheduledBytes(qsizetype block)
{
    return blockSchedule[std::min(block, scheduledBlocks - 1)];
}

constexpr qint64 endsIn(qsizetype block)
{
    return scheduledBytes(block) / qsizetype(sizeof(quint32));
}

// The index of the first cell end in each scheduled block, so that finding
// cell k's end needs no search through the blocks themselves.
constexpr auto firstEnds = [] {
    std::array<qint64, scheduledBlocks> first{};
    for (qsizetype block = 1; block < scheduledBlocks; ++block)
        first[size_t(block)] = first[size_t(block) - 1] + endsIn(block - 1);
    return first;
}();

struct EndSlot {
    qsizetype block;
    qint64 index;
};

EndSlot endSlot(qint64 cell)
{
    constexpr qint64 firstRepeated = firstEnds.back();
    if (cell >= firstRepeated) {
        const qint64 rest = cell - firstRepeated;
        const qint64 size = endsIn(scheduledBlocks - 1);
        return {scheduledBlocks - 1 + qsizetype(rest / size), rest % size};
    }
    const qsizetype block = qsizetype(std::upper_bound(firstEnds.begin(), firstEnds.end(), cell) - firstEnds.begin()) - 1;
    return {block, cell - firstEnds[size_t(block)]};
}

// What an empty cell points at when no text block exists yet: a cell is
// never a null view, as it was never one before.
const char emptyText[1] = {};

}  // namespace

struct ResultRows::Storage {
    // From this size up, freeing the rows has the heap trimmed: a result
    // this large leaves much freed memory behind besides its own.
    static constexpr qsizetype trimHeapFrom = qsizetype(32) << 20;

    Storage() = default;
    Storage(const Storage &) = delete;
    Storage &operator=(const Storage &) = delete;
    ~Storage()
    {
        if (allocatedBytes() >= trimHeapFrom)
            HeapTrim::request();
    }

    std::vector<MemoryBlock> textBlocks;
    std::vector<qint64> textBlockFirstCell;  // of each text block
    std::vector<MemoryBlock> endBlocks;  // quint32 per cell
    qint64 cells = 0;
    qint64 rows = 0;
    // While rows are uniform (and there are at least two), their number of
    // cells; otherwise firstCells holds every row's first cell.
    qint64 cellsPerRow = 0;
    bool ragged = false;
    std::vector<qint64> firstCells;
    // Where the next cell's text and end go; ends count from textBase.
    char *textBase = nullptr;
    char *textWrite = nullptr;
    char *textEnd = nullptr;
    quint32 *endWrite = nullptr;
    quint32 *endEnd = nullptr;
    // Bit k set: stored cell k is SQL NULL. Grows only as far as the last
    // null cell, so a result without NULL pays nothing.
    std::vector<quint64> nullBits;

    bool isNull(qint64 k) const
    {
        const size_t word = size_t(k / 64);
        return word < nullBits.size() && (nullBits[word] >> (k % 64)) & 1u;
    }

    void markLastNull()
    {
        const qint64 k = cells - 1;
        const size_t word = size_t(k / 64);
        if (word >= nullBits.size())
            nullBits.resize(word + 1, 0);
        nullBits[word] |= quint64(1) << (k % 64);
    }

    // Keeps the bits of the first count cells.
    void truncateNulls(qint64 count)
    {
        const size_t words = size_t((count + 63) / 64);
        if (nullBits.size() > words)
            nullBits.resize(words);
        if (count % 64 != 0 && nullBits.size() == words)
            nullBits.back() &= (quint64(1) << (count % 64)) - 1;
    }

    qint64 firstCell(qint64 row) const
    {
        if (ragged)
            return firstCells[size_t(row)];
        return rows < 2 ? 0 : row * cellsPerRow;
    }
    qint64 endCell(qint64 row) const { return row + 1 < rows ? firstCell(row + 1) : cells; }

    quint32 cellEnd(qint64 cell) const
    {
        const EndSlot slot = endSlot(cell);
        return reinterpret_cast<const quint32 *>(endBlocks[size_t(slot.block)].data())[slot.index];
    }

    QByteArrayView cell(qint64 k) const
    {
        // The last text block that begins at or before cell k holds it.
        const auto after = std::upper_bound(textBlockFirstCell.begin(), textBlockFirstCell.end(), k);
        if (after == textBlockFirstCell.begin())
            return QByteArrayView(emptyText, 0);  // only empty cells came before the first block
        const size_t block = size_t(after - textBlockFirstCell.begin() - 1);
        const quint32 begin = k == textBlockFirstCell[block] ? 0 : cellEnd(k - 1);
        return QByteArrayView(textBlocks[block].data() + begin, qsizetype(cellEnd(k) - begin));
    }

    void beginRow()
    {
        if (rows == 1) {
            cellsPerRow = cells;
        } else if (rows >= 2 && !ragged && cells - (rows - 1) * cellsPerRow != cellsPerRow) {
            firstCells.reserve(size_t(rows) + 1);
            for (qint64 row = 0; row < rows; ++row)
                firstCells.push_back(row * cellsPerRow);
            ragged = true;
        }
        if (ragged)
            firstCells.push_back(cells);
        ++rows;
    }

    void appendCell(QByteArrayView text)
    {
        if (text.size() > textEnd - textWrite)
            startTextBlock(text.size());
        if (!text.isEmpty()) {
            std::memcpy(textWrite, text.data(), size_t(text.size()));
            textWrite += text.size();
        }
        if (endWrite == endEnd)
            startEndBlock();
        *endWrite++ = quint32(textWrite - textBase);
        ++cells;
    }

    void startTextBlock(qsizetype needed)
    {
        if (needed > qsizetype(std::numeric_limits<quint32>::max()))
            throw std::length_error("a cell of 4 GiB or more");
        if (!textBlocks.empty())
            textBlocks.back().shrink(textWrite - textBase);
        textBlocks.emplace_back(std::max(scheduledBytes(qsizetype(textBlocks.size())), needed));
        textBlockFirstCell.push_back(cells);
        textBase = textWrite = textBlocks.back().data();
        textEnd = textWrite + textBlocks.back().capacity();
    }

    void startEndBlock()
    {
        const EndSlot slot = endSlot(cells);
        const qint64 size = endsIn(slot.block);
        MemoryBlock block(size * qsizetype(sizeof(quint32)));
        if (slot.index == 0) {
            endBlocks.push_back(std::move(block));
        } else {
            // The last block was cut short by squeeze: give it its scheduled size again.
            std::memcpy(block.data(), endBlocks.back().data(), size_t(slot.index) * sizeof(quint32));
            endBlocks.back() = std::move(block);
        }
        endWrite = reinterpret_cast<quint32 *>(endBlocks.back().data()) + slot.index;
        endEnd = reinterpret_cast<quint32 *>(endBlocks.back().data()) + size;
    }

    // Where the next end goes in the last end block, which squeeze may have cut short.
    void resumeEnds(qint64 index)
    {
        quint32 *base = reinterpret_cast<quint32 *>(endBlocks.back().data());
        endWrite = base + index;
        endEnd = base + std::min<qint64>(endsIn(qsizetype(endBlocks.size()) - 1),
                                         endBlocks.back().capacity() / qsizetype(sizeof(quint32)));
    }

    // Keeps the first count rows; the blocks no kept cell uses are freed.
    void truncate(qint64 count)
    {
        const qint64 keptCells = firstCell(count);
        rows = count;
        cells = keptCells;
        truncateNulls(keptCells);
        if (ragged)
            firstCells.resize(size_t(count));

        const auto after = std::upper_bound(textBlockFirstCell.begin(), textBlockFirstCell.end(), keptCells - 1);
        const size_t textKept = keptCells == 0 ? 0 : size_t(after - textBlockFirstCell.begin());
        textBlocks.resize(textKept);
        textBlockFirstCell.resize(textKept);
        if (textBlocks.empty()) {
            textBase = textWrite = textEnd = nullptr;
        } else {
            textBase = textBlocks.back().data();
            textWrite = textBase + cellEnd(keptCells - 1);
            textEnd = textBlocks.back().data() + textBlocks.back().capacity();
        }

        const EndSlot next = endSlot(keptCells);
        endBlocks.resize(std::min(endBlocks.size(), size_t(next.block) + 1));
        if (size_t(next.block) < endBlocks.size())
            resumeEnds(next.index);
        else
            endWrite = endEnd = nullptr;
    }

    void squeeze()
    {
        if (!textBlocks.empty()) {
            textBlocks.back().shrink(textWrite - textBase);
            textEnd = textBase + textBlocks.back().capacity();
        }
        if (!endBlocks.empty()) {
            const qint64 index = endWrite - reinterpret_cast<quint32 *>(endBlocks.back().data());
            endBlocks.back().shrink(index * qsizetype(sizeof(quint32)));
            resumeEnds(index);
        }
        firstCells.shrink_to_fit();
        nullBits.shrink_to_fit();
    }

    qsizetype allocatedBytes() const
    {
        qsizetype bytes = qsizetype(firstCells.capacity() * sizeof(qint64)
                                    + textBlockFirstCell.capacity() * sizeof(qint64)
                                    + nullBits.capacity() * sizeof(quint64));
        for (const MemoryBlock &block : textBlocks)
            bytes += block.capacity();
        for (const MemoryBlock &block : endBlocks)
            bytes += block.capacity();
        return bytes;
    }
};

struct ResultRows::EditedRow {
    QList<QByteArray> cells;
    QList<bool> nulls;  // parallel to cells
};

struct ResultRows::Overlay {
    QHash<qsizetype, EditedRow> rows;
    qsizetype bytes = 0;
};

ResultRows::ResultRows() : m_storage(std::make_shared<Storage>()) {}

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
    // A moved-from object holds no storage and reads as empty.
    return m_storage ? qsizetype(m_storage->rows) : 0;
}

const ResultRows::EditedRow *ResultRows::editedRow(qsizetype row) const
{
    if (!m_overlay)
        return nullptr;
    const auto found = m_overlay->rows.constFind(row);
    return found == m_overlay->rows.cend() ? nullptr : &*found;
}

qsizetype ResultRows::cellCount(qsizetype row) const
{
    Q_ASSERT(row >= 0 && row < rowCount());
    if (const EditedRow *edited = editedRow(row))
        return edited->cells.size();
    return qsizetype(m_storage->endCell(row) - m_storage->firstCell(row));
}

QByteArrayView ResultRows::cellBytes(qsizetype row, qsizetype column) const
{
    Q_ASSERT(row >= 0 && row < rowCount());
    if (const EditedRow *edited = editedRow(row)) {
        if (column < 0 || column >= edited->cells.size())
            return {};
        const QByteArray &text = edited->cells[column];
        return text.isEmpty() ? QByteArrayView(emptyText, 0) : QByteArrayView(text);
    }
    const qint64 first = m_storage->firstCell(row);
    if (column < 0 || column >= m_storage->endCell(row) - first)
        return {};
    return m_storage->cell(first + column);
}

QUtf8StringView ResultRows::cellView(qsizetype row, qsizetype column) const
{
    const QByteArrayView bytes = cellBytes(row, column);
    return QUtf8StringView(bytes.data(), bytes.size());
}

// The text keeps a leading U+FEFF, which QString::fromUtf8 and the cell
// view's toString drop: it names the row, is written back and is copied.
QString ResultRows::cell(qsizetype row, qsizetype column) const
{
    return utf8Text(cellBytes(row, column));
}

QStringList ResultRows::row(qsizetype row) const
{
    QStringList cells;
    const qsizetype count = cellCount(row);
    cells.reserve(count);
    for (qsizetype column = 0; column < count; ++column)
        cells.append(utf8Text(cellBytes(row, column)));
    return cells;
}

bool ResultRows::isNull(qsizetype row, qsizetype column) const
{
    Q_ASSERT(row >= 0 && row < rowCount());
    if (const EditedRow *edited = editedRow(row))
        return column >= 0 && column < edited->nulls.size() && edited->nulls[column];
    const qint64 first = m_storage->firstCell(row);
    if (column < 0 || column >= m_storage->endCell(row) - first)
        return false;
    return m_storage->isNull(first + column);
}

QList<bool> ResultRows::nullFlags(qsizetype row) const
{
    QList<bool> flags;
    const qsizetype count = cellCount(row);
    flags.reserve(count);
    for (qsizetype column = 0; column < count; ++column)
        flags.append(isNull(row, column));
    return flags;
}

bool ResultRows::rowEquals(qsizetype row, const QStringList &cells) const
{
    if (cellCount(row) != cells.size())
        return false;
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (utf8Text(cellBytes(row, column)) != cells[column])
            return false;
    }
    return true;
}

ResultRows::Storage &ResultRows::storageForAppend()
{
    // The fetch path: a storage of our own and no edits.
    if (m_storage && !m_overlay && m_storage.use_count() == 1) [[likely]]
        return *m_storage;
    if (!m_storage)
        m_storage = std::make_shared<Storage>();  // a moved-from object starts afresh
    else
        keepOwnCopy(rowCount());
    return *m_storage;
}

void ResultRows::beginRow()
{
    storageForAppend().beginRow();
}

void ResultRows::appendCell(QByteArrayView utf8)
{
    Storage &storage = storageForAppend();
    Q_ASSERT(storage.rows > 0);
    storage.appendCell(utf8);
}

void ResultRows::appendNull()
{
    appendCell("NULL");
    m_storage->markLastNull();
}

void ResultRows::appendRow(const ResultRows &from, qsizetype row)
{
    // Read before the append: from may be this object.
    EditedRow copied;
    const qsizetype count = from.cellCount(row);
    for (qsizetype column = 0; column < count; ++column) {
        copied.cells.append(from.cellBytes(row, column).toByteArray());
        copied.nulls.append(from.isNull(row, column));
    }
    Storage &storage = storageForAppend();
    storage.beginRow();
    for (qsizetype column = 0; column < count; ++column) {
        storage.appendCell(copied.cells[column]);
        if (copied.nulls[column])
            storage.markLastNull();
    }
}

void ResultRows::appendRow(const QStringList &cells)
{
    Storage &storage = storageForAppend();
    storage.beginRow();
    for (const QString &cell : cells) {
        storage.appendCell(cell.toUtf8());
        if (cell == QLatin1String("NULL"))
            storage.markLastNull();
    }
}

ResultRows::Overlay &ResultRows::overlayForEdit()
{
    // Copy on write, so that every edit of a shared result gives it a new identity.
    if (!m_overlay)
        m_overlay = std::make_shared<Overlay>();
    else if (m_overlay.use_count() > 1)
        m_overlay = std::make_shared<Overlay>(*m_overlay);
    return *m_overlay;
}

void ResultRows::setCell(qsizetype row, qsizetype column, const QString &text)
{
    Q_ASSERT(column >= 0 && column < cellCount(row));
    EditedRow edited;
    const qsizetype count = cellCount(row);
    for (qsizetype c = 0; c < count; ++c) {
        edited.cells.append(c == column ? text.toUtf8() : cellBytes(row, c).toByteArray());
        edited.nulls.append(c == column ? text == QLatin1String("NULL") : isNull(row, c));
    }
    putEditedRow(row, std::move(edited));
}

void ResultRows::replaceRow(qsizetype row, const QStringList &cells)
{
    Q_ASSERT(row >= 0 && row < rowCount());
    EditedRow edited;
    for (const QString &cell : cells) {
        edited.cells.append(cell.toUtf8());
        edited.nulls.append(cell == QLatin1String("NULL"));
    }
    putEditedRow(row, std::move(edited));
}

void ResultRows::putEditedRow(qsizetype row, EditedRow cells)
{
    const auto bytesOf = [](const EditedRow &row) {
        qsizetype bytes = qsizetype(sizeof(EditedRow)) + row.nulls.capacity();
        for (const QByteArray &cell : row.cells)
            bytes += qsizetype(sizeof(QByteArray)) + cell.capacity();
        return bytes;
    };
    Overlay &overlay = overlayForEdit();
    if (const auto old = overlay.rows.constFind(row); old != overlay.rows.cend())
        overlay.bytes -= bytesOf(*old);
    overlay.bytes += bytesOf(cells);
    overlay.rows.insert(row, std::move(cells));
    // Edits are rare and one row at a time; once a large share of the rows
    // were edited, reading them from the overlay costs more than one rebuild.
    constexpr qsizetype foldFrom = 4096;
    if (overlay.rows.size() > foldFrom && overlay.rows.size() * 4 > rowCount())
        keepOwnCopy(rowCount());
}

void ResultRows::keepOwnCopy(qsizetype keptRows)
{
    auto own = std::make_shared<Storage>();
    for (qsizetype row = 0; row < keptRows; ++row) {
        own->beginRow();
        for (qsizetype column = 0; column < cellCount(row); ++column) {
            own->appendCell(cellBytes(row, column));
            if (isNull(row, column))
                own->markLastNull();
        }
    }
    m_storage = std::move(own);
    m_overlay.reset();
}

void ResultRows::truncate(qsizetype count)
{
    if (count < 0 || count >= rowCount())
        return;
    if (!m_overlay && m_storage.use_count() == 1)
        m_storage->truncate(count);
    else
        keepOwnCopy(count);
}

void ResultRows::squeeze()
{
    if (m_storage && m_storage.use_count() == 1)
        m_storage->squeeze();
}

qsizetype ResultRows::allocatedBytes() const
{
    qsizetype bytes = m_storage ? m_storage->allocatedBytes() : 0;
    if (m_overlay)
        bytes += m_overlay->bytes;
    return bytes;
}

bool ResultRows::sharesStorageWith(const ResultRows &other) const
{
    return m_storage && m_storage == other.m_storage && m_overlay == other.m_overlay;
}
