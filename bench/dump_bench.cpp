// Dumping through the app against the same mysqldump command run alone, both
// as whole processes, alternating in one run (each side first every other
// round); prints the median of per-round time ratios for two shapes: the
// million-row table, and a database of 5,000 small tables (where the service
// reads two lines of the tool's log per table for its progress).
//
// Our side is dump_runner, started afresh each round. The ratios time what
// each side's user waits for: the tool's user its whole process; ours runs
// in a running app, so its clock runs from the runner's main (MainClock),
// before the connection is made, to the file in place. The whole-process
// ratios are printed beside them. The tool alone gets the same command line,
// with the same connection options in a private option file. Removing the
// previous file is not timed.
//
// Both shapes are measured twice: on the machine as it is, and with every
// CPU this process may use kept busy by a spinning thread of its own (a
// user's machine under load; the tools and the relay then compete for CPUs
// with it), printed as the same figures with "_under_load".

#include "service/DatabaseDumpProcess.h"
#include "service/ExternalToolLocator.h"
#include "service/MySQLToolArguments.h"
#include "support/BenchmarkTable.h"
#include "support/ClientOptionFile.h"
#include "viewmodel/AppViewModel.h"

#include "ManyTables.h"
#include "ProcessRun.h"
#include "TableClientRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <sched.h>

namespace {

constexpr int defaultRounds = 15;

struct DumpShape {
    const char *figure;
    const char *processFigure;
    double target;
    QString database;
    QStringList tables;
};

// A spinning thread per CPU this process may use, while it lives.
class CpuHogs {
public:
    CpuHogs()
    {
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        ::sched_getaffinity(0, sizeof cpus, &cpus);
        for (int i = 0; i < CPU_COUNT(&cpus); ++i) {
            m_threads.emplace_back([this] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~CpuHogs()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }
    CpuHogs(const CpuHogs &) = delete;
    CpuHogs &operator=(const CpuHogs &) = delete;

private:
    std::atomic<bool> m_stop = false;
    std::vector<std::thread> m_threads;
};

std::vector<std::string> strings(const QStringList &list)
{
    std::vector<std::string> converted;
    for (const QString &item : list)
        converted.push_back(item.toStdString());
    return converted;
}

// The command line the service runs for the shape, as its tool lookup and
// argument builder make it, the connection options first.
std::vector<std::string> toolCommand(const TestServer &server, const ClientOptionFile &options, const DumpShape &shape,
                                     const QString &output)
{
    // The tool alone goes straight to the loopback server, without the app's login guard.
    MySQLToolConnection connection{server.host, server.port, server.user, server.password,
                                   MySQLToolConnection::Tls::off, {}};
    connection.pathVerified = true;
    const DatabaseDumpProcess::Command command =
        DatabaseDumpProcess::command(*ExternalToolLocator::locate(ExternalToolLocator::mysqldump()), connection,
                                     shape.database, shape.tables, AppViewModel::objectDumpOptions(), output);
    return strings(QStringList{command.executable, options.argument()} + command.arguments);
}

double medianRatio(const TestServer &server, const DumpShape &shape, int rounds, const QTemporaryDir &folder)
{
    const ClientOptionFile options(server);
    const QString ourOutput = folder.filePath(QStringLiteral("dump.sql"));
    const QString toolOutput = folder.filePath(QStringLiteral("alone.sql"));
    const QString log = folder.filePath(QStringLiteral("log.txt"));
    // mysqldump's progress lines, which the app reads from a pipe.
    const QString toolLog = folder.filePath(QStringLiteral("tool-log.txt"));
    const std::vector<std::string> tool = toolCommand(server, options, shape, toolOutput);
    const std::vector<std::string> ours =
        strings(QStringList{QString::fromStdString(siblingProgram(QStringLiteral("dump_runner"))), ourOutput,
                            shape.database}
                + shape.tables);
    // Both sides start without an old file: removing a large one is the file
    // system's cost, not the dump's. Ours gives its wait and its whole
    // process, in seconds.
    const auto runOurs = [&] {
        QFile::remove(ourOutput);
        const double process = runProcess(ours, log).seconds;
        return std::pair{runnerReport(log, "dump_runner", {"wait_us"})["wait_us"] / 1e6, process};
    };
    const auto runTool = [&] {
        QFile::remove(toolOutput);
        return runProcess(tool, log, toolLog).seconds;
    };
    runTool();  // warms the server's buffer pool and the page cache
    runOurs();
    std::vector<double> ratios, processRatios, appWaits, appProcesses, alone;
    for (int round = 0; round < rounds; ++round) {
        std::pair<double, double> viaApp;
        double viaTool = 0;
        if (round % 2 == 0) {
            viaApp = runOurs();
            viaTool = runTool();
        } else {
            viaTool = runTool();
            viaApp = runOurs();
        }
        const auto [wait, process] = viaApp;
        appWaits.push_back(wait);
        appProcesses.push_back(process);
        alone.push_back(viaTool);
        ratios.push_back(wait / viaTool);
        processRatios.push_back(process / viaTool);
        std::fprintf(stderr, "%s round %d: app %.3f s (process %.3f s), mysqldump alone %.3f s\n", shape.figure,
                     round + 1, wait, process, viaTool);
    }
    // The tool alone varies by a fifth from run to run here, so the spread
    // goes beside the median.
    const auto [lowest, highest] = std::minmax_element(ratios.cbegin(), ratios.cend());
    std::printf("dump.%s: %.3f  (target: at most %.2f; app from main to the file in place %.3f s, "
                "mysqldump alone, whole process %.3f s; rounds from %.3f to %.3f)\n",
                shape.figure, median(ratios), shape.target, median(appWaits), median(alone), *lowest, *highest);
    std::printf("dump.%s: %.3f  (target: none, for information; whole processes, app %.3f s, "
                "mysqldump alone %.3f s)\n",
                shape.processFigure, median(processRatios), median(appProcesses), median(alone));
    std::fflush(stdout);
    return median(ratios);
}

int benchmark(int rounds)
{
    const TestServer server = BenchmarkTable::server();
    BenchmarkTable::ensure(server);
    ManyTables::ensure(server);
    QTemporaryDir folder;

    std::printf("dump.rounds: %d  (app and mysqldump alone alternating first; medians of per-round ratios)\n",
                rounds);
    const DumpShape rows1m{"rows1m_ratio", "rows1m_process_ratio", 1.05, BenchmarkTable::database,
                           {BenchmarkTable::table}};
    const DumpShape manyTables{"many_tables_ratio", "many_tables_process_ratio", 1.1, ManyTables::database,
                               ManyTables::tableNames()};
    medianRatio(server, rows1m, rounds, folder);
    medianRatio(server, manyTables, rounds, folder);
    const CpuHogs hogs;
    medianRatio(server, {"rows1m_ratio_under_load", "rows1m_process_ratio_under_load", rows1m.target,
                         rows1m.database, rows1m.tables},
                rounds, folder);
    medianRatio(server, {"many_tables_ratio_under_load", "many_tables_process_ratio_under_load", manyTables.target,
                         manyTables.database, manyTables.tables},
                rounds, folder);
    return 0;
}

}  // namespace

// scripts/bench.sh dump [ROUNDS]
int main(int argc, char **argv)
{
    return runRoundsBenchmark(argc, argv, "dump", defaultRounds, benchmark);
}
