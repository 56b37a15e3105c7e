/*
 * Drives a sheet that edits one text value, checking its format menu, its error banner and the
 * text it hands to the save. Each test builds a setup, passes it to open, and then acts through
 * keys, clicks or menu actions. The recording probe m_saves stands in as the save, and holding it
 * before a submission keeps that save pending so the busy state can be looked at. The sheet closes
 * through the event loop, so tests wait until it is hidden before they read result().
 */
#include "EditorSheetFixture.h"

#include "support/QtPrinters.h"

#include "views/content/FocusedCellEditorSheet.h"
#include "views/common/RawTextEdit.h"
#include "views/common/WrappedTextLabel.h"

#include <QAction>
#include <QMenu>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

namespace {

// Leaves onSubmit unset, so the fixture's open puts the probe's action there.
FocusedCellEditorSetup setupOf(const QString &initialValue)
{
    FocusedCellEditorSetup setup;
    setup.title = QStringLiteral("Edit payload");
    setup.subtitle = QStringLiteral("json");
    setup.column.field = QStringLiteral("payload");
    setup.column.type = QStringLiteral("json");
    setup.initialValue = initialValue;
    return setup;
}

class FocusedCellEditorSheetTest : public EditorSheetFixture<FocusedCellEditorSheet, QString> {
protected:
    RawTextEdit *editor() const { return m_sheet->editor(); }
    bool formatEnabled() const { return m_sheet->formatButton()->isEnabled(); }
    // Matches the label exactly. A miss records a test failure and returns null, so callers must
    // use the text the menu shows.
    QAction *formatAction(const QString &label) const
    {
        for (QAction *action : m_sheet->formatMenu()->actions()) {
            if (action->text() == label)
                return action;
        }
        ADD_FAILURE() << "no item " << label.toStdString();
        return nullptr;
    }
};

// One row per item: its place, its label, the separator after it, and the
// function it runs, checked on a value that function changes.
TEST_F(FocusedCellEditorSheetTest, FormatMenuRunsItsNineFunctionsInOrder)
{
    const struct {
        QString label;
        bool separatorAfter;
        QString value;
        CellFormatOutcome (*function)(const QString &);
    } rows[] = {
        {"Format JSON", false, "{\"a\":[1,2]}", &CellFormatters::formatJSON},
        {"Format XML", false, "<a><b>x</b></a>", &CellFormatters::formatXML},
        {"Format HTML", false, "<div><p>Hi</p></div>", &CellFormatters::formatHTML},
        {"Format SQL", true, "select id,name from users where id=1", &CellFormatters::formatSQL},
        {"Decode URL", false, "?a=1&b=%20x", &CellFormatters::decodeURL},
        {"Decode Base64", false, "aGVs bG8=", &CellFormatters::decodeBase64},
        {"Decode JWT", true, "eyJhbGciOiJub25lIn0.eyJzdWIiOiIxIn0.sig", &CellFormatters::decodeJWT},
        {"Format CSV", false, "a,b\nlonger,c",
         [](const QString &v) { return CellFormatters::alignDelimitedColumns(v, u',', QStringLiteral("CSV")); }},
        {"Format TSV", false, "a\tb\nlonger\tc",
         [](const QString &v) { return CellFormatters::alignDelimitedColumns(v, u'\t', QStringLiteral("TSV")); }},
    };
    open(setupOf(QString()));
    QList<QAction *> entries = m_sheet->formatMenu()->actions();
    // Counts separators as well as items: nine items and two separators make 11 entries. The
    // comparison after the loop therefore fails on an extra entry at the end.
    int place = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label.toStdString());
        ASSERT_LT(place, entries.size());
        QAction *item = entries[place++];
        EXPECT_EQ(item->text(), row.label);
        if (row.separatorAfter) {
            ASSERT_LT(place, entries.size());
            EXPECT_TRUE(entries[place++]->isSeparator());
        }
        // The formatter itself supplies the expected text, so this test pins which function an
        // item runs, not how that function formats.
        const CellFormatOutcome expected = row.function(row.value);
        ASSERT_EQ(expected.kind, CellFormatOutcome::Kind::newValue);
        // The same sheet serves every row, so the previous row's result has to be replaced before
        // the item runs.
        editor()->setRawText(row.value);
        item->trigger();
        EXPECT_EQ(editor()->rawText(), expected.text);
    }
    EXPECT_EQ(place, entries.size());
}

