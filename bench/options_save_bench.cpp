// Saving table options with only the comment changed, on the million-row
// benchmark table with its structure loaded: updateTableOptions from its call
// until it returns (the ALTER and our structure reload), against the
// server's command-line client running the same comment-only ALTER TABLE
// statement. Rounds alternate which side goes first; the median of the
// per-round ratios is printed.
//
// Neither side counts a process start or a connect: ours runs in this
// process over a connection opened once, the client's by the server's clock
// (ClientClock.h). Ours includes the reload of columns, details, indexes and
// foreign keys that the client does not do. Sending the unchanged
// ENGINE = InnoDB as well would rebuild the table, about 25 times slower.
#include "ClientClock.h"
#include "ProcessRun.h"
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

#include <QCoroTask>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int rounds = 15;

class OptionsSaveBench {
public:
    OptionsSaveBench() : m_server(BenchmarkTable::server()), m_options(m_server), m_model(m_stores.stores())
    {
        BenchmarkTable::ensure(m_server);
        waitForTask(m_model.connect(savedConnectionTo(m_server, BenchmarkTable::database)));
        if (!m_model.isConnected())
            throw std::runtime_error("cannot connect: " + m_model.errorMessage().value_or(QString()).toStdString());
        m_model.storeActiveTab(ContentTab::structure);
        waitForTask(m_model.selectSidebarItem(m_item));
        if (!m_model.tableDetails())
            throw std::runtime_error("the structure did not load");
        m_originalComment = m_model.tableDetails()->comment.value_or(QString());
    }

    ~OptionsSaveBench()
    {
        // The shared table keeps the comment it had.
        saveComment(m_originalComment);
    }

    double commentRatio()
    {
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            const QString ours = QStringLiteral("options bench %1 ours").arg(round);
            const QStringList client{QStringLiteral("ALTER TABLE ") +
                                     qualifiedTableName(BenchmarkTable::database, BenchmarkTable::table) +
                                     QStringLiteral(" COMMENT = 'options bench %1 client'").arg(round)};
            double oursSeconds = 0;
            double clientSeconds = 0;
            if (round % 2 == 0) {
                oursSeconds = saveComment(ours);
                clientSeconds = clientSecondsByServerClock(m_options, client);
            } else {
                clientSeconds = clientSecondsByServerClock(m_options, client);
                oursSeconds = saveComment(ours);
            }
            std::fprintf(stderr, "round %d: view model %.4f s, mariadb %.4f s\n", round + 1, oursSeconds, clientSeconds);
            ratios.push_back(oursSeconds / clientSeconds);
        }
        return median(ratios);
    }

private:
    double saveComment(const QString &comment)
    {
        const TableDetails details = m_model.tableDetails().value_or(TableDetails{});
        QStringList key;
        for (const IndexInfo &index : m_model.tableIndexes()) {
            if (index.isPrimary)
                key = index.columns;
        }
        QElapsedTimer timer;
        timer.start();
        waitForTask(m_model.updateTableOptions(m_item, details.engine.value_or(QString()),
                                                  details.collation.value_or(QString()), comment, key));
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (m_model.errorMessage() || m_model.tableDetails()->comment.value_or(QString()) != comment)
            throw std::runtime_error("the save failed: " + m_model.errorMessage().value_or(m_model.statusMessage()).toStdString());
        return seconds;
    }

    const TestServer m_server;
    const ClientOptionFile m_options;
    TempAppStores m_stores;
    AppViewModel m_model;
    const SidebarItem m_item{BenchmarkTable::database, BenchmarkTable::table, SidebarItem::Kind::table};
    QString m_originalComment;
};

int benchmark()
{
    QLoggingCategory::setFilterRules(QStringLiteral("com.tallowmere.sqlvexel.info=false\n"
                                                    "com.tallowmere.sqlvexel.app.info=false"));
    OptionsSaveBench bench;
    const double ratio = bench.commentRatio();
    std::printf("options_save.comment_ratio: %.2f  (target: at most 3)\n", ratio);
    return 0;
}

}

int main(int argc, char **argv)
{
    return runBenchmark<QApplication>(argc, argv, "options save benchmark", benchmark);
}
