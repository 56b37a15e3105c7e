// The sidebar's selection rules over a database of ten thousand tables and a
// hundred views: a Shift-click range over the whole list, the context items
// of a row inside a full selection, and the row menu decision. Each walks
// the visible list once; there is no peer to compare with, so the figures
// are absolute, the median of 15 rounds. Drawing and the list model are left
// out: the rules run without widgets.

#include "support/TempAppStores.h"
#include "viewmodel/AppViewModel.h"
#include "views/sidebar/SidebarViewState.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int rounds = 15;
constexpr int tableCount = 10000;
constexpr int viewCount = 100;
// What a click may take before the user notices: one frame.
constexpr double instantMs = 16;

double medianMs(const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int round = 0; round < rounds; ++round) {
        prepare();
        QElapsedTimer clock;
        clock.start();
        work();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TempAppStores temp;
    AppViewModel vm(temp.stores());
    SidebarViewState state(vm, temp.preferences());
    QStringList tables;
    for (int i = 0; i < tableCount; ++i)
        tables.append(QStringLiteral("table_%1").arg(i, 5, 10, QLatin1Char('0')));
    QStringList views;
    for (int i = 0; i < viewCount; ++i)
        views.append(QStringLiteral("view_%1").arg(i, 3, 10, QLatin1Char('0')));
    const QString database = QStringLiteral("big");
    vm.setSelectedDatabase(database);
    vm.setTablesForDatabase({{database, tables}});
    vm.setViewsForDatabase({{database, views}});
    const SidebarItem first{database, tables.first(), SidebarItem::Kind::table};
    const SidebarItem last{database, views.last(), SidebarItem::Kind::view};
    const SidebarItem middle{database, tables.at(tableCount / 2), SidebarItem::Kind::table};

    const auto anchorFirst = [&] {
        state.setSelectedSidebarItemIDs({first.id()});
        state.setSidebarSelectionAnchorID(first.id());
    };
    const double range = medianMs(anchorFirst, [&] { state.applyItemTap(last, Qt::ShiftModifier); });
    if (state.selectedSidebarItemIDs().size() != tableCount + viewCount)
        qFatal("the range did not cover the list");
    const double context = medianMs([] {}, [&] { (void)state.contextItems(middle); });
    const double menu = medianMs([] {}, [&] { (void)state.rowMenu(middle); });

    std::printf("sidebar_selection.range_ms: %.2f (target < %.0f)\n", range, instantMs);
    std::printf("sidebar_selection.context_items_ms: %.2f (target < %.0f)\n", context, instantMs);
    std::printf("sidebar_selection.row_menu_ms: %.2f (target < %.0f)\n", menu, instantMs);
    return 0;
}
