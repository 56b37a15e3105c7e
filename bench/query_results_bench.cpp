// The Query view's results on the 1,000,000-row, 8-column benchmark table,
// fetched once through DatabaseService::executeQuery and put into a query tab
// of a shown QueryEditorView (offscreen). Medians of 15 rounds:
//   first_page_ratio: from storing the result in the tab to the grid holding
//     page 1's display texts, against the same for the table's first 1,000
//     rows (first_page_ms beside it);
//   page_flip_ms: a jump to the last page, until the event loop is idle;
//   display_text_ratio: the display texts of one 100-row, 48-column page of
//     10,000-character cells (line breaks, tabs, runs of spaces) against the
//     same page of 240-character cells (display_text_ms beside it);
//   sort_ratio: a header click on the text column until the sorted page is
//     shown, against a plain std::stable_sort of the same cells with the same
//     comparator (localizedStandardCompare); sort_longest_stall_ms is the
//     largest gap of a 1 ms main-thread timer meanwhile;
//   view_bytes_per_row: what the view holds for the sorted result beyond the
//     result itself (list capacities), per row;
//   sort_cycles_growth_mib: five cycles of fetching the table into the tab,
//     sorting the text column and clearing the tab; resident memory after the
//     fifth cycle minus after the first (one cycle, not medians: it measures
//     what builds up).
// The fetch itself is not timed. Painting goes to memory.
#include "BenchMain.h"
#include "EventLoopMeasures.h"
#include "ProcessStatus.h"
#include "WholeBenchmarkTable.h"
#include "model/TextComparison.h"
#include "support/BenchmarkTable.h"
#include "support/TempAppStores.h"
#include "viewmodel/AppViewModel.h"
#include "views/query/QueryEditorView.h"
#include "views/query/QueryResultsPane.h"
#include "views/query/ResultDisplayText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int rounds = 15;

void putResult(AppViewModel &vm, const QueryResult &result)
{
    QList<QueryTab> tabs = vm.queryTabs();
    tabs.first().result = result;
    tabs.first().resultPage = 0;
    vm.setQueryTabs(tabs);
}

double firstPageMs(AppViewModel &vm, QueryResultsPane &pane, const QueryResult &result)
{
    putResult(vm, QueryResult());
    settle();
    QueryResult fresh = result;
    fresh.refreshID = QUuid::createUuid();
    QElapsedTimer clock;
    clock.start();
    putResult(vm, fresh);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (pane.pageDisplayRows().rowCount() == 0)
        throw std::runtime_error("no first page");
    settle();
    return ms;
}

QueryResult firstRows(const QueryResult &result, qsizetype count)
{
    QueryResult part = result;
    part.rows = ResultRows();
    for (qsizetype row = 0; row < count; ++row)
        part.rows.appendRow(result.rows.row(row));
    return part;
}

QByteArray longCell(qsizetype length)
{
    QByteArray cell;
    while (cell.size() < length)
        cell.append("some words\r\n\tand   more ");
    cell.truncate(length);
    return cell;
}

double displayTextsMs(qsizetype cellLength)
{
    const QByteArray cell = longCell(cellLength);
    QElapsedTimer clock;
    clock.start();
    qsizetype total = 0;
    for (int row = 0; row < 100; ++row) {
        for (int column = 0; column < 48; ++column)
            total += ResultDisplayText::of(QUtf8StringView(cell)).size();
    }
    if (total == 0)
        throw std::runtime_error("no text");
    return clock.nsecsElapsed() / 1e6;
}

struct SortRun {
    double ms = 0;
    double longestStall = 0;
};

SortRun viewSort(QueryResultsPane &pane, const QString &column)
{
    const LongestStall stall;
    pane.toggleResultSort(column);
    while (pane.isSorting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    settle();
    return {stall.elapsedMilliseconds(), stall.milliseconds()};
}

double plainSortMs(const ResultRows &rows, qsizetype column)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<QString> cells;
    cells.reserve(rows.rowCount());
    for (qsizetype row = 0; row < rows.rowCount(); ++row)
        cells.push_back(rows.cell(row, column));
    std::stable_sort(cells.begin(), cells.end(),
                     [](const QString &a, const QString &b) { return localizedStandardCompare(a, b) < 0; });
    return clock.nsecsElapsed() / 1e6;
}

