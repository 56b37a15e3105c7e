// Memory and speed of the compact row storage for a million-row result of
// eight columns, filled cell by cell as the database service fills it.
#include "model/ResultRows.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

namespace {

constexpr qsizetype rowCount = 1'000'000;
constexpr qsizetype columnCount = 8;

// Cells of mixed width, much like ids, names, dates and NULLs.
const QByteArray cells[columnCount] = {"1048576", "Jane Doe", "jane.doe@example.com", "2024-05-17 12:34:56",
                                       "NULL", "42.50", "a longer free-text note of some words", "1"};

void figure(const char *name, double value, const char *target)
{
    std::printf("result_rows.%s: %.2f%s\n", name, value, target);
}

}  // namespace

int main()
{
    QElapsedTimer timer;
    timer.start();
    ResultRows rows;
    for (qsizetype r = 0; r < rowCount; ++r) {
        rows.beginRow();
        for (const QByteArray &cell : cells)
            rows.appendCell(cell);
    }
    const double fillSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    rows.squeeze();
    const double squeezeSeconds = timer.nsecsElapsed() / 1e9;

    qsizetype textBytes = 0;
    for (const QByteArray &cell : cells)
        textBytes += cell.size();
    textBytes *= rowCount;

    // What one QString per cell in a list per row would hold at the least:
    // 16 bytes of UTF-16 header and text per cell plus the lists.
    const double naiveMiB = (rowCount * (columnCount * (24.0 + 16) + 24) + 2.0 * textBytes) / (1 << 20);

    timer.restart();
    qsizetype checksum = 0;
    for (qsizetype r = 0; r < rowCount; ++r)
        checksum += rows.cellBytes(r, r % columnCount).size();
    const double readSeconds = timer.nsecsElapsed() / 1e9;

    timer.restart();
    ResultRows edited = rows;
    edited.setCell(rowCount / 2, 1, QStringLiteral("Edited Name"));
    const double copyEditMs = timer.nsecsElapsed() / 1e6;
    if (rows.cell(rowCount / 2, 1) != QString::fromUtf8(cells[1]) || edited.cell(rowCount / 2, 1) != u"Edited Name")
        return 1;

    figure("memory_mib", rows.allocatedBytes() / double(1 << 20), "  (target: a few hundred MiB)");
    figure("text_mib", textBytes / double(1 << 20), "");
    figure("naive_qstring_mib", naiveMiB, "");
    figure("fill_seconds", fillSeconds, "");
    figure("squeeze_seconds", squeezeSeconds, "");
    figure("read_ns_per_cell", readSeconds * 1e9 / rowCount, "");
    figure("copy_and_edit_one_row_ms", copyEditMs, "  (target: at most 5)");
    return checksum > 0 ? 0 : 1;
}
