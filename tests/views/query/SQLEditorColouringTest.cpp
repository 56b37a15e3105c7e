/*
 * Drives a real editor with keys, clipboard and palettes, and compares the colours held by its
 * document's layout with the runs worked out directly from the text. Both sides are turned into
 * strings of letters by mask(), so a mismatch shows at a glance where it lies. Colouring happens
 * some time after an edit, so tests call settle() between the change and the comparison, except
 * where they look at the state in between. The last two tests cover completion by Tab, which is
 * reached through the same coordinator as the colouring.
 */
#include "SQLEditorFixture.h"

#include "views/common/CommandCenter.h"
#include "views/common/MenuCommand.h"
#include "views/query/SQLColourRuns.h"
#include "views/query/SQLDocumentColouring.h"
#include "views/query/SQLEditorCoordinator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QGuiApplication>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// An upper limit only: the waits end as soon as their condition holds, so a large value costs time
// just when a test fails.
constexpr int settleMs = 10'000;

// One letter per UTF-16 unit, as in the runs' tests; line breaks are never
// coloured on screen, so they read "." on both sides.
QString mask(const QString &text, const QList<SQLColourRun> &runs)
{
    // Indexed by the integer value of the role, so the letters must stay in the order of the
    // enum's values.
    static const char letters[] = ".kfsncb";
    QString shown(text.size(), u'.');
    for (const SQLColourRun &run : runs) {
        // A run must lie within the text, since its positions index both strings. Where runs
        // overlap, the later one wins.
        for (qsizetype i = run.start; i < run.start + run.length; ++i)
            shown[i] = text[i] == u'\n' ? QLatin1Char('.') : QLatin1Char(letters[int(run.role)]);
    }
    return shown;
}

}

class SQLEditorColouring : public SQLEditorFixture {
protected:
    // The coordinator is looked up among the editor's children and dereferenced at once, so the
    // editor must have created it by then.
    SQLEditorCoordinator &coordinator() const { return *m_editor->findChild<SQLEditorCoordinator *>(); }
    SQLDocumentColouring &colouring() const { return coordinator().colouring(); }

    // What the document shows, in the letters of mask().
    QString shown() const
    {
        const QString text = m_editor->text();
        QList<SQLColourRun> runs;
        // Reads the formats from the layout of each block, since the colours are not part of the
        // text's own character formats. Ranges there count from the start of their block, so the
        // block's position is added to get places in the whole text.
        for (QTextBlock block = view()->document()->begin(); block.isValid(); block = block.next()) {
            for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
                const std::optional<SQLColourRole> role = colouring().roleOf(range.format);
                EXPECT_TRUE(role.has_value()) << "a format not of the colouring";
                // An unknown format has already failed the test one line above; the keyword role
                // only lets the mask be completed.
                runs.append({block.position() + range.start, range.length, role.value_or(SQLColourRole::keyword)});
            }
        }
        return mask(text, runs);
    }
    QString expected() const { return mask(m_editor->text(), sqlColourRuns(m_editor->text())); }

    // Keeps the event loop running while it waits, which delayed colouring needs in order to
    // happen at all.
    void settle() const { QTRY_VERIFY_WITH_TIMEOUT(colouring().isSettled(), settleMs); }
    void pressTab() const { QTest::keyClick(view(), Qt::Key_Tab); }
    QAbstractItemView *popup() const { return coordinator().completer()->popup(); }
    QStringList listed() const
    {
        return static_cast<QStringListModel *>(coordinator().completer()->model())->stringList();
    }
};

