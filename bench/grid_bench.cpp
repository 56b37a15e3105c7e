// The data grid over the million-row benchmark table, shown offscreen in a
// 1200x800 window, against the same grid showing the table's first 1,000
// rows. Figures:
// - grid.apply_ms: the first apply of the million-row value on a new, shown
//   grid until its first paint is done (a grab of the whole grid); median of
//   seven rounds, each started cold (see below), with the first and the
//   slowest round printed beside it.
// - grid.scroll_frame_ratio: median time of a scroll to a random row plus the
//   synchronous repaint of the grid, a million rows against 1,000 rows, 200
//   steps alternating between the two.
// - grid.max_frame_ms: the slowest of those steps with a million rows.
// - grid.extra_memory_mb: peak resident memory while both grids are made,
//   painted and scrolled, beyond the resident memory with only the rows held
//   (free heap memory is given back and the kernel's peak reset just before).
//   It counts the 1,000-row grid and whatever painting allocates too.
// - grid.select_all_ms: Select All (the table's selectAll slot, as Ctrl+A
//   and the Edit menu reach it) on the million rows, with a cell selected
//   before, until the synchronous repaint of the grid is done; median of 15.
// - grid.rectangle_select_ms: with the first cell clicked and the last row
//   scrolled into view (neither timed), a Shift-click on the last cell of
//   the last row until the repaint is done; median of 15.
// - grid.copy_order_ratio: walking that rectangle's eight million cells in
//   copy order against a plain nested loop over the same rows and columns,
//   each step reading the cell's bytes (what a copy reads); the order
//   swapped every round, median of 15 per-round ratios. Building the copy
//   text is the owner's and is not measured.
// The fetch is not measured. The machine is shared: the slowest frame is the
// figure most exposed to other processes, so the run's load shows in it.
#include "ProcessStatus.h"

#include "grid/NativeDataGrid.h"
#include "grid/ContextMenuTableView.h"
#include "grid/GridTableModel.h"
#include "service/DatabaseService.h"
#include "support/BenchmarkTable.h"

#include "BenchMain.h"
#include "WholeBenchmarkTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTest>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr int applyRounds = 7;
constexpr int scrollSteps = 200;
constexpr int interactionRounds = 15;
constexpr qsizetype peerRows = 1000;
const QSize windowSize(1200, 800);

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// From here on the kernel's peak resident memory counts anew.
void resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        throw std::runtime_error("cannot reset the peak resident memory");
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

std::unique_ptr<NativeDataGrid> shownGrid()
{
    auto grid = std::make_unique<NativeDataGrid>();
    grid->resize(windowSize);
    grid->show();
    QApplication::processEvents();
    return grid;
}

// Milliseconds of one scroll to a random row and the repaint it causes.
double scrollStep(NativeDataGrid &grid, qint64 rowCount, QRandomGenerator &random)
{
    ContextMenuTableView *table = grid.tableView();
    const int row = int(random.bounded(rowCount));
    QElapsedTimer timer;
    timer.start();
    table->scrollTo(table->model()->index(row, 0), QAbstractItemView::PositionAtTop);
    grid.repaint();
    return timer.nsecsElapsed() / 1e6;
}

// Milliseconds from a user action on the grid until its repaint is done.
template <typename Action>
double untilRepainted(NativeDataGrid &grid, Action action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    grid.repaint();
    return timer.nsecsElapsed() / 1e6;
}

// Sum of the cell sizes, walking the selection in copy order.
qint64 walkSelection(const CellSelection &cells, const ResultRows &rows)
{
    qint64 sum = 0;
    for (const CellCoordinate &cell : cells)
        sum += rows.cellBytes(cell.row, cell.col).size();
    return sum;
}

// The same sum over every cell, row by row in a nested loop.
qint64 walkNested(const ResultRows &rows)
{
    qint64 sum = 0;
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        const qsizetype cells = rows.cellCount(row);
        for (qsizetype column = 0; column < cells; ++column)
            sum += rows.cellBytes(row, column).size();
    }
    return sum;
}

struct InteractionFigures {
    double selectAllMs = 0;
    double rectangleMs = 0;
    double copyOrderRatio = 0;
};

InteractionFigures interactionFigures(NativeDataGrid &grid, const ResultRows &rows)
{
    ContextMenuTableView *table = grid.tableView();
    GridTableModel *model = grid.model();
    const int lastRow = model->rowCount() - 1;
    const int lastColumn = model->columnCount() - 1;
    const auto clickCell = [&](int row, int column, Qt::KeyboardModifiers modifiers) {
        const QModelIndex cell = model->index(row, column);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, table->visualRect(cell).center());
    };
    const qint64 expectedSum = walkNested(rows);
    QList<double> selectAll;
    QList<double> rectangle;
    QList<double> ratios;
    for (int round = 0; round < interactionRounds; ++round) {
        table->scrollToTop();
        clickCell(0, 0, Qt::NoModifier);
        grid.repaint();
        selectAll.append(untilRepainted(grid, [table] { table->selectAll(); }));
        if (grid.interaction().selectedRowIndexes().count() != rows.rowCount())
            throw std::runtime_error("Select All missed rows");

        clickCell(0, 0, Qt::NoModifier);
        table->scrollTo(model->index(lastRow, lastColumn));
        grid.repaint();
        rectangle.append(untilRepainted(grid, [&] { clickCell(lastRow, lastColumn, Qt::ShiftModifier); }));
        const CellSelection &cells = grid.interaction().selectedCells();
        if (cells.count() != BenchmarkTable::rowCount * rows.cellCount(0))
            throw std::runtime_error("the rectangle missed cells");

        QElapsedTimer timer;
        double selectionMs = 0;
        double nestedMs = 0;
        for (int side = 0; side < 2; ++side) {
            const bool selectionSide = (side + round) % 2 == 0;
            timer.start();
            const qint64 sum = selectionSide ? walkSelection(cells, rows) : walkNested(rows);
            (selectionSide ? selectionMs : nestedMs) = timer.nsecsElapsed() / 1e6;
            if (sum != expectedSum)
                throw std::runtime_error("the walks disagree");
        }
        ratios.append(selectionMs / nestedMs);
    }
    return {median(selectAll), median(rectangle), median(ratios)};
}

