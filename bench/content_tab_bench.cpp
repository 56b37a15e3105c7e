// The content tab on the million-row benchmark table: a TableContentView of
// 1200 x 800 (offscreen) with 5000 rows a page, over a view model connected
// once.
//
// - page_ratio: from loadTableContent (no preview) until the grid has painted
//   the page, against the command-line client running the same SELECT (as
//   the service sent it) to /dev/shm. 20 pages spread over the table, the
//   sides alternating which goes first; the median of the per-page ratios.
// - next_page_ratio: the same for a click on the footer's next button.
// - max_stall_ms: the largest lateness of a 5 ms main-thread timer during 20
//   page loads, each page scrolled from top to bottom, 10 sort clicks, all
//   rows of a page selected and copied as CSV, and the row editor opened and
//   cancelled.
// - memory_growth_mb: resident memory after the 20th page load against after
//   the 5th: old pages are let go.
// - export_ratio: a whole-table CSV export from the footer's menu (the
//   confirmation answered, the path handed in) against exportTableToFile
//   called directly into another file, alternating; the median of the
//   per-round ratios. export_stall_ms: the largest lateness of the 5 ms
//   timer during the exports from the menu.
//
// Left out on both sides: process starts and connects (the client is timed by
// the server's clock, ClientClock.h); ours includes the paint of the page,
// the client's its writing of the rows.
#include "BenchMain.h"
#include "ClientClock.h"
#include "EventLoopMeasures.h"
#include "LastStatement.h"
#include "ProcessStatus.h"
#include "grid/ContextMenuTableView.h"
#include "grid/NativeDataGrid.h"
#include "support/BenchmarkTable.h"
#include "support/ClientOptionFile.h"
#include "support/TempAppStores.h"
#include "support/TestSavedConnection.h"
#include "viewmodel/AppViewModel.h"
#include "views/common/AlertDialog.h"
#include "views/content/ContentFooterBar.h"
#include "views/content/ContentFooterControls.h"
#include "views/content/TableContentView.h"
#include "views/content/TableContentViewState.h"
#include "support/TaskWait.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <QCoroTask>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int pageLoads = 20;
constexpr qint64 pageSize = 5000;
constexpr int defaultExportRounds = 15;

// The largest lateness of a 5 ms main-thread timer while it runs.
class TimerLateness {
public:
    TimerLateness()
    {
        m_ticker.setInterval(intervalMs);
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_latest = std::max(m_latest, (now - m_last) / 1e6 - intervalMs);
            m_last = now;
        });
        m_clock.start();
        m_ticker.start();
    }

    double milliseconds() const { return m_latest; }

private:
    static constexpr int intervalMs = 5;
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_latest = 0;
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

void waitUntil(const std::function<bool()> &done, const char *what)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 600'000)
            throw std::runtime_error(std::string("timed out waiting for ") + what);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

class ContentTabBench {
public:
    ContentTabBench()
        : m_server(BenchmarkTable::server())
        , m_options(m_server)
        , m_model((m_stores.preferences().setValue(QStringLiteral("preferences.tablePageSize"), pageSize),
                   m_stores.stores()))
    {
        BenchmarkTable::ensure(m_server);
        waitForTask(m_model.connect(savedConnectionTo(m_server, BenchmarkTable::database)));
        if (!m_model.isConnected())
            throw std::runtime_error("cannot connect: " + m_model.errorMessage().value_or(QString()).toStdString());
        m_lastSelect.observe(m_model.db());
        m_model.setActiveTab(ContentTab::content);
        waitForTask(m_model.selectSidebarItem(m_item));
        waitForTask(m_model.ensureQueryEditableStructure(m_item));
        m_view = std::make_unique<TableContentView>(m_model);
        m_view->resize(1200, 800);
        m_view->show();
        if (!QTest::qWaitForWindowExposed(m_view.get()))
            throw std::runtime_error("the view did not show");
        m_paints = std::make_unique<PaintCounter>(viewport());
        m_view->state().setSaveFileChooser(
            [this](QString, QueryExportFormat) -> QCoro::Task<std::optional<QString>> { return answer(); });
        load(0);
    }

    // Loads through the view model, until painted; seconds.
    double load(qint64 page)
    {
        QElapsedTimer timer;
        timer.start();
        const int paints = m_paints->count();
        waitForTask(m_model.loadTableContent(m_item, page, false));
        awaitPage(page, paints);
        return timer.nsecsElapsed() / 1e9;
    }

