/*
 * Drives a real, shown ReadOnlyCodeView with synthetic key and mouse events and checks what the
 * user ends up with: the text, the selection, the clipboard, the scroll bars and the font. The
 * fixture shows and focuses one view for each test before the body runs, since shortcuts and
 * typing act on the focused window. The tests then load a text with setText and read the state
 * back through the view, its document or the application clipboard. The clipboard outlives a
 * single test, so the tests that check it first put in a known value or copy into it.
 */
#include "views/structure/ReadOnlyCodeView.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

class ReadOnlyCodeViewTest : public ::testing::Test {
protected:
    // A failed wait here is fatal, so the body of the test is skipped instead of sending keys to a
    // window that is not active.
    void SetUp() override
    {
        m_view.resize(320, 200);
        m_view.show();
        m_view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_view));
        m_view.setFocus();
    }

    ReadOnlyCodeView m_view;
};

const QString statement = QStringLiteral("CREATE TABLE `t` (\n  `id` int NOT NULL,\n  PRIMARY KEY (`id`)\n)");

TEST_F(ReadOnlyCodeViewTest, NothingTheUserDoesChangesTheText)
{
    m_view.setText(statement);
    // A known clipboard value serves two checks: Ctrl+V has something to insert, and a Ctrl+X that
    // worked would overwrite it with the statement.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClicks(&m_view, QStringLiteral("typed"));
    QTest::keyClick(&m_view, Qt::Key_Return);
    // With everything selected, Backspace, Delete or a cut would empty the view, so a single one
    // getting through shows up in the final comparison.
    QTest::keyClick(&m_view, Qt::Key_A, Qt::ControlModifier);
    const std::pair<Qt::Key, Qt::KeyboardModifiers> presses[] = {{Qt::Key_Backspace, Qt::NoModifier},
                                                                  {Qt::Key_Delete, Qt::NoModifier},
                                                                  {Qt::Key_X, Qt::ControlModifier},
                                                                  {Qt::Key_V, Qt::ControlModifier},
                                                                  {Qt::Key_Z, Qt::ControlModifier}};
    for (const auto &[key, modifiers] : presses)
        QTest::keyClick(&m_view, key, modifiers);
    EXPECT_EQ(m_view.text(), statement);
    EXPECT_TRUE(m_view.isReadOnly());
    EXPECT_FALSE(m_view.isUndoRedoEnabled());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("pasted"));
}

TEST_F(ReadOnlyCodeViewTest, KeyboardSelectionCopiesWithTheStandardCopy)
{
    m_view.setText(statement);
    QTest::keyClick(&m_view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&m_view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), statement);

    // Ctrl+Home drops the full selection and puts the cursor at position 0; six Shift+Right
    // presses then cover the six letters of CREATE.
    QTest::keyClick(&m_view, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(&m_view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&m_view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("CREATE"));
}

TEST_F(ReadOnlyCodeViewTest, MouseSelectionCopies)
{
    m_view.setText(QStringLiteral("SELECT 1"));
    QWidget *area = m_view.viewport();
    // A new cursor on the document stands at position 0, so this rectangle marks where the first
    // character begins, margin included.
    const QRect first = m_view.cursorRect(QTextCursor(m_view.document()));
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, first.center());
    // The release point lies well right of the short text, so the drag takes the line to its end.
    QTest::mouseMove(area, QPoint(area->width() - 2, first.center().y()));
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(area->width() - 2, first.center().y()));
    EXPECT_EQ(m_view.textCursor().selectedText(), QStringLiteral("SELECT 1"));
}

TEST_F(ReadOnlyCodeViewTest, LongLinesScrollSidewaysInsteadOfWrapping)
{
    const QString longLine = QStringLiteral("SELECT ") + QString(3000, u'x');
    m_view.setText(longLine + QStringLiteral("\nFROM t"));
    QApplication::processEvents();
    EXPECT_EQ(m_view.lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(m_view.document()->firstBlock().layout()->lineCount(), 1);
    EXPECT_GT(m_view.horizontalScrollBar()->maximum(), 0);
    // Loading a line far wider than the view must leave its beginning in sight.
    EXPECT_EQ(m_view.horizontalScrollBar()->value(), 0);

    QString manyLines;
    for (int i = 0; i < 200; ++i)
        manyLines += QStringLiteral("line %1\n").arg(i);
    m_view.setText(manyLines);
    QApplication::processEvents();
    EXPECT_GT(m_view.verticalScrollBar()->maximum(), 0);
}

TEST_F(ReadOnlyCodeViewTest, SettingTheTextReplacesTheWholeContent)
{
    m_view.setText(statement);
    // The cursor is moved to the end first, so that a setText which inserted at the cursor would
    // leave the old statement in front.
    QTest::keyClick(&m_view, Qt::Key_End, Qt::ControlModifier);
    m_view.setText(QStringLiteral("CREATE VIEW v AS SELECT 1"));
    EXPECT_EQ(m_view.text(), QStringLiteral("CREATE VIEW v AS SELECT 1"));
    m_view.setText(QString());
    EXPECT_EQ(m_view.text(), QString());
}

TEST_F(ReadOnlyCodeViewTest, FixedPitchTwelvePixelsMediumInTheCallersColour)
{
    EXPECT_EQ(m_view.font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(m_view.font().pixelSize(), 12);
    EXPECT_EQ(m_view.font().weight(), QFont::Medium);
    EXPECT_EQ(m_view.document()->documentMargin(), 16);

    EXPECT_EQ(m_view.textColor(), m_view.palette().color(QPalette::Text));
    const QColor red(0xFF, 0x3B, 0x30);
    m_view.setTextColor(red);
    EXPECT_EQ(m_view.textColor(), red);
    // Another palette (a theme switch) keeps the caller's colour.
    QPalette other = m_view.palette();
    // Setting a role without a group changes it for the active, inactive and disabled groups
    // alike, so the inactive check below would find green if the colour were not put back there
    // too.
    other.setColor(QPalette::Text, Qt::green);
    m_view.setPalette(other);
    EXPECT_EQ(m_view.textColor(), red);
    EXPECT_EQ(m_view.palette().color(QPalette::Inactive, QPalette::Text), red);
}

}
