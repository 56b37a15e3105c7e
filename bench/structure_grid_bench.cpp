// The Structure mode's column grid over a table of 1000 INT columns, loaded
// through loadTableStructure, in a shown TableStructureView offscreen:
// - structure_grid.first_paint_ms: from publishing the column list (a fresh
//   list, as every load gives new ids) to the grid's viewport painted
//   (QWidget::grab()), the median of 15 rounds;
// - structure_grid.scroll_frame_ms: the worst time to scroll one page down
//   and paint the viewport again, over the whole list.
// Layout of the rest of the window and the server's time are not counted.
#include "ProcessRun.h"
#include "support/BenchmarkTable.h"
#include "support/TempAppStores.h"
#include "support/TestSavedConnection.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/AwaitFuture.h"
#include "views/structure/StructureColumnGrid.h"
#include "views/structure/TableStructureView.h"

#include "BenchMain.h"
#include "support/TaskWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QScrollBar>
#include <QStringList>

#include <QCoroTask>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int rounds = 15;
constexpr int columnCount = 1000;
const QString table = QStringLiteral("structure_wide");

double milliseconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

int benchmark()
{
    QLoggingCategory::setFilterRules(QStringLiteral("com.tallowmere.sqlvexel.info=false\n"
                                                    "com.tallowmere.sqlvexel.app.info=false"));
    const TestServer server = BenchmarkTable::server();
    TempAppStores stores;
    AppViewModel vm(stores.stores());
    waitForTask(vm.connect(savedConnectionTo(server, QString())));
    if (!vm.isConnected())
        throw std::runtime_error("cannot connect: " + vm.errorMessage().value_or(QString()).toStdString());
    QStringList columns;
    for (int i = 1; i <= columnCount; ++i)
        columns.append(QStringLiteral("c%1 INT NULL").arg(i, 4, 10, QLatin1Char('0')));
    for (const QString &sql : {QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + quoteIdentifier(BenchmarkTable::database),
                               QStringLiteral("CREATE TABLE IF NOT EXISTS ") +
                                   qualifiedTableName(BenchmarkTable::database, table) + QStringLiteral(" (") +
                                   columns.join(QStringLiteral(", ")) + QStringLiteral(") ENGINE=InnoDB")}) {
        const QueryResult result = waitForTask(awaitFuture(vm.db().executeQuery(sql)));
        if (result.error)
            throw std::runtime_error("cannot make the table: " + result.error->toStdString());
    }
    const SidebarItem item{BenchmarkTable::database, table, SidebarItem::Kind::table};
    vm.storeActiveTab(ContentTab::structure);
    waitForTask(vm.selectSidebarItem(item));
    if (vm.tableStructure().size() != columnCount)
        throw std::runtime_error("the structure did not load");

    TableStructureView view(vm);
    view.resize(1400, 900);
    view.show();
    QApplication::processEvents();
    QWidget *viewport = view.grid()->viewport();

    std::vector<double> firstPaints;
    for (int round = 0; round < rounds; ++round) {
        waitForTask(vm.loadTableStructure(item));
        QList<ColumnInfo> fresh = vm.tableStructure();
        for (ColumnInfo &column : fresh)
            column.id = QUuid::createUuid();
        QElapsedTimer timer;
        timer.start();
        vm.setTableStructure(fresh);
        viewport->grab();
        firstPaints.push_back(milliseconds(timer));
    }

    double worstScroll = 0;
    QScrollBar *bar = view.grid()->verticalScrollBar();
    bar->setValue(0);
    viewport->grab();
    while (bar->value() < bar->maximum()) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() + bar->pageStep());
        viewport->grab();
        worstScroll = std::max(worstScroll, milliseconds(timer));
    }
    std::printf("structure_grid.first_paint_ms: %.2f  (target: at most 50)\n", median(firstPaints));
    std::printf("structure_grid.scroll_frame_ms: %.2f  (target: at most 16)\n", worstScroll);
    return 0;
}

}

int main(int argc, char **argv)
{
    return runBenchmark<QApplication>(argc, argv, "structure grid benchmark", benchmark);
}