    // A click on next, until the page after `from` is painted; seconds.
    double next(qint64 from)
    {
        load(from);
        QElapsedTimer timer;
        timer.start();
        const int paints = m_paints->count();
        QTest::mouseClick(controls()->nextButton(), Qt::LeftButton);
        waitUntil([&] { return m_model.tableData() && m_model.tableData()->page == from + 1 && !m_model.isLoading(); },
                  "the next page");
        awaitPage(from + 1, paints);
        return timer.nsecsElapsed() / 1e9;
    }

    double pageRatio(bool byClick)
    {
        QList<double> ratios;
        for (int round = 0; round < pageLoads; ++round) {
            const qint64 page = round * (BenchmarkTable::rowCount / pageSize / pageLoads) + 3;
            // Warms the server and tells the statement.
            const double warm = byClick ? next(page) : load(page + 1);
            Q_UNUSED(warm);
            const QString statement = m_lastSelect.text();
            double ours = 0;
            double client = 0;
            if (round % 2 == 0) {
                ours = byClick ? next(page) : load(page + 1);
                client = clientSecondsByServerClock(m_options, {statement});
            } else {
                client = clientSecondsByServerClock(m_options, {statement});
                ours = byClick ? next(page) : load(page + 1);
            }
            std::fprintf(stderr, "%s page %lld: view %.4f s, mariadb %.4f s\n", byClick ? "next" : "load", page + 1,
                         ours, client);
            ratios.append(ours / client);
        }
        std::sort(ratios.begin(), ratios.end());
        return ratios[ratios.size() / 2];
    }

    // The stall run; also the memory growth between the 5th and 20th page.
    std::pair<double, double> stallAndMemory()
    {
        TimerLateness lateness;
        qint64 afterFifth = 0;
        for (int i = 0; i < pageLoads; ++i) {
            load(i * 7 + 1);
            scrollThrough();
            if (i == 4)
                afterFifth = statusKilobytes("VmRSS");
        }
        const qint64 afterTwentieth = statusKilobytes("VmRSS");
        QHeaderView *header = m_view->dataGrid()->tableView()->horizontalHeader();
        for (int i = 0; i < 10; ++i) {
            const int section = i % 3;
            const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                            header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            waitUntil([&] { return !m_model.isLoading() && !m_view->state().isPaging(); }, "the sorted page");
            settle();
        }
        m_view->dataGrid()->tableView()->selectAll();
        settle();
        RowIndexSet all;
        all.insert(0, m_model.tableData()->rows.rowCount() - 1);
        m_view->state().copyRows(TableContentViewState::RowCopy::csv, all);
        settle();
        m_view->state().selectRow(0);
        waitForTask(m_view->state().openRowEditor(0, 0, std::nullopt));
        waitUntil([&] { return m_view->editRowSheet() != nullptr; }, "the row editor");
        m_view->editRowSheet()->reject();
        settle();
        return {lateness.milliseconds(), (afterTwentieth - afterFifth) / 1024.0};
    }

    // The median ratio of the export from the menu to the direct one, and
    // the largest timer lateness during the exports from the menu.
    std::pair<double, double> exportRatio(int rounds)
    {
        QList<double> ratios;
        double stall = 0;
        load(0);
        const qint64 total = BenchmarkTable::rowCount;
        for (int round = 0; round < rounds; ++round) {
            double fromMenu = 0;
            double direct = 0;
            const auto menuSide = [&] {
                TimerLateness lateness;
                fromMenu = exportFromMenu();
                stall = std::max(stall, lateness.milliseconds());
            };
            const auto directSide = [&] {
                QElapsedTimer timer;
                timer.start();
                waitForTask(m_model.exportTableToFile(m_folder.filePath(QStringLiteral("direct.csv")),
                                                         QueryExportFormat::csv, total));
                direct = timer.nsecsElapsed() / 1e9;
            };
            if (round % 2 == 0) {
                menuSide();
                directSide();
            } else {
                directSide();
                menuSide();
            }
            std::fprintf(stderr, "export round %d: menu %.3f s, direct %.3f s\n", round + 1, fromMenu, direct);
            ratios.append(fromMenu / direct);
        }
        std::sort(ratios.begin(), ratios.end());
        return {ratios[ratios.size() / 2], stall};
    }

private:
    QWidget *viewport() const { return m_view->dataGrid()->tableView()->viewport(); }

    ContentFooterControls *controls() const
    {
        return m_view->footerBar()->findChild<ContentFooterControls *>(QString(), Qt::FindDirectChildrenOnly);
    }

