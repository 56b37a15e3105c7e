#pragma once

#include "TempDatabase.h"

// The benchmarks' big table: BenchmarkTable::rowCount rows of mixed column
// types in a database of its own, dropped again with this object. Filling it
// takes a few seconds, so a benchmark makes it once and measures many runs.
class BenchmarkTable {
public:
    static constexpr qint64 rowCount = 1000000;

    explicit BenchmarkTable(const TestServer &server = TestServers::plainMariaDb());

    QString database() const { return m_database.name(); }
    static QString table() { return QStringLiteral("bench_rows"); }

private:
    TempDatabase m_database;
};