TEST_F(SQLEditorColouring, WhatIsShownSettlesOnTheRunsOfTheText)
{
    // Chosen for places where a scanner can lose its way: an apostrophe inside a line comment, a
    // doubled quote inside a string, and a block comment that runs over a line break.
    type(view(), u"SELECT name, COUNT(id) FROM `t` -- it's\nWHERE x = 'a''b' /* 1\n2 */ AND y IN (1.5, 2)"_qs);
    settle();
    EXPECT_EQ(shown(), expected());
    // Without this, two masks made of nothing but dots would count as equal.
    EXPECT_TRUE(shown().contains(u'k') && shown().contains(u'f') && shown().contains(u'c'));

    // Undo takes back the last typed run; the colours follow.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(shown(), expected());

    // A paste that opens a comment over later lines.
    type(view(), u" */ 'x'"_qs);
    QGuiApplication::clipboard()->setText(u"/* pasted\n'still'"_qs);
    placeCaret(0);
    QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(m_editor->text().startsWith(u"/* pasted"_qs));
    settle();
    EXPECT_EQ(shown(), expected());
    EXPECT_TRUE(shown().startsWith(u"ccccccccc"_qs));

    // Replace All, one edit of many places.
    CommandCenter::instance().post(MenuCommand::sqlVexelReplaceInQuery);
    // The find bar is opened by the command posted just before; its fields are then found by
    // object name.
    auto *find = barChild<QLineEdit>("findField");
    find->clear();
    type(find, u"/*"_qs);
    auto *replacement = barChild<QLineEdit>("replaceField");
    replacement->clear();
    type(replacement, u"--"_qs);
    QTest::mouseClick(barChild<QAbstractButton>("replaceAllButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(shown(), expected());

    // Outside text is coloured without waiting for a pause.
    m_editor->setText(u"UPDATE t SET a = 'x'"_qs, SQLEditor::TextMode::freshHistory);
    settle();
    EXPECT_EQ(shown(), expected());
}

TEST_F(SQLEditorColouring, ColouringLeavesTheTextItsHistoryAndTheEditedFlagAlone)
{
    type(view(), u"SELECT 1 -- x"_qs);
    m_editor->markCommitted();
    QTextDocument *document = view()->document();
    // Counted after typing but before the colouring settles, so a step added by the colouring
    // would show as a difference.
    const int undoSteps = document->availableUndoSteps();
    const QString text = m_editor->text();
    settle();
    EXPECT_EQ(shown(), expected());
    EXPECT_EQ(document->availableUndoSteps(), undoSteps);
    EXPECT_FALSE(document->isRedoAvailable());
    EXPECT_FALSE(m_editor->isEdited());
    EXPECT_EQ(m_editor->text(), text);
    // A settled colouring stays settled: applying it is no edit.
    QTest::qWait(250);
    EXPECT_TRUE(colouring().isSettled());
}

TEST_F(SQLEditorColouring, TheWaitAfterAnEditDependsOnTheCharacterCount)
{
    const QString emoji = u"\U0001F600"_qs;
    struct Case {
        QString text;
        int delay;
    };
    // Up to 4000 characters the delay is 90 ms, from 4001 on it is 180 ms. What counts is
    // characters as a reader sees them: 3999 letters and an emoji are 4001 UTF-16 units but 4000
    // characters, and an "e" with its combining accent counts once. A line break counts as one
    // too: 2000 + 1 + 1999 stays at the limit, 2000 + 1 + 2000 passes it.
    const QList<Case> cases{
        {QString(4000, u'a'), 90},
        {QString(4001, u'a'), 180},
        {QString(3999, u'a') + emoji, 90},
        {QString(3998, u'a') + u"e\u0301"_qs + u'a', 90},
        {QString(2000, u'a') + u'\n' + QString(1999, u'a'), 90},
        {QString(2000, u'a') + u'\n' + QString(2000, u'a'), 180},
        {QString(100'000, u'a'), 180},
    };
    for (const Case &c : cases) {
        QTextDocument document(c.text);
        EXPECT_EQ(SQLDocumentColouring::delayAfterEdit(document), c.delay) << c.text.size();
    }
}

TEST_F(SQLEditorColouring, AnEditedLineKeepsItsColoursMovedUntilTheNextPass)
{
    m_editor->setText(u"SELECT 1 FROM t"_qs, SQLEditor::TextMode::freshHistory);
    settle();
    placeCaret(0);
    type(view(), u"x "_qs);
    // The masks below describe the state before the next pass, so they mean something only while
    // that pass is still due.
    ASSERT_FALSE(colouring().isSettled());
    // The old mask "kkkkkk.n.kkkk.." moved right by the two typed characters, which have no colour
    // yet.
    EXPECT_EQ(shown(), u"..kkkkkk.n.kkkk.."_qs);
    // Place 9 is just behind the blank after SELECT. Backspace removes that blank, and the
    // number's colour moves one place left.
    placeCaret(9);
    QTest::keyClick(view(), Qt::Key_Backspace);
    EXPECT_EQ(shown(), u"..kkkkkkn.kkkk.."_qs);
    settle();
    EXPECT_EQ(shown(), expected());
}

TEST_F(SQLEditorColouring, ColoursStayWithEachDocument)
{
    QTextDocument first;
    // A QPlainTextEdit works only with documents laid out by QPlainTextDocumentLayout, so it must
    // be set before setDocument().
    first.setDocumentLayout(new QPlainTextDocumentLayout(&first));
    QTextDocument second;
    second.setDocumentLayout(new QPlainTextDocumentLayout(&second));
    view()->setDocument(&first);
    m_editor->setText(u"SELECT 1"_qs, SQLEditor::TextMode::freshHistory);
    settle();
    view()->setDocument(&second);
    m_editor->setText(u"'x'"_qs, SQLEditor::TextMode::freshHistory);
    settle();
    EXPECT_EQ(shown(), u"sss"_qs);
    view()->setDocument(&first);
    // Read without settling first: the colours must still be in the first document's layout,
    // untouched by the work on the second.
    EXPECT_EQ(shown(), u"kkkkkk.n"_qs);
    // Both documents are locals and die when this function returns, while the view lives until the
    // fixture is torn down. It is therefore given a document that it owns itself.
    auto *own = new QTextDocument(view());
    own->setDocumentLayout(new QPlainTextDocumentLayout(own));
    view()->setDocument(own);
}

// A query tab's document arrives with its text through showDocument.
TEST_F(SQLEditorColouring, ADocumentShownWithItsTextIsColoured)
{
    // Unlike setText() on the document in view, the text is in place before the view sees the
    // document, so no edit announces it.
    QTextDocument *tab = m_editor->createDocument(u"SELECT 'x' -- c"_qs, m_window.get());
    m_editor->showDocument(tab);
    settle();
    EXPECT_EQ(shown(), expected());
    EXPECT_EQ(shown().left(6), u"kkkkkk"_qs);
}

// Switching back to a coloured, unchanged tab costs no pass over its text;
// a tab whose appearance changed while hidden is coloured anew.
TEST_F(SQLEditorColouring, ATabShownAgainIsRecolouredOnlyWhenSomethingChanged)
{
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    view()->setPalette(light);
    QTextDocument *first = m_editor->createDocument(u"SELECT 1 -- a\nFROM t"_qs, m_window.get());
    QTextDocument *second = m_editor->createDocument(u"'x'"_qs, m_window.get());
    m_editor->showDocument(first);
    settle();
    m_editor->showDocument(second);
    settle();

    m_editor->showDocument(first);
    // Asked directly after the switch, with no wait in between, so a newly scheduled pass would be
    // seen as unsettled.
    EXPECT_TRUE(colouring().isSettled()) << "an unchanged tab was coloured again";
    EXPECT_EQ(shown(), expected());

    m_editor->showDocument(second);
    settle();
    // The palette changes while the first document is hidden. Its colours are then out of date
    // although its text is not, so comparing the text alone could not tell that it needs a new
    // pass.
    view()->setPalette(dark);
    m_editor->showDocument(first);
    settle();
    // The first format belongs to SELECT, a keyword. The masks compare roles only, so the actual
    // colour has to be checked separately.
    EXPECT_EQ(first->begin().layout()->formats().value(0).format.foreground().color(),
              SQLDocumentColouring::colour(SQLColourRole::keyword, dark));
    EXPECT_EQ(shown(), expected());
}

TEST_F(SQLEditorColouring, ColoursFollowTheAppearance)
{
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    // If both appearances gave the same colour, the checks below would pass without any
    // recolouring.
    EXPECT_NE(SQLDocumentColouring::colour(SQLColourRole::keyword, light),
              SQLDocumentColouring::colour(SQLColourRole::keyword, dark));
    view()->setPalette(light);
    m_editor->setText(u"SELECT"_qs, SQLEditor::TextMode::freshHistory);
    settle();
    const QTextLayout::FormatRange before = view()->document()->begin().layout()->formats().value(0);
    EXPECT_EQ(before.format.foreground().color(), SQLDocumentColouring::colour(SQLColourRole::keyword, light));
    view()->setPalette(dark);
    // Waits for the colour itself, not for the settled state, because the new colour is what the
    // change of palette must bring about.
    QTRY_COMPARE_WITH_TIMEOUT(view()->document()->begin().layout()->formats().value(0).format.foreground().color(),
                              SQLDocumentColouring::colour(SQLColourRole::keyword, dark), settleMs);
    EXPECT_EQ(shown(), expected());
}

// A line of many screens holds colours only around what the view shows of
// it; they follow the view along the line and across an edit.
TEST_F(SQLEditorColouring, ALongLineShowsTheColoursOfItsShownPart)
{
    // One block of 34 × 3000 = 102,000 characters, far more than the window can show.
    const QString line = u"SELECT 'a', `b`, 12, name FROM t; "_qs.repeated(3'000);
    // Cuts a mask down to the positions between the top left and bottom right corners of the
    // viewport. This works because a mask has one letter for each position in the document.
    const auto shownPart = [this](const QString &letters) {
        const int first = view()->cursorForPosition(QPoint(0, 0)).position();
        const int last = view()->cursorForPosition(view()->viewport()->rect().bottomRight()).position();
        return letters.mid(first, last - first);
    };
    // The text has no line break, so the first block's formats are the formats of the whole
    // document.
    const auto held = [this] { return view()->document()->begin().layout()->formats().size(); };
    m_editor->setText(line, SQLEditor::TextMode::freshHistory);
    settle();
    // Makes sure the comparisons of the shown part have something to compare.
    ASSERT_GT(shownPart(expected()).size(), 100);
    EXPECT_EQ(shownPart(shown()), shownPart(expected()));
    // Holding fewer than a quarter of the runs shows that colours are kept for a part of the line,
    // not for its whole length.
    EXPECT_LT(held(), sqlColourRuns(line).size() / 4);

    // Moved along by the caret, and by the scroll bar.
    placeCaret(int(line.size()) / 2);
    QTRY_COMPARE_WITH_TIMEOUT(shownPart(shown()), shownPart(expected()), settleMs);
    // Scrolling changes no text, so these steps wait until the masks agree and do not rely on
    // settle().
    view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->maximum() / 4);
    QTRY_COMPARE_WITH_TIMEOUT(shownPart(shown()), shownPart(expected()), settleMs);
    view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->maximum());
    QTRY_COMPARE_WITH_TIMEOUT(shownPart(shown()), shownPart(expected()), settleMs);
    EXPECT_LT(held(), sqlColourRuns(line).size() / 4);

    // An edit in the middle: the shown part takes the colours of the new text.
    placeCaret(int(line.size()) / 2);
    // Half the line is 51,000 = 1500 × 34, the start of a statement. The typed quote opens a
    // string that runs to the next quote, "'xSELECT '", and from there on the parts inside and
    // outside quotes swap places.
    type(view(), u"'x"_qs);
    settle();
    EXPECT_EQ(shownPart(shown()), shownPart(expected()));
    EXPECT_TRUE(shownPart(shown()).contains(u"ssss"_qs));
}

TEST_F(SQLEditorColouring, TabCompletesTheWordAroundTheCaret)
{
    struct Case {
        QStringList words;
        QString text;
        int caret;
        QString expected;
    };
    const QString emoji = u"\U0001F600"_qs;
    // Tab replaces the whole word with the prefix its matches share. "us" with "users" and
    // "user_roles" becomes "user"; "USERS" becomes "users" although it gets no longer. In "`us` x"
    // both backticks belong to the word, so the closing one goes as well. Where nothing matches,
    // or the caret touches no word, the text stays as it is.
    const QList<Case> cases{
        {{u"users"_qs, u"user_roles"_qs}, u"SELECT * FROM us"_qs, 16, u"SELECT * FROM user"_qs},
        {{u"users"_qs}, u"`us"_qs, 3, u"`users"_qs},
        {{u"users"_qs}, u"`us` x"_qs, 2, u"`users x"_qs},
        {{u"users"_qs}, u"user, id"_qs, 2, u"users, id"_qs},
        {{u"users"_qs, u"users_archive"_qs}, u"USERS"_qs, 5, u"users"_qs},
        {{u"users"_qs}, emoji + u"us"_qs, 4, emoji + u"users"_qs},
        {{u"users"_qs}, u"us "_qs, 3, u"us "_qs},
        {{u"users"_qs}, u"zz"_qs, 2, u"zz"_qs},
        {{u"users"_qs}, u"``"_qs, 1, u"``"_qs},
        {{}, u"us"_qs, 2, u"us"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        m_editor->setCompletions(c.words);
        m_editor->setText(c.text, SQLEditor::TextMode::freshHistory);
        placeCaret(c.caret);
        pressTab();
        EXPECT_EQ(m_editor->text(), c.expected);
        EXPECT_FALSE(popup()->isVisible());
    }
    // A selection inserts nothing either.
    m_editor->setCompletions({u"users"_qs});
    m_editor->setText(u"us"_qs, SQLEditor::TextMode::freshHistory);
    // Anchor 0 and caret 2 select the whole word, which would be completed if the caret stood
    // there alone.
    placeCaret(2, 0);
    pressTab();
    EXPECT_EQ(m_editor->text(), u"us"_qs);
    EXPECT_FALSE(m_editor->text().contains(u'\t'));

    // A completion is a typed edit: edited, and one undo takes it back.
    placeCaret(2);
    pressTab();
    EXPECT_EQ(m_editor->text(), u"users"_qs);
    EXPECT_TRUE(m_editor->isEdited());
    // The insertion must reach the colouring as an edit, which leaves a pass due.
    EXPECT_FALSE(colouring().isSettled());
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_editor->text(), u"us"_qs);
}

TEST_F(SQLEditorColouring, ASecondTabOpensTheListWhichAcceptsAndCloses)
{
    m_editor->setCompletions({u"users"_qs, u"user_roles"_qs, u"orders"_qs});
    type(view(), u"us"_qs);
    // The first Tab extends "us" to the shared prefix "user". The second finds nothing more to add
    // and opens the list instead.
    pressTab();
    EXPECT_EQ(m_editor->text(), u"user"_qs);
    pressTab();
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(listed(), (QStringList{u"user_roles"_qs, u"users"_qs}));
    EXPECT_EQ(popup()->currentIndex().row(), 0);
    // Keys go to the popup while it is open. Down moves from row 0, "user_roles", to "users",
    // which Return accepts.
    QTest::keyClick(popup(), Qt::Key_Down);
    QTest::keyClick(popup(), Qt::Key_Return);
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(m_editor->text(), u"users"_qs);

    // Ctrl+Space opens it too; Tab accepts, Escape closes without a change.
    type(view(), u" us"_qs);
    QTest::keyClick(view(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(popup()->isVisible());
    // Row 0 is current when the list opens, so Tab without moving accepts "user_roles".
    QTest::keyClick(popup(), Qt::Key_Tab);
    EXPECT_EQ(m_editor->text(), u"users user_roles"_qs);
    type(view(), u" o"_qs);
    QTest::keyClick(view(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(popup()->isVisible());
    // Ctrl+Space opens the list even for a single match and inserts nothing by itself, so Escape
    // leaves "o" as typed.
    EXPECT_EQ(listed(), (QStringList{u"orders"_qs}));
    QTest::keyClick(popup(), Qt::Key_Escape);
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(m_editor->text(), u"users user_roles o"_qs);
    EXPECT_FALSE(m_editor->text().contains(u'\t'));
}
