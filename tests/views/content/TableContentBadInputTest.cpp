/*
 * Puts the content view through extreme input: a megabyte cell, right-to-left names, a connection
 * killed in mid load and page numbers beyond 32 bits. A derived fixture adds short accessors for
 * the footer, the cell editor and the headers, so the tests compare what the user sees with what
 * the server holds. Tables are changed over a separate admin connection before open(), because the
 * page shows what was loaded at that time. Saves and page changes run on after the click, so they
 * are awaited with long timeouts.
 */
#include "TableContentFixture.h"

#include "views/content/ContentFooterBar.h"
#include "views/content/ContentFooterControls.h"
#include "views/content/FocusedCellEditorSheet.h"
#include "views/common/RawTextEdit.h"
#include "views/common/WrappedTextLabel.h"
#include "support/ServerSessions.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// Inputs a content view meets on real servers that the ordinary tables do
// not hold: huge cells, right-to-left names, a connection killed under a
// page, pages past 32 bits and unusual page sizes.
class TableContentBadInput : public TableContentFixture {
protected:
    // Only direct children of the footer bar are searched, so controls nested deeper cannot be
    // picked up by mistake.
    ContentFooterControls *controls() const
    {
        return m_view->footerBar()->findChild<ContentFooterControls *>(QString(), Qt::FindDirectChildrenOnly);
    }
    QString range() const { return controls()->rangeText()->text(); }
    // The cast is unchecked and relies on the view putting no other kind of sheet here. A null
    // sheet stays null, so callers can still test for a closed editor.
    FocusedCellEditorSheet *cellEditor() const { return static_cast<FocusedCellEditorSheet *>(m_view->cellEditorSheet()); }

    // The title can be either kind of label under the same object name, so both are tried. A sheet
    // with neither gives an empty string, which then fails the comparison in the test.
    static QString sheetTitle(const QDialog *sheet)
    {
        if (const auto *wrapped = sheet->findChild<WrappedTextLabel *>(QStringLiteral("sheetTitle")))
            return wrapped->text();
        const auto *label = sheet->findChild<QLabel *>(QStringLiteral("sheetTitle"));
        return label ? label->text() : QString();
    }

    // Asks the model for the display role, that is, the text the header is given to paint, not the
    // column name in the view model.
    QString shownHeader(int column) const
    {
        return grid()->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
};

}

TEST_F(TableContentBadInput, AMegabyteCellIsCopiedAndEditedWhole)
{
    // 1 << 20 is 1048576, the same length that the server builds with REPEAT below.
    const QString megabyte(1 << 20, u'x');
    auto connection = admin();
    // TEXT holds 64 KB.
    ASSERT_TRUE(connection->exec(QStringLiteral("ALTER TABLE items MODIFY body MEDIUMTEXT NULL")));
    ASSERT_TRUE(connection->exec(QStringLiteral("UPDATE items SET body = REPEAT('x', 1048576) WHERE id = 2")))
        << connection->error().toStdString();
    open(table("items"));
    const int body = columnOf("body");
    // Confirms that the page itself holds the whole cell; if it were cut here, the copy and editor
    // checks would say nothing. Sizes are compared so that a failure does not print a megabyte of
    // text.
    ASSERT_EQ(m_vm->tableData()->rows.cell(1, body).size(), megabyte.size());

    // The copy holds every character.
    setClipboard(QStringLiteral("before"));
    state().copyCell(1, body);
    EXPECT_EQ(clipboard().size(), megabyte.size());

    // The focused editor opens with the whole text and saves a change to it.
    doubleClick(1, body);
    ASSERT_NE(cellEditor(), nullptr);
    EXPECT_EQ(cellEditor()->editor()->toPlainText().size(), megabyte.size());
    cellEditor()->editor()->setPlainText(megabyte + QStringLiteral("y"));
    QTest::mouseClick(cellEditor()->submitButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_view->cellEditorSheet() == nullptr, 30000);
    // One character was added, so 1048576 becomes 1048577. LENGTH counts bytes, which equals
    // characters for this plain ASCII text.
    EXPECT_EQ(connection->value(QStringLiteral("SELECT LENGTH(body) FROM items WHERE id = 2")), QStringLiteral("1048577"));
    // The last two characters show that the new y follows the old text, and the count after it
    // shows that no other row received the long value.
    EXPECT_EQ(connection->value(QStringLiteral("SELECT RIGHT(body, 2) FROM items WHERE id = 2")), QStringLiteral("xy"));
    EXPECT_EQ(connection->value(QStringLiteral("SELECT COUNT(*) FROM items WHERE LENGTH(body) > 1000")),
              QStringLiteral("1"));
}

