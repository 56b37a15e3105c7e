// The SQL editor on a 100,000-line script (about 5 MB) against a plain
// QPlainTextEdit with the same settings, in the same process, alternating
// which goes first. Prints the median of the rounds:
//   keystroke_ratio: time per typed key, each key followed by processing
//     events until the loop is idle (layout and painting included);
//   replace_all_ratio: Replace All of 100,000 matches through the find bar
//     against loading the same text into the plain view;
//   find_next_ms: Return in the find field to reach a match 4 MB away, the
//     editor's copy of the text made stale by an edit first, so reading the
//     document and counting the matches are included.
// Both views are shown offscreen: painting goes to memory, not to a screen.
#include "EditorBenchSupport.h"
#include "views/query/FindReplaceBar.h"
#include "views/query/SQLEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int rounds = 5;
constexpr int places = 10;
constexpr int keysPerPlace = 20;

// Types 20 keys at each of 10 places spread over the text; ms per key.
double keystrokeMs(QPlainTextEdit &view)
{
    const int length = view.document()->characterCount();
    double total = 0;
    for (int place = 0; place < places; ++place) {
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(length * place / places);
        view.setTextCursor(cursor);
        settle();
        for (int key = 0; key < keysPerPlace; ++key)
            total += msUntilSettled([&view] { QTest::keyClick(&view, Qt::Key_A); });
    }
    return total / (places * keysPerPlace);
}

template <typename T>
T *child(const QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        std::fprintf(stderr, "no %s\n", name);
    return found;
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString text = sqlBenchScript();
    std::printf("sql_editor.script_mib: %.2f\n", text.toUtf8().size() / double(1 << 20));

    SQLEditor editor;
    QPlainTextEdit plain;
    showSideBySide(editor, plain);
    QPlainTextEdit &view = *editor.textView();
    editor.setText(text, SQLEditor::TextMode::freshHistory);
    plain.setPlainText(text);
    settle();

    std::vector<double> keystrokeRatios, keyMs, plainKeyMs;
    for (int round = 0; round < rounds; ++round)
        keystrokeRatios.push_back(alternatingRatio(
            round, [&] { return keyMs.emplace_back(keystrokeMs(view)); },
            [&] { return plainKeyMs.emplace_back(keystrokeMs(plain)); }));

    // Replace All through the bar, the search typed beforehand as a user does.
    FindReplaceBar &bar = *editor.findReplaceBar();
    auto *findField = child<QLineEdit>(bar, "findField");
    auto *replaceField = child<QLineEdit>(bar, "replaceField");
    auto *replaceAll = child<QAbstractButton>(bar, "replaceAllButton");
    std::vector<double> replaceRatios, replaceMs, loadMs;
    for (int round = 0; round < rounds; ++round) {
        editor.setText(text, SQLEditor::TextMode::freshHistory);
        plain.clear();
        settle();
        editor.findReplaceBar()->open(true, QStringLiteral("users"));
        replaceField->setText(QStringLiteral("people"));
        // An edit, so the scan of the document is part of the measurement.
        QTextCursor end = view.textCursor();
        end.movePosition(QTextCursor::End);
        view.setTextCursor(end);
        QTest::keyClick(&view, Qt::Key_Space);
        settle();
        const auto replacing = [&] { QTest::mouseClick(replaceAll, Qt::LeftButton); };
        const auto loading = [&] { plain.setPlainText(text); };
        replaceRatios.push_back(alternatingRatio(
            round, [&] { return replaceMs.emplace_back(msUntilSettled(replacing)); },
            [&] { return loadMs.emplace_back(msUntilSettled(loading)); }));
        if (editor.text().count(QStringLiteral("people")) != sqlBenchScriptLines)
            std::fprintf(stderr, "Replace All replaced the wrong number of matches\n");
    }

    editor.setText(text, SQLEditor::TextMode::freshHistory);
    editor.findReplaceBar()->open(false, sqlBenchFarWord);
    std::vector<double> findTimes;
    for (int round = 0; round < rounds; ++round) {
        QTextCursor start = view.textCursor();
        start.setPosition(0);
        view.setTextCursor(start);
        QTest::keyClick(&view, Qt::Key_Space);
        start.setPosition(0);
        view.setTextCursor(start);
        settle();
        findTimes.push_back(msUntilSettled([&] { QTest::keyClick(findField, Qt::Key_Return); }));
        if (editor.selectedRange().location < 4'000'000)
            std::fprintf(stderr, "the far match was not selected\n");
    }

    std::printf("sql_editor.keystroke_ratio: %.2f  (target: at most 1.2)\n", median(keystrokeRatios));
    std::printf("sql_editor.keystroke_ms: %.3f\n", median(keyMs));
    std::printf("sql_editor.plain_keystroke_ms: %.3f\n", median(plainKeyMs));
    std::printf("sql_editor.replace_all_ratio: %.2f  (target: at most 1.5)\n", median(replaceRatios));
    std::printf("sql_editor.replace_all_ms: %.1f\n", median(replaceMs));
    std::printf("sql_editor.plain_load_ms: %.1f\n", median(loadMs));
    std::printf("sql_editor.find_next_ms: %.1f  (target: at most 50)\n", median(findTimes));
    return 0;
}
