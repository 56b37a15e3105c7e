// One side of the fetch benchmark as a whole process, as the app does it:
// connects through the database service, fetches the million-row table into
// a result, frees it, and exits. fetch_bench starts it afresh every round
// (peak memory and wall time come from the kernel there) and reads from its
// standard output what only the process itself can see:
//   wait_us <from main's start to the result held (MainClock)>
//   held <bytes the result holds>
//   before <resident bytes after connecting, before the query>
//   after_free <resident bytes once the result is freed>
#include "service/DatabaseService.h"
#include "support/BenchmarkTable.h"

#include "BenchMain.h"
#include "MainClock.h"
#include "WholeBenchmarkTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace {

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read /proc/self/statm");
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

int fetch()
{
    // The service logs each statement; one line would only add noise here.
    QLoggingCategory::setFilterRules(QStringLiteral("com.tallowmere.sqlvexel.info=false"));
    const auto service = BenchmarkTable::connectedService(BenchmarkTable::server());
    const qint64 before = residentBytes();
    QueryResult result = wholeBenchmarkTable(*service);
    const long long waited = MainClock::elapsedMicroseconds();
    const qint64 held = result.rows.allocatedBytes();
    result = QueryResult();
    const qint64 afterFree = residentBytes();
    std::printf("wait_us %lld\nheld %lld\nbefore %lld\nafter_free %lld\n", waited, static_cast<long long>(held),
                static_cast<long long>(before), static_cast<long long>(afterFree));
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    MainClock::start();
    return runBenchmark<QCoreApplication>(argc, argv, "fetch_runner", fetch);
}
