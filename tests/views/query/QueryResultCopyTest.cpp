/*
 * Checks what copying from a query result puts on the clipboard, which status or alert follows,
 * and what the row inspector shows. The fixture runs SQL through the editor; a grid menu, a grid
 * callback or a direct call then starts the copy, and the test reads the clipboard and the view
 * model's status. A copy that cannot be made raises the copy alert instead, which has to be
 * dismissed before the next attempt can be told apart. The last two tests build the inspector's
 * widgets directly, with no query view or database.
 */
#include "QueryResultEditingFixture.h"

#include "support/WidgetPictures.h"

#include "views/common/AlertDialog.h"
#include "views/query/InspectorValueBox.h"
#include "views/query/QueryRowInspectorSheet.h"

#include <QClipboard>
#include <QLabel>
#include <QTextCursor>
#include <QTextDocument>
#include <QPushButton>
#include <QScrollArea>

class QueryResultCopies : public QueryResultViewFixture {
protected:
    // Null while no inspector is open, since the cast keeps a null pointer; the tests wait on that
    // to see the sheet come and go.
    QueryRowInspectorSheet *inspector() const { return static_cast<QueryRowInspectorSheet *>(m_view->rowInspectorSheet()); }
};

TEST_F(QueryResultCopies, SelectedCellsCopyAsABlockOfRawValues)
{
    // The doubled backslash leaves \n for the server to turn into a line break, so the stored note
    // has two lines.
    ASSERT_TRUE(m_admin->exec(QStringLiteral("UPDATE t SET note = 'two\\nlines' WHERE id = 3")));
    runSQL(QStringLiteral("SELECT id, note FROM t ORDER BY id"));
    grid().click(0, 0);
    grid().click(2, 1, Qt::ControlModifier);
    grid().runMenu(2, 1, QStringLiteral("Copy Cells"));
    // The block spans rows 0 to 2 and columns 0 to 1, the smallest rectangle around both cells.
    // Cells not selected stay blank, so row 1 is a lone tab, and the status counts the 2 chosen
    // cells and not the 6 in the block.
    EXPECT_EQ(clipboard(), QStringLiteral("1\t\n\t\n\ttwo\nlines"));
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Copied 2 cells"));

    // One cell: its raw value, not the shown one.
    grid().click(2, 1);
    grid().runMenu(2, 1, QStringLiteral("Copy Cell"));
    EXPECT_EQ(clipboard(), QStringLiteral("two\nlines"));
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Copied cell"));

    // One column of several rows, through the rows' menu.
    grid().selectRow(0);
    grid().selectRow(2, Qt::ShiftModifier);
    // The callback is called directly. The range includes both ends, so 0 to 2 gives three lines,
    // and the last argument picks the id column.
    pane()->grid()->interaction().callbacks().onCopyCells(RowIndexSet::range(0, 2), 0);
    EXPECT_EQ(clipboard(), QStringLiteral("1\n2\n3"));

    // Rows as CSV carry every column.
    pane()->grid()->interaction().callbacks().onCopyRowCSV(RowIndexSet::range(0, 2));
    // Values are quoted, numbers too, while NULL stands bare so that it differs from the text
    // "NULL". The line break stays as it is inside its quotes.
    EXPECT_EQ(clipboard(), QStringLiteral("\"id\",\"note\"\n\"1\",\"first\"\n\"2\",NULL\n\"3\",\"two\nlines\""));

    // Positions off the page copy nothing and leave the status alone.
    m_vm->setStatusMessage(QStringLiteral("kept"));
    // The page has rows 0 to 2 and columns 0 to 1, so row 3, column 2 and both ranges lie wholly
    // outside it.
    const std::shared_ptr<const QueryResultPage> page = pane()->shownPage();
    actions().copyResultCell(*page, 3, 0);
    actions().copyResultCell(*page, 0, 2);
    actions().copyResultCells(*page, RowIndexSet::range(5, 9), 0);
    actions().copyResultRows(*page, QueryResultActions::RowCopy::text, RowIndexSet::range(3, 4));
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("kept"));
}

TEST_F(QueryResultCopies, TwentyThousandSelectedCellsCopy)
{
    // The fixture sets 100 rows a page; all 1000 must be on one page, because a copy takes its
    // cells from the shown page.
    m_preferences.preferences().setValue(QueryResultsPane::pageSizeKey, 1000);
    QStringList select;
    for (int i = 1; i <= 20; ++i)
        select.append(QStringLiteral("seq * ") + QString::number(i) + QStringLiteral(" AS c") + QString::number(i));
    // MariaDB's sequence tables supply the rows: seq runs from 1 to 1000, and column number i
    // holds seq * i.
    runSQL(QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM seq_1_to_1000"));
    ASSERT_EQ(pane()->shownPage()->rowCount(), 1000);
    grid().click(0, 0);
    CellSelection cells;
    cells.addRectangle(pane()->pageDisplayRows(), CellCoordinate{0, 0}, CellCoordinate{999, 19});
    cells.toggle(pane()->pageDisplayRows(), CellCoordinate{1000, 0});  // off the page
    pane()->grid()->interaction().callbacks().onCopySelectedCells(cells);
    // 1000 rows by 20 columns; the extra cell at row 1000 is past the last index, 999, and is not
    // counted.
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Copied 20000 cells"));
    const QStringList lines = clipboard().split(u'\n');
    ASSERT_EQ(lines.size(), 1000);
    // In the last row seq is 1000, so its cells run from 1000 and 2000 up to 1000 * 20 = 20000.
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("1000\t2000\t"))) << lines.last().toStdString();
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("\t20000")));
}

