// Fetching a million-row, eight-column table through the database service
// against the server's own command-line client (batch mode, rows streamed,
// output thrown away), alternating so both see the same machine load.
// Prints the median time ratio and the memory the result holds against the
// size of the client's text output.
#include "service/DBError.h"
#include "service/DatabaseService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr qint64 rowCount = 1'000'000;
constexpr int rounds = 5;
const QString database = QStringLiteral("vexel_bench");
const QString table = QStringLiteral("fetch_rows");
const QString selectAll = QStringLiteral("SELECT * FROM `vexel_bench`.`fetch_rows`");

QString requiredEnv(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        throw std::runtime_error(std::string(name) + " is not set: run through scripts/bench.sh");
    return value;
}

DatabaseService::ConnectionConfig serverConfig()
{
    DatabaseService::ConnectionConfig config;
    config.host = requiredEnv("SQLVEXEL_TEST_MYSQL_HOST");
    config.port = requiredEnv("SQLVEXEL_TEST_MYSQL_PORT").toLongLong();
    config.user = requiredEnv("SQLVEXEL_TEST_MYSQL_USER");
    config.password = requiredEnv("SQLVEXEL_TEST_MYSQL_PASSWORD");
    return config;
}

QueryResult run(DatabaseService &service, const QString &sql,
               const std::optional<QString> &inDatabase = std::nullopt)
{
    QFuture<QueryResult> future = service.executeQuery(sql, inDatabase);
    future.waitForFinished();
    QueryResult result = future.takeResult();
    if (result.error)
        throw std::runtime_error(result.error->toStdString());
    return result;
}

// Fills the table server-side when it is missing or incomplete: an int key,
// two varchars, a decimal, a datetime, a text of 0 to 49 characters, a
// tinyint and a double.
void ensureTable(DatabaseService &service)
{
    run(service, QStringLiteral("CREATE DATABASE IF NOT EXISTS `vexel_bench`"));
    run(service, QStringLiteral(
                     "CREATE TABLE IF NOT EXISTS `vexel_bench`.`fetch_rows` ("
                     "id INT PRIMARY KEY, name VARCHAR(64), email VARCHAR(128), amount DECIMAL(12,2), "
                     "created DATETIME, note TEXT, flag TINYINT, score DOUBLE)"));
    const QueryResult count = run(service, QStringLiteral("SELECT COUNT(*) FROM `vexel_bench`.`fetch_rows`"));
    if (count.rows.cell(0, 0).toLongLong() == rowCount)
        return;
    std::fprintf(stderr, "filling %s.%s with %lld rows\n", qPrintable(database), qPrintable(table),
                 static_cast<long long>(rowCount));
    run(service, QStringLiteral("TRUNCATE `vexel_bench`.`fetch_rows`"));
    run(service, QStringLiteral(
                     "INSERT INTO `vexel_bench`.`fetch_rows` SELECT seq, CONCAT('name ', seq), "
                     "CONCAT('user', seq, '@example.com'), (seq % 100000) / 100, "
                     "'2024-01-01 00:00:00' + INTERVAL (seq % 1000000) MINUTE, "
                     "LEFT(REPEAT('lorem ipsum dolor sit amet ', 2), seq % 50), seq % 2, seq / 7 "
                     "FROM seq_1_to_%1").arg(rowCount),
        database);
}

// The client's options in a private file, so the password is on no command line.
class ClientOptions
{
public:
    explicit ClientOptions(const DatabaseService::ConnectionConfig &config)
    {
        if (!m_file.open())
            throw std::runtime_error("cannot write the client option file");
        m_file.write(QStringLiteral("[client]\nhost=%1\nport=%2\nuser=%3\npassword=%4\nprotocol=TCP\n")
                         .arg(config.host)
                         .arg(config.port)
                         .arg(config.user, config.password)
                         .toUtf8());
        m_file.flush();
    }
    QString path() const { return m_file.fileName(); }

private:
    QTemporaryFile m_file;
};

// Runs the command-line client with its output going to outputPath; seconds.
double runClient(const ClientOptions &options, const QString &outputPath)
{
    QProcess client;
    client.setStandardOutputFile(outputPath);
    QElapsedTimer timer;
    timer.start();
    client.start(QStringLiteral("mariadb"), {QStringLiteral("--defaults-file=") + options.path(),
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
    const DatabaseService::ConnectionConfig config = serverConfig();
    DatabaseService service;
    service.connect(config, QString()).waitForFinished();
    // Only the fetch is measured; the statement log would only add noise.
    QLoggingCategory::setFilterRules(QStringLiteral("com.tallowmere.sqlvexel.info=false"));
    ensureTable(service);
    const ClientOptions options(config);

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
        if (result.rows.rowCount() != rowCount)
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
