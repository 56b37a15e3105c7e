// The CSV import window over a file of ten thousand columns: the time from a
// parsed document to a painted window (the automatic mapping against a
// hundred-column table, the mapping list, the preview, the warnings and the
// status, then one full paint), and the longest the main thread is held by
// one step while scrolling through the whole mapping list. The parse itself
// is left out (csv_parse measures it); there is no peer, so the figures are
// absolute, the medians of 15 rounds, each on a fresh window.
#include "EventLoopMeasures.h"

#include "model/CSVImportDocument.h"
#include "support/TempAppStores.h"
#include "viewmodel/AppViewModel.h"
#include "views/transfer/TableCSVImportSheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>

namespace {

constexpr int rounds = 15;
constexpr int sourceColumns = 10'000;
constexpr int tableColumns = 100;
constexpr int scrollStep = 600;  // about one window of rows

CSVImportDocument wideDocument()
{
    QByteArray text;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < sourceColumns; ++column) {
            if (column > 0)
                text += ',';
            text += row == 0 ? "c" + QByteArray::number(column) : QByteArray::number(row * column);
        }
        text += '\n';
    }
    return CSVImportDocument::fromBytes(text);
}

QList<ColumnInfo> tableStructure()
{
    QList<ColumnInfo> columns;
    for (int i = 0; i < tableColumns; ++i) {
        ColumnInfo column;
        column.field = QStringLiteral("c") + QString::number(i);
        column.type = QStringLiteral("varchar(40)");
        column.null = QStringLiteral("YES");
        column.defaultValue = QStringLiteral("NULL");
        columns.append(column);
    }
    return columns;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const CSVImportDocument document = wideDocument();
    TempAppStores stores;
    AppViewModel model(stores.stores());
    const SidebarItem table{QStringLiteral("bench"), QStringLiteral("wide"), SidebarItem::Kind::table};
    model.setSelectedItem(table);
    model.setTableStructure(tableStructure());

    std::vector<double> shown, stalls;
    for (int round = 0; round < rounds; ++round) {
        TableCSVImportSheet sheet(model, table);
        sheet.show();
        settle();
        QElapsedTimer clock;
        clock.start();
        sheet.showParsedDocument(document);
        settle();
        sheet.repaint();
        shown.push_back(clock.nsecsElapsed() / 1e6);

        // One step: move the sheet's scroll bar, let the layout follow, paint.
        QScrollBar *bar = sheet.scrollArea()->verticalScrollBar();
        double longest = 0;
        std::vector<double> steps;
        for (int position = 0; position <= bar->maximum(); position += scrollStep) {
            clock.start();
            bar->setValue(position);
            settle();
            sheet.repaint();
            steps.push_back(clock.nsecsElapsed() / 1e6);
            longest = std::max(longest, steps.back());
        }
        stalls.push_back(longest);
        std::fprintf(stderr, "round %d: shown %.1f ms, scroll steps over %d px: median %.1f ms, longest %.1f ms\n",
                     round + 1, shown.back(), bar->maximum(), median(steps), longest);
    }
    std::printf("csv_sheet.map_10k_columns_ms: %.1f  (target: at most 500; parsed document to painted window)\n",
                median(shown));
    std::printf("csv_sheet.scroll_max_stall_ms: %.1f  (target: at most 50; longest step scrolling the mapping list)\n",
                median(stalls));
    return 0;
}
