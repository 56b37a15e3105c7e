#include "BenchmarkTable.h"

BenchmarkTable::BenchmarkTable(const TestServer &server)
    : m_database(server)
{
    m_database.exec(QStringLiteral(
        "CREATE TABLE bench_rows (id INT PRIMARY KEY, name VARCHAR(64), amount DECIMAL(12,2), "
        "created DATETIME, note TEXT NULL);"
        "INSERT INTO bench_rows SELECT seq, CONCAT('name-', seq), seq / 100, "
        "'2024-01-01' + INTERVAL (seq % 100000) MINUTE, IF(seq % 7 = 0, NULL, REPEAT('n', seq % 40)) "
        "FROM seq_1_to_%1").arg(rowCount));
}
