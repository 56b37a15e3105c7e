/*
 * Checks that a text editor gives back exactly the characters it was loaded with, although a Qt
 * text document keeps lines as blocks and not as the original break characters. Tests load a
 * string with setRawText, edit through key presses, paste, undo and redo, and compare rawText with
 * the expected string. Edits must leave the other breaks as they were, while new ones copy the
 * text's first break. One shown and activated widget serves all rows of a test, so each row starts
 * by loading its own text.
 */
#include "views/common/RawTextEdit.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

class RawTextEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_edit.resize(400, 300);
        m_edit.show();
        m_edit.activateWindow();
        // A fatal failure in SetUp makes gtest skip the test body, so no keys are sent to a window
        // that never became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_edit));
    }

    // Positions count document characters, where a CR LF is a single step: in "a\r\nb", position 2
    // is just before the b. An anchor of 0 or more selects from there to the position; a negative
    // one only places the caret.
    void placeCaret(int position, int anchor = -1)
    {
        QTextCursor cursor(m_edit.document());
        cursor.setPosition(anchor < 0 ? position : anchor);
        if (anchor >= 0)
            cursor.setPosition(position, QTextCursor::KeepAnchor);
        m_edit.setTextCursor(cursor);
    }

    RawTextEdit m_edit;
};

// Mixes CR LF, CR and LF with a line separator, a no-break space and a paragraph separator, which
// QTextDocument::toPlainText() would turn into plain newlines and spaces. It is 34 characters long
// but ends at document position 33, because its CR LF counts once.
const QString mixedText = QStringLiteral("one\r\ntwo\rthree\nfour\u2028five\u00A0six\u2029seven");

