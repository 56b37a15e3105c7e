// Copies of the million-row table vexel_bench.fetch_rows made through a
// connected view model against the server's command-line client sending the
// same statements (the same column list), alternating which goes first every
// round; each figure is the median of per-round figures.
//
//   duplicate_ratio       duplicateTable with rows, in the Query mode, against
//                         CREATE TABLE … LIKE and INSERT … SELECT in one client run
//   cross_database_ratio  duplicateTableAcrossDatabases with rows into
//                         vexel_bench_copy (its two row counts included)
//                         against the same two statements
//   copy_rows_ratio       copyTableData into an empty existing table against
//                         the same INSERT … SELECT
//   client_bytes          what the server sent the tab's own connection over
//                         one duplicate (Bytes_sent of its session)
//   max_ui_stall_ms       the largest gap between ticks of a 10 ms main-thread
//                         timer during the view model's runs
//
// What the figures leave out: the view model is connected once, so the
// client's connect-only time (a "DO 0" run, measured each round) is taken off
// its time; process start and exit stay in the client's figure. The view
// model's side includes the list and structure reloads that follow its copy.
// Dropping the targets before each side is not timed.
#include "model/SidebarItem.h"
#include "service/SQLQuoting.h"
#include "support/BenchmarkTable.h"
#include "support/ClientOptionFile.h"
#include "support/TempAppStores.h"
#include "support/TestSavedConnection.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/TableCopyColumns.h"

#include "ProcessRun.h"
#include "support/TaskWait.h"

#include <QElapsedTimer>
#include <QTimer>

#include <QCoroTask>

#include <cstdio>
#include <functional>