// Resident memory in MiB after each of five cycles.
std::vector<double> residentAfterSortCycles(DatabaseService &service, AppViewModel &vm, QueryResultsPane &pane)
{
    std::vector<double> resident;
    for (int cycle = 0; cycle < 5; ++cycle) {
        {
            QueryResult whole = wholeBenchmarkTable(service);
            whole.isSelect = true;
            putResult(vm, whole);
            settle();
            viewSort(pane, whole.columns.at(5));
        }
        putResult(vm, QueryResult());
        settle();
        resident.push_back(double(statusKilobytes("VmRSS")) / 1024.0);
        std::fprintf(stderr, "sort cycle %d: %.1f MiB resident\n", cycle + 1, resident.back());
    }
    return resident;
}

}

int main(int argc, char **argv)
{
    const bool cyclesAlone = argc > 1 && QByteArray(argv[1]) == "cycles";
    return runBenchmark<QApplication>(argc, argv, "query_results", [cyclesAlone] {
        const TestServer server = BenchmarkTable::server();
        BenchmarkTable::ensure(server);
        const auto service = BenchmarkTable::connectedService(server);
        TempAppStores temp;
        AppViewModel vm{temp.stores()};
        QueryEditorView view(vm, temp.preferences());
        view.resize(1200, 900);
        view.show();
        settle();
        QueryResultsPane &pane = *view.resultsPane();
        const std::vector<double> resident = residentAfterSortCycles(*service, vm, pane);
        std::printf("query_results.sort_cycles_growth_mib: %.1f (target <= 16; %.1f MiB after the first cycle)\n",
                    resident.back() - resident.front(), resident.front());
        if (cyclesAlone)
            return 0;

        const QueryResult result = wholeBenchmarkTable(*service);
        QueryResult whole = result;
        whole.isSelect = true;
        const QueryResult small = firstRows(whole, 1000);
        const qsizetype textColumn = 5;

        std::vector<double> firstRatios, firstMs, flips, textRatios, textMs, sortRatios, stalls;
        for (int round = 0; round < rounds; ++round) {
            const double big = firstPageMs(vm, pane, whole);
            const double little = firstPageMs(vm, pane, small);
            firstRatios.push_back(big / little);
            firstMs.push_back(big);

            putResult(vm, whole);
            settle();
            QElapsedTimer clock;
            clock.start();
            vm.setSelectedQueryTabResultPage(BenchmarkTable::rowCount / pane.rowsPerPage() - 1);
            settle();
            flips.push_back(clock.nsecsElapsed() / 1e6);

            const double longText = displayTextsMs(10'000);
            textRatios.push_back(longText / displayTextsMs(240));
            textMs.push_back(longText);

            putResult(vm, whole);
            settle();
            const SortRun sorted = viewSort(pane, whole.columns.at(textColumn));
            sortRatios.push_back(sorted.ms / plainSortMs(whole.rows, textColumn));
            stalls.push_back(sorted.longestStall);
        }
        std::printf("query_results.first_page_ratio: %.2f (target <= 2)\n", median(firstRatios));
        std::printf("query_results.first_page_ms: %.2f (target <= 50)\n", median(firstMs));
        std::printf("query_results.page_flip_ms: %.2f (target <= 16)\n", median(flips));
        std::printf("query_results.display_text_ratio: %.2f (target <= 1.5)\n", median(textRatios));
        std::printf("query_results.display_text_ms: %.2f (target <= 30)\n", median(textMs));
        std::printf("query_results.sort_ratio: %.2f (target <= 1.5)\n", median(sortRatios));
        std::printf("query_results.sort_longest_stall_ms: %.2f (target <= 50)\n", median(stalls));
        std::printf("query_results.view_bytes_per_row: %.2f (target <= 16)\n",
                    double(pane.cacheBytes()) / double(BenchmarkTable::rowCount));
        return 0;
    });
}
