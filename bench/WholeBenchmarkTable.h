#pragma once

#include "service/DatabaseService.h"
#include "support/BenchmarkTable.h"

#include <QFuture>
#include <QString>

#include <stdexcept>

inline QString selectAllOfBenchmarkTable()
{
    return QStringLiteral("SELECT * FROM ") + BenchmarkTable::database + u'.' + BenchmarkTable::table;
}

// Every row of the benchmark table through the app's service; a server
// error or a missing row ends the benchmark.
inline QueryResult wholeBenchmarkTable(DatabaseService &service)
{
    QFuture<QueryResult> future = service.executeQuery(selectAllOfBenchmarkTable());
    future.waitForFinished();
    QueryResult result = future.takeResult();
    if (result.error)
        throw std::runtime_error(result.error->toStdString());
    if (result.rows.rowCount() != BenchmarkTable::rowCount)
        throw std::runtime_error("the result lost rows");
    return result;
}
