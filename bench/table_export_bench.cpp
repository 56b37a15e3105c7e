// Exporting the million-row, eight-column table to a file the way the app
// does it (a view model paging by key with the default batch, each batch
// formatted and written as it arrives) against the server's command-line
// client writing the same rows to a file (`mariadb --batch --quick -e
// "SELECT * FROM …"`). Both sides run as fresh processes that connect, read
// every row, write the file and exit: ours is table_export_runner, built with
// this benchmark. The order swaps every round; each figure is the median of
// the per-round figures, as the machine is shared and noisy.
//
// Then copying all million rows of a result as CSV (copyRowsAsCSV, with no
// clipboard installed, so the figure is building the text) against a plain
// loop that quotes and joins the same cells into one text, in this process,
// alternating likewise.
//
// Then the order figures, each from the export's own time as the runner
// measures it (start-up and connect left out, so a fixed cost flatters no
// ratio): sorted_1m_ratio, the million rows sorted by a column that is no key
// (one sort on the server, however the rows are read) against the same rows
// unsorted (batches by key); keyless_growth, a table without any key of
// 100,000 rows against one of 10,000, unsorted. Both orders of each pair
// alternate per round.
//
// What the figures leave out: the client writes tab-separated text with its
// own escapes, a little shorter than CSV and much shorter than JSON or INSERT
// statements; the JSON and INSERT ratios pay for that longer text. The peak
// memory growth counts resident memory the runner added between the end of
// its connect and the end of the export, the longest stall the longest gap
// between two ticks of a 5 ms timer on the runner's main thread (median of
// the per-round maxima).
#include "support/BenchmarkTable.h"
#include "support/ClientOptionFile.h"
#include "support/TestConnection.h"
#include "support/TempAppStores.h"

#include "ProcessRun.h"
#include "TableClientRun.h"

#include "viewmodel/AppViewModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int defaultRounds = 15;

void figure(const char *name, double value, const char *target, const QString &detail)
{
    std::printf("%s: %.2f  (target: %s; %s)\n", name, value, target, qPrintable(detail));
}

// The plain loop the CSV copy is measured against: every cell quoted, inner
// quotes doubled, fields joined by commas and lines by LF, into one text.
QString plainCSV(const QStringList &columns, const ResultRows &rows)
{
    const auto field = [](QString cell) {
        return u'"' + cell.replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    QString text;
    for (qsizetype i = 0; i < columns.size(); ++i)
        text += (i > 0 ? QStringLiteral(",") : QString()) + field(columns[i]);
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        text += u'\n';
        for (qsizetype i = 0; i < rows.cellCount(row); ++i) {
            if (i > 0)
                text += u',';
            text += field(rows.cell(row, i));
        }
    }
    return text;
}

// The export's own seconds, as the runner measured it.
double exportSeconds(const std::vector<std::string> &runner, const QString &reportPath)
{
    runProcess(runner, reportPath);
    return double(runnerReport(reportPath, "table_export_runner", {"export_us"})["export_us"]) / 1e6;
}

// The keyless tables: copies of the first rows of the big table, no index.
void makeKeylessTables(const TestServer &server)
{
    TestConnection connection(server);
    for (const int rows : {10'000, 100'000}) {
        const QString table = QStringLiteral("`vexel_bench`.`keyless_%1`").arg(rows);
        const QString sql = QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TABLE %1 AS SELECT * FROM "
                                           "`vexel_bench`.`fetch_rows` WHERE id <= %2")
                                .arg(table)
                                .arg(rows);
        if (!connection.exec(sql))
            throw std::runtime_error(connection.error().toStdString());
    }
}

// Alternates first and second each round; the medians of second's seconds
// over first's, of first's and of second's.
struct PairedTimes {
    double ratio = 0, first = 0, second = 0;
};

PairedTimes pairedExports(int rounds, const std::vector<std::string> &first, const std::vector<std::string> &second,
                          const QString &reportPath)
{
    std::vector<double> ratios, firsts, seconds;
    for (int round = 0; round < rounds; ++round) {
        double a = 0, b = 0;
        if (round % 2 == 0) {
            a = exportSeconds(first, reportPath);
            b = exportSeconds(second, reportPath);
        } else {
            b = exportSeconds(second, reportPath);
            a = exportSeconds(first, reportPath);
        }
        ratios.push_back(b / a);
        firsts.push_back(a);
        seconds.push_back(b);
        std::fprintf(stderr, "round %d: %.3f s, %.3f s\n", round + 1, a, b);
    }
    return {median(ratios), median(firsts), median(seconds)};
}

int orderBenchmark(int rounds)
{
    const TestServer server = BenchmarkTable::server();
    BenchmarkTable::ensure(server);
    makeKeylessTables(server);
    const std::string runner = siblingProgram(QStringLiteral("table_export_runner"));
    QTemporaryDir folder;
    const std::string output = folder.filePath(QStringLiteral("order.csv")).toStdString();
    const QString reportPath = folder.filePath(QStringLiteral("report.txt"));
    const std::string table = BenchmarkTable::table.toStdString();

    const PairedTimes sorted = pairedExports(rounds, {runner, "csv", output, table},
                                             {runner, "csv", output, table, "name"}, reportPath);
    figure("table_export.sorted_1m_ratio", sorted.ratio, "at most 1.3",
           QStringLiteral("1M rows sorted by name %1 s, unsorted %2 s").arg(sorted.second, 0, 'f', 3).arg(sorted.first, 0, 'f', 3));
    const PairedTimes keyless = pairedExports(rounds, {runner, "csv", output, "keyless_10000"},
                                              {runner, "csv", output, "keyless_100000"}, reportPath);
    figure("table_export.keyless_growth", keyless.ratio, "at most 12",
           QStringLiteral("no key, 100k rows %1 s, 10k rows %2 s").arg(keyless.second, 0, 'f', 3).arg(keyless.first, 0, 'f', 3));
    return 0;
}

