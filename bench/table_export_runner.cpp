// The app's side of the table export benchmark as a whole process: connects a
// view model to the benchmark server, selects the million-row table (or
// another table of the benchmark database), sorts it by a column when one is
// given and exports it to a file in one format with the default batch, as the
// app does.
// table_export_bench starts it afresh every round and reads from its standard
// output what only the process itself can see:
//   before_kb <resident memory once connected, before the export>
//   peak_kb <peak resident memory during the export>
//   max_stall_us <the longest gap between two ticks of a 5 ms timer on the
//                 main thread during the export>
//   export_us <the export's own time, from the call to its end>
//
// Usage: table_export_runner csv|json|insertStatements OUTPUT [TABLE [SORT_COLUMN]]
#include "BenchMain.h"
#include "ProcessStatus.h"
#include "TimerGaps.h"

#include "support/BenchmarkTable.h"
#include "support/TempAppStores.h"
#include "support/TestSavedConnection.h"
#include "viewmodel/AppViewModel.h"
#include "support/TaskWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <QCoroTask>

#include <cstdio>
#include <stdexcept>

namespace {

int exportTable(QueryExportFormat format, const QString &output, const QString &table,
                const std::optional<QString> &sortColumn)
{
    QLoggingCategory::setFilterRules(QStringLiteral("com.tallowmere.sqlvexel*.info=false"));
    TempAppStores stores;
    AppViewModel model(stores.stores());
    waitForTask(model.connect(savedConnectionTo(BenchmarkTable::server(), BenchmarkTable::database)));
    if (!model.isConnected())
        throw std::runtime_error("cannot connect: " + model.errorMessage().value_or(QString()).toStdString());
    model.storeActiveTab(ContentTab::query);
    waitForTask(model.selectSidebarItem(
        SidebarItem{BenchmarkTable::database, table, SidebarItem::Kind::table}));
    model.setTableSortColumn(sortColumn);

    // Peak memory counts from here: the kernel's high-water mark is reset.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        throw std::runtime_error("cannot reset the peak resident memory");
    clearRefs.close();
    const qint64 before = statusKilobytes("VmRSS");

    TimerGaps gaps;
    gaps.start();
    QElapsedTimer clock;
    clock.start();
    waitForTask(model.exportTableToFile(output, format, std::nullopt));
    const qint64 elapsed = clock.nsecsElapsed() / 1000;
    gaps.stop();

    std::printf("before_kb %lld\npeak_kb %lld\nmax_stall_us %lld\nexport_us %lld\n", static_cast<long long>(before),
                static_cast<long long>(statusKilobytes("VmHWM")), static_cast<long long>(gaps.longestMicroseconds()),
                static_cast<long long>(elapsed));
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    return runBenchmark<QCoreApplication>(argc, argv, "table_export_runner", [] {
        const QStringList arguments = QCoreApplication::arguments();
        const std::optional<QueryExportFormat> format =
            arguments.size() >= 3 && arguments.size() <= 5 ? fromRawValue<QueryExportFormat>(arguments[1]) : std::nullopt;
        if (!format)
            throw std::runtime_error(
                "usage: table_export_runner csv|json|insertStatements OUTPUT [TABLE [SORT_COLUMN]]");
        return exportTable(*format, arguments[2], arguments.value(3, BenchmarkTable::table),
                           arguments.size() > 4 ? std::optional<QString>(arguments[4]) : std::nullopt);
    });
}
