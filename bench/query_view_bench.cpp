// The Query view with real view-model state, shown offscreen. Prints the
// median of 5 rounds:
//   tab_switch_ms: a click on the other query tab's chip until the event
//     loop is idle, both tabs holding a 100,000-line script (about 5 MB) and
//     both shown once before (tab_switch_cpu_ms: the main thread's CPU time
//     for it);
//   warmup_longest_stall_ms: the largest gap of a 1 ms main-thread timer while
//     the completion-column cache receives 5,000 tables of 50 columns, one
//     table per turn of the event loop (the completion warm-up's pace with a
//     server that answers at once), until the editor holds every word.
// Painting goes to memory, not to a screen. The cache copies the view model
// itself makes on each announcement are included in the stall.
#include "EventLoopMeasures.h"
#include "support/TempAppStores.h"
#include "viewmodel/AppViewModel.h"
#include "views/query/QueryEditorView.h"
#include "views/query/QueryTabChip.h"
#include "views/query/QueryTabStrip.h"
#include "views/query/SQLEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int rounds = 5;
constexpr int lineCount = 100'000;
constexpr int tableCount = 5'000;
constexpr int columnsPerTable = 50;

QString script(const QString &table)
{
    QString text;
    text.reserve(5'500'000);
    for (int line = 0; line < lineCount; ++line) {
        const QString n = QString::number(line);
        switch (line % 3) {
        case 0:
            text += QStringLiteral("-- step ") + n + QStringLiteral(": keep the rows of this batch\n");
            break;
        case 1:
            text += QStringLiteral("SELECT id, name, email FROM ") + table + QStringLiteral(" WHERE id = ") + n
                + QStringLiteral(";\n");
            break;
        default:
            text += QStringLiteral("UPDATE ") + table + QStringLiteral(" SET name = 'x' WHERE id = ") + n
                + QStringLiteral(";\n");
        }
    }
    return text;
}

QueryTabChip *chip(QueryEditorView &view, const QUuid &id)
{
    for (QueryTabChip *found : view.tabStrip()->chips()) {
        if (found->tabID() == id)
            return found;
    }
    return nullptr;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct SwitchCost {
    double wallMs;
    double cpuMs;
};

SwitchCost switchCost(QueryEditorView &view, const QUuid &to)
{
    QueryTabChip *target = chip(view, to);
    const double cpuStart = threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(target->titleButton(), Qt::LeftButton);
    settle();
    return {clock.nsecsElapsed() / 1e6, threadCpuMs() - cpuStart};
}

double warmupStallMs(AppViewModel &vm, QueryEditorView &view, int round)
{
    vm.setQueryAutocompleteColumnsByItemID({});
    settle();
    QHash<SidebarItemKey, QStringList> cache;
    int fed = 0;
    QTimer feeder;
    feeder.setInterval(0);
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        QStringList columns;
        for (int column = 0; column < columnsPerTable; ++column)
            columns.append(QStringLiteral("r%1_t%2_c%3").arg(round).arg(fed).arg(column));
        cache.insert(SidebarItemKey{QStringLiteral("shop"), QStringLiteral("t%1").arg(fed)}, columns);
        vm.setQueryAutocompleteColumnsByItemID(cache);
        if (++fed == tableCount)
            feeder.stop();
    });

    const LongestStall stall;
    feeder.start();
    const qsizetype expected = tableCount * columnsPerTable + 1;
    while (feeder.isActive() || view.editor()->completions().size() < expected)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return stall.milliseconds();
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TempAppStores temp;
    AppViewModel vm{temp.stores()};
    vm.setSelectedDatabase(QStringLiteral("shop"));
    vm.setTablesForDatabase({{QStringLiteral("shop"), {QStringLiteral("orders")}}});
    QueryTab first;
    first.title = QStringLiteral("Query 1");
    first.text = script(QStringLiteral("users"));
    QueryTab second;
    second.title = QStringLiteral("Query 2");
    second.text = script(QStringLiteral("orders"));
    vm.setQueryTabs({first, second});
    vm.setSelectedQueryTabID(first.id);

    QueryEditorView view(vm, temp.preferences());
    view.resize(1100, 800);
    view.show();
    settle();
    switchCost(view, second.id);
    switchCost(view, first.id);

    std::vector<double> switches;
    std::vector<double> switchCpu;
    std::vector<double> stalls;
    for (int round = 0; round < rounds; ++round) {
        const SwitchCost cost = switchCost(view, round % 2 == 0 ? second.id : first.id);
        switches.push_back(cost.wallMs);
        switchCpu.push_back(cost.cpuMs);
        stalls.push_back(warmupStallMs(vm, view, round));
    }
    std::printf("query_view.tab_switch_ms: %.2f (target <= 50)\n", median(switches));
    // The main thread's own time for the switch: the wall figure's floor on a busy machine.
    std::printf("query_view.tab_switch_cpu_ms: %.2f\n", median(switchCpu));
    std::printf("query_view.warmup_longest_stall_ms: %.2f (target <= 33)\n", median(stalls));
    return 0;
}