TEST_F(QueryResultCopies, CopyRowOfAWideResultCarriesEveryColumn)
{
    QStringList select;
    for (int i = 1; i <= 60; ++i)
        select.append(QString::number(i) + QStringLiteral(" AS c") + QString::number(i));
    runSQL(QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")));
    // The grid shows only 48 of the 60 columns, so a copy built from the visible ones would fall
    // short. The copied row has one "name: value" line for each column.
    ASSERT_EQ(pane()->visibleColumnIndexes().size(), 48);
    grid().runMenu(0, 0, QStringLiteral("Copy Row"));
    const QStringList lines = clipboard().split(u'\n');
    ASSERT_EQ(lines.size(), 60);
    EXPECT_EQ(lines.last(), QStringLiteral("c60: 60"));
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Copied row"));
}

TEST_F(QueryResultCopies, CopyAsInsertNeedsATableTarget)
{
    runSQL(QStringLiteral("SELECT 1 AS a, 'x' AS b"));
    // The result comes from no table and nothing is selected in the sidebar, so there is no name
    // to put after INSERT INTO.
    ASSERT_FALSE(m_vm->selectedItem().has_value());
    grid().runMenu(0, 0, QStringLiteral("Copy Row as INSERT"));
    // A copy that fails is no failed export.
    QTRY_VERIFY(m_view->copyFailedAlert() != nullptr);
    EXPECT_EQ(m_view->exportFailedAlert(), nullptr);
    auto *alert = static_cast<AlertDialog *>(m_view->copyFailedAlert());
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Copy Failed"));
    EXPECT_EQ(alert->message(), QStringLiteral("Select a table target before exporting INSERT statements."));
    EXPECT_EQ(m_view->copyErrorMessage(),
              std::optional<QString>(QStringLiteral("Select a table target before exporting INSERT statements.")));
    static_cast<QDialog *>(alert)->reject();
    QTRY_VERIFY(m_view->copyFailedAlert() == nullptr);
    // Dismissing the alert also clears the stored message.
    EXPECT_EQ(m_view->copyErrorMessage(), std::nullopt);

    // With a table selected in the sidebar the copy targets it.
    run(m_vm->selectSidebarItem(SidebarItem{m_database.name(), QStringLiteral("j"), SidebarItem::Kind::table}));
    grid().runMenu(0, 0, QStringLiteral("Copy Row as INSERT"));
    QTRY_COMPARE(m_vm->statusMessage(), QStringLiteral("Copied INSERT statement"));
    // The sidebar selection alone names the target; the result's columns a and b do not exist in
    // j.
    EXPECT_TRUE(clipboard().startsWith(QStringLiteral("INSERT INTO `") + m_database.name() + QStringLiteral("`.`j`")))
        << clipboard().toStdString();
    // A single-table result targets its own table.
    runSQL(QStringLiteral("SELECT id, name FROM t WHERE id = 1"));
    grid().runMenu(0, 0, QStringLiteral("Copy Row as INSERT"));
    // Table j is still selected, but the result's own table wins. The wait is on the clipboard
    // because the status already reads "Copied INSERT statement" from the copy before.
    QTRY_VERIFY(clipboard().contains(QStringLiteral("`.`t` (`id`, `name`) VALUES (")));
    EXPECT_TRUE(clipboard().endsWith(QStringLiteral(", 'ann');"))) << clipboard().toStdString();
}

// The server writes a FLOAT of a query result with six digits, which is
// not its value: a copy of it leaves the clipboard alone and says why.
TEST_F(QueryResultCopies, RoundedFloatIsNotCopiedAndTheAlertSaysWhy)
{
    runSQL(QStringLiteral("SELECT 1 AS id, CAST(0.1234567 AS FLOAT) AS f"));
    // Seven digits went in and six came back: 0.1234567 is shown as 0.123457.
    ASSERT_EQ(pane()->shownPage()->result.rows.cell(0, 1), QStringLiteral("0.123457"));
    for (const char *item : {"Copy Row as CSV", "Copy Row as JSON"}) {
        SCOPED_TRACE(item);
        // A known text is put there first, so that a copy which wrongly wrote something would
        // show.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        grid().runMenu(0, 0, QString::fromLatin1(item));
        QTRY_VERIFY(m_view->copyFailedAlert() != nullptr);
        auto *alert = static_cast<AlertDialog *>(m_view->copyFailedAlert());
        EXPECT_EQ(alert->windowTitle(), QStringLiteral("Copy Failed"));
        EXPECT_EQ(alert->message(),
                  QStringLiteral("The FLOAT column \u201Cf\u201D came from the server rounded to six digits, so its "
                                 "values cannot be exported exactly. Select it as CAST(f AS DOUBLE), or export the "
                                 "table itself."));
        alert->grab().save(WidgetPictures::path(QStringLiteral("rounded-float-copy-alert.png")));
        static_cast<QDialog *>(alert)->reject();
        // The alert must be gone before the next pass, or its wait would be met by this one.
        QTRY_VERIFY(m_view->copyFailedAlert() == nullptr);
        EXPECT_EQ(clipboard(), QStringLiteral("before"));
    }
}

TEST_F(QueryResultCopies, InspectorShowsEveryColumnsRawValueAsPlainText)
{
    ASSERT_TRUE(m_admin->exec(QStringLiteral("UPDATE t SET note = '<b>bold</b>\\n  spaced', body = REPEAT('z', 300) WHERE id = 1")));
    runSQL(QStringLiteral("SELECT id, note, body FROM t ORDER BY id"));
    // The menu is opened on the note cell, but the inspector shows all three columns of the row.
    grid().runMenu(0, 1, QStringLiteral("Inspect Row"));
    QTRY_VERIFY(inspector() != nullptr);
    QueryRowInspectorSheet *sheet = inspector();
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->size(), QSize(640, 520));
    ASSERT_EQ(sheet->nameLabels().size(), 3);
    EXPECT_EQ(sheet->nameLabels().at(1)->text(), QStringLiteral("note"));
    // Column names come from the query and may hold markup, so they must not be read as rich text.
    for (QLabel *label : sheet->nameLabels())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(sheet->valueBoxes().at(1)->rawText(), QStringLiteral("<b>bold</b>\n  spaced"));
    EXPECT_EQ(sheet->valueBoxes().at(2)->rawText(), QString(300, u'z'));
    EXPECT_TRUE(sheet->valueBoxes().at(2)->isReadOnly());
    EXPECT_TRUE(sheet->findChild<QLabel *>() != nullptr);
    QTest::keyClick(sheet, Qt::Key_Escape);
    QTRY_VERIFY(inspector() == nullptr);
    // Closing the sheet also drops the row that the actions hold as inspected.
    EXPECT_FALSE(actions().inspectedResultRow().has_value());

    // Done closes it too.
    grid().runMenu(1, 0, QStringLiteral("Inspect Row"));
    QTRY_VERIFY(inspector() != nullptr);
    QTest::mouseClick(inspector()->doneButton(), Qt::LeftButton);
    QTRY_VERIFY(inspector() == nullptr);
}

