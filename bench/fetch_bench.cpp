// Fetching the million-row, eight-column table the way the app does it
// against the server's own command-line client (batch mode, rows streamed,
// output to /dev/null). Both sides run as fresh processes that connect,
// fetch, free and exit: ours is fetch_runner, built with this benchmark. The
// order swaps every round and each figure is the median over the rounds, as
// the machine is shared and noisy. Wall time and peak resident memory come
// from the kernel (wait4).
//
// The time ratio is what each side's user waits for: the client's user its
// whole process; ours runs in a running app, so it is timed from the
// runner's main (MainClock) to the result held, connecting included, and the
// whole-process ratio is printed beside it.
//
// What the figures leave out: both sides pay the same server; the streaming
// client throws each row away once printed while the app keeps the whole
// result, so the peak is compared twice: with the size of the text the client
// printed, and with the peak of the same client holding the whole result
// (without --quick), the fair peer of a result kept for a grid. That third
// process runs in every round too, its place in the order turning with the
// others'; the time ratio is against the streaming client.
#include "support/BenchmarkTable.h"
#include "support/ClientOptionFile.h"

#include "ProcessRun.h"
#include "TableClientRun.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int defaultRounds = 21;
constexpr double mib = 1024.0 * 1024.0;

// What fetch_runner reports about its own process, by name.
void figure(const char *name, double value, const char *target, const QString &detail)
{
    std::printf("fetch.%s: %.2f  (target: %s; %s)\n", name, value, target, qPrintable(detail));
}

int benchmark(int rounds)
{
    const TestServer server = BenchmarkTable::server();
    BenchmarkTable::ensure(server);
    const ClientOptionFile options(server);
    const std::vector<std::string> client = clientSelectAllCommand(options);
    std::vector<std::string> holdingClient = client;
    std::erase(holdingClient, std::string("--quick"));
    const std::vector<std::string> ours{siblingProgram(QStringLiteral("fetch_runner"))};

    QTemporaryDir folder;
    const QString textPath = folder.filePath(QStringLiteral("rows.tsv"));
    const QString reportPath = folder.filePath(QStringLiteral("report.txt"));
    // One untimed run of each warms the server's caches and the page cache
    // for both, and gives the size of the client's text.
    runProcess(client, textPath);
    runProcess(ours, reportPath);
    const double textBytes = double(QFileInfo(textPath).size());

    std::vector<double> timeRatios, processRatios, ourWaits, peakRatios, holdingPeakRatios, ourSeconds, clientSeconds, ourPeaks, clientPeaks,
        holdingPeaks, afterFree;
    double held = 0;
    for (int round = 0; round < rounds; ++round) {
        ProcessRun us, them, holding;
        const auto runOurs = [&] { us = runProcess(ours, reportPath); };
        const auto runClient = [&] { them = runProcess(client, QStringLiteral("/dev/null")); };
        const auto runHolding = [&] { holding = runProcess(holdingClient, QStringLiteral("/dev/null")); };
        switch (round % 3) {
        case 0:
            runOurs(), runClient(), runHolding();
            break;
        case 1:
            runClient(), runHolding(), runOurs();
            break;
        default:
            runHolding(), runOurs(), runClient();
            break;
        }
        const QHash<QByteArray, qint64> report = runnerReport(reportPath, "fetch_runner", {"wait_us", "held", "before", "after_free"});
        held = double(report["held"]);
        const double ourWait = report["wait_us"] / 1e6;
        timeRatios.push_back(ourWait / them.seconds);
        processRatios.push_back(us.seconds / them.seconds);
        ourWaits.push_back(ourWait);
        peakRatios.push_back(double(us.peakBytes) / textBytes);
        ourSeconds.push_back(us.seconds);
        clientSeconds.push_back(them.seconds);
        ourPeaks.push_back(double(us.peakBytes));
        clientPeaks.push_back(double(them.peakBytes));
        holdingPeakRatios.push_back(double(us.peakBytes) / double(holding.peakBytes));
        holdingPeaks.push_back(double(holding.peakBytes));
        afterFree.push_back(double(report["after_free"] - report["before"]) / mib);
        std::fprintf(stderr,
                     "round %d: ours %.3f s (process %.3f s) %.0f MiB peak, mariadb %.3f s %.0f MiB peak, "
                     "mariadb holding the result %.0f MiB peak\n",
                     round + 1, ourWait, us.seconds, us.peakBytes / mib, them.seconds, them.peakBytes / mib,
                     holding.peakBytes / mib);
    }

    std::printf("fetch.rounds: %d  (ours and mariadb alternating first; medians of per-round figures)\n", rounds);
    figure("time_ratio", median(timeRatios), "at most 1.0",
           QStringLiteral("ours from main to the result held %1 s, mariadb's whole process %2 s")
               .arg(median(ourWaits), 0, 'f', 3)
               .arg(median(clientSeconds), 0, 'f', 3));
    figure("time_process_ratio", median(processRatios), "none, for information",
           QStringLiteral("whole processes, ours %1 s, mariadb %2 s")
               .arg(median(ourSeconds), 0, 'f', 3)
               .arg(median(clientSeconds), 0, 'f', 3));
    figure("peak_rss_ratio", median(peakRatios), "at most 1.6",
           QStringLiteral("our peak %1 MiB over %2 MiB of text; mariadb's peak %3 MiB")
               .arg(median(ourPeaks) / mib, 0, 'f', 1)
               .arg(textBytes / mib, 0, 'f', 1)
               .arg(median(clientPeaks) / mib, 0, 'f', 1));
    figure("peak_vs_client_ratio", median(holdingPeakRatios), "at most 1.0",
           QStringLiteral("our peak %1 MiB against mariadb's %2 MiB holding the whole result (without --quick)")
               .arg(median(ourPeaks) / mib, 0, 'f', 1)
               .arg(median(holdingPeaks) / mib, 0, 'f', 1));
    figure("held_ratio", held / textBytes, "at most 1.4",
           QStringLiteral("the result holds %1 MiB").arg(held / mib, 0, 'f', 1));
    figure("after_free_mib", median(afterFree), "at most 16",
           QStringLiteral("resident after freeing the result minus before the query"));
    return 0;
}

}  // namespace

// scripts/bench.sh fetch [ROUNDS]
int main(int argc, char **argv)
{
    return runRoundsBenchmark(argc, argv, "fetch", defaultRounds, benchmark);
}
