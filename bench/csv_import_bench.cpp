// Importing a CSV file into an empty table the way the app does it (the file
// loaded by CSVImportDocument::load, its columns mapped by name, importCSV
// sending one INSERT per batch, its rows bound apart from the text as the
// server runs bulk writes) against the server's own import tool on the
// same file into an identical empty table (`mariadb-import --local
// --fields-terminated-by=, --fields-optionally-enclosed-by='"'
// --ignore-lines=1`, which sends the file for LOAD DATA LOCAL INFILE). Both
// sides run as fresh processes that connect, import and exit: ours is
// csv_import_runner, built with this benchmark. The order swaps every round
// and each figure is the median of the per-round figures, as the machine is
// shared and noisy. Dropping and creating the target tables between runs is
// not timed. Every import runs at the import window's default settings (its
// batch size among them), on a server that holds 5,000 other tables besides
// (ManyTables), as a user's server does.
//
// The ratios time what each side's user waits for. The tool's user waits for
// its whole process. The app's user imports in a running app, so our side is
// timed from the runner's main to the import's end: connecting, reading the
// table's columns and loading the file are in (the app has mostly done them
// before the user clicks Import), the dynamic loading of a Qt process before
// main and its teardown after the import are not (the app pays them once a
// session). The whole-process ratios are printed beside them.
//
// Files: 100,000 rows of five columns made here, and the million-row
// benchmark table written out by the app's own CSV export (every field
// quoted, a header row).
//
// The overhead figure compares importCSV with the floor under it: a plain
// Connector/C loop that sends the very batches the engine makes (statement
// and bound rows), made before its clock starts (csv_import_runner loop),
// both timed inside their process from the first batch to the last reply,
// on the million-row file.
// The engine's time also holds what the loop leaves out: the table's engine
// lookup, making each batch, the progress updates and the reload of the
// table's page at the end.
//
// The peak figure is the runner's peak resident memory over the million-row
// file's size: what importing a file costs beside the file, the process's
// own Qt and connection included. The runner reads its peak from the kernel
// itself (VmHWM): wait4's figure for a child started by posix_spawn starts
// from this process's own peak, which would hide a smaller one; the tool's
// peak beside it is wait4's, an upper bound for that reason.
//
// The benchmark server runs with innodb_flush_log_at_trx_commit=2 (the log
// written at each commit, synced about once a second); a user's server has
// the default 1, a log sync at each commit. The two ratios are measured once
// more at the default and printed beside them.
//
// The longest stall is the longest gap between two ticks of a 5 ms timer on
// the runner's main thread during importCSV, the median of the per-run
// maxima of every million-row run.
#include "support/BenchmarkTable.h"
#include "support/ClientOptionFile.h"
#include "support/TempAppStores.h"
#include "support/TaskWait.h"
#include "support/TestConnection.h"
#include "support/TestSavedConnection.h"

#include "ManyTables.h"
#include "ProcessRun.h"

#include "service/SQLQuoting.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/CSVImportOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <QCoroTask>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int defaultRounds = 15;
constexpr qint64 smallRows = 100'000;
const QString database = QStringLiteral("vexel_bench_csv");
// mariadb-import takes the table's name from the file's, so every file is
// named after the tool's table and our side reads the same file.
const QString toolTable = QStringLiteral("csv_tool");
const QString ourTable = QStringLiteral("csv_ours");

void figure(const char *name, double value, const char *target, const QString &detail)
{
    std::printf("csv_import.%s: %.2f  (target: %s; %s)\n", name, value, target, qPrintable(detail));
}

void run(TestConnection &admin, const QString &sql)
{
    if (!admin.exec(sql))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(sql, admin.error()).toStdString());
}