namespace {

constexpr int defaultRounds = 15;
const QString copyDatabase = QStringLiteral("vexel_bench_copy");
const QString duplicateName = QStringLiteral("fetch_rows_copy");
const QString rowsTarget = QStringLiteral("fetch_rows_target");

QString sourceTable()
{
    return qualifiedTableName(BenchmarkTable::database, BenchmarkTable::table);
}

QueryResult execute(DatabaseService &service, const QString &sql)
{
    QFuture<QueryResult> future = service.executeQuery(sql);
    future.waitForFinished();
    QueryResult result = future.result();
    if (result.error)
        throw std::runtime_error(sql.toStdString() + ": " + result.error->toStdString());
    return result;
}

qint64 bytesSent(DatabaseService &service)
{
    const QueryResult status = execute(service, QStringLiteral("SHOW SESSION STATUS LIKE 'Bytes_sent'"));
    return status.rows.cell(0, 1).toLongLong();
}

// The worst gap between the ticks of a 10 ms timer while the task runs.
struct TimedRun {
    double seconds = 0;
    double maxGapMilliseconds = 0;
};

TimedRun runInViewModel(AppViewModel &model, const std::function<QCoro::Task<>()> &operation,
                        const QString &expectedStatus)
{
    QElapsedTimer sinceTick;
    double gap = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, &ticks, [&] {
        gap = std::max(gap, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ticks.start();
    waitForTask(operation());
    const double seconds = clock.nsecsElapsed() / 1e9;
    ticks.stop();
    if (model.statusMessage() != expectedStatus || model.errorMessage())
        throw std::runtime_error("the view model's copy failed: " + model.statusMessage().toStdString() + " " +
                                 model.errorMessage().value_or(QString()).toStdString());
    return {seconds, gap};
}

struct Figure {
    const char *name;
    double target;
    std::vector<double> ratios;
    std::vector<double> ours;
    std::vector<double> theirs;
};

int benchmark(int rounds)
{
    const TestServer server = BenchmarkTable::server();
    BenchmarkTable::ensure(server);
    const auto admin = BenchmarkTable::connectedService(server);
    execute(*admin, QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + quoteIdentifier(copyDatabase));

    QFuture<QList<ColumnInfo>> described = admin->describeColumns(BenchmarkTable::database, BenchmarkTable::table);
    const QString columns = TableCopyColumns::quotedList(TableCopyColumns::copyable(described.result()));
    const QString duplicateTarget = qualifiedTableName(BenchmarkTable::database, duplicateName);
    const QString crossTarget = qualifiedTableName(copyDatabase, BenchmarkTable::table);
    const QString rowsTargetTable = qualifiedTableName(BenchmarkTable::database, rowsTarget);
    const auto insertInto = [&](const QString &target) {
        return QStringLiteral("INSERT INTO ") + target + QStringLiteral(" (") + columns + QStringLiteral(")\nSELECT ") +
               columns + QStringLiteral("\nFROM ") + sourceTable();
    };
    const auto createLike = [&](const QString &target) {
        return QStringLiteral("CREATE TABLE ") + target + QStringLiteral(" LIKE ") + sourceTable();
    };

    const ClientOptionFile options(server);
    const std::string base = options.argument().toStdString();
    const auto client = [&](const QString &sql) {
        return std::vector<std::string>{"mariadb", base, "--batch", "--skip-ssl", "-e", sql.toStdString()};
    };
    const std::vector<std::string> connectOnly = client(QStringLiteral("DO 0"));

    TempAppStores stores;
    AppViewModel model(stores.stores());
    waitForTask(model.connect(savedConnectionTo(server)));
    if (!model.isConnected())
        throw std::runtime_error("the view model did not connect: " + model.statusMessage().toStdString());
    model.storeActiveTab(ContentTab::query);
    const SidebarItem source{BenchmarkTable::database, BenchmarkTable::table, SidebarItem::Kind::table};

    struct Side {
        QString drop;  // run untimed before the side
        std::function<QCoro::Task<>()> ours;
        QString expectedStatus;
        QString theirs;
    };
    const QList<Side> sides{
        {QStringLiteral("DROP TABLE IF EXISTS ") + duplicateTarget,
         [&] { return model.duplicateTable(source, duplicateName, true); },
         QStringLiteral("Duplicated table to ") + duplicateName,
         createLike(duplicateTarget) + QStringLiteral("; ") + insertInto(duplicateTarget)},
        {QStringLiteral("DROP TABLE IF EXISTS ") + crossTarget,
         [&] { return model.duplicateTableAcrossDatabases(source, copyDatabase, BenchmarkTable::table, true); },
         QStringLiteral("Duplicated table to ") + copyDatabase + u'.' + BenchmarkTable::table,
         createLike(crossTarget) + QStringLiteral("; ") + insertInto(crossTarget)},
        {QStringLiteral("DROP TABLE IF EXISTS ") + rowsTargetTable + QStringLiteral("; ") + createLike(rowsTargetTable),
         [&] { return model.copyTableData(source, rowsTarget); }, QStringLiteral("Copied data to ") + rowsTarget,
         insertInto(rowsTargetTable)},
    };
    const auto prepare = [&](const Side &side) {
        for (const QString &statement : side.drop.split(QStringLiteral("; ")))
            execute(*admin, statement);
    };

    // One untimed run of each warms the server's caches.
    for (const Side &side : sides) {
        prepare(side);
        runInViewModel(model, side.ours, side.expectedStatus);
        prepare(side);
        runProcess(client(side.theirs), QStringLiteral("/dev/null"));
    }

    QList<Figure> figures{{"duplicate_ratio", 1.2, {}, {}, {}},
                          {"cross_database_ratio", 1.35, {}, {}, {}},
                          {"copy_rows_ratio", 1.2, {}, {}, {}}};
    double maxGap = 0;
    for (int round = 0; round < rounds; ++round) {
        const double connecting = runProcess(connectOnly, QStringLiteral("/dev/null")).seconds;
        for (qsizetype i = 0; i < sides.size(); ++i) {
            const Side &side = sides[i];
            TimedRun us;
            double them = 0;
            const auto runOurs = [&] {
                prepare(side);
                us = runInViewModel(model, side.ours, side.expectedStatus);
            };
            const auto runTheirs = [&] {
                prepare(side);
                them = runProcess(client(side.theirs), QStringLiteral("/dev/null")).seconds;
            };
            if (round % 2 == 0) {
                runOurs();
                runTheirs();
            } else {
                runTheirs();
                runOurs();
            }
            const double clientSeconds = std::max(them - connecting, 1e-3);
            Figure &figure = figures[i];
            figure.ratios.push_back(us.seconds / clientSeconds);
            figure.ours.push_back(us.seconds);
            figure.theirs.push_back(clientSeconds);
            maxGap = std::max(maxGap, us.maxGapMilliseconds);
            std::fprintf(stderr, "round %d %s: view model %.3f s (largest tick gap %.1f ms), mariadb %.3f s less %.3f s connecting\n",
                         round + 1, figure.name, us.seconds, us.maxGapMilliseconds, them, connecting);
        }
    }

    // The bytes the tab's own connection received over one duplicate.
    prepare(sides[0]);
    const qint64 before = bytesSent(model.db());
    runInViewModel(model, sides[0].ours, sides[0].expectedStatus);
    const qint64 received = bytesSent(model.db()) - before;

    std::printf("table_copy.rounds: %d  (view model and mariadb alternating first; medians of per-round figures)\n",
                rounds);
    for (const Figure &figure : figures) {
        std::printf("table_copy.%s: %.2f  (target: at most %.2f; view model %.3f s, mariadb %.3f s without connecting)\n",
                    figure.name, median(figure.ratios), figure.target, median(figure.ours), median(figure.theirs));
    }
    std::printf("table_copy.client_bytes: %lld  (target: at most 1048576)\n", static_cast<long long>(received));
    std::printf("table_copy.max_ui_stall_ms: %.1f  (target: at most 100; largest gap between 10 ms ticks)\n", maxGap);
    return 0;
}

}  // namespace

// scripts/bench.sh table_copy [ROUNDS]
int main(int argc, char **argv)
{
    return runRoundsBenchmark(argc, argv, "table_copy", defaultRounds, benchmark);
}
