/*
 * Supplies a filled table and the connections to it: server() takes the login from environment
 * variables, ensure() creates the table and refills it when its row count is off, and
 * connectedService() opens a DatabaseService with the same login. A missing variable or a failed
 * statement is thrown as std::runtime_error.
 */
#include "BenchmarkTable.h"

#include "TestConnection.h"

#include <cstdio>
#include <stdexcept>

namespace BenchmarkTable {

namespace {

QString requiredEnv(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        throw std::runtime_error(std::string(name) + " is not set: run through scripts/bench.sh");
    return value;
}

void run(TestConnection &connection, const QString &sql)
{
    if (!connection.exec(sql))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(sql, connection.error()).toStdString());
}

}

TestServer server()
{
    return TestServer{requiredEnv("SQLVEXEL_TEST_MYSQL_HOST"), requiredEnv("SQLVEXEL_TEST_MYSQL_PORT").toInt(),
                      requiredEnv("SQLVEXEL_TEST_MYSQL_USER"), requiredEnv("SQLVEXEL_TEST_MYSQL_PASSWORD"), {}};
}

std::unique_ptr<DatabaseService> connectedService(const TestServer &server)
{
    DatabaseService::ConnectionConfig config;
    config.host = server.host;
    config.port = server.port;
    config.user = server.user;
    config.password = server.password;
    auto service = std::make_unique<DatabaseService>();
    service->connect(config, QString()).waitForFinished();  // rethrows a failure
    return service;
}

void ensure(const TestServer &server)
{
    TestConnection connection(server);
    if (!connection.isOpen())
        throw std::runtime_error(connection.error().toStdString());
    run(connection, QStringLiteral("CREATE DATABASE IF NOT EXISTS `vexel_bench`"));
    run(connection, QStringLiteral("CREATE TABLE IF NOT EXISTS `vexel_bench`.`fetch_rows` ("
                                   "id INT PRIMARY KEY, name VARCHAR(64), email VARCHAR(128), amount DECIMAL(12,2), "
                                   "created DATETIME, note TEXT, flag TINYINT, score DOUBLE)"));
    // Only the number of rows is compared. After a change to the columns or to the INSERT below, a
    // table that is already full stays as it was until it is dropped.
    if (connection.value(QStringLiteral("SELECT COUNT(*) FROM `vexel_bench`.`fetch_rows`")).toLongLong() == rowCount)
        return;
    std::fprintf(stderr, "filling vexel_bench.fetch_rows with %lld rows\n", static_cast<long long>(rowCount));
    // Clears a partial fill, whose ids would collide with the new ones.
    run(connection, QStringLiteral("TRUNCATE `vexel_bench`.`fetch_rows`"));
    // The sequence table is looked up in the current database.
    if (!connection.selectDatabase(database))
        throw std::runtime_error(connection.error().toStdString());
    // Each value follows from seq, so a refill gives the same data. Row 123 gets amount 1.23,
    // created 02:03 on the first day, a note of 23 characters and flag 1.
    run(connection, QStringLiteral("INSERT INTO `vexel_bench`.`fetch_rows` SELECT seq, CONCAT('name ', seq), "
                                   "CONCAT('user', seq, '@example.com'), (seq % 100000) / 100, "
                                   "'2024-01-01 00:00:00' + INTERVAL (seq % 1000000) MINUTE, "
                                   "LEFT(REPEAT('lorem ipsum dolor sit amet ', 2), seq % 50), seq % 2, seq / 7 "
                                   "FROM seq_1_to_%1")
                        .arg(rowCount));
}

}