TEST(QueryRowInspectorSheet, UnnamedColumnsAndLargeValues)
{
    QueryInspectorRow row;
    const QString large(1024 * 1024, u'v');
    // Four columns, the third without a name, against three values: the label falls back to the
    // column's position counted from 1, and the fourth box has no value to show.
    row.columns = {QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("d")};
    row.values = {large, QStringLiteral("two"), QStringLiteral("three")};
    QueryRowInspectorSheet sheet(row);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_EQ(sheet.nameLabels().at(2)->text(), QStringLiteral("Column 3"));
    EXPECT_EQ(sheet.valueBoxes().at(0)->rawText().size(), large.size());
    // The box stops growing at its maximum height, though it still holds the whole value.
    EXPECT_EQ(sheet.valueBoxes().at(0)->height(), InspectorValueBox::maximumHeight);
    // A missing value is empty.
    EXPECT_EQ(sheet.valueBoxes().at(3)->rawText(), QString());
    EXPECT_LT(sheet.valueBoxes().at(1)->height(), InspectorValueBox::maximumHeight);
}

TEST(InspectorValueBox, CopiesTheRawTextAcrossItsOwnLineCuts)
{
    // Mixes CR LF, a lone CR, a paragraph separator and a plain LF with a character of two UTF-16
    // units and lines long enough for the box to cut. The copy must give back each of them
    // unchanged.
    const QString raw = QStringLiteral("a\r\nb") + QString(600, u'x') + QStringLiteral("\U0001F600") + QString(300, u'y')
        + QStringLiteral("\rc\u2029d\ne");
    InspectorValueBox box(raw);
    box.resize(400, 200);
    EXPECT_EQ(box.rawText(), raw);
    box.selectAll();
    box.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), raw);
    // A stretch across one of the box's cuts (after 256 characters of a
    // line) holds no break.
    EXPECT_EQ(box.rawTextBetween(250, 270), QString(19, u'x'));
    // CR LF is one break to the document, both characters in the copy.
    EXPECT_EQ(box.rawTextBetween(0, 3), QStringLiteral("a\r\nb"));
}
