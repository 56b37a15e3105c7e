// One side of the dump benchmark as a whole process, as the app does it:
// connects through the database service, dumps the named tables with the
// options of a table's Dump entry (DatabaseService::dumpDatabase, which runs
// mysqldump), and exits once the file is in place.
//   dump_runner FILE DATABASE TABLE...
// dump_bench starts it afresh every round and times it from its start to
// its end, connecting included. It also prints
//   wait_us <from main's start to the file in place (MainClock)>
#include "service/DatabaseService.h"
#include "support/BenchmarkTable.h"
#include "viewmodel/AppViewModel.h"

#include "BenchMain.h"
#include "MainClock.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <stdexcept>

namespace {

int dump()
{
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4)
        throw std::runtime_error("usage: dump_runner FILE DATABASE TABLE...");
    QLoggingCategory::setFilterRules(QStringLiteral("com.tallowmere.sqlvexel.info=false"));
    const auto service = BenchmarkTable::connectedService(BenchmarkTable::server());
    QList<DatabaseDumpObject> objects;
    for (const QString &table : arguments.mid(3))
        objects.append(DatabaseDumpObject{table, DatabaseDumpObject::Kind::table});
    QFuture<void> dumped =
        service->dumpDatabase(arguments.at(2), objects, AppViewModel::objectDumpOptions(), arguments.at(1));
    dumped.waitForFinished();  // rethrows a failure
    std::printf("wait_us %lld\n", MainClock::elapsedMicroseconds());
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    MainClock::start();
    return runBenchmark<QCoreApplication>(argc, argv, "dump_runner", dump);
}
