/*
 * Drives the SQL editor's find and replace bar through posted menu commands, key presses and
 * button clicks, then checks the editor's selection, its text and the match count. Typing in the
 * find field searches at once, so the helpers that open the bar already move the selection to a
 * match. The tests therefore place the caret first, since the search starts from there. Expected
 * ranges are a start and a length in the whole text, line breaks included.
 */
#include "SQLEditorFixture.h"

#include "views/common/CommandCenter.h"
#include "views/common/MenuCommand.h"

#include <QCheckBox>
#include <QLabel>
#include <QAbstractButton>
#include <QSignalSpy>
#include <QTextDocument>

namespace {

using TextMode = SQLEditor::TextMode;

// Reaches the bar's widgets by object name, so renaming one in the bar breaks these lookups.
class FindReplace : public SQLEditorFixture {
protected:
    QLineEdit *findField() const { return barChild<QLineEdit>("findField"); }
    QLineEdit *replaceField() const { return barChild<QLineEdit>("replaceField"); }
    QString count() const { return barChild<QLabel>("findCount")->text(); }

    // Selecting the old text first makes the typed text replace it, as opening the bar may have
    // filled the field from the selection.
    void openFind(const QString &search)
    {
        CommandCenter::instance().post(MenuCommand::sqlVexelFindInQuery);
        findField()->selectAll();
        type(findField(), search);
    }

    // Clears both fields instead of typing over them, so that an empty search really leaves the
    // find field empty. The search is typed before the replacement, and the current match is
    // selected by the time this returns.
    void openReplace(const QString &search, const QString &replacement)
    {
        CommandCenter::instance().post(MenuCommand::sqlVexelReplaceInQuery);
        findField()->clear();
        type(findField(), search);
        replaceField()->clear();
        type(replaceField(), replacement);
    }

    SQLEditor::Range selection() const { return m_editor->selectedRange(); }
};

TEST_F(FindReplace, CommandsOpenTheBarOnAVisibleEditorOnly)
{
    m_editor->setText(QStringLiteral("SELECT name FROM users;\nSELECT 2;"), TextMode::freshHistory);
    placeCaret(7, 11);
    CommandCenter::instance().post(MenuCommand::sqlVexelFindInQuery);
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_FALSE(replaceField()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), findField());
    EXPECT_EQ(findField()->text(), QStringLiteral("name"));
    EXPECT_EQ(findField()->selectedText(), QStringLiteral("name"));
    // Caret positions 7 and 11 come back as start 7 and length 4; opening the bar keeps the
    // selection.
    EXPECT_EQ(selection(), (SQLEditor::Range{7, 4}));
    EXPECT_EQ(count(), QStringLiteral("1 of 1"));

    // A selection over two lines leaves the search text as it was.
    placeCaret(30, 4);
    CommandCenter::instance().post(MenuCommand::sqlVexelReplaceInQuery);
    EXPECT_TRUE(replaceField()->isVisible());
    EXPECT_EQ(findField()->text(), QStringLiteral("name"));
    // The selection was made backwards, from 30 to 4, yet the range starts at the lower end: 30 -
    // 4 = 26.
    EXPECT_EQ(selection(), (SQLEditor::Range{4, 26}));

    QTest::keyClick(findField(), Qt::Key_Escape);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), view());

    // The Query pane hidden behind another mode ignores the commands.
    m_editor->hide();
    CommandCenter::instance().post(MenuCommand::sqlVexelFindInQuery);
    CommandCenter::instance().post(MenuCommand::sqlVexelReplaceInQuery);
    // A child of a hidden editor is never isVisible(), so the check asks whether the bar would
    // show if the editor did.
    EXPECT_FALSE(bar()->isVisibleTo(m_editor));

    m_editor->show();
    CommandCenter::instance().post(MenuCommand::sqlVexelReplaceInQuery);
    EXPECT_TRUE(bar()->isVisible());
    QTest::mouseClick(barChild<QAbstractButton>("findDoneButton"), Qt::LeftButton);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), view());
}

