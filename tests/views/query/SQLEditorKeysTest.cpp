/*
 * Sends keys to the editor in an active window and checks their effect on the text, the focus, the
 * edited flag and the requests the editor makes. Completion is counted through a hook and runs
 * through a signal, so no query is executed. The remaining tests cover a shortcut shared with the
 * window, pasted tabs, undo and redo, and caret movement over an emoji.
 */
#include "SQLEditorFixture.h"

#include <QAction>
#include <QClipboard>
#include <QSignalSpy>

namespace {

using SQLEditorKeys = SQLEditorFixture;

TEST_F(SQLEditorKeys, KeysCompleteRunAndBreakLinesButNeverTypeATab)
{
    // The modifiers decide what a key means. Tab completes without modifiers or with the keypad
    // flag, moves the focus back with Shift, and does nothing with Ctrl or Alt. Return and Enter
    // run the query whenever Ctrl is held, whatever else is pressed, and otherwise break the line.
    const struct {
        const char *name;
        bool selectAll;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char16_t *expectedText;
        int completions;
        int runs;
        bool focusMovesBack;
    } cases[] = {
        {"Tab", false, Qt::Key_Tab, Qt::NoModifier, u"SELECT 1", 1, 0, false},
        {"Tab with a selection", true, Qt::Key_Tab, Qt::NoModifier, u"SELECT 1", 1, 0, false},
        {"Tab with the keypad flag", false, Qt::Key_Tab, Qt::KeypadModifier, u"SELECT 1", 1, 0, false},
        {"Shift+Tab", false, Qt::Key_Tab, Qt::ShiftModifier, u"SELECT 1", 0, 0, true},
        {"Backtab", false, Qt::Key_Backtab, Qt::ShiftModifier, u"SELECT 1", 0, 0, true},
        {"Ctrl+Tab", false, Qt::Key_Tab, Qt::ControlModifier, u"SELECT 1", 0, 0, false},
        {"Alt+Tab", false, Qt::Key_Tab, Qt::AltModifier, u"SELECT 1", 0, 0, false},
        {"Ctrl+Return", false, Qt::Key_Return, Qt::ControlModifier, u"SELECT 1", 0, 1, false},
        {"Ctrl+Enter", false, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, u"SELECT 1", 0, 1, false},
        {"Ctrl+Shift+Return", false, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, u"SELECT 1", 0, 1,
         false},
        {"Ctrl+Alt+Return", false, Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier, u"SELECT 1", 0, 1, false},
        {"Return", false, Qt::Key_Return, Qt::NoModifier, u"SELECT 1\n", 0, 0, false},
        {"Enter", false, Qt::Key_Enter, Qt::KeypadModifier, u"SELECT 1\n", 0, 0, false},
        {"Shift+Return", false, Qt::Key_Return, Qt::ShiftModifier, u"SELECT 1\n", 0, 0, false},
    };
    int completions = 0;
    // The hook only counts, so the text stays "SELECT 1" in the rows that complete.
    m_editor->setCompletionHook([&completions] { ++completions; });
    QSignalSpy runs(m_editor, &SQLEditor::runRequested);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_editor->setText(QStringLiteral("SELECT 1"), SQLEditor::TextMode::freshHistory);
        // The rows with Shift+Tab leave the focus in the line edit, so it is brought back before
        // the next key.
        view()->setFocus();
        if (c.selectAll)
            view()->selectAll();
        else
            placeCaret(8);
        // Reset after the preparation, so that the counts belong to the one key pressed below.
        completions = 0;
        runs.clear();
        QTest::keyClick(view(), c.key, c.modifiers);
        EXPECT_EQ(m_editor->text(), QString::fromUtf16(c.expectedText));
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(runs.size(), c.runs);
        EXPECT_EQ(QApplication::focusWidget(), c.focusMovesBack ? static_cast<QWidget *>(m_before) : view());
        // Also catches a key that leaves the text alone but marks it as edited.
        EXPECT_EQ(m_editor->isEdited(), QString::fromUtf16(c.expectedText) != QStringLiteral("SELECT 1"));
    }
}

TEST_F(SQLEditorKeys, CtrlReturnRunsOnceThoughTheWindowHasTheSameShortcut)
{
    // The menu's Run Query carries Ctrl+Return too; the editor takes the key
    // first, so one press runs once.
    QAction menuRun(m_window.get());
    // An action added to the window gets a window-wide shortcut, so it competes for the key while
    // the editor has the focus.
    menuRun.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    m_window->addAction(&menuRun);
    QSignalSpy menuRuns(&menuRun, &QAction::triggered);
    QSignalSpy runs(m_editor, &SQLEditor::runRequested);
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(runs.size(), 1);
    // Both counts matter: a run from the menu instead of the editor would also be a single run.
    EXPECT_EQ(menuRuns.size(), 0);
    // Elsewhere in the window the shortcut still works.
    QTest::keyClick(m_before, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(menuRuns.size(), 1);
}

TEST_F(SQLEditorKeys, PastedTabsStay)
{
    // The tab character arrives through the clipboard here. The ban on tabs concerns the Tab key,
    // not the text.
    QApplication::clipboard()->setText(QStringLiteral("a\tb"));
    QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_editor->text(), QStringLiteral("a\tb"));
}

TEST_F(SQLEditorKeys, UndoAndRedoKeys)
{
    m_editor->setText(QStringLiteral("SELECT"), SQLEditor::TextMode::freshHistory);
    placeCaret(6);
    // The blank and the digit are typed in one go and form one undo step, so a single Ctrl+Z below
    // returns to "SELECT".
    type(view(), QStringLiteral(" 1"));
    EXPECT_EQ(m_editor->text(), QStringLiteral("SELECT 1"));

    // The order matters, as each step starts from the text the one before left. Ctrl+Shift+Z and
    // Ctrl+Y both redo, and each needs an undo right before it.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *expected;
    } steps[] = {
        {Qt::Key_Z, Qt::ControlModifier, "SELECT"},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "SELECT 1"},
        {Qt::Key_Z, Qt::ControlModifier, "SELECT"},
        {Qt::Key_Y, Qt::ControlModifier, "SELECT 1"},
    };
    for (const auto &step : steps) {
        QTest::keyClick(view(), step.key, step.modifiers);
        EXPECT_EQ(m_editor->text(), QString::fromLatin1(step.expected));
    }
    // Undoing back to the loaded text leaves nothing to write back.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(m_editor->isEdited());
    // The fresh history begins at the loaded text, so a further undo must not go back to what was
    // there before.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_editor->text(), QStringLiteral("SELECT"));
}

TEST_F(SQLEditorKeys, CaretNeverStopsInsideASurrogatePair)
{
    m_editor->setText(QStringLiteral("a😀b"), SQLEditor::TextMode::freshHistory);
    placeCaret(0);
    // The emoji fills places 1 and 2, so the caret goes from 1 straight to 3.
    const int expected[] = {1, 3, 4};
    for (const int position : expected) {
        QTest::keyClick(view(), Qt::Key_Right);
        EXPECT_EQ(m_editor->selectedRange().location, position);
    }
    QTest::keyClick(view(), Qt::Key_Backspace);
    // The first Backspace removed "b"; this one must take both halves of the emoji.
    QTest::keyClick(view(), Qt::Key_Backspace);
    EXPECT_EQ(m_editor->text(), QStringLiteral("a"));
}

}
