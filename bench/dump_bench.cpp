// Dumping the million-row table through the service against the same
// mysqldump command run alone, alternating in one run; prints the median
// time ratio.

#include "service/DatabaseDumpProcess.h"
#include "service/DatabaseService.h"
#include "service/ExternalToolLocator.h"
#include "service/MySQLToolArguments.h"
#include "service/ToolOptionFile.h"
#include "support/BenchmarkTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int rounds = 9;
constexpr double target = 1.1;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double serviceSeconds(DatabaseService &service, const QString &database, const QString &output)
{
    // Both runs start without an old file: removing a large one is the file
    // system's cost, not the dump's.
    QFile::remove(output);
    QElapsedTimer clock;
    clock.start();
    QFuture<void> dump = service.dumpDatabase(
        database, {DatabaseDumpObject{BenchmarkTable::table, DatabaseDumpObject::Kind::table}}, {}, output);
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
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(command.executable, QStringList{optionFile->argument()} + command.arguments);
    if (!tool.waitForFinished(-1) || tool.exitCode() != 0)
        throw std::runtime_error("mysqldump alone failed");
    return clock.nsecsElapsed() / 1e9;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        const TestServer server = BenchmarkTable::server();
        BenchmarkTable::ensure(server);
        const auto service = BenchmarkTable::connectedService(server);
        QTemporaryDir folder;
        const QString output = folder.filePath("dump.sql");

        // The same command line the service runs, as its tool lookup and
        // argument builder make it.
        const MySQLToolConnection connection{server.host, server.port, server.user, server.password,
                                             MySQLToolConnection::Tls::off, {}};
        const auto command = DatabaseDumpProcess::command(
            *ExternalToolLocator::locate(ExternalToolLocator::mysqldump()), connection, BenchmarkTable::database,
            {BenchmarkTable::table}, DatabaseDumpOptions{}, folder.filePath("alone.sql"));

        std::vector<double> ratios, throughService, alone;
        toolSeconds(command);  // warms the server's buffer pool
        for (int round = 0; round < rounds; ++round) {
            // Alternating which goes first evens out drift on a shared machine.
            double viaService = 0, viaTool = 0;
            if (round % 2 == 0) {
                viaService = serviceSeconds(*service, BenchmarkTable::database, output);
                viaTool = toolSeconds(command);
            } else {
                viaTool = toolSeconds(command);
                viaService = serviceSeconds(*service, BenchmarkTable::database, output);
            }
            throughService.push_back(viaService);
            alone.push_back(viaTool);
            ratios.push_back(viaService / viaTool);
        }
        std::printf("dump.service_seconds: %.3f\n", median(throughService));
        std::printf("dump.mysqldump_seconds: %.3f\n", median(alone));
        std::printf("dump.time_ratio: %.3f (target <= %.1f)\n", median(ratios), target);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "dump benchmark failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
