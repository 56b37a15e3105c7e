#pragma once

#include "support/TestConnection.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

// `vexel_bench_many`: 5,000 small tables (an int key, a varchar, three rows)
// that the dump benchmark dumps, and that stand for the rest of a server's
// tables where a benchmark works on one table beside them. Made once per
// server and kept.
namespace ManyTables {

const QString database = QStringLiteral("vexel_bench_many");
constexpr int count = 5000;

inline QString tableName(int number)
{
    return QStringLiteral("t%1").arg(number, 4, 10, QLatin1Char('0'));
}

inline QStringList tableNames()
{
    QStringList names;
    for (int number = 1; number <= count; ++number)
        names << tableName(number);
    return names;
}

// Makes the database unless it holds all its tables already. The server
// writes each new table's files through to the disk, so several connections
// make them side by side.
inline void ensure(const TestServer &server)
{
    TestConnection admin(server);
    if (!admin.isOpen())
        throw std::runtime_error("cannot connect: " + admin.error().toStdString());
    const QString made = admin.value(
        QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1'").arg(database));
    if (made.toInt() == count)
        return;
    std::fprintf(stderr, "making %d tables in %s…\n", count, qPrintable(database));
    if (!admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1").arg(database)))
        throw std::runtime_error("cannot make the database: " + admin.error().toStdString());
    const unsigned connections = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::unique_ptr<TestConnection>> makers;
    for (unsigned maker = 0; maker < connections; ++maker) {
        makers.push_back(std::make_unique<TestConnection>(server));
        if (!makers.back()->selectDatabase(database))
            throw std::runtime_error("cannot use the database: " + makers.back()->error().toStdString());
    }
    std::vector<QString> failures(static_cast<size_t>(connections));
    {
        std::vector<std::jthread> threads;
        for (unsigned maker = 0; maker < connections; ++maker) {
            threads.emplace_back([&, maker] {
                TestConnection &connection = *makers[maker];
                for (int number = 1 + int(maker); number <= count && failures[maker].isEmpty();
                     number += int(connections)) {
                    if (!connection.exec(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, v VARCHAR(20));"
                                                        "INSERT INTO %1 VALUES (1, 'one'), (2, 'two'), (3, 'three')")
                                             .arg(tableName(number))))
                        failures[maker] = connection.error();
                }
            });
        }
    }
    for (const QString &failure : failures) {
        if (!failure.isEmpty())
            throw std::runtime_error("cannot make a table: " + failure.toStdString());
    }
}

}
