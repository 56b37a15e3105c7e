// Fetching a million-row, eight-column table through the database service
// against the server's own command-line client (batch mode, rows streamed,
// output thrown away), alternating so both see the same machine load.
// Prints the median time ratio and the memory the result holds against the
// size of the client's text output.
#include "service/DatabaseService.h"
#include "support/BenchmarkTable.h"
#include "support/ClientOptionFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int rounds = 5;
const QString selectAll = QStringLiteral("SELECT * FROM ") + BenchmarkTable::database + u'.'
    + BenchmarkTable::table;

QueryResult run(DatabaseService &service, const QString &sql)
{
    QFuture<QueryResult> future = service.executeQuery(sql);
    future.waitForFinished();
    QueryResult result = future.takeResult();
    if (result.error)
        throw std::runtime_error(result.error->toStdString());
    return result;
}

// Runs the command-line client with its output going to outputPath; seconds.
double runClient(const ClientOptionFile &options, const QString &outputPath)
{
    QProcess client;
    client.setStandardOutputFile(outputPath);
    QElapsedTimer timer;
    timer.start();
    client.start(QStringLiteral("mariadb"), {options.argument(),
                                             QStringLiteral("--batch"), QStringLiteral("--quick"),
                                             QStringLiteral("-e"), selectAll});
    if (!client.waitForFinished(-1) || client.exitCode() != 0)
        throw std::runtime_error("mariadb failed: " + client.readAllStandardError().toStdString());
    return timer.nsecsElapsed() / 1e9;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int benchmark()
{
    const TestServer server = BenchmarkTable::server();
    BenchmarkTable::ensure(server);
    const auto connected = BenchmarkTable::connectedService(server);
    DatabaseService &service = *connected;
    // Only the fetch is measured; the statement log would only add noise.
    QLoggingCategory::setFilterRules(QStringLiteral("com.tallowmere.sqlvexel.info=false"));
    const ClientOptionFile options(server);

    QTemporaryDir outputDir;
    const QString textOutput = outputDir.filePath(QStringLiteral("rows.tsv"));
    runClient(options, textOutput);  // warms the server's caches for both
    const qint64 textBytes = QFileInfo(textOutput).size();

    QList<double> ratios;
    qint64 resultBytes = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QueryResult result = run(service, selectAll);
        const double serviceSeconds = timer.nsecsElapsed() / 1e9;
        if (result.rows.rowCount() != BenchmarkTable::rowCount)
            throw std::runtime_error("the result lost rows");
        resultBytes = result.rows.allocatedBytes();
        result = QueryResult();
        const double clientSeconds = runClient(options, QProcess::nullDevice());
        std::fprintf(stderr, "round %d: service %.3f s, mariadb %.3f s\n", round + 1, serviceSeconds,
                     clientSeconds);
        ratios.append(serviceSeconds / clientSeconds);
    }
    std::printf("fetch.time_ratio: %.2f  (target: at most 1.5)\n", median(ratios));
    std::printf("fetch.memory_ratio: %.2f  (target: at most 3; %.1f MiB held for %.1f MiB of text)\n",
                double(resultBytes) / double(textBytes), resultBytes / double(1 << 20),
                textBytes / double(1 << 20));
    return 0;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        return benchmark();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "fetch benchmark failed: %s\n", error.what());
        return 1;
    }
}
