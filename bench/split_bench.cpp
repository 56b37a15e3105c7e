// Splitting a mysqldump of the million-row table into statements, and
// planning plus row-limiting one very long UPDATE and SELECT. There is no
// peer tool doing this work, so the figures are absolute. The time to read
// the dump into memory is left out; the split's own allocations are in.

#include "BenchMain.h"
#include "service/DatabaseDumpProcess.h"
#include "service/ExternalToolLocator.h"
#include "service/MySQLToolArguments.h"
#include "service/ChildProcess.h"
#include "service/ToolOptionFile.h"
#include "support/BenchmarkTable.h"
#include "viewmodel/ProductionQueryPlanner.h"
#include "viewmodel/SQLStatementSplitter.h"
#include "viewmodel/StatementRowLimit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <stdexcept>

namespace {

constexpr int rounds = 5;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Every round starts with the allocator's free memory handed back to the
// system, as a single run in the application finds it. Otherwise a small
// input reuses the pages of the round before while a large one, whose freed
// buffers glibc returns at once, faults them all in again, and the ratio of
// the two would measure that rather than the work.
double medianSeconds(const std::function<void()> &work)
{
    std::vector<double> seconds;
    for (int round = 0; round < rounds; ++round) {
        malloc_trim(0);
        QElapsedTimer clock;
        clock.start();
        work();
        seconds.push_back(clock.nsecsElapsed() / 1e9);
    }
    return median(seconds);
}

void dumpTable(const TestServer &server, const QString &output)
{
    // The tool alone goes straight to the loopback server, without the app's login guard.
    MySQLToolConnection connection{server.host, server.port, server.user, server.password,
                                   MySQLToolConnection::Tls::off, {}};
    connection.pathVerified = true;
    const auto command = DatabaseDumpProcess::command(
        *ExternalToolLocator::locate(ExternalToolLocator::mysqldump()), connection, BenchmarkTable::database,
        {BenchmarkTable::table}, DatabaseDumpOptions{}, output);
    QString error;
    const auto optionFile = ToolOptionFile::create(command.password, &error);
    if (!optionFile)
        throw std::runtime_error(error.toStdString());
    QProcess tool;
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    ChildProcess::prepare(tool, {optionFile->descriptor()});
    tool.start(command.executable, QStringList{optionFile->argument()} + command.arguments);
    if (!tool.waitForFinished(-1) || tool.exitCode() != 0)
        throw std::runtime_error("mysqldump failed");
}

// mysqldump ends every statement, and nothing else, with ";" at the end of a
// line (line breaks inside values are written as \n).
qsizetype dumpStatementCount(const QString &dump)
{
    qsizetype count = 0;
    for (qsizetype end = dump.indexOf(u'\n'); end >= 0; end = dump.indexOf(u'\n', end + 1)) {
        if (end > 0 && dump[end - 1] == u';')
            ++count;
    }
    return count;
}

// An UPDATE and a SELECT of about `bytes` characters each, most of it one
// long IN list, with a string and a comment now and then.
std::pair<QString, QString> longStatements(qsizetype bytes)
{
    QString list;
    list.reserve(bytes);
    for (qint64 i = 0; list.size() < bytes; ++i) {
        list += QString::number(i);
        list += i % 100 == 0 ? QStringLiteral(", 'a;b' /* c */, ") : QStringLiteral(", ");
    }
    list += u'0';
    return {QStringLiteral("UPDATE t SET a = 'x' WHERE id IN (") + list + QStringLiteral(") ORDER BY id LIMIT 5;"),
            QStringLiteral("SELECT * FROM t WHERE id IN (") + list + QStringLiteral(") ORDER BY id FOR UPDATE;")};
}

double planSeconds(qsizetype bytes)
{
    const auto [update, select] = longStatements(bytes);
    return medianSeconds([&] {
        const auto plan = productionQueryPlan(update);
        const LimitedStatement limited = applyAutomaticRowLimit(select, QuerySafetyMode::automatic(), 1000);
        if (!plan || !plan->countSQL || !limited.appliedLimit)
            throw std::runtime_error("the long statements were not planned");
    });
}

}

int main(int argc, char **argv)
{
    return runBenchmark<QCoreApplication>(argc, argv, "split benchmark", [] {
        const TestServer server = BenchmarkTable::server();
        BenchmarkTable::ensure(server);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("dump.sql"));
        dumpTable(server, path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the dump");
        const qint64 bytes = file.size();
        const QString dump = QString::fromUtf8(file.readAll());
        file.close();

        qsizetype statements = 0;
        const double splitSeconds = medianSeconds([&] { statements = statementTexts(dump).size(); });
        const qsizetype expected = dumpStatementCount(dump);
        std::printf("split.dump_mb: %.1f\n", bytes / 1e6);
        std::printf("split.mb_per_s: %.1f (target >= 30)\n", bytes / 1e6 / splitSeconds);
        std::printf("split.statements: %lld (target == %lld)\n", static_cast<long long>(statements),
                    static_cast<long long>(expected));

        const double tenMegabytes = planSeconds(10'000'000);
        const double oneMegabyte = planSeconds(1'000'000);
        std::printf("split.plan_10mb_s: %.3f (target <= 1)\n", tenMegabytes);
        std::printf("split.plan_linearity: %.2f (target <= 15)\n", tenMegabytes / oneMegabyte);
        return statements == expected ? 0 : 1;
    });
}