int benchmark(int rounds)
{
    const TestServer server = BenchmarkTable::server();
    BenchmarkTable::ensure(server);
    const ClientOptionFile options(server);
    const std::vector<std::string> client = clientSelectAllCommand(options);
    const std::string runner = siblingProgram(QStringLiteral("table_export_runner"));
    QTemporaryDir folder;
    const QString clientOutput = folder.filePath(QStringLiteral("client.tsv"));
    const QString reportPath = folder.filePath(QStringLiteral("report.txt"));
    runProcess(client, clientOutput);  // warms the server's caches

    std::vector<double> memoryGrowth, stalls;
    for (const char *format : {"csv", "json", "insertStatements"}) {
        const std::string ourOutput = folder.filePath(QStringLiteral("export.") + QLatin1String(format)).toStdString();
        const std::vector<std::string> ours{runner, format, ourOutput};
        std::vector<double> ratios, ourSeconds, clientSeconds;
        for (int round = 0; round < rounds; ++round) {
            // Both sides start without an old file.
            QFile::remove(QString::fromStdString(ourOutput));
            QFile::remove(clientOutput);
            ProcessRun us, them;
            if (round % 2 == 0) {
                us = runProcess(ours, reportPath);
                them = runProcess(client, clientOutput);
            } else {
                them = runProcess(client, clientOutput);
                us = runProcess(ours, reportPath);
            }
            const QHash<QByteArray, qint64> report = runnerReport(reportPath, "table_export_runner", {"before_kb", "peak_kb", "max_stall_us"});
            ratios.push_back(us.seconds / them.seconds);
            ourSeconds.push_back(us.seconds);
            clientSeconds.push_back(them.seconds);
            if (QLatin1String(format) == QLatin1String("csv")) {
                memoryGrowth.push_back(double(report["peak_kb"] - report["before_kb"]) / 1024.0);
                stalls.push_back(double(report["max_stall_us"]) / 1000.0);
            }
            std::fprintf(stderr, "%s round %d: ours %.3f s, mariadb %.3f s\n", format, round + 1, us.seconds,
                         them.seconds);
        }
        const QByteArray name = QByteArray("export.") + (QLatin1String(format) == QLatin1String("insertStatements")
                                                              ? QByteArray("insert")
                                                              : QByteArray(format))
            + "_ratio";
        const qint64 ourBytes = QFileInfo(QString::fromStdString(ourOutput)).size();
        figure(name.constData(), median(ratios), QLatin1String(format) == QLatin1String("csv") ? "at most 2" : "at most 3",
               QStringLiteral("whole processes, ours %1 s for %2 MB, mariadb %3 s for %4 MB")
                   .arg(median(ourSeconds), 0, 'f', 3)
                   .arg(ourBytes / 1e6, 0, 'f', 1)
                   .arg(median(clientSeconds), 0, 'f', 3)
                   .arg(QFileInfo(clientOutput).size() / 1e6, 0, 'f', 1));
    }
    figure("export.peak_memory_growth_mb", median(memoryGrowth), "at most 150",
           QStringLiteral("resident memory added during the CSV export"));
    figure("export.max_stall_ms", median(stalls), "at most 50",
           QStringLiteral("longest gap of a 5 ms timer during the CSV export"));

    // The copy: a million rows as one result, as a query would hold them.
    const auto service = BenchmarkTable::connectedService(server);
    const QueryResult result = wholeBenchmarkTable(*service);
    TempAppStores stores;
    AppViewModel model(stores.stores());
    std::vector<double> copyRatios, copySeconds, loopSeconds;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        double copy = 0, loop = 0;
        const auto timeCopy = [&] {
            clock.start();
            model.copyRowsAsCSV(result.columns, result.rows);
            copy = clock.nsecsElapsed() / 1e9;
        };
        const auto timeLoop = [&] {
            clock.start();
            const QString text = plainCSV(result.columns, result.rows);
            loop = clock.nsecsElapsed() / 1e9;
            if (text.isEmpty())
                throw std::runtime_error("the plain loop wrote nothing");
        };
        if (round % 2 == 0) {
            timeCopy();
            timeLoop();
        } else {
            timeLoop();
            timeCopy();
        }
        copyRatios.push_back(copy / loop);
        copySeconds.push_back(copy);
        loopSeconds.push_back(loop);
    }
    figure("copy.csv_ratio", median(copyRatios), "at most 2",
           QStringLiteral("copyRowsAsCSV %1 s, plain loop %2 s")
               .arg(median(copySeconds), 0, 'f', 3)
               .arg(median(loopSeconds), 0, 'f', 3));
    return orderBenchmark(rounds);
}

}  // namespace

// scripts/bench.sh table_export [ROUNDS [order]]: "order" runs the order
// figures alone.
int main(int argc, char **argv)
{
    const bool orderAlone = argc > 2 && QByteArray(argv[2]) == "order";
    return runRoundsBenchmark(argc, argv, "table_export", defaultRounds, orderAlone ? orderBenchmark : benchmark);
}