// Table, key column, text column and value are all right-to-left, so the names must survive
// quoting in SQL, the headers, the sheet title and the save.
TEST_F(TableContentBadInput, RightToLeftNamesAreShownAndEditedAsTyped)
{
    const QString tableName = QStringLiteral("\u05d8\u05d1\u05dc\u05d4 \u062c\u062f\u0648\u0644");
    const QString keyName = QStringLiteral("\u0645\u0641\u062a\u0627\u062d");
    const QString textName = QStringLiteral("\u05e9\u05dd");
    auto connection = admin();
    // Passing all names to one arg() call fills the places in a single pass, so text inside a name
    // is not taken for another placeholder.
    ASSERT_TRUE(connection->exec(QStringLiteral("CREATE TABLE `%1` (`%2` INT PRIMARY KEY, `%3` TEXT)")
                                     .arg(tableName, keyName, textName)));
    ASSERT_TRUE(connection->exec(
        QStringLiteral("INSERT INTO `%1` VALUES (1, '\u05e9\u05dc\u05d5\u05dd'), (2, 'b')").arg(tableName)));
    open(table(tableName));
    EXPECT_EQ(shownHeader(0), keyName);
    EXPECT_EQ(shownHeader(1), textName);
    EXPECT_EQ(range(), QStringLiteral("Rows 1 - 2 of 2"));

    doubleClick(0, 1);
    ASSERT_NE(cellEditor(), nullptr);
    EXPECT_EQ(sheetTitle(cellEditor()), QStringLiteral("Edit ") + textName);
    EXPECT_EQ(cellEditor()->editor()->toPlainText(), QStringLiteral("\u05e9\u05dc\u05d5\u05dd"));
    cellEditor()->editor()->setPlainText(QStringLiteral("\u0633\u0644\u0627\u0645"));
    QTest::mouseClick(cellEditor()->submitButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_view->cellEditorSheet() == nullptr, 30000);
    // The order differs from the CREATE statement: here %1 is the text column, %2 the table and %3
    // the key. The second query checks that the row with key 2 kept its value.
    EXPECT_EQ(connection->value(QStringLiteral("SELECT `%1` FROM `%2` WHERE `%3` = 1").arg(textName, tableName, keyName)),
              QStringLiteral("\u0633\u0644\u0627\u0645"));
    EXPECT_EQ(connection->value(QStringLiteral("SELECT `%1` FROM `%2` WHERE `%3` = 2").arg(textName, tableName, keyName)),
              QStringLiteral("b"));
}

TEST_F(TableContentBadInput, AConnectionKilledUnderAPageLosesNothing)
{
    open(table("many"));
    ASSERT_EQ(range(), QStringLiteral("Rows 1 - 100"));
    // Two sessions are needed besides the view model's own: one holds the lock, while the other
    // finds and kills the waiting query.
    auto locker = admin();
    auto killer = admin();
    // The page's SELECT waits on the lock until its connection is killed.
    ASSERT_TRUE(locker->exec(QStringLiteral("LOCK TABLES many WRITE")));
    // The task is started but not awaited, as it cannot finish while the lock is held. It is kept
    // in a variable so that run() can finish it after the kill.
    QCoro::Task<> loading = m_vm->loadTableContent(table("many"), 1, false);
    QString waiting;
    // The assignment inside the condition keeps the id of the waiting connection. The loop ends
    // when the process list shows the SELECT, which proves that the query has reached the server
    // before it is killed.
    QTRY_VERIFY_WITH_TIMEOUT(
        !(waiting = killer->value(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE ")
                                     + inThisDatabase(QStringLiteral("INFO LIKE 'SELECT%many%'"))))
             .isEmpty(),
        30000);
    ASSERT_TRUE(killer->exec(QStringLiteral("KILL CONNECTION ") + waiting)) << killer->error().toStdString();
    // The lock has to go as well, or the load of the next page further down would wait on it.
    ASSERT_TRUE(locker->exec(QStringLiteral("UNLOCK TABLES")));
    run(std::move(loading));
    QTRY_VERIFY_WITH_TIMEOUT(!m_vm->isLoading() && !state().isPaging(), 30000);

    // The page's SELECT may have reached the server, so it is not sent
    // again: the failure is said, and the page on screen stays.
    ASSERT_TRUE(m_vm->tableData().has_value());
    ASSERT_TRUE(m_vm->errorMessage().has_value());
    EXPECT_TRUE(m_vm->errorMessage()->contains(QStringLiteral("connection was lost"))) << m_vm->errorMessage()->toStdString();
    // The failed load asked for page 1, but page number, cells, footer and grid must still agree
    // on page 0. A page number that had moved ahead would make the next click skip a page.
    EXPECT_EQ(m_vm->tableData()->page, 0);
    EXPECT_EQ(m_vm->tableData()->rows.cell(0, 1), QStringLiteral("row 1"));
    EXPECT_EQ(range(), QStringLiteral("Rows 1 - 100"));
    EXPECT_EQ(grid()->model()->rowCount(), 100);

    // The next page comes as usual, on a new connection.
    QTest::mouseClick(controls()->nextButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!state().isPaging() && !m_vm->isLoading() && m_vm->tableData()->page == 1, 30000);
    EXPECT_EQ(m_vm->tableData()->rows.cell(0, 1), QStringLiteral("row 101"));
    EXPECT_EQ(range(), QStringLiteral("Rows 101 - 200"));
}

