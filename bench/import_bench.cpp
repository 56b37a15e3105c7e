// Importing the dump of the million-row benchmark table into a fresh database
// through a connected view model's importDatabase, against the same mysql
// command (same executable, arguments and option file) reading the file as
// its standard input alone. The two alternate, each going first every other
// round, and the figure is the median of per-round ratios.
//
// Both sides start a fresh mysql process that connects on its own; the view
// model's own connection is made once, before the rounds, and is not timed.
// What our side adds is the work around the tool: the option file, the 0.25 s
// read-offset watcher, the relayed progress reports and the view model's
// state. Recreating the target database before each import is not timed.
#include "service/DatabaseImportProcess.h"
#include "service/ExternalToolLocator.h"
#include "service/SQLQuoting.h"
#include "service/ChildProcess.h"
#include "service/ToolOptionFile.h"
#include "support/BenchmarkTable.h"
#include "support/TempAppStores.h"
#include "support/TestConnection.h"
#include "support/TestSavedConnection.h"
#include "viewmodel/AppViewModel.h"

#include "ProcessRun.h"
#include "support/TaskWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <QCoroTask>

#include <cstdio>

namespace {

constexpr int defaultRounds = 15;
constexpr double target = 1.05;
const QString importDatabase = QStringLiteral("vexel_bench_import");

void recreateTarget(TestConnection &admin)
{
    const QString name = quoteIdentifier(importDatabase);
    if (!admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1").arg(name)))
        throw std::runtime_error("cannot recreate the import database: " + admin.error().toStdString());
}

double viewModelSeconds(AppViewModel &model, const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    DatabaseService::ImportProgressHandler ignore = [](const DatabaseImportProgress &) {};
    waitForTask(model.importDatabase(importDatabase, path, std::move(ignore)));
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (!model.statusMessage().startsWith(QStringLiteral("Imported ")))
        throw std::runtime_error("the view model's import failed");
    return seconds;
}

double toolSeconds(const DatabaseImportProcess::Command &command)
{
    QString error;
    const auto optionFile = ToolOptionFile::create(command.password, &error);
    if (!optionFile)
        throw std::runtime_error(error.toStdString());
    QProcess tool;
    tool.setProgram(command.executable);
    tool.setArguments(QStringList{optionFile->argument()} + command.arguments);
    ChildProcess::prepare(tool, {optionFile->descriptor()});
    tool.setStandardInputFile(command.inputPath);
    tool.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    tool.start();
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw std::runtime_error("mysql alone failed: " + tool.readAllStandardError().toStdString());
    return clock.nsecsElapsed() / 1e9;
}

int benchmark(int rounds)
{
    const TestServer server = BenchmarkTable::server();
    BenchmarkTable::ensure(server);
    TestConnection admin(server);
    if (!admin.isOpen())
        throw std::runtime_error("cannot connect: " + admin.error().toStdString());

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fetch_rows.sql"));
    {
        const auto service = BenchmarkTable::connectedService(server);
        QFuture<void> dump = service->dumpDatabase(
            BenchmarkTable::database, {DatabaseDumpObject{BenchmarkTable::table, DatabaseDumpObject::Kind::table}},
            {}, path);
        dump.waitForFinished();  // rethrows a failure
    }

    TempAppStores stores;
    AppViewModel model(stores.stores());
    waitForTask(model.connect(savedConnectionTo(server)));
    if (!model.isConnected())
        throw std::runtime_error("the view model did not connect: " + model.statusMessage().toStdString());

    // The command the service runs, as its tool lookup and argument builder make it.
    // The tool alone goes straight to the loopback server, without the app's login guard.
    MySQLToolConnection connection{server.host, server.port, server.user, server.password,
                                   MySQLToolConnection::Tls::off, {}};
    connection.pathVerified = true;
    const auto command = DatabaseImportProcess::command(*ExternalToolLocator::locate(ExternalToolLocator::mysql()),
                                                        connection, importDatabase, path);

    // One untimed run warms the server and the page cache.
    recreateTarget(admin);
    toolSeconds(command);

    std::vector<double> ratios, ours, theirs;
    for (int round = 0; round < rounds; ++round) {
        double us = 0, them = 0;
        if (round % 2 == 0) {
            recreateTarget(admin);
            us = viewModelSeconds(model, path);
            recreateTarget(admin);
            them = toolSeconds(command);
        } else {
            recreateTarget(admin);
            them = toolSeconds(command);
            recreateTarget(admin);
            us = viewModelSeconds(model, path);
        }
        ratios.push_back(us / them);
        ours.push_back(us);
        theirs.push_back(them);
        std::fprintf(stderr, "round %d: view model %.3f s, mysql alone %.3f s\n", round + 1, us, them);
    }
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quoteIdentifier(importDatabase));
    std::printf("import.rounds: %d  (view model and mysql alone alternating first; medians of per-round figures)\n",
                rounds);
    std::printf("import.file_bytes: %lld\n", static_cast<long long>(QFileInfo(path).size()));
    std::printf("import.time_ratio: %.3f  (target: at most %.2f; view model %.3f s, mysql alone %.3f s)\n",
                median(ratios), target, median(ours), median(theirs));
    return 0;
}

}  // namespace

// scripts/bench.sh import [ROUNDS]
int main(int argc, char **argv)
{
    return runRoundsBenchmark(argc, argv, "import", defaultRounds, benchmark);
}