TEST_F(FindReplace, TypingFindsIncrementallyAndStepsWrapAround)
{
    m_editor->setText(QStringLiteral("select a;\nSELECT b;\nSeLeCt c;"), TextMode::freshHistory);
    placeCaret(5);
    CommandCenter::instance().post(MenuCommand::sqlVexelFindInQuery);

    type(findField(), QStringLiteral("s"));
    EXPECT_EQ(selection(), (SQLEditor::Range{10, 1}));  // the first "s" after the caret
    // The longer text is searched from the current match, not from behind it: the selection grows
    // at 10 and does not jump to 20. The count numbers matches from the start of the text, hence 2
    // of 3.
    type(findField(), QStringLiteral("el"));
    EXPECT_EQ(selection(), (SQLEditor::Range{10, 3}));
    EXPECT_EQ(count(), QStringLiteral("2 of 3"));
    QTest::keyClick(findField(), Qt::Key_Return);
    EXPECT_EQ(selection(), (SQLEditor::Range{20, 3}));
    EXPECT_EQ(count(), QStringLiteral("3 of 3"));
    QTest::keyClick(findField(), Qt::Key_Return);
    EXPECT_EQ(selection(), (SQLEditor::Range{0, 3}));
    EXPECT_EQ(count(), QStringLiteral("1 of 3"));
    QTest::keyClick(findField(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (SQLEditor::Range{20, 3}));
    // F3 steps from the find field and from the editor's view alike, with Shift reversing the
    // direction.
    QTest::keyClick(findField(), Qt::Key_F3);
    EXPECT_EQ(selection(), (SQLEditor::Range{0, 3}));
    QTest::keyClick(view(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (SQLEditor::Range{20, 3}));

    // With case matched, "sel" occurs only at 0. The selected "SeL" at 20 no longer counts, so the
    // search wraps round to the first line.
    QTest::mouseClick(barChild<QCheckBox>("matchCaseToggle"), Qt::LeftButton);
    EXPECT_EQ(selection(), (SQLEditor::Range{0, 3}));
    EXPECT_EQ(count(), QStringLiteral("1 of 1"));
    QTest::keyClick(findField(), Qt::Key_Return);
    EXPECT_EQ(selection(), (SQLEditor::Range{0, 3}));

    // Nothing found: the selection stays.
    type(findField(), QStringLiteral("x"));
    EXPECT_EQ(selection(), (SQLEditor::Range{0, 3}));
    EXPECT_EQ(count(), QStringLiteral("0 of 0"));
    findField()->clear();
    EXPECT_EQ(selection(), (SQLEditor::Range{0, 3}));
    // An empty search shows no count at all, unlike a search without a match, which shows 0 of 0.
    EXPECT_EQ(count(), QString());
}

// Read as a pattern, "^SELECT" would match at 0 and "a+b" would miss its own text, so these cases
// tell a literal search from a regular expression.
TEST_F(FindReplace, SearchTextIsTakenLiterally)
{
    const QString script = QStringLiteral("SELECT `a.*b`, 'it''s', \"q\", '😀', 'a+b' FROM t WHERE x LIKE '%_%';\n"
                                          "SELECT aXXb, itXs FROM t;");
    const struct {
        QString search;
        bool found;
    } cases[] = {
        {QStringLiteral("a.*b"), true}, {QStringLiteral("`a.*b`"), true},  {QStringLiteral("'it''s'"), true},
        {QStringLiteral("\"q\""), true}, {QStringLiteral("😀"), true},      {QStringLiteral("a+b"), true},
        {QStringLiteral("%_%"), true},  {QStringLiteral("\\d"), false}, {QStringLiteral("^SELECT"), false},
    };
    m_editor->setText(script, TextMode::freshHistory);
    CommandCenter::instance().post(MenuCommand::sqlVexelFindInQuery);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        // A search that finds nothing leaves the selection alone, so the last case's match has to
        // be dropped before {0, 0} can be expected.
        placeCaret(0);
        findField()->clear();
        type(findField(), c.search);
        const int at = int(script.indexOf(c.search));
        EXPECT_EQ(selection(), (c.found ? SQLEditor::Range{at, int(c.search.size())} : SQLEditor::Range{0, 0}));
        EXPECT_EQ(count(), c.found ? QStringLiteral("1 of 1") : QStringLiteral("0 of 0"));
    }
}

TEST_F(FindReplace, ReplaceChangesTheCurrentMatchAndMovesOn)
{
    m_editor->setText(QStringLiteral("SELECT a, a, a FROM t"), TextMode::freshHistory);
    placeCaret(0);
    openReplace(QStringLiteral("a"), QStringLiteral("aa"));
    EXPECT_EQ(selection(), (SQLEditor::Range{7, 1}));
    QTest::mouseClick(barChild<QAbstractButton>("replaceButton"), Qt::LeftButton);
    EXPECT_EQ(m_editor->text(), QStringLiteral("SELECT aa, a, a FROM t"));
    // The search goes on behind the inserted text, or it would stop at the new "aa" again. That
    // text still counts: matches now lie at 7, 8, 11 and 14, and the one at 11 is the third.
    EXPECT_EQ(selection(), (SQLEditor::Range{11, 1}));
    EXPECT_EQ(count(), QStringLiteral("3 of 4"));
    EXPECT_TRUE(m_editor->isEdited());
    QTest::keyClick(replaceField(), Qt::Key_Return);
    EXPECT_EQ(m_editor->text(), QStringLiteral("SELECT aa, aa, a FROM t"));
    EXPECT_EQ(selection(), (SQLEditor::Range{15, 1}));
    // One undo step per replacement.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_editor->text(), QStringLiteral("SELECT aa, a, a FROM t"));
}

TEST_F(FindReplace, ReplaceAllIsOneEditUndoneByOneUndo)
{
    const QString script = QStringLiteral("-- users\nSELECT * FROM users\nJOIN Users u2;\nSELECT 1;");
    m_editor->setText(script, TextMode::freshHistory);
    placeCaret(43);  // in "SELECT 1"
    openReplace(QStringLiteral("users"), QStringLiteral("`people`"));
    EXPECT_EQ(count(), QStringLiteral("1 of 3"));

    // The spy and the hook are set up after the fields are filled, so they record the replacement
    // alone. One contentsChange for three matches shows that they are replaced as a single edit.
    QSignalSpy edits(view()->document(), &QTextDocument::contentsChange);
    int scheduled = 0;
    m_editor->setColouringHooks([&scheduled] { ++scheduled; }, [] {});
    // Moves the selection off the match, so Replace All has to work without a current match and
    // keep the caret in its place.
    placeCaret(50);
    QTest::mouseClick(barChild<QAbstractButton>("replaceAllButton"), Qt::LeftButton);
    const QString replaced =
        QStringLiteral("-- `people`\nSELECT * FROM `people`\nJOIN `people` u2;\nSELECT 1;");
    EXPECT_EQ(m_editor->text(), replaced);
    EXPECT_EQ(edits.size(), 1);
    EXPECT_EQ(scheduled, 1);
    // Three matches before the caret each grow from 5 to 8 characters, which moves it from 50 to
    // 50 + 3 * 3 = 59.
    EXPECT_EQ(selection(), (SQLEditor::Range{59, 0}));  // still in "SELECT 1"
    EXPECT_EQ(count(), QStringLiteral("0 of 0"));

    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_editor->text(), script);
    // A second undo changes nothing, because text set with freshHistory leaves no step of its own
    // to undo.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_editor->text(), script);
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_editor->text(), replaced);
}

