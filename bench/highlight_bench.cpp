// SQL colouring and Tab completion of the SQL editor on the 100,000-line
// script of the sql_editor benchmark (about 5 MB), against a plain
// QPlainTextEdit with the same settings in the same process, the order
// swapped every round. Prints the medians of 5 rounds:
//   load_ratio: main-thread time from putting the script into a shown view
//     to the event loop's first turn after it (a zero timer firing), ours
//     (colouring of the visible lines included) against the plain view's;
//   colour_ratio: time from the same start until every line carries its
//     final colours, against the plain view's load time (colour_seconds too);
//   longest_stall_ms: the largest gap between ticks of a 1 ms timer while
//     that colouring runs;
//   keystroke_p95_ms: 200 keys typed at 10 places (an opening "/*" near the
//     top, its closing "*/" later), each timed until the loop is idle, the
//     recolouring each place starts left to finish before the next place
//     (untimed: it runs in slices between keys, which longest_stall_ms covers);
//   long_line_keystroke_ratio: keys typed on a single 500,000-character
//     line, against the plain view;
//   tab_completion_ms: Tab on a two-letter prefix with 250,000 completion
//     words (about 370 matches), the completion list opened included.
// Views are shown offscreen: painting goes to memory, not to a screen.
#include "EditorBenchSupport.h"
#include "views/query/SQLDocumentColouring.h"
#include "views/query/SQLEditor.h"
#include "views/query/SQLEditorCoordinator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int rounds = 5;
constexpr int places = 10;
constexpr int keysPerPlace = 20;

double percentile95(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 95 / 100)];
}

// From work's start to the event loop's next turn.
double msToIdleLoop(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    QEventLoop loop;
    double elapsed = 0;
    QTimer::singleShot(0, &loop, [&] {
        elapsed = clock.nsecsElapsed() / 1e6;
        loop.quit();
    });
    loop.exec();
    return elapsed;
}

SQLDocumentColouring &colouringOf(SQLEditor &editor)
{
    return editor.findChild<SQLEditorCoordinator *>()->colouring();
}