int benchmark()
{
    const TestServer server = BenchmarkTable::server();
    BenchmarkTable::ensure(server);
    const auto connected = BenchmarkTable::connectedService(server);
    QLoggingCategory::setFilterRules(QStringLiteral("com.tallowmere.sqlvexel.info=false"));
    QueryResult result = wholeBenchmarkTable(*connected);

    NativeDataGrid::Value big;
    big.columns = result.columns;
    big.rows = result.rows;
    NativeDataGrid::Value peer;
    peer.columns = result.columns;
    for (qsizetype row = 0; row < peerRows; ++row)
        peer.rows.appendRow(result.rows.row(row));
    result = QueryResult();

    // The peer grid comes first, so that what any first grid pays once (fonts,
    // glyphs, style) is not counted against the million rows.
    std::unique_ptr<NativeDataGrid> peerGrid = shownGrid();
    peerGrid->apply(peer);
    peerGrid->grab();

    // Every round starts cold, as the first million-row grid of a session
    // does: the memory a previous round freed goes back to the system first,
    // so each round pays for fresh pages.
    QList<double> applyTimes;
    for (int round = 0; round < applyRounds; ++round) {
        malloc_trim(0);
        const std::unique_ptr<NativeDataGrid> grid = shownGrid();
        const long faultsBefore = minorFaults();
        QElapsedTimer timer;
        timer.start();
        grid->apply(big);
        grid->grab();
        applyTimes.append(timer.nsecsElapsed() / 1e6);
        std::fprintf(stderr, "apply round %d: %.1f ms, %ld page faults\n", round + 1, applyTimes.back(),
                     minorFaults() - faultsBefore);
    }

    std::unique_ptr<NativeDataGrid> bigGrid = shownGrid();
    bigGrid->apply(big);
    bigGrid->grab();
    QRandomGenerator random(20261216);
    QList<double> bigSteps;
    QList<double> peerSteps;
    for (int step = 0; step < scrollSteps; ++step) {
        if (step % 2 == 0)
            bigSteps.append(scrollStep(*bigGrid, big.rows.rowCount(), random));
        else
            peerSteps.append(scrollStep(*peerGrid, peer.rows.rowCount(), random));
    }

    // Memory: the grids go, the heap gives back what is free (so that the
    // grids cannot live in memory the fetch left behind), and both grids are
    // made, painted and scrolled again.
    bigGrid.reset();
    peerGrid.reset();
    QApplication::processEvents();
    malloc_trim(0);
    const qint64 residentBefore = statusKilobytes("VmRSS");
    resetPeakMemory();
    bigGrid = shownGrid();
    bigGrid->apply(big);
    bigGrid->grab();
    peerGrid = shownGrid();
    peerGrid->apply(peer);
    peerGrid->grab();
    for (int step = 0; step < scrollSteps; ++step)
        scrollStep(step % 2 == 0 ? *bigGrid : *peerGrid, step % 2 == 0 ? big.rows.rowCount() : peer.rows.rowCount(),
                   random);
    QApplication::processEvents();
    const qint64 peakDuring = statusKilobytes("VmHWM");
    peerGrid.reset();
    const InteractionFigures interaction = interactionFigures(*bigGrid, big.rows);

    std::fprintf(stderr, "scroll steps: million median %.2f ms, thousand median %.2f ms\n", median(bigSteps),
                 median(peerSteps));
    std::printf("grid.apply_ms: %.1f  (target: at most 250; first round %.1f, slowest %.1f)\n", median(applyTimes),
                applyTimes.first(), *std::max_element(applyTimes.begin(), applyTimes.end()));
    std::printf("grid.scroll_frame_ratio: %.2f  (target: at most 1.5)\n", median(bigSteps) / median(peerSteps));
    std::printf("grid.max_frame_ms: %.1f  (target: at most 50)\n", *std::max_element(bigSteps.begin(), bigSteps.end()));
    std::printf("grid.extra_memory_mb: %.1f  (target: at most 32; peak %.1f MiB over %.1f MiB resident with the rows)\n",
                (peakDuring - residentBefore) / 1024.0, peakDuring / 1024.0, residentBefore / 1024.0);
    std::printf("grid.select_all_ms: %.1f  (target: at most 50)\n", interaction.selectAllMs);
    std::printf("grid.rectangle_select_ms: %.1f  (target: at most 50)\n", interaction.rectangleMs);
    std::printf("grid.copy_order_ratio: %.2f  (target: at most 2)\n", interaction.copyOrderRatio);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    return runBenchmark<QApplication>(argc, argv, "grid benchmark", benchmark);
}