TEST_F(TableContentBadInput, PagesPastThirtyTwoBitsAndUnusualPageSizes)
{
    // A page number beyond 32 bits: an empty page past the end, and the
    // way back still works.
    open(table("many"));
    // Above 2^32, which is 4294967296, so a page number squeezed into 32 bits anywhere on the way
    // would come back as a different one.
    const qint64 far = 5'000'000'000;
    run(m_vm->loadTableContent(table("many"), far, false));
    ASSERT_TRUE(m_vm->tableData().has_value());
    EXPECT_EQ(m_vm->tableData()->page, far);
    EXPECT_TRUE(m_vm->tableData()->rows.isEmpty());
    EXPECT_EQ(range(), m_vm->tableData()->rangeLabel());
    EXPECT_TRUE(controls()->previousButton()->isEnabled());
    EXPECT_FALSE(controls()->nextButton()->isEnabled());
    QTest::mouseClick(controls()->previousButton(), Qt::LeftButton);
    // Previous goes back by exactly one page, to 4999999999, and does not jump to the last page
    // with rows.
    QTRY_VERIFY_WITH_TIMEOUT(!state().isPaging() && m_vm->tableData()->page == far - 1, 30000);

    // Page sizes of 25 and 5000.
    const struct {
        int pageSize;
        QString first;
        bool hasNext;
    } cases[] = {
        {25, QStringLiteral("Rows 1 - 25"), true},
        {5000, QStringLiteral("Rows 1 - 450 of 450"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pageSize);
        // The changed preference takes effect with the next load, without opening the table again.
        // With 25 the 450 rows leave more pages; with 5000 they all fit, and the label can state
        // the total.
        m_preferences.preferences().setValue(QStringLiteral("preferences.tablePageSize"), c.pageSize);
        run(m_vm->loadTableContent(table("many"), 0, false));
        ASSERT_TRUE(m_vm->tableData().has_value());
        EXPECT_EQ(m_vm->tableData()->rows.rowCount(), std::min(c.pageSize, 450));
        EXPECT_EQ(range(), c.first);
        EXPECT_EQ(controls()->nextButton()->isEnabled(), c.hasNext);
        EXPECT_EQ(grid()->model()->rowCount(), std::min(c.pageSize, 450));
    }
    // The last case left the view on page 0, so Previous has nowhere to go and the page number
    // must not turn negative.
    QTest::mouseClick(controls()->previousButton(), Qt::LeftButton);
    EXPECT_EQ(m_vm->tableData()->page, 0);
    m_preferences.preferences().setValue(QStringLiteral("preferences.tablePageSize"), 25);
    // Pages count from 0, so 17 skips 17 * 25 = 425 rows and shows 426 to 450. The last page is
    // exactly full, and a full page alone must not suggest that another follows.
    run(m_vm->loadTableContent(table("many"), 17, false));
    EXPECT_EQ(range(), QStringLiteral("Rows 426 - 450 of 450"));
    EXPECT_FALSE(controls()->nextButton()->isEnabled());
}
