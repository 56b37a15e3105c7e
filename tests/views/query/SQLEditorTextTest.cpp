/*
 * Checks the contract between the editor and its host: text goes in through setText() and is read
 * back, and the editor reports edits, selection, emptiness and focus. Much depends on the mode of
 * setText(): sameDocument keeps the undo history, freshHistory starts a new one. Whichever is
 * used, the text from outside becomes the state against which isEdited() is judged. Positions are
 * in UTF-16 units, as in QString.
 */
#include "SQLEditorFixture.h"

#include "views/query/DocumentText.h"

#include <QSignalSpy>

namespace {

using SQLEditorText = SQLEditorFixture;
using TextMode = SQLEditor::TextMode;

TEST_F(SQLEditorText, LoadedTextReadsBackExactlyAndIsNotEditedUntilTyping)
{
    // Only the line endings change on the way: CR LF and a lone CR read back as LF. No-break
    // spaces, line separators and NUL must survive, though a QTextDocument's plain text conversion
    // replaces some of them. The NUL row passes its length, 12, because fromUtf16() would
    // otherwise stop at the NUL.
    const struct {
        const char *name;
        QString loaded;
        QString readBack;
    } cases[] = {
        {"no-break space", QStringLiteral("SELECT\u00A0'a\u00A0b'"), QStringLiteral("SELECT\u00A0'a\u00A0b'")},
        {"line separator", QStringLiteral("SELECT '\u2028'"), QStringLiteral("SELECT '\u2028'")},
        {"NUL", QString::fromUtf16(u"SELECT 'a\0b'", 12), QString::fromUtf16(u"SELECT 'a\0b'", 12)},
        {"tab", QStringLiteral("SELECT\t1"), QStringLiteral("SELECT\t1")},
        {"emoji", QStringLiteral("SELECT '😀🇩🇪'"), QStringLiteral("SELECT '😀🇩🇪'")},
        {"HTML", QStringLiteral("SELECT '<b>&amp;</b>'"), QStringLiteral("SELECT '<b>&amp;</b>'")},
        {"right to left", QStringLiteral("SELECT 'שלום'"), QStringLiteral("SELECT 'שלום'")},
        {"CR LF", QStringLiteral("SELECT 1;\r\nSELECT 2;\r\n"), QStringLiteral("SELECT 1;\nSELECT 2;\n")},
        {"lone CR", QStringLiteral("SELECT 1;\rSELECT 2;"), QStringLiteral("SELECT 1;\nSELECT 2;")},
        {"blank lines", QStringLiteral("\n\nSELECT 1\n\n"), QStringLiteral("\n\nSELECT 1\n\n")},
    };
    for (const auto &c : cases) {
        // The second mode starts with the text the first one left, so its first load meets equal
        // text, while the load at the end of the round replaces an edited one.
        for (const TextMode mode : {TextMode::freshHistory, TextMode::sameDocument}) {
            SCOPED_TRACE(std::string(c.name) + (mode == TextMode::freshHistory ? " fresh" : " same document"));
            m_editor->setText(c.loaded, mode);
            EXPECT_EQ(m_editor->text(), c.readBack);
            EXPECT_FALSE(m_editor->isEdited());
            // What the colouring reads of the lines on screen.
            for (int end = 0; end <= c.readBack.size(); ++end)
                EXPECT_EQ(documentTextBefore(*view()->document(), end), c.readBack.left(end)) << end;

            placeCaret(0);
            QTest::keyClick(view(), Qt::Key_X);
            EXPECT_TRUE(m_editor->isEdited());
            EXPECT_EQ(m_editor->text(), QStringLiteral("x") + c.readBack);
            // Committing leaves the text alone and makes it the new unedited state, so the extra
            // "x" no longer counts as an edit.
            m_editor->markCommitted();
            EXPECT_FALSE(m_editor->isEdited());
            // The caret stands behind the typed "x", so Delete removes the first character of the
            // loaded text.
            QTest::keyClick(view(), Qt::Key_Delete);
            EXPECT_TRUE(m_editor->isEdited());
            // Loading must clear the edited flag even though the text before it was changed by the
            // user.
            m_editor->setText(c.loaded, mode);
            EXPECT_FALSE(m_editor->isEdited());
            EXPECT_EQ(m_editor->text(), c.readBack);
        }
    }
}

TEST_F(SQLEditorText, OutsideTextReplacesTypedTextUndoablyOnlyInTheSameDocument)
{
    for (const TextMode mode : {TextMode::sameDocument, TextMode::freshHistory}) {
        SCOPED_TRACE(mode == TextMode::sameDocument ? "same document" : "fresh history");
        // Both modes start from a fresh history, so what undo brings back at the end comes from
        // this round alone.
        m_editor->setText(QStringLiteral("SELECT 1"), TextMode::freshHistory);
        placeCaret(8);
        type(view(), QStringLiteral(" + 2"));
        ASSERT_EQ(m_editor->text(), QStringLiteral("SELECT 1 + 2"));

        // Created after the typing, so it hears only the reports caused by the outside text.
        QSignalSpy selections(m_editor, &SQLEditor::selectedRangeChanged);
        m_editor->setText(QStringLiteral("SHOW"), mode);
        EXPECT_EQ(m_editor->text(), QStringLiteral("SHOW"));
        EXPECT_FALSE(m_editor->isEdited());
        // The caret was at 12, beyond the new end.
        EXPECT_EQ(m_editor->selectedRange(), (SQLEditor::Range{4, 0}));
        ASSERT_FALSE(selections.isEmpty());
        // Looks at the last report because the caret may be reported more than once on the way;
        // what counts is where it ends.
        EXPECT_EQ(selections.last().at(0).value<SQLEditor::Range>(), (SQLEditor::Range{4, 0}));

        QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(m_editor->text(), mode == TextMode::sameDocument ? QStringLiteral("SELECT 1 + 2") : QStringLiteral("SHOW"));
        // After the undo the typed text differs from "SHOW", the last text from outside, so it
        // counts as edited. With a fresh history there is nothing to undo and the flag stays off.
        EXPECT_EQ(m_editor->isEdited(), mode == TextMode::sameDocument);
    }
}

TEST_F(SQLEditorText, CaretKeepsItsPlaceClampedToTheNewTextAndOutsideSurrogatePairs)
{
    // A caret that would land inside a character moves back to its start. In "ab😀" place 3 lies
    // between the two halves of the emoji, so 2 is expected. The flag is made of two emoji letters
    // of two units each: place 4 splits no surrogate pair, yet it splits the flag and also gives
    // 2.
    const struct {
        const char *name;
        int caret;
        QString newText;
        int expected;
    } cases[] = {
        {"kept", 3, QStringLiteral("SELECT 2"), 3},
        {"clamped to the end", 8, QStringLiteral("SET"), 3},
        {"empty text", 5, QString(), 0},
        {"inside an emoji", 3, QStringLiteral("ab😀"), 2},
        {"inside a flag", 4, QStringLiteral("ab🇩🇪"), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_editor->setText(QStringLiteral("SELECT 1"), TextMode::freshHistory);
        placeCaret(c.caret);
        m_editor->setText(c.newText, TextMode::sameDocument);
        EXPECT_EQ(m_editor->selectedRange(), (SQLEditor::Range{c.expected, 0}));
    }
}

TEST_F(SQLEditorText, EqualOutsideTextChangesNothingButTheEditedState)
{
    m_editor->setText(QStringLiteral("SELECT 1"), TextMode::freshHistory);
    placeCaret(8);
    type(view(), QStringLiteral("0"));
    // The anchor at 5 and the caret at 2 make a backward selection, reported as start 2, length 3.
    placeCaret(2, 5);
    int colourings = 0;
    // Only the second hook counts, the one called after outside text; the first is for typed edits
    // and does nothing here.
    m_editor->setColouringHooks([] {}, [&colourings] { ++colourings; });

    // Equal to what the user has typed, as when a host hands back the text it was just given.
    // Replacing it would lose the selection and add an undo step.
    m_editor->setText(QStringLiteral("SELECT 10"), TextMode::sameDocument);
    EXPECT_FALSE(m_editor->isEdited());
    EXPECT_EQ(m_editor->selectedRange(), (SQLEditor::Range{2, 3}));
    EXPECT_EQ(colourings, 0);
    // No empty undo step was added: one undo takes back the typing.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_editor->text(), QStringLiteral("SELECT 1"));

    m_editor->setText(QStringLiteral("SELECT 1"), TextMode::freshHistory);
    // Equal text loaded with a fresh history leaves nothing to undo either.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_editor->text(), QStringLiteral("SELECT 1"));
}

TEST_F(SQLEditorText, HooksRunAfterTypedEditsAndAfterOutsideText)
{
    QStringList calls;
    // The two hooks differ in urgency: the first asks for colouring after a pause, the second for
    // colouring at once.
    m_editor->setColouringHooks([&calls] { calls << QStringLiteral("schedule"); },
                                [&calls] { calls << QStringLiteral("now"); });
    m_editor->setText(QStringLiteral("SELECT"), TextMode::freshHistory);
    EXPECT_EQ(calls, QStringList{QStringLiteral("now")});
    calls.clear();
    placeCaret(6);
    type(view(), QStringLiteral(" 1"));
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    // Two typed characters and one undo make three edits, with one call for each.
    EXPECT_EQ(calls, QStringList(3, QStringLiteral("schedule")));
    calls.clear();
    // Moving the caret is no edit.
    QTest::keyClick(view(), Qt::Key_Left);
    view()->selectAll();
    EXPECT_TRUE(calls.isEmpty());

    m_editor->setCompletions({QStringLiteral("SELECT"), QStringLiteral("users")});
    EXPECT_EQ(m_editor->completions(), (QStringList{QStringLiteral("SELECT"), QStringLiteral("users")}));
}

TEST_F(SQLEditorText, EmptinessIsReportedFirstAlwaysThenOnChange)
{
    // Each step: what the host or the user does, then the reports expected.
    QSignalSpy reports(m_editor, &SQLEditor::emptinessChanged);
    // Hands over the reports gathered so far and empties the spy, so that every step is judged by
    // its own reports.
    const auto takeReports = [&reports] {
        QList<bool> values;
        for (const QList<QVariant> &report : std::as_const(reports))
            values << report.at(0).toBool();
        reports.clear();
        return values;
    };

    // Created empty: loading empty text reports nothing.
    m_editor->setText(QString(), TextMode::freshHistory);
    EXPECT_EQ(takeReports(), QList<bool>{});
    // The first edit reports, even whitespace.
    type(view(), QStringLiteral(" "));
    // The value is true while the text is blank. The editor was blank before too, but the first
    // edit is reported regardless.
    EXPECT_EQ(takeReports(), QList<bool>{true});
    QTest::keyClick(view(), Qt::Key_Return);
    QTest::keyClick(view(), Qt::Key_Tab);
    // Still blank after the new line, so the value has not changed and nothing is reported.
    EXPECT_EQ(takeReports(), QList<bool>{});
    type(view(), QStringLiteral("S"));
    EXPECT_EQ(takeReports(), QList<bool>{false});
    type(view(), QStringLiteral("ELECT"));
    EXPECT_EQ(takeReports(), QList<bool>{});
    // No-break space, tab and line separator count as blank along with ordinary spaces. The same
    // document is used so that the undo below can bring the typed text back.
    m_editor->setText(QStringLiteral(" \n\u00A0\t\u2028 "), TextMode::sameDocument);
    EXPECT_EQ(takeReports(), QList<bool>{true});
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(takeReports(), QList<bool>{false});
    view()->selectAll();
    QTest::keyClick(view(), Qt::Key_Backspace);
    EXPECT_EQ(takeReports(), QList<bool>{true});

    // A second editor whose first outside text is blank but not empty.
    SQLEditor other;
    QSignalSpy otherReports(&other, &SQLEditor::emptinessChanged);
    other.setText(QStringLiteral("\n"), TextMode::freshHistory);
    // One line break changes the text from empty to blank, which is enough for the first report,
    // unlike the empty text loaded above.
    ASSERT_EQ(otherReports.size(), 1);
    EXPECT_TRUE(otherReports.at(0).at(0).toBool());
}

TEST_F(SQLEditorText, SelectionIsReportedInUtf16Units)
{
    m_editor->setText(QStringLiteral("a😀b"), TextMode::freshHistory);
    placeCaret(4);
    QSignalSpy selections(m_editor, &SQLEditor::selectedRangeChanged);
    // From place 4 the first step selects "b", giving start 3, length 1. The second crosses the
    // emoji's two units, giving start 1, length 3. The start is the lower end although the caret
    // moves to the left.
    QTest::keyClick(view(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view(), Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(selections.size(), 2);
    EXPECT_EQ(selections.at(0).at(0).value<SQLEditor::Range>(), (SQLEditor::Range{3, 1}));
    EXPECT_EQ(selections.at(1).at(0).value<SQLEditor::Range>(), (SQLEditor::Range{1, 3}));
    EXPECT_EQ(m_editor->selectedRange(), (SQLEditor::Range{1, 3}));
}

TEST_F(SQLEditorText, FocusRequestsActOnceEachOnTheNextTurn)
{
    m_editor->setText(QStringLiteral("SELECT 1;\nSELECT 2;"), TextMode::freshHistory);
    placeCaret(2);
    m_before->setFocus();
    m_editor->requestFocus();
    // The request is not carried out within the call, so the focus must still be in the line edit
    // here.
    EXPECT_EQ(QApplication::focusWidget(), m_before);
    QTRY_COMPARE(QApplication::focusWidget(), view());
    // The caret has moved from 2 to the end of the text: 9 characters, a line break and 9 more
    // make 19.
    EXPECT_EQ(m_editor->selectedRange(), (SQLEditor::Range{19, 0}));

    // Acted on: the request does not come back.
    m_before->setFocus();
    placeCaret(2);
    // Gives the event loop turns in which a request that was still pending would take the focus
    // again.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), m_before);

    // A second request must work like the first, so acting on one may not use up the ability to
    // ask again.
    m_editor->requestFocus();
    QTRY_COMPARE(QApplication::focusWidget(), view());

    // An editor gone before the next turn is no longer touched.
    m_before->setFocus();
    auto *doomed = new SQLEditor(m_window.get());
    doomed->requestFocus();
    // Deleted while its request is still waiting. The turns that follow must neither reach the
    // deleted editor nor move the focus.
    delete doomed;
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), m_before);
}

}