// An empty string would match at every position, so each button has to do nothing: no edit, no
// move of the caret and no count.
TEST_F(FindReplace, EmptySearchFindsAndChangesNothing)
{
    m_editor->setText(QStringLiteral("SELECT 1"), TextMode::freshHistory);
    placeCaret(3);
    openReplace(QString(), QStringLiteral("x"));
    for (const char *button : {"replaceAllButton", "replaceButton", "findNextButton", "findPreviousButton"})
        QTest::mouseClick(barChild<QAbstractButton>(button), Qt::LeftButton);
    EXPECT_EQ(m_editor->text(), QStringLiteral("SELECT 1"));
    EXPECT_EQ(selection(), (SQLEditor::Range{3, 0}));
    EXPECT_EQ(count(), QString());
    EXPECT_FALSE(m_editor->isEdited());
}

TEST_F(FindReplace, CountFollowsEditsWhileTheBarIsOpen)
{
    m_editor->setText(QStringLiteral("SELECT 1"), TextMode::freshHistory);
    openFind(QStringLiteral("select"));
    EXPECT_EQ(count(), QStringLiteral("1 of 1"));
    placeCaret(8);
    type(view(), QStringLiteral("; select 2"));
    // The count may be updated only once events are processed, so this polls for it. The caret
    // stands behind the typed text and on no match, which makes the current number 0.
    QTRY_COMPARE(count(), QStringLiteral("0 of 2"));
}

}
