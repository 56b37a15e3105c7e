// The two cell-editing sheets, shown offscreen (painting goes to memory).
// Times are wall-clock milliseconds on the main thread, where everything here
// runs; three rounds, alternating which side goes first, median of the
// per-round ratios.
//   open_ratio: the focused cell editor opened on a 10 MB single-line JSON
//     value, from open() until painted (grab()), against a bare
//     QPlainTextEdit of the editor's size and font given the same text and
//     painted. What the sheet adds (header, banner, its own scans or copies)
//     shows in the ratio; laying out the long line dominates both.
//   format_ratio: "Format JSON" in that open sheet until the result is
//     painted, against prettyPrinted on the same text plus a bare editor
//     showing its result.
//   row_form_ms: the row editor for a table of 1,000 columns of mixed kinds,
//     built and opened until painted (closing it is not counted). No peer;
//     the target is absolute. The sheet builds the cards past the first
//     screenful afterwards, between events: row_form_complete_ms is the
//     time until every card is built and the form painted again.
#include "EventLoopMeasures.h"
#include "support/TempAppStores.h"

#include "model/ColumnInfo.h"
#include "model/JSONPrettyPrinter.h"
#include "viewmodel/AppViewModel.h"
#include "look/Typography.h"
#include "views/content/FocusedCellEditorSheet.h"
#include "views/common/RawTextEdit.h"
#include "views/content/RowEditorSheet.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int rounds = 3;
constexpr qsizetype valueSize = 10'000'000;

double milliseconds(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}

QString singleLineJSON()
{
    QString text;
    text.reserve(valueSize + 200);
    text += u'[';
    for (int i = 0; text.size() < valueSize; ++i) {
        text += QStringLiteral("{\"id\":%1,\"name\":\"row %1\",\"tags\":[\"a\",\"b\"],\"price\":%2.5,\"ok\":true},")
                    .arg(i)
                    .arg(i % 1000);
    }
    text += QStringLiteral("{}]");
    return text;
}

FocusedCellEditorSetup cellSetup(const QString &value)
{
    FocusedCellEditorSetup setup;
    setup.title = QStringLiteral("Edit payload");
    setup.subtitle = QStringLiteral("json");
    setup.initialValue = value;
    setup.onSubmit = [](QString) -> QCoro::Task<bool> { co_return true; };
    return setup;
}

// A bare editor of the sheet editor's size and font showing `text`, painted;
// as for the sheet, freeing it is not counted.
double bareEditorMs(const QString &text, QSize size)
{
    std::unique_ptr<QPlainTextEdit> bare;
    return milliseconds([&] {
        bare = std::make_unique<QPlainTextEdit>();
        bare->setFrameShape(QFrame::NoFrame);
        bare->setFont(Typography::monospacedFont(13));
        bare->resize(size);
        bare->setPlainText(text);
        bare->show();
        bare->grab();
    });
}

QList<ColumnInfo> mixedColumns(int count)
{
    static const char *const types[] = {"int(11)", "varchar(255)", "text", "datetime", "date", "time", "json",
                                        "decimal(10,2)", "enum('a','b')", "blob"};
    QList<ColumnInfo> columns;
    for (int i = 0; i < count; ++i) {
        ColumnInfo column;
        column.field = QStringLiteral("column_%1").arg(i);
        column.type = QString::fromLatin1(types[i % std::size(types)]);
        column.null = i % 3 == 0 ? QStringLiteral("YES") : QStringLiteral("NO");
        column.key = i == 0 ? QStringLiteral("PRI") : QString();
        column.defaultValue = QStringLiteral("NULL");
        columns.append(column);
    }
    return columns;
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TempAppStores stores;
    AppViewModel vm(stores.stores());
    const QString value = singleLineJSON();

    QSize editorSize;
    {
        FocusedCellEditorSheet probe(vm, cellSetup(QString()));
        probe.open();
        probe.grab();
        editorSize = probe.editor()->size();
    }

    std::vector<double> openRatios, openMs, bareOpenMs, formatRatios, formatMs, bareFormatMs;
    for (int round = 0; round < rounds; ++round) {
        FocusedCellEditorSheet *sheet = nullptr;
        openRatios.push_back(alternatingRatio(
            round,
            [&] {
                return openMs.emplace_back(milliseconds([&] {
                    sheet = new FocusedCellEditorSheet(vm, cellSetup(value));
                    sheet->open();
                    sheet->grab();
                }));
            },
            [&] { return bareOpenMs.emplace_back(bareEditorMs(value, editorSize)); }));

        QAction *formatJSON = sheet->formatMenu()->actions().first();
        formatRatios.push_back(alternatingRatio(
            round,
            [&] {
                return formatMs.emplace_back(milliseconds([&] {
                    formatJSON->trigger();
                    sheet->grab();
                }));
            },
            [&] {
                return bareFormatMs.emplace_back(milliseconds([&] {
                    const auto printed = JSONPrettyPrinter::prettyPrinted(value);
                    bareEditorMs(std::get<QString>(printed), editorSize);
                }));
            }));
        if (sheet->editor()->rawText().size() <= value.size())
            std::fprintf(stderr, "Format JSON did not change the value\n");
        delete sheet;
    }

    std::vector<double> formTimes, completeTimes;
    const QList<ColumnInfo> columns = mixedColumns(1000);
    for (int round = 0; round < rounds; ++round) {
        RowEditorSetup setup;
        setup.title = QStringLiteral("Add Row");
        setup.subtitle = QStringLiteral("Insert a new record into the selected table.");
        setup.submitLabel = QStringLiteral("Insert");
        setup.structure = columns;
        setup.newRow = true;
        setup.onSubmit = [](RowEditorSetup::Values) -> QCoro::Task<bool> { co_return true; };
        std::unique_ptr<RowEditorSheet> sheet;
        QElapsedTimer complete;
        complete.start();
        formTimes.push_back(milliseconds([&] {
            sheet = std::make_unique<RowEditorSheet>(vm, setup);
            sheet->open();
            sheet->grab();
        }));
        while (!sheet->isComplete())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        sheet->grab();
        completeTimes.push_back(complete.nsecsElapsed() / 1e6);
    }

    std::printf("cell_editor.open_ratio: %.2f  (target: at most 1.3)\n", median(openRatios));
    std::printf("cell_editor.open_ms: %.0f\n", median(openMs));
    std::printf("cell_editor.bare_open_ms: %.0f\n", median(bareOpenMs));
    std::printf("cell_editor.format_ratio: %.2f  (target: at most 1.3)\n", median(formatRatios));
    std::printf("cell_editor.format_ms: %.0f\n", median(formatMs));
    std::printf("cell_editor.bare_format_ms: %.0f\n", median(bareFormatMs));
    std::printf("cell_editor.row_form_ms: %.0f  (target: at most 1000)\n", median(formTimes));
    std::printf("cell_editor.row_form_complete_ms: %.0f\n", median(completeTimes));
    return 0;
}
