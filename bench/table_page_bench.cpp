// Table pages of the million-row benchmark table, its structure loaded: 20
// page loads in a row, each from the call of loadTableContent (no preview)
// until a NativeDataGrid fed from tableDataChanged holds the page's 100 rows,
// against the server's command-line client running the same SELECT text (as
// the service sent it) 20 times in one process, output to /dev/null. Rounds
// alternate which side goes first; the median of the per-round ratios is
// printed for the first page and for page 9000 (OFFSET 900000).
//
// Both sides are timed from their first statement to the end of their last,
// neither counting a process start or a connect: ours in this process over a
// connection opened once, the client's by the server's clock (ClientClock.h).
#include "ClientClock.h"
#include "grid/GridTableModel.h"
#include "grid/NativeDataGrid.h"
#include "support/BenchmarkTable.h"
#include "support/ClientOptionFile.h"
#include "support/TempAppStores.h"
#include "support/TestSavedConnection.h"
#include "viewmodel/AppViewModel.h"

#include "BenchMain.h"
#include "support/TaskWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int rounds = 15;
constexpr int loadsPerRound = 20;
constexpr qint64 pageSize = 100;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class TablePageBench {
public:
    TablePageBench() : m_server(BenchmarkTable::server()), m_options(m_server), m_model(m_stores.stores())
    {
        BenchmarkTable::ensure(m_server);
        waitForTask(m_model.connect(savedConnectionTo(m_server, BenchmarkTable::database)));
        if (!m_model.isConnected())
            throw std::runtime_error("cannot connect: " + m_model.errorMessage().value_or(QString()).toStdString());
        m_model.db().setStatementObserver([this](const QString &sql) {
            const QMutexLocker lock(&m_mutex);
            m_lastStatement = sql;
        });
        m_model.setActiveTab(ContentTab::structure);
        waitForTask(m_model.selectSidebarItem(m_item));
        if (m_model.tableStructure().isEmpty())
            throw std::runtime_error("the structure did not load");
        m_model.setActiveTab(ContentTab::content);
        QObject::connect(&m_model, &AppViewModel::tableDataChanged, &m_grid, [this] {
            if (!m_model.tableData())
                return;
            NativeDataGrid::Value value;
            value.columns = m_model.tableData()->columns;
            value.rows = m_model.tableData()->rows;
            value.rowNumberOffset = m_model.tableData()->page * m_model.tableData()->pageSize;
            m_grid.apply(value);
        });
    }

    // The median ratio of our time to the client's for page.
    double ratio(qint64 page)
    {
        load(page);  // warms the server and tells the statement
        const QString statement = lastStatement();
        QStringList statements;
        for (int i = 0; i < loadsPerRound; ++i)
            statements.append(statement);
        QList<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            double ours = 0;
            double client = 0;
            if (round % 2 == 0) {
                ours = loads(page);
                client = clientSecondsByServerClock(m_options, statements);
            } else {
                client = clientSecondsByServerClock(m_options, statements);
                ours = loads(page);
            }
            std::fprintf(stderr, "page %lld round %d: view model %.4f s, mariadb %.4f s\n", page, round + 1, ours,
                         client);
            ratios.append(ours / client);
        }
        return median(ratios);
    }

private:
    double loads(qint64 page)
    {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < loadsPerRound; ++i)
            load(page);
        return timer.nsecsElapsed() / 1e9;
    }

    void load(qint64 page)
    {
        waitForTask(m_model.loadTableContent(m_item, page, false));
        if (m_grid.model()->rowCount() != pageSize)
            throw std::runtime_error("the grid does not hold the page: "
                                     + m_model.errorMessage().value_or(m_model.statusMessage()).toStdString());
    }

    QString lastStatement()
    {
        const QMutexLocker lock(&m_mutex);
        return m_lastStatement;
    }

    const TestServer m_server;
    const ClientOptionFile m_options;
    // Before the model: its service calls the observer until it is gone.
    QMutex m_mutex;
    QString m_lastStatement;
    TempAppStores m_stores;
    AppViewModel m_model;
    NativeDataGrid m_grid;
    const SidebarItem m_item{BenchmarkTable::database, BenchmarkTable::table, SidebarItem::Kind::table};
};

int benchmark()
{
    // Only the loads are measured; the statement and timing logs would add noise.
    QLoggingCategory::setFilterRules(QStringLiteral("com.tallowmere.sqlvexel.info=false\n"
                                                    "com.tallowmere.sqlvexel.app.info=false\n"
                                                    "com.tallowmere.sqlvexel.grid.info=false"));
    TablePageBench bench;
    const double first = bench.ratio(0);
    const double deep = bench.ratio(9000);
    std::printf("table_page.first_page_ratio: %.2f  (target: at most 1.5)\n", first);
    std::printf("table_page.deep_page_ratio: %.2f  (target: at most 1.2)\n", deep);
    return 0;
}

}

int main(int argc, char **argv)
{
    return runBenchmark<QApplication>(argc, argv, "table page benchmark", benchmark);
}
