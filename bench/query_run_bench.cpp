// Running "SELECT * FROM vexel_bench.fetch_rows" through a connected view
// model (its tab unlimited, the diagnostics line on at info level) until the
// tab holds the million-row result, against the server's command-line client
// printing the same rows to /dev/null. The two alternate, each going first
// every other round, and the figures are medians of per-round figures.
//
// What the figures leave out: the view model is connected once, so the
// client's connect-only time (a "DO 0" run, measured each round) is taken off
// its time; process start and exit stay in the client's figure. The stall is
// the worst lateness of a 5 ms repeating timer on the main thread while the
// view model runs. Memory is reported by the result-rows figures, not here.
#include "model/QuerySafetyMode.h"
#include "support/BenchmarkTable.h"
#include "support/ClientOptionFile.h"
#include "support/TempAppStores.h"
#include "support/TestSavedConnection.h"
#include "viewmodel/AppViewModel.h"

#include "ProcessRun.h"
#include "support/TaskWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>

#include <QCoroTask>

#include <cstdio>

namespace {

constexpr int defaultRounds = 15;

struct ViewModelRun {
    double seconds = 0;
    double maxStallMilliseconds = 0;
};

ViewModelRun runInViewModel(AppViewModel &model, const QString &sql)
{
    model.setSelectedQueryTabResult(std::nullopt);
    QElapsedTimer sinceTick;
    double stall = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, &ticks, [&] {
        stall = std::max(stall, sinceTick.nsecsElapsed() / 1e6 - 5);
        sinceTick.restart();
    });
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ticks.start();
    waitForTask(model.runQuery(sql));
    const double seconds = clock.nsecsElapsed() / 1e9;
    ticks.stop();
    const QueryTab &tab = model.queryTabs().at(*model.selectedQueryTabIndex());
    if (!tab.result || tab.result->error || tab.result->rows.rowCount() != BenchmarkTable::rowCount)
        throw std::runtime_error("the view model did not hold the whole result: "
                                 + model.statusMessage().toStdString());
    return {seconds, stall};
}

int benchmark(int rounds)
{
    const TestServer server = BenchmarkTable::server();
    BenchmarkTable::ensure(server);
    const ClientOptionFile options(server);
    const QString sql = QStringLiteral("SELECT * FROM ") + BenchmarkTable::database + u'.' + BenchmarkTable::table;
    const std::string base = options.argument().toStdString();
    const std::vector<std::string> client{"mariadb", base, "--batch", "--quick", "--skip-ssl", "-e", sql.toStdString()};
    const std::vector<std::string> connectOnly{"mariadb", base, "--batch", "--skip-ssl", "-e", "DO 0"};

    QLoggingCategory::setFilterRules(QStringLiteral("com.tallowmere.sqlvexel.app.info=true"));
    TempAppStores stores;
    AppViewModel model(stores.stores());
    waitForTask(model.connect(savedConnectionTo(server)));
    if (!model.isConnected())
        throw std::runtime_error("the view model did not connect: " + model.statusMessage().toStdString());
    model.setQueryTabSafetyMode(QuerySafetyMode::unlimited());

    // One untimed run of each warms the server's and the page caches.
    runProcess(client, QStringLiteral("/dev/null"));
    runInViewModel(model, sql);

    std::vector<double> ratios, ours, theirs, stalls;
    for (int round = 0; round < rounds; ++round) {
        ViewModelRun us;
        ProcessRun them;
        if (round % 2 == 0) {
            us = runInViewModel(model, sql);
            them = runProcess(client, QStringLiteral("/dev/null"));
        } else {
            them = runProcess(client, QStringLiteral("/dev/null"));
            us = runInViewModel(model, sql);
        }
        const double connecting = runProcess(connectOnly, QStringLiteral("/dev/null")).seconds;
        const double clientSeconds = std::max(them.seconds - connecting, 1e-3);
        ratios.push_back(us.seconds / clientSeconds);
        ours.push_back(us.seconds);
        theirs.push_back(clientSeconds);
        stalls.push_back(us.maxStallMilliseconds);
        std::fprintf(stderr, "round %d: view model %.3f s (stall %.1f ms), mariadb %.3f s less %.3f s connecting\n",
                     round + 1, us.seconds, us.maxStallMilliseconds, them.seconds, connecting);
    }
    std::printf("query_run.rounds: %d  (view model and mariadb alternating first; medians of per-round figures)\n",
                rounds);
    std::printf("query_run.time_ratio: %.2f  (target: at most 1.5; view model %.3f s, mariadb %.3f s without "
                "connecting)\n",
                median(ratios), median(ours), median(theirs));
    std::printf("query_run.max_stall_ms: %.1f  (target: at most 100; worst round %.1f ms)\n", median(stalls),
                *std::max_element(stalls.begin(), stalls.end()));
    return 0;
}

}  // namespace

// scripts/bench.sh query_run [ROUNDS]
int main(int argc, char **argv)
{
    return runRoundsBenchmark(argc, argv, "query_run", defaultRounds, benchmark);
}
