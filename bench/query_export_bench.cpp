// Exports of the 1,000,000-row, 8-column benchmark table's query result,
// fetched once through DatabaseService::executeQuery and put into a query tab
// of a shown QueryEditorView (offscreen), through the view's export path (the
// save path answered at once, the large-export question already answered).
// Medians of 3 rounds, each export alternating with a plain loop that writes
// the same cells joined by commas (no quoting, no escaping) through a QFile:
//   csv_ratio, json_ratio, insert_ratio: the export, from the request until
//     the file is committed and the view reports the end, against that loop;
//   peak_extra_mib: the largest growth of resident memory (/proc/self/statm,
//     sampled every 10 ms on a thread of its own) during an export, over what
//     was resident when it began;
//   longest_stall_ms: the largest gap of a 1 ms main-thread timer during an
//     export.
// Left out: the fetch, and the disk's own write-back (the files go to a
// temporary folder and are not synced by the loop; QSaveFile's commit is
// part of the export's time).
#include "BenchMain.h"
#include "EventLoopMeasures.h"
#include "WholeBenchmarkTable.h"
#include "support/BenchmarkTable.h"
#include "support/TempAppStores.h"
#include "viewmodel/AppViewModel.h"
#include "views/query/QueryEditorView.h"
#include "views/query/QueryResultExport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int rounds = 3;

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The largest resident size seen while it lives, sampled every 10 ms.
class ResidentPeak {
public:
    ResidentPeak()
        : base_(residentMiB())
        , peak_(base_)
        , sampler_([this] {
            while (!stop_) {
                const double now = residentMiB();
                double seen = peak_.load();
                while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        })
    {
    }
    ~ResidentPeak()
    {
        stop_ = true;
        sampler_.join();
    }
    double growth() const { return peak_.load() - base_; }

private:
    double base_;
    std::atomic<double> peak_;
    std::atomic<bool> stop_{false};
    std::thread sampler_;
};

QCoro::Task<std::optional<QString>> answer(QString path)
{
    co_return path;
}

double plainLoopMs(const ResultRows &rows, const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the plain loop's file");
    QByteArray line;
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        line.clear();
        for (qsizetype column = 0; column < rows.cellCount(row); ++column) {
            if (column > 0)
                line.append(',');
            line.append(rows.cellBytes(row, column));
        }
        line.append('\n');
        file.write(line);
    }
    file.close();
    return clock.nsecsElapsed() / 1e6;
}

struct ExportRun {
    double ms = 0;
    double peakMiB = 0;
    double longestStall = 0;
};

ExportRun viewExport(QueryResultExport &exporter, QueryExportFormat format)
{
    ExportRun run;
    ResidentPeak peak;
    LongestStall stall;
    QElapsedTimer clock;
    clock.start();
    if (format == QueryExportFormat::insertStatements)
        exporter.exportInsertStatements(QueryExportScope::allResults, BenchmarkTable::table, true);
    else
        exporter.exportQueryResults(format, QueryExportScope::allResults, true);
    while (exporter.isExporting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    run.ms = clock.nsecsElapsed() / 1e6;
    run.longestStall = stall.milliseconds();
    run.peakMiB = peak.growth();
    return run;
}

}

int main(int argc, char **argv)
{
    return runBenchmark<QApplication>(argc, argv, "query_export", [] {
        const TestServer server = BenchmarkTable::server();
        BenchmarkTable::ensure(server);
        const auto service = BenchmarkTable::connectedService(server);
        QueryResult result = wholeBenchmarkTable(*service);
        result.isSelect = true;

        QTemporaryDir folder;
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
        TempAppStores temp;
        AppViewModel vm{temp.stores()};
        vm.setSelectedDatabase(BenchmarkTable::database);
        QueryEditorView view(vm, temp.preferences());
        view.resize(1200, 900);
        view.show();
        QList<QueryTab> tabs = vm.queryTabs();
        tabs.first().result = result;
        vm.setQueryTabs(tabs);
        settle();
        QueryResultExport &exporter = view.resultExport();
        const QString exportPath = folder.filePath(QStringLiteral("export.out"));
        const QString plainPath = folder.filePath(QStringLiteral("plain.out"));
        exporter.setSavePathChooser([exportPath](QString, QueryExportFormat) { return answer(exportPath); });

        const QueryExportFormat formats[] = {QueryExportFormat::csv, QueryExportFormat::json,
                                             QueryExportFormat::insertStatements};
        std::vector<double> ratios[3];
        std::vector<double> peaks, stalls;
        for (int round = 0; round < rounds; ++round) {
            for (int f = 0; f < 3; ++f) {
                const bool plainFirst = (round + f) % 2 == 0;
                const double before = plainFirst ? plainLoopMs(result.rows, plainPath) : 0;
                const ExportRun run = viewExport(exporter, formats[f]);
                if (view.exportErrorMessage())
                    throw std::runtime_error(view.exportErrorMessage()->toStdString());
                const double plain = plainFirst ? before : plainLoopMs(result.rows, plainPath);
                ratios[f].push_back(run.ms / plain);
                peaks.push_back(run.peakMiB);
                stalls.push_back(run.longestStall);
                std::fprintf(stderr, "round %d format %d: export %.0f ms, plain %.0f ms, peak +%.0f MiB, stall %.1f ms\n",
                             round, f, run.ms, plain, run.peakMiB, run.longestStall);
            }
        }
        std::printf("query_export.csv_ratio: %.2f (target <= 2)\n", median(ratios[0]));
        std::printf("query_export.json_ratio: %.2f (target <= 3)\n", median(ratios[1]));
        std::printf("query_export.insert_ratio: %.2f (target <= 2)\n", median(ratios[2]));
        std::printf("query_export.peak_extra_mib: %.1f (target <= 64)\n", median(peaks));
        std::printf("query_export.longest_stall_ms: %.1f (target <= 50)\n", median(stalls));
        return 0;
    });
}
