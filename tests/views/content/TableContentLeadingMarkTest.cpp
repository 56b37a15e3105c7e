/*
 * Checks that a leading U+FEFF survives each way a shown value travels: reading, copying, inline
 * editing, the row editor, deleting and filtering. The table holds two keys that differ only in
 * that mark, so a path that loses it would hit the neighbouring row instead of failing quietly.
 * Tests find the marked row by its bytes, act on it through the view or the view model, and mostly
 * read the outcome back as hex over a second connection. The hex makes the invisible mark visible
 * as EFBBBF.
 */
#include "TableContentFixture.h"

#include "support/ButtonClick.h"
#include "support/FilterRule.h"
#include "views/common/CommandCenter.h"
#include "views/common/MenuCommand.h"
#include "views/content/RowEditorSheet.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// One UTF-16 unit here, but three bytes, EF BB BF, in UTF-8.
const QString byteOrderMark(QChar(0xFEFF));

}

// Values that begin with U+FEFF, as texts saved from files with a byte order
// mark hold them: `marked` has the key U+FEFF "abc" beside the key "abc",
// each with a value that begins with the mark or not. Every road from a
// shown cell back to the server (identity, write-back, filter, copy) is
// checked by the server's HEX of what it holds.
class TableContentLeadingMark : public TableContentFixture {
protected:
    void SetUp() override
    {
        TableContentFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function only. Without this check
        // the lines below would go on with a view model that may not be connected.
        ASSERT_FALSE(HasFatalFailure());
        m_admin = admin();
        // The _utf8mb4 introducer makes the server read the three bytes as one character of text.
        // n tells the rows apart without touching the mark: 1 is the marked row, 2 the plain one.
        ASSERT_TRUE(m_admin->exec(QStringLiteral(
            "CREATE TABLE marked (k VARCHAR(20) PRIMARY KEY, n INT NOT NULL, v VARCHAR(20) NULL, `\uFEFFw` INT NULL)"
            " DEFAULT CHARSET utf8mb4 COLLATE utf8mb4_general_ci;"
            "INSERT INTO marked VALUES (CONCAT(_utf8mb4 0xEFBBBF, 'abc'), 1, CONCAT(_utf8mb4 0xEFBBBF, 'val'), NULL),"
            " ('abc', 2, 'val', NULL)")));
        open(table("marked"));
    }

    // The page's row whose key is U+FEFF "abc".
    int markedRow() const
    {
        const ResultRows &rows = m_vm->tableData()->rows;
        for (int row = 0; row < rows.rowCount(); ++row) {
            // Compares raw bytes, since decoding that dropped the mark would make both keys look
            // alike. The literal is split in two because a, b and c are hex digits and would
            // otherwise be read as part of the \xBF escape.
            if (rows.cellBytes(row, 0) == QByteArrayView("\xEF\xBB\xBF" "abc"))
                return row;
        }
        return -1;
    }
    // Runs the SQL as given and adds no HEX of its own, so a query that needs hex has to ask for
    // it.
    QString hexOf(const QString &sql) const { return m_admin->value(sql); }

    std::unique_ptr<TestConnection> m_admin;
};

TEST_F(TableContentLeadingMark, CellsShowAndCopyTheMark)
{
    const int row = markedRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(m_vm->tableData()->rows.cell(row, 0), byteOrderMark + QStringLiteral("abc"));
    EXPECT_EQ(grid()->model()->index(row, 0).data(Qt::EditRole).toString(), byteOrderMark + QStringLiteral("abc"));
    runMenu(row, columnOf("v"), QStringLiteral("Copy Cell"));
    // QByteArray writes lower-case hex and the server's HEX() upper-case, hence toUpper(). Both
    // sides should read EFBBBF76616C, the mark and "val".
    EXPECT_EQ(clipboard().toUtf8().toHex().toUpper(),
              hexOf(QStringLiteral("SELECT HEX(v) FROM marked WHERE n = 1")).toLatin1());
    click(row, 0);
    QTest::keyClick(grid()->tableView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), byteOrderMark + QStringLiteral("abc"));
}

