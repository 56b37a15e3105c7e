#pragma once

#include "TestServers.h"
#include "service/DatabaseService.h"

#include <QString>

#include <memory>

// The benchmarks' big table, `vexel_bench`.`fetch_rows`: rowCount rows of
// eight mixed columns (an int key, two varchars, a decimal, a datetime, a
// text of 0 to 49 characters, a tinyint and a double). Filling it takes
// seconds, so it is kept on the (benchmark-only) server and made again only
// when missing or incomplete.
namespace BenchmarkTable {
constexpr qint64 rowCount = 1'000'000;
const QString database = QStringLiteral("vexel_bench");
const QString table = QStringLiteral("fetch_rows");

// The plain server of scripts/bench.sh; throws std::runtime_error when its
// variables are missing.
TestServer server();
// Throws std::runtime_error when the server refuses.
void ensure(const TestServer &server);
// A service connected to the server over plain TCP, no database selected.
std::unique_ptr<DatabaseService> connectedService(const TestServer &server);
}