void waitUntilColoured(SQLEditor &editor)
{
    SQLDocumentColouring &colouring = colouringOf(editor);
    while (!colouring.isSettled())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void clearBoth(SQLEditor &editor, QPlainTextEdit &plain)
{
    editor.setText(QString(), SQLEditor::TextMode::freshHistory);
    plain.clear();
    waitUntilColoured(editor);
    settle();
}

// Keys typed at places spread over the view's text, each timed until idle.
std::vector<double> typeAtPlaces(QPlainTextEdit &view, const std::function<void()> &afterPlace)
{
    const int length = view.document()->characterCount();
    std::vector<double> times;
    for (int place = 0; place < places; ++place) {
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(place == 0 ? 10 : length * place / places);
        view.setTextCursor(cursor);
        settle();
        // An opening comment near the top, closed at the third place.
        const QString marker = place == 0 ? QStringLiteral("/*") : place == 2 ? QStringLiteral("*/") : QString();
        for (int key = 0; key < keysPerPlace; ++key) {
            const QChar c = key < marker.size() ? marker[key] : QChar(u'a' + key % 26);
            times.push_back(msUntilSettled([&] { QTest::keyClick(&view, c.toLatin1()); }));
        }
        afterPlace();
    }
    return times;
}

QStringList completionWords()
{
    QRandomGenerator random(7);
    QStringList words;
    words.reserve(250'000);
    for (int i = 0; i < 250'000; ++i) {
        QString word;
        const int length = 4 + int(random.bounded(10));
        for (int c = 0; c < length; ++c)
            word += QChar(u'a' + int(random.bounded(26)));
        words.append(word);
    }
    return words;
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString text = sqlBenchScript();

    SQLEditor editor;
    QPlainTextEdit plain;
    showSideBySide(editor, plain);
    QPlainTextEdit &view = *editor.textView();
    settle();

    std::vector<double> loadRatios, colourRatios, colourSeconds, stalls;
    for (int round = 0; round < rounds; ++round) {
        clearBoth(editor, plain);
        const auto plainLoad = [&] { return msToIdleLoop([&] { plain.setPlainText(text); }); };
        double plainMs = 0;
        double ourMs = 0;
        if (round % 2 == 1)
            plainMs = plainLoad();
        ourMs = msToIdleLoop([&] { editor.setText(text, SQLEditor::TextMode::freshHistory); });
        // The colouring goes on from here; a 1 ms timer shows the stalls.
        QElapsedTimer sinceLoad;
        sinceLoad.start();
        QElapsedTimer tick;
        tick.start();
        double longest = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
            longest = std::max(longest, tick.nsecsElapsed() / 1e6);
            tick.restart();
        });
        ticker.start(1);
        waitUntilColoured(editor);
        ticker.stop();
        const double colourMs = ourMs + sinceLoad.nsecsElapsed() / 1e6;
        if (round % 2 == 0)
            plainMs = plainLoad();
        loadRatios.push_back(ourMs / plainMs);
        colourRatios.push_back(colourMs / plainMs);
        colourSeconds.push_back(colourMs / 1000);
        stalls.push_back(longest);
    }

    std::vector<double> keyP95;
    for (int round = 0; round < rounds; ++round) {
        editor.setText(text, SQLEditor::TextMode::freshHistory);
        waitUntilColoured(editor);
        settle();
        keyP95.push_back(percentile95(typeAtPlaces(view, [&] { waitUntilColoured(editor); })));
    }

    const QString longLine = QString(u"SELECT 'a', `b`, 12, name FROM t; "_qs).repeated(15'625);
    std::vector<double> longLineRatios;
    for (int round = 0; round < rounds; ++round) {
        editor.setText(longLine, SQLEditor::TextMode::freshHistory);
        plain.setPlainText(longLine);
        waitUntilColoured(editor);
        settle();
        const auto typing = [](QPlainTextEdit &target) {
            const std::vector<double> times = typeAtPlaces(target, [] {});
            double total = 0;
            for (const double time : times)
                total += time;
            return total;
        };
        if (round % 2 == 0) {
            const double ours = typing(view);
            longLineRatios.push_back(ours / typing(plain));
        } else {
            const double theirs = typing(plain);
            longLineRatios.push_back(typing(view) / theirs);
        }
    }

    editor.setText(QString(), SQLEditor::TextMode::freshHistory);
    editor.setCompletions(completionWords());
    SQLEditorCoordinator &coordinator = *editor.findChild<SQLEditorCoordinator *>();
    while (!coordinator.completionsIndexed())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    std::vector<double> tabTimes;
    for (int round = 0; round < rounds; ++round) {
        coordinator.completer()->popup()->hide();
        editor.setText(QStringLiteral("SELECT * FROM us"), SQLEditor::TextMode::freshHistory);
        QTextCursor end = view.textCursor();
        end.movePosition(QTextCursor::End);
        view.setTextCursor(end);
        settle();
        tabTimes.push_back(msUntilSettled([&] { QTest::keyClick(&view, Qt::Key_Tab); }));
        if (!coordinator.completer()->popup()->isVisible())
            std::fprintf(stderr, "Tab did not open the completion list\n");
    }

    std::printf("highlight.load_ratio: %.2f  (target: at most 1.3)\n", median(loadRatios));
    std::printf("highlight.colour_ratio: %.2f  (target: at most 4)\n", median(colourRatios));
    std::printf("highlight.colour_seconds: %.2f\n", median(colourSeconds));
    std::printf("highlight.longest_stall_ms: %.1f  (target: at most 50)\n", median(stalls));
    std::printf("highlight.keystroke_p95_ms: %.2f  (target: at most 16)\n", median(keyP95));
    std::printf("highlight.long_line_keystroke_ratio: %.2f  (target: at most 1.3)\n", median(longLineRatios));
    std::printf("highlight.tab_completion_ms: %.2f  (target: at most 16)\n", median(tabTimes));
    return 0;
}