    void awaitPage(qint64 page, int paintsBefore)
    {
        if (!m_model.tableData() || m_model.tableData()->page != page
            || m_model.tableData()->rows.rowCount() != pageSize)
            throw std::runtime_error("the page did not load: "
                                     + m_model.errorMessage().value_or(m_model.statusMessage()).toStdString());
        waitUntil([&] { return m_paints->count() > paintsBefore; }, "the paint of the page");
    }

    void scrollThrough()
    {
        QScrollBar *bar = m_view->dataGrid()->tableView()->verticalScrollBar();
        for (int value = bar->minimum(); value <= bar->maximum(); value += std::max(bar->pageStep(), 1)) {
            bar->setValue(value);
            QCoreApplication::processEvents();
        }
        bar->setValue(bar->minimum());
        settle();
    }

    double exportFromMenu()
    {
        QMenu *menu = controls()->exportButton()->menu();
        emit menu->aboutToShow();
        QAction *all = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == QStringLiteral("Export All Rows as CSV"))
                all = action;
        }
        if (!all)
            throw std::runtime_error("no export menu item");
        QElapsedTimer timer;
        timer.start();
        all->trigger();
        waitUntil([&] { return m_view->largeExportConfirmation() != nullptr; }, "the large-export confirmation");
        QPushButton *confirm = nullptr;
        for (QPushButton *button : m_view->largeExportConfirmation()->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Export"))
                confirm = button;
        }
        if (!confirm)
            throw std::runtime_error("no Export button");
        confirm->click();
        waitUntil([&] { return m_view->state().isExporting(); }, "the export's start");
        waitUntil([&] { return !m_view->state().isExporting(); }, "the export's end");
        if (m_view->state().exportErrorMessage())
            throw std::runtime_error("the export failed: " + m_view->state().exportErrorMessage()->toStdString());
        return timer.nsecsElapsed() / 1e9;
    }

    QCoro::Task<std::optional<QString>> answer()
    {
        std::optional<QString> path = m_folder.filePath(QStringLiteral("menu.csv"));
        co_return path;
    }

    const TestServer m_server;
    const ClientOptionFile m_options;
    QTemporaryDir m_folder;
    LastStatement m_lastSelect{QStringLiteral("SELECT")};
    TempAppStores m_stores;
    AppViewModel m_model;
    std::unique_ptr<TableContentView> m_view;
    std::unique_ptr<PaintCounter> m_paints;
    const SidebarItem m_item{BenchmarkTable::database, BenchmarkTable::table, SidebarItem::Kind::table};
};

void usage()
{
    std::printf("content_tab_bench [--export-rounds N]\n"
                "Prints content_tab.page_ratio, next_page_ratio, max_stall_ms, memory_growth_mb, export_ratio\n"
                "and export_stall_ms for a content view of the million-row benchmark table.\n");
}

int benchmark(int exportRounds)
{
    // Only the work is measured; the statement and timing logs would add noise.
    QLoggingCategory::setFilterRules(QStringLiteral("com.tallowmere.sqlvexel.info=false\n"
                                                    "com.tallowmere.sqlvexel.app.info=false\n"
                                                    "com.tallowmere.sqlvexel.grid.info=false"));
    ContentTabBench bench;
    const double page = bench.pageRatio(false);
    const double next = bench.pageRatio(true);
    const auto [stall, growth] = bench.stallAndMemory();
    const auto [exportRatio, exportStall] = bench.exportRatio(exportRounds);
    std::printf("content_tab.page_ratio: %.2f  (target: at most 1.5)\n", page);
    std::printf("content_tab.next_page_ratio: %.2f  (target: at most 1.5)\n", next);
    std::printf("content_tab.max_stall_ms: %.1f  (target: at most 50)\n", stall);
    std::printf("content_tab.memory_growth_mb: %.1f  (target: at most 8)\n", growth);
    std::printf("content_tab.export_ratio: %.2f  (target: at most 1.1)\n", exportRatio);
    std::printf("content_tab.export_stall_ms: %.1f  (target: at most 50)\n", exportStall);
    return 0;
}

}

int main(int argc, char **argv)
{
    int exportRounds = defaultExportRounds;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            usage();
            return 0;
        }
        if (std::strcmp(argv[i], "--export-rounds") == 0 && i + 1 < argc)
            exportRounds = std::max(1, std::atoi(argv[++i]));
    }
    return runBenchmark<QApplication>(argc, argv, "content tab benchmark",
                                      [exportRounds] { return benchmark(exportRounds); });
}