TEST_F(FocusedCellEditorSheetTest, FormatMenuOpensFromItsButtonAndFollowsTheText)
{
    // Blank text counts as nothing to format, even though it is not empty. Typing "x" enables the
    // button, and erasing it leaves only the blanks again.
    open(setupOf(QStringLiteral(" \r\n\t ")));
    EXPECT_FALSE(formatEnabled());
    EXPECT_TRUE(m_sheet->formatButton()->autoRaise());
    EXPECT_EQ(m_sheet->formatButton()->popupMode(), QToolButton::InstantPopup);
    type(editor(), "x");
    EXPECT_TRUE(formatEnabled());
    press(Qt::Key_Backspace);
    EXPECT_FALSE(formatEnabled());
    // Selects the blanks too, so that typing replaces them and the text is exactly "a,b".
    press(Qt::Key_A, Qt::ControlModifier);
    type(editor(), "a,b");
    // The menu opens on a click; the keyboard picks "Format CSV" in it.
    QTimer::singleShot(0, m_sheet.get(), [] {
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The first Down selects "Format JSON" and separators are skipped, so the eighth lands on
        // "Format CSV", the eighth item.
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The click does not return until the menu closes, so the timer has to be queued before it. It
    // fires from the menu's own event loop.
    QTest::mouseClick(m_sheet->formatButton(), Qt::LeftButton);
    QTRY_COMPARE(editor()->rawText(), QStringLiteral("a  b"));
}

TEST_F(FocusedCellEditorSheetTest, EmptyValueCannotBeFormattedButSavesAsEmpty)
{
    open(setupOf(QString()));
    EXPECT_EQ(editor()->rawText(), "");
    EXPECT_FALSE(formatEnabled());
    EXPECT_TRUE(m_sheet->submitButton()->isEnabled());
    submitByKey();
    QTRY_VERIFY(!m_sheet->isVisible());
    EXPECT_EQ(m_sheet->result(), QDialog::Accepted);
    // One entry holding an empty string means the save ran once with empty text; an empty list
    // would mean it never ran.
    EXPECT_EQ(m_saves.calls(), QList<QString>{QString()});
}

TEST_F(FocusedCellEditorSheetTest, FormatFailureShowsItsMessageAndKeepsTheTextUntilASuccess)
{
    // The comma before the closing brace makes this invalid JSON, and the \r\n would reveal a
    // failed format that still touched the line breaks.
    const QString text = QStringLiteral("{\"a\": 1,\r\n}");
    open(setupOf(text));
    formatAction("Format JSON")->trigger();
    EXPECT_TRUE(bannerShown());
    EXPECT_TRUE(m_sheet->banner()->message().startsWith("Invalid JSON: ")) << m_sheet->banner()->message().toStdString();
    EXPECT_EQ(editor()->rawText(), text);
    formatAction("Format HTML")->trigger();
    EXPECT_EQ(m_sheet->banner()->message(), "Could not find HTML tags to format.");
    formatAction("Format SQL")->trigger();
    EXPECT_FALSE(bannerShown());
    EXPECT_EQ(m_vm->errorMessage(), std::nullopt);
    // Formatting the original text gives the same result, so neither failure before it changed the
    // text.
    EXPECT_EQ(editor()->rawText(), CellFormatters::formatSQL(text).text);
}

TEST_F(FocusedCellEditorSheetTest, ReopeningShowsTheStartingTextAndNoBanner)
{
    open(setupOf(QStringLiteral("{\"b\":2}")));
    formatAction("Format JSON")->trigger();
    // Makes sure the text really changed; otherwise the check after reopening would prove nothing.
    EXPECT_NE(editor()->rawText(), "{\"b\":2}");
    m_vm->setErrorMessage(QStringLiteral("Some failure"));
    cancelByKey();
    QTRY_VERIFY(!m_sheet->isVisible());
    EXPECT_TRUE(m_saves.calls().isEmpty());
    // Opens the same sheet object again, so the starting text and the cleared banner must come
    // from opening, not from construction.
    reopen();
    EXPECT_EQ(editor()->rawText(), "{\"b\":2}");
    EXPECT_FALSE(bannerShown());
}

TEST_F(FocusedCellEditorSheetTest, SavingHandsOverTheTextAsItStandsOnceAtATime)
{
    // QTextDocument::toPlainText() turns a no-break space into a space and U+2028 into a newline,
    // so these characters show whether the text is handed over unconverted.
    const QString text = QStringLiteral("line one\r\nline\u00A0two\u2028 \r\n");
    open(setupOf(text));
    m_saves.hold();
    submitByKey();
    EXPECT_FALSE(m_sheet->submitButton()->isEnabled());
    EXPECT_FALSE(formatEnabled());
    EXPECT_TRUE(editor()->isEnabled());
    EXPECT_TRUE(m_sheet->cancelButton()->isEnabled());
    // The first save is still held, so this second request must be dropped rather than queued.
    submitByKey();
    EXPECT_EQ(m_saves.calls(), QList<QString>{text});

    // A failed save keeps the sheet and its text.
    m_saves.release(false);
    QTRY_VERIFY(m_sheet->submitButton()->isEnabled());
    EXPECT_TRUE(formatEnabled());
    EXPECT_TRUE(m_sheet->isVisible());
    EXPECT_EQ(editor()->rawText(), text);

    QTextCursor cursor(editor()->document());
    // Position 4 is just after "line", which gives "line! one". The rest must keep its line breaks
    // and special characters although the text was edited.
    cursor.setPosition(4);
    editor()->setTextCursor(cursor);
    type(editor(), "!");
    QTest::mouseClick(m_sheet->submitButton(), Qt::LeftButton);
    QTRY_VERIFY(!m_sheet->isVisible());
    EXPECT_EQ(m_saves.calls().last(), QStringLiteral("line! one\r\nline\u00A0two\u2028 \r\n"));
}

TEST_F(FocusedCellEditorSheetTest, CancelDuringASaveClosesAndTheLateAnswerChangesNothing)
{
    open(setupOf(QStringLiteral("v")));
    m_saves.hold();
    submitByKey();
    ASSERT_TRUE(m_saves.isWaiting());
    cancelByKey();
    QTRY_VERIFY(!m_sheet->isVisible());
    m_saves.release(true);
    QTRY_VERIFY(!m_saves.isWaiting());
    // Leaves time for a late effect of the answer: a success that arrives after the cancel must
    // not turn Rejected into Accepted.
    QTest::qWait(20);
    EXPECT_EQ(m_sheet->result(), QDialog::Rejected);

    reopen();
    m_saves.hold();
    submitByKey();
    ASSERT_TRUE(m_saves.isWaiting());
    // Destroys the sheet while its save is pending, so the answer arrives when there is no sheet
    // left to update.
    m_sheet.reset();
    m_saves.release(true);
    QTRY_VERIFY(!m_saves.isWaiting());
}

TEST_F(FocusedCellEditorSheetTest, PlainKeysNeitherSaveNorCloseAndTitlesShowAsTyped)
{
    FocusedCellEditorSetup setup = setupOf(QStringLiteral("a"));
    setup.title = QStringLiteral("Edit a&b <i>x</i>");
    setup.subtitle = QStringLiteral("enum('&','<b>')");
    open(setup);
    EXPECT_EQ(m_sheet->findChild<WrappedTextLabel *>("sheetTitle")->text(), setup.title);
    EXPECT_EQ(m_sheet->findChild<WrappedTextLabel *>("sheetSubtitle")->text(), setup.subtitle);
    editor()->setFocus();
    // With the cursor at the end, Return appends its line break and "a" becomes "a\n", which shows
    // that the editor received the key.
    editor()->moveCursor(QTextCursor::End);
    press(Qt::Key_Escape);
    press(Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_TRUE(m_sheet->isVisible());
    EXPECT_TRUE(m_saves.calls().isEmpty());
    EXPECT_EQ(editor()->rawText(), "a\n");
}

} // namespace