TEST_F(TableContentLeadingMark, InlineEditChangesTheMarkedRowAndKeepsItsValue)
{
    const int row = markedRow();
    ASSERT_GE(row, 0);
    doubleClick(row, columnOf("n"));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
    // Everything is selected first so that the typed 7 replaces the old 1 and is not added to it.
    qobject_cast<QLineEdit *>(editor)->selectAll();
    QTest::keyClicks(editor, QStringLiteral("7"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(m_vm->statusMessage(), QStringLiteral("1 row updated"));
    // GROUP_CONCAT would list both keys if the update had reached both rows. A single EFBBBF616263
    // shows that only the marked one now has n = 7.
    EXPECT_EQ(hexOf(QStringLiteral("SELECT GROUP_CONCAT(HEX(k) ORDER BY k) FROM marked WHERE n = 7")),
              QStringLiteral("EFBBBF616263"));
    EXPECT_EQ(hexOf(QStringLiteral("SELECT n FROM marked WHERE k = 'abc'")), QStringLiteral("2"));

    // A column whose name begins with the mark is named as it is.
    open(table("marked"));
    ASSERT_GE(columnOf(byteOrderMark + QStringLiteral("w")), 0);
    doubleClick(markedRow(), columnOf(byteOrderMark + QStringLiteral("w")));
    editor = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
    qobject_cast<QLineEdit *>(editor)->selectAll();
    QTest::keyClicks(editor, QStringLiteral("5"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Polls the server and not the status message, which may still say "1 row updated" from the
    // edit before. The row is found by n = 7, the value written above.
    QTRY_COMPARE(hexOf(QStringLiteral("SELECT `\uFEFFw` FROM marked WHERE n = 7")), QStringLiteral("5"));

    // The value's editor starts from the whole value: an appended letter
    // keeps the mark.
    open(table("marked"));
    const int again = markedRow();
    doubleClick(again, columnOf("v"));
    editor = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit *>(editor)->text(), byteOrderMark + QStringLiteral("val"));
    // End drops any selection and puts the cursor last, so x is appended: EFBBBF 76616C becomes
    // EFBBBF 76616C 78.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(hexOf(QStringLiteral("SELECT HEX(v) FROM marked WHERE n = 7")), QStringLiteral("EFBBBF76616C78"));
    EXPECT_EQ(hexOf(QStringLiteral("SELECT HEX(v) FROM marked WHERE n = 2")), QStringLiteral("76616C"));
}

TEST_F(TableContentLeadingMark, DeleteRemovesTheMarkedRow)
{
    const int row = markedRow();
    ASSERT_GE(row, 0);
    runMenu(row, 1, QStringLiteral("Delete Row\u2026"));
    QDialog *confirm = m_view->deleteConfirmation();
    ASSERT_NE(confirm, nullptr);
    for (QPushButton *button : confirm->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Delete"))
            clickShownButton(button);
    }
    QTRY_COMPARE(m_vm->statusMessage(), QStringLiteral("Row deleted"));
    // What remains is 616263, the plain "abc". Had the mark been lost on the way, EFBBBF616263
    // would be left instead.
    EXPECT_EQ(hexOf(QStringLiteral("SELECT GROUP_CONCAT(HEX(k)) FROM marked")), QStringLiteral("616263"));
}

TEST_F(TableContentLeadingMark, EditRowAndAddRowWriteTheMark)
{
    const int row = markedRow();
    ASSERT_GE(row, 0);
    runMenu(row, columnOf("n"), QStringLiteral("Edit Row\u2026"));
    QTRY_VERIFY(m_view->editRowSheet() != nullptr);
    auto *rowSheet = static_cast<RowEditorSheet *>(m_view->editRowSheet());
    // Only n is changed. The key and v go through the sheet untouched, so the check below shows
    // whether merely passing through costs them their mark.
    rowSheet->state().setText(QStringLiteral("n"), QStringLiteral("9"));
    clickShownButton(rowSheet->submitButton());
    QTRY_VERIFY(m_view->editRowSheet() == nullptr);
    // The marked row changed, its other value kept its mark, the other row
    // stayed as it was.
    EXPECT_EQ(hexOf(QStringLiteral("SELECT CONCAT(HEX(k), ' ', HEX(v)) FROM marked WHERE n = 9")),
              QStringLiteral("EFBBBF616263 EFBBBF76616C"));
    EXPECT_EQ(hexOf(QStringLiteral("SELECT CONCAT(n, ' ', HEX(v)) FROM marked WHERE k = 'abc'")),
              QStringLiteral("2 76616C"));

    CommandCenter::instance().post(MenuCommand::sqlVexelAddRow);
    auto *add = static_cast<RowEditorSheet *>(m_view->addRowSheet());
    ASSERT_NE(add, nullptr);
    add->state().setText(QStringLiteral("k"), byteOrderMark + QStringLiteral("new"));
    add->state().setText(QStringLiteral("n"), QStringLiteral("3"));
    // A value made of the mark alone must arrive as EFBBBF and not as an empty string. The key,
    // U+FEFF and "new", becomes EFBBBF6E6577.
    add->state().setText(QStringLiteral("v"), byteOrderMark);
    clickShownButton(add->submitButton());
    QTRY_VERIFY(m_view->addRowSheet() == nullptr);
    EXPECT_EQ(hexOf(QStringLiteral("SELECT CONCAT(HEX(k), ' ', HEX(v)) FROM marked WHERE n = 3")),
              QStringLiteral("EFBBBF6E6577 EFBBBF"));
}

TEST_F(TableContentLeadingMark, FilterEqualsTheShownTextFindsTheMarkedRow)
{
    const int row = markedRow();
    ASSERT_GE(row, 0);
    for (const QString &column : {QStringLiteral("k"), QStringLiteral("v")}) {
        SCOPED_TRACE(column.toStdString());
        const QString shown = m_vm->tableData()->rows.cell(row, columnOf(column));
        // The filter takes the text exactly as the cell shows it. Equality must find one row, and
        // n = 1 proves that it is the marked one and not its plain twin.
        m_vm->setTableFilters({filterRule(column, TableFilterOperator::equals, shown)});
        run(m_vm->loadTableContent(table("marked"), 0, false));
        ASSERT_EQ(m_vm->tableData()->rows.rowCount(), 1);
        EXPECT_EQ(m_vm->tableData()->rows.cell(0, columnOf("n")), QStringLiteral("1"));
    }
}
