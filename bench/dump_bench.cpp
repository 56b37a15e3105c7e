// Dumping through the service against the same mysqldump command run alone,
// alternating in one run (each side first every other round); prints the
// median of per-round time ratios for two shapes: the million-row table, and
// a database of 5,000 small tables (where the service reads two lines of the
// tool's log per table for its progress).
//
// Both sides run the tool as a fresh process; the service's own connection
// is made once, before the rounds, and is not timed. Removing the previous
// file is not timed either.

#include "service/DatabaseDumpProcess.h"
#include "service/DatabaseService.h"
#include "service/ExternalToolLocator.h"
#include "service/MySQLToolArguments.h"
#include "service/ToolOptionFile.h"
#include "support/BenchmarkTable.h"
#include "support/TestConnection.h"

#include "ProcessRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int defaultRounds = 15;
constexpr double target = 1.1;
const QString manyTablesDatabase = QStringLiteral("vexel_bench_many");
constexpr int manyTables = 5000;

QString manyTableName(int number)
{
    return QStringLiteral("t%1").arg(number, 4, 10, QLatin1Char('0'));
}

// vexel_bench_many with its 5,000 tables of three rows, made once and kept.
void ensureManyTables(const TestServer &server)
{
    TestConnection admin(server);
    if (!admin.isOpen())
        throw std::runtime_error("cannot connect: " + admin.error().toStdString());
    const QString count = admin.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                                                     "TABLE_SCHEMA = '%1'")
                                          .arg(manyTablesDatabase));
    if (count.toInt() == manyTables)
        return;
    std::fprintf(stderr, "making %d tables in %s…\n", manyTables, qPrintable(manyTablesDatabase));
    if (!admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1").arg(manyTablesDatabase))
        || !admin.selectDatabase(manyTablesDatabase))
        throw std::runtime_error("cannot make the database: " + admin.error().toStdString());
    for (int number = 1; number <= manyTables; ++number) {
        const QString table = manyTableName(number);
        if (!admin.exec(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, v VARCHAR(20));"
                                       "INSERT INTO %1 VALUES (1, 'one'), (2, 'two'), (3, 'three')")
                            .arg(table)))
            throw std::runtime_error("cannot make a table: " + admin.error().toStdString());
    }
}

struct DumpShape {
    const char *figure;
    QString database;
    QList<DatabaseDumpObject> objects;
};

double serviceSeconds(DatabaseService &service, const DumpShape &shape, const QString &output)
{
    // Both runs start without an old file: removing a large one is the file
    // system's cost, not the dump's.
    QFile::remove(output);
    QElapsedTimer clock;
    clock.start();
    QFuture<void> dump = service.dumpDatabase(shape.database, shape.objects, {}, output);
    dump.waitForFinished();  // rethrows a failure
    return clock.nsecsElapsed() / 1e9;
}

double toolSeconds(const DatabaseDumpProcess::Command &command)
{
    QString error;
    const auto optionFile = ToolOptionFile::create(command.password, &error);
    if (!optionFile)
        throw std::runtime_error(error.toStdString());
    QFile::remove(command.outputPath);
    QElapsedTimer clock;
    clock.start();
    QProcess tool;
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.setStandardOutputFile(QProcess::nullDevice());
    // The password file is an inherited descriptor, as the service hands it on.
    optionFile->passTo(tool);
    tool.start(command.executable, QStringList{optionFile->argument()} + command.arguments);
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw std::runtime_error("mysqldump alone failed: " + tool.readAllStandardError().trimmed().toStdString());
    return clock.nsecsElapsed() / 1e9;
}

// The command line the service runs for the shape, as its tool lookup and
// argument builder make it.
DatabaseDumpProcess::Command toolCommand(const TestServer &server, const DumpShape &shape, const QString &output)
{
    const MySQLToolConnection connection{server.host, server.port, server.user, server.password,
                                         MySQLToolConnection::Tls::off, {}};
    QStringList names;
    for (const DatabaseDumpObject &object : shape.objects)
        names << object.name;
    return DatabaseDumpProcess::command(*ExternalToolLocator::locate(ExternalToolLocator::mysqldump()), connection,
                                        shape.database, names, DatabaseDumpOptions{}, output);
}

double medianRatio(DatabaseService &service, const TestServer &server, const DumpShape &shape, int rounds,
                   const QTemporaryDir &folder)
{
    const QString output = folder.filePath(QStringLiteral("dump.sql"));
    const auto command = toolCommand(server, shape, folder.filePath(QStringLiteral("alone.sql")));
    std::vector<double> ratios, throughService, alone;
    toolSeconds(command);  // warms the server's buffer pool
    for (int round = 0; round < rounds; ++round) {
        // Alternating which goes first evens out drift on a shared machine.
        double viaService = 0, viaTool = 0;
        if (round % 2 == 0) {
            viaService = serviceSeconds(service, shape, output);
            viaTool = toolSeconds(command);
        } else {
            viaTool = toolSeconds(command);
            viaService = serviceSeconds(service, shape, output);
        }
        throughService.push_back(viaService);
        alone.push_back(viaTool);
        ratios.push_back(viaService / viaTool);
        std::fprintf(stderr, "%s round %d: service %.3f s, mysqldump alone %.3f s\n", shape.figure, round + 1,
                     viaService, viaTool);
    }
    std::printf("dump.%s: %.3f  (target: at most %.1f; service %.3f s, mysqldump alone %.3f s)\n", shape.figure,
                median(ratios), target, median(throughService), median(alone));
    std::fflush(stdout);
    return median(ratios);
}

int benchmark(int rounds)
{
    const TestServer server = BenchmarkTable::server();
    BenchmarkTable::ensure(server);
    ensureManyTables(server);
    const auto service = BenchmarkTable::connectedService(server);
    QTemporaryDir folder;

    DumpShape bigTable{"time_ratio", BenchmarkTable::database,
                       {DatabaseDumpObject{BenchmarkTable::table, DatabaseDumpObject::Kind::table}}};
    DumpShape smallTables{"many_tables_ratio", manyTablesDatabase, {}};
    for (int number = 1; number <= manyTables; ++number)
        smallTables.objects.append(DatabaseDumpObject{manyTableName(number), DatabaseDumpObject::Kind::table});

    std::printf("dump.rounds: %d  (service and mysqldump alone alternating first; medians of per-round ratios)\n",
                rounds);
    medianRatio(*service, server, bigTable, rounds, folder);
    medianRatio(*service, server, smallTables, rounds, folder);
    return 0;
}

}  // namespace

// scripts/bench.sh dump [ROUNDS]
int main(int argc, char **argv)
{
    return runRoundsBenchmark(argc, argv, "dump", defaultRounds, benchmark);
}