TEST_F(RawTextEditTest, UntouchedTextComesBackAsGiven)
{
    const QString cases[] = {
        QString(),
        QStringLiteral("a\r\nb\r\n"),
        QStringLiteral("\r\r\n\n"),
        mixedText,
        QString::fromUtf16(u"a\0b\r\nc\uFDD0d\uFDD1e", 12),
        QString(40'000, u'x'),
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(testLabel(text));
        // Created before the text is loaded, so that a userEdited signal sent by the loading
        // itself would be caught.
        QSignalSpy edits(&m_edit, &RawTextEdit::userEdited);
        m_edit.setRawText(text);
        EXPECT_FALSE(m_edit.isTouched());
        EXPECT_EQ(m_edit.rawText(), text);
        EXPECT_TRUE(edits.isEmpty());
    }
}

// Each row: the text, the caret (a document position), an optional selection
// anchor, what the user types, and the text it must give.
TEST_F(RawTextEditTest, EditsKeepEveryOtherCharacterAndEachBreakAsItWas)
{
    // Return inserts the kind of break that comes first in the text, not the nearest one: in
    // mixedText it gives CR LF even on a line that ends in a lone CR, and without any break it
    // gives LF. In "typing over two breaks", positions 5 to 10 cover "wo", the CR and "th", so "x"
    // leaves "txree".
    const struct {
        const char *name;
        QString text;
        int caret;
        int anchor;
        QString typed;  // "\n" is the Return key, "\b" Backspace, "\x7f" Delete
        QString expected;
    } cases[] = {
        {"letter at the start", mixedText, 0, -1, "x", "x" + mixedText},
        {"letter in the middle", mixedText, 5, -1, "x", QStringLiteral("one\r\ntxwo\rthree\nfour\u2028five\u00A0six\u2029seven")},
        {"letter at the end", mixedText, 33, -1, "x", mixedText + "x"},
        {"CR LF text takes CR LF for Return", QStringLiteral("a\r\nb"), 1, -1, "\n", QStringLiteral("a\r\n\r\nb")},
        {"LF text takes LF for Return", QStringLiteral("a\nb"), 3, -1, "\n", QStringLiteral("a\nb\n")},
        {"lone CR text takes CR for Return", QStringLiteral("a\rb\r\nc"), 0, -1, "\n", QStringLiteral("\ra\rb\r\nc")},
        {"no break takes LF", QStringLiteral("ab"), 1, -1, "\n", QStringLiteral("a\nb")},
        {"Return inside a line before a CR", mixedText, 5, -1, "\n",
         QStringLiteral("one\r\nt\r\nwo\rthree\nfour\u2028five\u00A0six\u2029seven")},
        {"Backspace joins across a CR", mixedText, 8, -1, "\b",
         QStringLiteral("one\r\ntwothree\nfour\u2028five\u00A0six\u2029seven")},
        {"Delete joins across a CR LF", mixedText, 3, -1, "\x7f",
         QStringLiteral("onetwo\rthree\nfour\u2028five\u00A0six\u2029seven")},
        {"typing over two breaks", mixedText, 10, 5, "x",
         QStringLiteral("one\r\ntxree\nfour\u2028five\u00A0six\u2029seven")},
        {"typing over a line separator", mixedText, 20, 17, "x",
         QStringLiteral("one\r\ntwo\rthree\nfouxive\u00A0six\u2029seven")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_edit.setRawText(c.text);
        // The caret can only be placed once the text is loaded, because the positions refer to the
        // new document.
        placeCaret(c.caret, c.anchor);
        // Starts listening after the load, so what it records comes from the typing.
        QSignalSpy edits(&m_edit, &RawTextEdit::userEdited);
        for (const QChar key : c.typed) {
            if (key == u'\n')
                QTest::keyClick(&m_edit, Qt::Key_Return);
            else if (key == u'\b')
                QTest::keyClick(&m_edit, Qt::Key_Backspace);
            else if (key == u'\x7f')
                QTest::keyClick(&m_edit, Qt::Key_Delete);
            else
                QTest::keyClick(&m_edit, char(key.unicode()));
        }
        EXPECT_TRUE(m_edit.isTouched());
        EXPECT_FALSE(edits.isEmpty());
        EXPECT_EQ(m_edit.rawText(), c.expected);
    }
}

TEST_F(RawTextEditTest, PastedLinesAndUndoFollowTheBlocks)
{
    m_edit.setRawText(QStringLiteral("a\rb\r\nc"));
    // Position 3 is after the b, just before the CR LF, which must stay behind the pasted lines.
    placeCaret(3);
    QApplication::clipboard()->setText(QStringLiteral("x\ny\r\nz"));
    m_edit.paste();
    // Pasted breaks are typed breaks: like the text's first, a lone CR.
    EXPECT_EQ(m_edit.rawText(), QStringLiteral("a\rbx\ry\rz\r\nc"));
    // A single undo takes back the whole paste, including its breaks.
    m_edit.undo();
    EXPECT_EQ(m_edit.rawText(), QStringLiteral("a\rb\r\nc"));

    // Position 2 is the start of the second line, so Backspace removes the lone CR. Undo has to
    // bring back that CR and not some default break, and redo has to remove it again.
    placeCaret(2);
    QTest::keyClick(&m_edit, Qt::Key_Backspace);
    EXPECT_EQ(m_edit.rawText(), QStringLiteral("ab\r\nc"));
    m_edit.undo();
    EXPECT_EQ(m_edit.rawText(), QStringLiteral("a\rb\r\nc"));
    m_edit.redo();
    EXPECT_EQ(m_edit.rawText(), QStringLiteral("ab\r\nc"));
}

TEST_F(RawTextEditTest, EditedLongTextWithManyLinesKeepsItsBreaks)
{
    QString text;
    for (int line = 0; line < 10'000; ++line)
        text += QStringLiteral("line %1").arg(line) + (line % 3 == 0 ? QStringLiteral("\r\n") : line % 3 == 1 ? QStringLiteral("\n") : QStringLiteral("\r"));
    m_edit.setRawText(text);
    // Document and raw positions differ here: 1667 of the 5000 lines before this one end in CR LF,
    // so the raw index is 1667 higher than the block's position. That is why the expected text is
    // built from a search in the string.
    placeCaret(m_edit.document()->findBlockByNumber(5000).position());
    QTest::keyClick(&m_edit, Qt::Key_Q);
    const qsizetype at = text.indexOf(QStringLiteral("line 5000"));
    EXPECT_EQ(m_edit.rawText(), text.first(at) + u'q' + text.sliced(at));
}

TEST_F(RawTextEditTest, BlankMeansOnlyWhitespace)
{
    // No-break spaces and the Unicode separators count as whitespace, but a NUL does not, so the
    // last row is not blank.
    const struct {
        QString text;
        bool blank;
    } cases[] = {
        {QString(), true},
        {QStringLiteral(" \t\r\n\u00A0\u2028\u2029 "), true},
        {QStringLiteral("   \n  x"), false},
        {QStringLiteral("x"), false},
        {QString::fromUtf16(u" \0", 2), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testLabel(c.text));
        m_edit.setRawText(c.text);
        EXPECT_EQ(m_edit.isBlank(), c.blank);
    }
}

} // namespace