// 100,000 rows of five columns, with a header row, as a spreadsheet would write them.
void writeSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    QByteArray text = "id,name,email,amount,created\n";
    for (qint64 row = 1; row <= smallRows; ++row) {
        text += QByteArray::number(row) + ",\"Doe, Jane " + QByteArray::number(row % 977) + "\",user"
            + QByteArray::number(row) + "@example.com," + QByteArray::number(row % 100000) + ".25,2024-05-17 12:"
            + QByteArray::number(10 + row % 50) + ":56\n";
    }
    if (file.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// The benchmark table as the app's CSV export writes it.
void exportLargeFile(const TestServer &server, const QString &path)
{
    TempAppStores stores;
    AppViewModel model(stores.stores());
    waitForTask(model.connect(savedConnectionTo(server, BenchmarkTable::database)));
    if (!model.isConnected())
        throw std::runtime_error("the view model did not connect");
    model.storeActiveTab(ContentTab::query);
    waitForTask(model.selectSidebarItem(
        SidebarItem{BenchmarkTable::database, BenchmarkTable::table, SidebarItem::Kind::table}));
    waitForTask(model.exportTableToFile(path, QueryExportFormat::csv, std::nullopt));
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        throw std::runtime_error("the table export wrote nothing");
}

const int batchSize = CSVImportOptions().batchSize;

// One set of rounds: a file and the tables' definition.
struct Set {
    QString path;
    QString tableDefinition;  // after "CREATE TABLE name "
    qint64 rows = 0;
    bool withLoop = false;
};

struct SetFigures {
    std::vector<double> ratios, processRatios, ourWaitSeconds, ourSeconds, toolSeconds, overheads, engineSend, loopSend,
        stalls, ourPeakMiB, toolPeakMiB;
};

class CSVImportBenchmark {
public:
    CSVImportBenchmark(const TestServer &server, const QString &runnerPath)
        : m_admin(server)
        , m_options(server)
        , m_runner(runnerPath.toStdString())
    {
        if (!m_admin.isOpen())
            throw std::runtime_error("cannot connect: " + m_admin.error().toStdString());
        run(m_admin, QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1").arg(quoteIdentifier(database)));
        m_report = m_folder.filePath(QStringLiteral("report.txt"));
        m_toolOutput = m_folder.filePath(QStringLiteral("tool.txt"));
    }

    ~CSVImportBenchmark() { m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quoteIdentifier(database)); }

    QString folder(const QString &name) const
    {
        QDir(m_folder.path()).mkpath(name);
        return m_folder.filePath(name);
    }

    SetFigures measure(const Set &set, int rounds)
    {
        SetFigures figures;
        // One untimed run of each side warms the server and the page cache.
        ours(set, "engine");
        tool(set);
        for (int round = 0; round < rounds; ++round) {
            // Each side goes first every other round; the loop goes last or in between.
            RunnerRun us, loop;
            ProcessRun them;
            if (round % 2 == 0) {
                us = ours(set, "engine");
                them = tool(set);
                if (set.withLoop)
                    loop = ours(set, "loop");
            } else {
                them = tool(set);
                if (set.withLoop)
                    loop = ours(set, "loop");
                us = ours(set, "engine");
            }
            const qint64 engineSend = us.sendMicros, loopSend = loop.sendMicros;
            figures.ratios.push_back(us.waitMicros / 1e6 / them.seconds);
            figures.processRatios.push_back(us.process.seconds / them.seconds);
            figures.ourWaitSeconds.push_back(us.waitMicros / 1e6);
            figures.ourSeconds.push_back(us.process.seconds);
            figures.toolSeconds.push_back(them.seconds);
            figures.stalls.push_back(m_lastStallMs);
            figures.ourPeakMiB.push_back(double(us.peakKiB) / 1024);
            figures.toolPeakMiB.push_back(double(them.peakBytes) / (1 << 20));
            if (set.withLoop) {
                figures.overheads.push_back(double(engineSend) / double(loopSend));
                figures.engineSend.push_back(engineSend / 1e6);
                figures.loopSend.push_back(loopSend / 1e6);
            }
            std::fprintf(stderr, "%s round %d: ours %.3f s (process %.3f s), mariadb-import %.3f s%s\n",
                         qPrintable(QFileInfo(set.path).dir().dirName()), round + 1, us.waitMicros / 1e6,
                         us.process.seconds, them.seconds,
                         set.withLoop ? qPrintable(QStringLiteral(", importCSV %1 s, plain loop %2 s")
                                                       .arg(engineSend / 1e6, 0, 'f', 3)
                                                       .arg(loopSend / 1e6, 0, 'f', 3))
                                      : "");
        }
        return figures;
    }

private:
    void recreate(const QString &table, const Set &set)
    {
        const QString name = qualifiedTableName(database, table);
        run(m_admin, QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TABLE %1 %2").arg(name, set.tableDefinition));
    }

    void expectRows(const QString &table, const Set &set)
    {
        const qint64 count =
            m_admin.value(QStringLiteral("SELECT COUNT(*) FROM ") + qualifiedTableName(database, table)).toLongLong();
        if (count != set.rows)
            throw std::runtime_error(QStringLiteral("%1 holds %2 rows, not %3").arg(table).arg(count).arg(set.rows)
                                         .toStdString());
    }

    // One run of our runner: its whole process and what it reported.
    struct RunnerRun {
        ProcessRun process;
        qint64 waitMicros = 0;
        qint64 sendMicros = 0;
        qint64 peakKiB = 0;
    };

    RunnerRun ours(const Set &set, const char *mode)
    {
        recreate(ourTable, set);
        const ProcessRun process = runProcess({m_runner, mode, set.path.toStdString(), database.toStdString(),
                                               ourTable.toStdString(), std::to_string(batchSize)},
                                              m_report);
        const QHash<QByteArray, qint64> report =
            runnerReport(m_report, "csv_import_runner", {"wait_us", "send_us", "max_stall_us", "peak_kib"});
        expectRows(ourTable, set);
        if (QLatin1String(mode) == QLatin1String("engine"))
            m_lastStallMs = report["max_stall_us"] / 1000.0;
        return {process, report["wait_us"], report["send_us"], report["peak_kib"]};
    }

    ProcessRun tool(const Set &set)
    {
        recreate(toolTable, set);
        const ProcessRun process =
            runProcess({"mariadb-import", m_options.argument().toStdString(), "--skip-ssl", "--local",
                        "--fields-terminated-by=,", "--fields-optionally-enclosed-by=\"", "--ignore-lines=1",
                        database.toStdString(), set.path.toStdString()},
                       m_toolOutput);
        expectRows(toolTable, set);
        return process;
    }

    TestConnection m_admin;
    ClientOptionFile m_options;
    std::string m_runner;
    QTemporaryDir m_folder;
    QString m_report;
    QString m_toolOutput;
    double m_lastStallMs = 0;
};

QString waitDetail(const SetFigures &figures)
{
    return QStringLiteral("ours from main to the import's end %1 s, mariadb-import's whole process %2 s")
        .arg(median(figures.ourWaitSeconds), 0, 'f', 3)
        .arg(median(figures.toolSeconds), 0, 'f', 3);
}

QString processDetail(const SetFigures &figures)
{
    return QStringLiteral("whole processes, ours %1 s, mariadb-import %2 s")
        .arg(median(figures.ourSeconds), 0, 'f', 3)
        .arg(median(figures.toolSeconds), 0, 'f', 3);
}

// Tables on the server outside the system databases and the benchmark's own.
qint64 otherTables(TestConnection &admin)
{
    return admin
        .value(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA NOT IN "
                              "('information_schema', 'mysql', 'performance_schema', 'sys', '%1')")
                   .arg(database))
        .toLongLong();
}

// The server's innodb_flush_log_at_trx_commit set to a value while it
// lives, and back as it was afterwards.
class FlushLogAtCommit {
public:
    FlushLogAtCommit(const TestServer &server, int value)
        : m_admin(server), m_before(m_admin.value(QStringLiteral("SELECT @@GLOBAL.innodb_flush_log_at_trx_commit")))
    {
        set(QString::number(value));
    }
    ~FlushLogAtCommit() { set(m_before); }
    FlushLogAtCommit(const FlushLogAtCommit &) = delete;
    FlushLogAtCommit &operator=(const FlushLogAtCommit &) = delete;

private:
    void set(const QString &value)
    {
        if (!m_admin.exec(QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = %1").arg(value)))
            qFatal("could not set innodb_flush_log_at_trx_commit: %s", qPrintable(m_admin.error()));
    }

    TestConnection m_admin;
    const QString m_before;
};

int benchmark(int rounds)
{
    const TestServer server = BenchmarkTable::server();
    BenchmarkTable::ensure(server);
    ManyTables::ensure(server);
    CSVImportBenchmark bench(server, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("csv_import_runner")));

    const QString smallPath = bench.folder(QStringLiteral("rows100k")) + u'/' + toolTable + QStringLiteral(".csv");
    writeSmallFile(smallPath);
    const QString largePath = bench.folder(QStringLiteral("rows1m")) + u'/' + toolTable + QStringLiteral(".csv");
    exportLargeFile(server, largePath);
    const QString smallTable =
        QStringLiteral("(id INT PRIMARY KEY, name VARCHAR(64), email VARCHAR(128), amount DECIMAL(12,2), created DATETIME)");
    const QString largeTable = QStringLiteral("LIKE ") + qualifiedTableName(BenchmarkTable::database, BenchmarkTable::table);

    const Set smallSet{smallPath, smallTable, smallRows, false};
    const Set largeSet{largePath, largeTable, BenchmarkTable::rowCount, true};
    const SetFigures small = bench.measure(smallSet, rounds);
    const SetFigures large = bench.measure(largeSet, rounds);
    SetFigures smallDurable;
    SetFigures largeDurable;
    {
        const FlushLogAtCommit serverDefault(server, 1);
        smallDurable = bench.measure(smallSet, rounds);
        // The loop's figure is taken once, above.
        Set largeWithoutLoop = largeSet;
        largeWithoutLoop.withLoop = false;
        largeDurable = bench.measure(largeWithoutLoop, rounds);
    }

    TestConnection admin(server);
    std::printf("csv_import.rounds: %d  (ours and mariadb-import alternating first; medians of per-round figures)\n",
                rounds);
    std::printf("csv_import.other_tables: %lld  (target: at least %d; tables on the server beside the import's)\n",
                static_cast<long long>(otherTables(admin)), ManyTables::count);
    std::printf("csv_import.batch_size: %d  (the import window's default rows per statement)\n", batchSize);
    const QString smallFile =
        QStringLiteral("100,000 rows x 5 columns, %1 MB; ").arg(QFileInfo(smallPath).size() / 1e6, 0, 'f', 1);
    const QString largeFile =
        QStringLiteral("the exported million-row table, %1 MB; ").arg(QFileInfo(largePath).size() / 1e6, 0, 'f', 1);
    figure("rows100k_ratio", median(small.ratios), "at most 1.4", smallFile + waitDetail(small));
    figure("rows1m_ratio", median(large.ratios), "at most 1.4", largeFile + waitDetail(large));
    const QString durable =
        QStringLiteral("as the ratio above, at the server's default innodb_flush_log_at_trx_commit=1 (a log sync per "
                       "commit, as users' servers have; the figures above use 2); ");
    figure("rows100k_ratio_default_durability", median(smallDurable.ratios), "none, for information",
           durable + waitDetail(smallDurable));
    figure("rows1m_ratio_default_durability", median(largeDurable.ratios), "none, for information",
           durable + waitDetail(largeDurable));
    figure("rows100k_process_ratio", median(small.processRatios), "none, for information", processDetail(small));
    figure("rows1m_process_ratio", median(large.processRatios), "none, for information", processDetail(large));
    figure("overhead_ratio", median(large.overheads), "at most 1.15",
           QStringLiteral("importCSV %1 s against a plain loop sending its batches %2 s, 1M rows")
               .arg(median(large.engineSend), 0, 'f', 3)
               .arg(median(large.loopSend), 0, 'f', 3));
    figure("max_ui_stall_ms", median(large.stalls), "at most 100",
           QStringLiteral("longest gap of a 5 ms main-thread timer during a million-row import"));
    const double largeMiB = double(QFileInfo(largePath).size()) / (1 << 20);
    figure("peak_over_file", median(large.ourPeakMiB) / largeMiB, "at most 0.3",
           QStringLiteral("the runner's whole process (Qt and the connection included): peak resident %1 MiB for a "
                          "%2 MiB file; mariadb-import at most %3 MiB; 100k-row file: ours %4 MiB")
               .arg(median(large.ourPeakMiB), 0, 'f', 1)
               .arg(largeMiB, 0, 'f', 1)
               .arg(median(large.toolPeakMiB), 0, 'f', 1)
               .arg(median(small.ourPeakMiB), 0, 'f', 1));
    return 0;
}

}  // namespace

// scripts/bench.sh csv_import [ROUNDS]
int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--help") {
        std::printf("usage: csv_import_bench [ROUNDS]  (at least %d; needs the server of scripts/bench.sh)\n",
                    defaultRounds);
        return 0;
    }
    return runRoundsBenchmark(argc, argv, "csv_import", defaultRounds, benchmark);
}
