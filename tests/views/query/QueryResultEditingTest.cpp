/*
 * Edits rows of a query result through the view against a real database and checks what reached
 * the table. A query fills the grid, then an edit starts in the cell itself, in the cell sheet or
 * in the row sheet. Its effect is read back in up to three places: the value stored on the server,
 * the value the grid shows, and the UPDATE statements kept in m_log. Rows and columns are counted
 * from zero, so in a result ordered by id, row 1 is the row with id 2. Edits finish through the
 * event loop, hence the QTRY checks wherever a write, a sheet or a message is awaited.
 */
#include "QueryResultEditingFixture.h"

#include "support/WidgetPictures.h"

#include "views/common/ErrorMessageBanner.h"
#include "views/common/ErrorRow.h"
#include "views/content/FocusedCellEditorSheet.h"
#include "views/common/RawTextEdit.h"
#include "views/content/RowEditorCard.h"
#include "views/content/RowEditorSheet.h"
#include "views/content/RowEditorState.h"
#include "views/common/WrappedTextLabel.h"
#include "views/query/InspectorValueBox.h"
#include "views/query/QueryRowInspectorSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Looks for a wrapped label of that object name first and for a plain QLabel second, so a test
// needs no knowledge of which kind the sheet uses. A name found in neither gives an empty string,
// which then fails the caller's comparison instead of crashing.
QString sheetLabel(const QDialog *sheet, const char *name)
{
    if (const auto *wrapped = sheet->findChild<WrappedTextLabel *>(QString::fromLatin1(name)))
        return wrapped->text();
    const auto *label = sheet->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

}

// Adds a statement log to the view fixture, so that a test can check which statements were sent as
// well as what the table holds afterwards.
class QueryResultEditing : public QueryResultViewFixture {
protected:
    // The base set-up has to come first, because the log attaches to the database object of the
    // view model m_vm.
    void SetUp() override
    {
        QueryResultViewFixture::SetUp();
        m_log.attach(m_vm->db());
    }
    // Covers what was logged since the last m_log.clear(). Tests that check for one update or none
    // therefore clear the log just before the edit.
    QStringList updates() const { return m_log.containing(QStringLiteral("UPDATE")); }

    // These casts are unchecked, so each accessor of the view must keep returning the matching
    // sheet type. A null pointer stays null through the cast, which lets tests compare with
    // nullptr to see whether a sheet is open.
    FocusedCellEditorSheet *cellSheet() const { return static_cast<FocusedCellEditorSheet *>(m_view->resultCellEditorSheet()); }
    RowEditorSheet *rowSheet() const { return static_cast<RowEditorSheet *>(m_view->resultRowEditorSheet()); }
    QueryRowInspectorSheet *inspector() const { return static_cast<QueryRowInspectorSheet *>(m_view->rowInspectorSheet()); }

    StatementLog m_log;
};

TEST_F(QueryResultEditing, InlineEditOfANumberUpdatesThatColumnOfOneRow)
{
    runSQL(QStringLiteral("SELECT id, n, name FROM t ORDER BY id"));
    m_log.clear();
    // Row 1, column 1 is the n of id 2, which holds 20 before the edit.
    editInline(1, 1, QStringLiteral("25"));
    QTRY_COMPARE(stored(QStringLiteral("SELECT n FROM t WHERE id = 2")), QStringLiteral("25"));
    // The log is read after the stored value has changed, so the statement is sure to be in it.
    // Exactly one UPDATE may have been sent.
    ASSERT_EQ(updates().size(), 1) << updates().join(u'\n').toStdString();
    const QString update = updates().first();
    // The new value and the key are both written as quoted text, even though the columns are
    // numeric. The key in the WHERE clause comes from the edited result row.
    EXPECT_TRUE(update.contains(QStringLiteral("SET `n` = '25' WHERE `id` = '2'"))) << update.toStdString();
    // A column that was not edited must stay out of the SET list, or the edit would write back a
    // value that may be outdated by then.
    EXPECT_FALSE(update.contains(QStringLiteral("`name` ="))) << update.toStdString();
    EXPECT_TRUE(update.endsWith(QStringLiteral("LIMIT 1"))) << update.toStdString();
    QTRY_COMPARE(shown(1, 1), QStringLiteral("25"));
    // The whole table is compared, so a change to another row or column would show up too.
    EXPECT_EQ(tableT(), QStringLiteral("1|10|ann|first|b1;2|25|bob|N|N;3|30|cy|x|b3"));
}

TEST_F(QueryResultEditing, LongMultiLineTextAndJsonCellsOpenTheCellEditorWithTheRawValue)
{
    // The same text appears twice in different escapings: here as real CR, LF and tab characters,
    // and in the UPDATE below as backslash sequences that the server decodes into those
    // characters.
    const QString twoLines = QStringLiteral("line one\r\n\tline  two");
    const QString longText = QString(300, u'w');
    ASSERT_TRUE(m_admin->exec(QStringLiteral("UPDATE t SET note = '%1', name = '%2' WHERE id = 1")
                                  .arg(QStringLiteral("line one\\r\\n\\tline  two"), longText)));
    runSQL(QStringLiteral("SELECT id, note, name, body, doc FROM t ORDER BY id"));
    struct Case {
        int row;
        int column;
        QString title;
        QString value;
    };
    // The note and name cells hold a line break and 300 characters. The body and doc cells are
    // short, so there it is not the length that brings up the sheet: even the two characters of
    // "b1" open it.
    const Case cases[] = {
        {0, 1, QStringLiteral("Edit note"), twoLines},
        {0, 2, QStringLiteral("Edit name"), longText},
        {0, 3, QStringLiteral("Edit body"), QStringLiteral("b1")},
        {0, 4, QStringLiteral("Edit doc"), QStringLiteral("{\"k\": 1}")},
        {1, 3, QStringLiteral("Edit body"), QString()},  // NULL opens empty
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        grid().doubleClick(c.row, c.column);
        QTRY_VERIFY(cellSheet() != nullptr);
        EXPECT_EQ(cellSheet()->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheetLabel(cellSheet(), "sheetTitle"), c.title);
        // The raw text is compared, so the CR before the LF, the tab and the double space must all
        // survive the trip into the editor.
        EXPECT_EQ(cellSheet()->editor()->rawText(), c.value);
        cellSheet()->reject();
        // Waits until the sheet is gone. Otherwise the next round's wait for a sheet could be met
        // by this old one.
        QTRY_VERIFY(cellSheet() == nullptr);
        EXPECT_FALSE(actions().editableResultCellSession().has_value());
    }
    // A short value of an editable column is edited in place.
    grid().doubleClick(1, 2);
    // This is the name "bob", in the same column whose 300-character value opened the sheet for
    // row 0. The choice of editor thus depends on the value as well as on the column.
    EXPECT_EQ(cellSheet(), nullptr);
    EXPECT_TRUE(pane()->grid()->interaction().activeInlineEdit().has_value());
}

TEST_F(QueryResultEditing, CellEditorSavesAndARefusedValueKeepsItOpenWithTheServerMessage)
{
    runSQL(QStringLiteral("SELECT id, body FROM t ORDER BY id"));
    grid().doubleClick(0, 1);
    QTRY_VERIFY(cellSheet() != nullptr);
    EXPECT_EQ(sheetLabel(cellSheet(), "sheetSubtitle"), QStringLiteral("text"));
    // Puts a lone quote, a backslash before a quote, double quotes, two backslashes, a four-byte
    // character and a newline into one value, so that a slip in the escaping of any of them
    // changes what is stored.
    const QString odd = QStringLiteral("it's \\' a \"b\" \\\\ \U0001F600\nnext");
    cellSheet()->editor()->setRawText(odd);
    QTest::mouseClick(cellSheet()->submitButton(), Qt::LeftButton);
    QTRY_VERIFY(cellSheet() == nullptr);
    EXPECT_EQ(stored(QStringLiteral("SELECT body FROM t WHERE id = 1")), odd);
    QTRY_COMPARE(shownResult()->rows.cell(0, 1), odd);

    // Added after the first save, and the server accepts it because the bodies stored by then are
    // shorter than 100 characters. The constraint's name later shows that the message on display
    // came from the server.
    ASSERT_TRUE(m_admin->exec(QStringLiteral("ALTER TABLE t ADD CONSTRAINT short_body CHECK (CHAR_LENGTH(body) < 100)")));
    grid().doubleClick(2, 1);
    QTRY_VERIFY(cellSheet() != nullptr);
    // Kept so that the check after the refusal can tell the same open sheet from a new one put in
    // its place.
    FocusedCellEditorSheet *sheet = cellSheet();
    // 120 characters break the limit of fewer than 100, so the server refuses the UPDATE.
    sheet->editor()->setRawText(QString(120, u'L'));
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    QTRY_VERIFY(m_vm->errorMessage().has_value());
    EXPECT_TRUE(m_vm->errorMessage()->contains(QStringLiteral("short_body"))) << m_vm->errorMessage()->toStdString();
    EXPECT_EQ(cellSheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    // Neither the grid nor the table may have taken the refused text: both still hold "b3".
    EXPECT_EQ(shown(2, 1), QStringLiteral("b3"));
    EXPECT_EQ(stored(QStringLiteral("SELECT body FROM t WHERE id = 3")), QStringLiteral("b3"));
    sheet->reject();

    // Inline: a refused number leaves the stored value on show.
    runSQL(QStringLiteral("SELECT id, n FROM t ORDER BY id"));
    // The stored numbers 10, 20 and 30 satisfy the constraint, so it can be added. The 500 typed
    // below does not.
    ASSERT_TRUE(m_admin->exec(QStringLiteral("ALTER TABLE t ADD CONSTRAINT small_n CHECK (n < 100)")));
    // The message about the refused body is still set. Without clearing it, the wait below would
    // succeed at once, before the inline edit had been answered.
    m_vm->setErrorMessage(std::nullopt);
    editInline(1, 1, QStringLiteral("500"));
    QTRY_VERIFY(m_vm->errorMessage().has_value());
    EXPECT_EQ(shown(1, 1), QStringLiteral("20"));
    EXPECT_EQ(stored(QStringLiteral("SELECT n FROM t WHERE id = 2")), QStringLiteral("20"));
}

TEST_F(QueryResultEditing, RowEditorOpensOnTheClickedColumnAndSavesTheRow)
{
    runSQL(QStringLiteral("SELECT * FROM t ORDER BY id"));
    // Column 3 of the full row is note, which is why the session is expected to name note as the
    // field to scroll to.
    grid().runMenu(1, 3, QStringLiteral("Edit Row\u2026"));
    QTRY_VERIFY(rowSheet() != nullptr);
    EXPECT_EQ(sheetLabel(rowSheet(), "sheetTitle"), QStringLiteral("Edit Row"));
    EXPECT_EQ(sheetLabel(rowSheet(), "sheetSubtitle"), QStringLiteral("Update the selected query result row in the current table."));
    EXPECT_EQ(rowSheet()->submitButton()->text(), QStringLiteral("Save Changes"));
    ASSERT_TRUE(actions().editableResultSession().has_value());
    EXPECT_EQ(actions().editableResultSession()->initialScrollField, std::optional<QString>(QStringLiteral("note")));
    QStringList offered;
    for (const ColumnInfo &column : rowSheet()->state().editableColumns())
        offered.append(column.field);
    EXPECT_EQ(offered, (QStringList{"n", "name", "note", "body", "doc", "d"})) << "never the AUTO_INCREMENT key";
    // Typing "NULL" into a nullable column stores NULL.
    rowSheet()->state().setText(QStringLiteral("note"), QStringLiteral("NULL"));
    // A non-ASCII letter goes along, to check the encoding on the way through the row editor.
    rowSheet()->state().setText(QStringLiteral("name"), QStringLiteral("b\u00f6b"));
    QTest::mouseClick(rowSheet()->submitButton(), Qt::LeftButton);
    QTRY_VERIFY(rowSheet() == nullptr);
    // "note IS NULL" yields 1 for a real NULL and 0 for the text "NULL". Joining note itself would
    // turn the whole CONCAT into NULL.
    EXPECT_EQ(stored(QStringLiteral("SELECT CONCAT(name, '/', note IS NULL) FROM t WHERE id = 2")), QStringLiteral("b\u00f6b/1"));
    // A count of one shows that the save did not give the new name to other rows.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM t WHERE name = 'b\u00f6b'")), QStringLiteral("1"));

    // Without a clicked column the editor has no scroll target; an empty
    // value in a NOT NULL column is an empty text, not NULL.
    actions().openResultRowEditor(pane()->shownPage(), 0, std::nullopt);
    QTRY_VERIFY(rowSheet() != nullptr);
    EXPECT_EQ(actions().editableResultSession()->initialScrollField, std::nullopt);
    rowSheet()->state().setText(QStringLiteral("name"), QString());
    QTest::mouseClick(rowSheet()->submitButton(), Qt::LeftButton);
    QTRY_VERIFY(rowSheet() == nullptr);
    // The brackets tell the two outcomes apart: an empty name gives "[]", while a NULL name would
    // make the whole CONCAT NULL.
    EXPECT_EQ(stored(QStringLiteral("SELECT CONCAT('[', name, ']') FROM t WHERE id = 1")), QStringLiteral("[]"));
}

// In this SQL mode a backslash is an ordinary character, so a quote can be written inside a
// literal only by doubling it, and a doubled backslash would be stored as two.
TEST_F(QueryResultEditing, LiteralsHoldUnderNoBackslashEscapes)
{
    runSQL(QStringLiteral("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'"));
    runSQL(QStringLiteral("SELECT id, name FROM t ORDER BY id"));
    const QString before = tableT();
    // If the quote in this value ended the literal, the rest would run as SQL: the comment mark
    // would cut off the WHERE clause and each row of the table would be changed.
    const QString attack = QStringLiteral("x' OR 1=1 -- ");
    editInline(0, 1, attack);
    QTRY_COMPARE(stored(QStringLiteral("SELECT name FROM t WHERE id = 1")), attack);
    QString expected = before;
    // Builds the expected table from the old one by swapping just the name in the row of id 1, so
    // any change to rows 2 and 3 makes the comparison fail.
    expected.replace(QStringLiteral("1|10|ann|"), QStringLiteral("1|10|") + attack + u'|');
    EXPECT_EQ(tableT(), expected);
    // The new value can be on the server before the view model has finished its work, so the
    // second edit waits until loading is over.
    QTRY_VERIFY(!m_vm->isLoading());
    // The value ends in a backslash followed by a quote. Escaped the usual way, with backslashes,
    // it would come back altered or break the statement in this mode.
    editInline(1, 1, QStringLiteral("back\\slash\\'"));
    QTRY_COMPARE(stored(QStringLiteral("SELECT name FROM t WHERE id = 2")), QStringLiteral("back\\slash\\'"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("3"));
}

TEST_F(QueryResultEditing, OddTableAndColumnNamesAreQuoted)
{
    // The doubled backtick stands for a single one inside the quoted table name. The edited column
    // has a double quote in its name, and the new value mixes all three quote characters.
    runSQL(QStringLiteral("SELECT * FROM `we``ird \u00e5`"));
    ASSERT_TRUE(shownResult()->sourceItem.has_value());
    editInline(0, 1, QStringLiteral("r\u00e9\"`'"));
    QTRY_COMPARE(stored(QStringLiteral("SELECT `a\"b` FROM `we``ird \u00e5` WHERE id = 1")), QStringLiteral("r\u00e9\"`'"));
}

// Rows that cannot be written back open no editor in place: the banner says
// why; Edit Row shows them read-only.
TEST_F(QueryResultEditing, ResultsWithoutTheirOwnTableKeyOpenNoEditorAndSayWhy)
{
    // The sidebar's table is never the one edited.
    run(m_vm->selectSidebarItem(SidebarItem{m_database.name(), QStringLiteral("j"), SidebarItem::Kind::table}));
    // Each table is read as one string before and after the cases, so a write to any of these
    // columns shows up in a single comparison.
    const QString tableJ = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', id, t_id, label) ORDER BY id) FROM j");
    const QString beforeJ = stored(tableJ);
    const QString beforeT = tableT();
    const QString noTable = QStringLiteral("Cannot edit: this result is not the rows of one table");
    const QString noKey = QStringLiteral("Cannot edit: query result does not include a usable primary key or unique index");
    const QString notAColumn = QStringLiteral("Cannot edit: this column of the result is not an editable column");
    // Each query breaks the link between a shown cell and a stored one in its own way. With "id +
    // 1 AS id", for example, the row stored as id 1 shows id 2, so an update that trusted the
    // column name would hit the wrong row. Swapped aliases and a view mislead in the same manner.
    const struct {
        QString sql;
        QString reason;
    } cases[] = {
        {QStringLiteral("SELECT j.id, t.name AS label FROM j JOIN t ON t.id = j.t_id ORDER BY j.id"), noTable},
        {QStringLiteral("SELECT id + 1 AS id, name FROM t ORDER BY id"), noKey},
        // The server reports the derived table, not t, as the column's table.
        {QStringLiteral("SELECT * FROM (SELECT id + 1 AS id, name FROM t) x ORDER BY id"), notAColumn},
        {QStringLiteral("SELECT name AS id, id AS name FROM t ORDER BY name"), notAColumn},
        {QStringLiteral("SELECT id, name FROM tv ORDER BY id"), noTable},
        {QStringLiteral("SELECT * FROM nokey"), noKey},
        {QStringLiteral("SELECT * FROM u ORDER BY v"), noKey},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        runSQL(c.sql);
        // The last row: u's second row has a NULL in its unique key.
        const int row = int(shownResult()->rows.rowCount()) - 1;
        // Cleared after the query has run, so the check at the end of the round covers the two
        // attempts to edit.
        m_log.clear();
        grid().runMenu(row, 1, QStringLiteral("Edit Row\u2026"));
        QTRY_VERIFY(inspector() != nullptr);
        EXPECT_EQ(rowSheet(), nullptr);
        // The value boxes follow the order of the result columns, so box 1 must show the raw text
        // of column 1.
        EXPECT_EQ(inspector()->valueBoxes().at(1)->rawText(), shownResult()->rows.cell(row, 1));
        inspector()->reject();
        QTRY_VERIFY(inspector() == nullptr);

        // Removes any earlier message, so the banner awaited below must come from this
        // double-click.
        m_vm->setErrorMessage(std::nullopt);
        grid().doubleClick(row, 1);
        QTRY_VERIFY(m_view->errorBanner()->isVisible());
        EXPECT_TRUE(m_view->errorBanner()->row()->text().startsWith(c.reason))
            << m_view->errorBanner()->row()->text().toStdString();
        EXPECT_EQ(inlineEditor(), nullptr);
        EXPECT_EQ(cellSheet(), nullptr);
        EXPECT_EQ(inspector(), nullptr);
        if (c.reason == noTable)
            m_view->grab().save(WidgetPictures::path(QStringLiteral("query-result-not-editable.png")));
        // Waiting for a full refresh gives an update that was wrongly queued time to reach the log
        // before the log is checked.
        run(m_vm->refreshSelectedQueryResult());
        EXPECT_TRUE(updates().isEmpty()) << updates().join(u'\n').toStdString();
    }
    // Table j matters most here: it is selected in the sidebar, so an edit that took its target
    // from there would have changed it.
    EXPECT_EQ(stored(tableJ), beforeJ);
    EXPECT_EQ(tableT(), beforeT);
    // CONCAT_WS leaves out NULL values, so the second row, with a NULL in its key, appears as
    // "2|2" and not with three parts.
    EXPECT_EQ(stored(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', code, part, v) ORDER BY v) FROM u")),
              QStringLiteral("a|1|1,2|2"));

    // An aliased column leaves the result editable through its real key.
    runSQL(QStringLiteral("SELECT id, name AS label, note FROM t ORDER BY id"));
    // Column 2 is note, which keeps its own name. The alias on column 1 must not block edits of
    // its neighbours.
    editInline(2, 2, QStringLiteral("kept"));
    QTRY_COMPARE(stored(QStringLiteral("SELECT note FROM t WHERE id = 3")), QStringLiteral("kept"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM t WHERE note = 'kept'")), QStringLiteral("1"));
}

// The source table is found on the server when its database was never
// listed (never chosen in the sidebar since connecting).
TEST_F(QueryResultEditing, AOneTableResultOfADatabaseNotListedIsEditable)
{
    TempDatabase other;
    other.exec(QStringLiteral("CREATE TABLE customers (id INT PRIMARY KEY, name VARCHAR(20));"
                              "INSERT INTO customers VALUES (1, 'ann'), (2, 'bob');"
                              "CREATE VIEW customer_names AS SELECT id, name FROM customers"));
    // A precondition: if the view model had already listed this database, the test would not reach
    // the lookup on the server.
    ASSERT_FALSE(m_vm->tablesForDatabase().contains(other.name()));
    const QString customers = QStringLiteral("`") + other.name() + QStringLiteral("`.customers");
    runSQL(QStringLiteral("SELECT * FROM ") + customers + QStringLiteral(" ORDER BY id"));
    ASSERT_TRUE(shownResult()->sourceItem.has_value());
    editInline(1, 1, QStringLiteral("bo"));
    QTRY_COMPARE(other.value(QStringLiteral("SELECT name FROM customers WHERE id = 2")), QStringLiteral("bo"));
    // The neighbouring row keeps its name, so the update used the key of the looked-up table.
    EXPECT_EQ(other.value(QStringLiteral("SELECT name FROM customers WHERE id = 1")), QStringLiteral("ann"));
    EXPECT_FALSE(m_view->errorBanner()->isVisible());

    // Its view is no table: nothing opens, and the banner says why.
    runSQL(QStringLiteral("SELECT * FROM `") + other.name() + QStringLiteral("`.customer_names ORDER BY id"));
    grid().doubleClick(0, 1);
    QTRY_VERIFY(m_view->errorBanner()->isVisible());
    EXPECT_TRUE(m_view->errorBanner()->row()->text().startsWith(QStringLiteral("Cannot edit: this result is not")));
    EXPECT_EQ(inlineEditor(), nullptr);
}

TEST_F(QueryResultEditing, AnInlineEditCommittedAfterTheRowsChangedWritesNothing)
{
    const QString sql = QStringLiteral("SELECT id, n FROM t ORDER BY id");
    runSQL(sql);
    grid().doubleClick(0, 1);
    QLineEdit *editor = inlineEditor();
    ASSERT_NE(editor, nullptr);
    // Selects the old text first, so that typing replaces it. Otherwise the editor could end up
    // holding 1099 instead of 99.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("99"));
    // The same rows come back as a new result while the edit is open (a
    // re-run that ends while the grid is on show).
    const QUuid before = shownResult()->refreshID;
    // Copies the shown result and changes nothing but its refreshID. The rows stay equal, so the
    // ID alone marks the result as a new one.
    QueryResult again = *shownResult();
    again.refreshID = QUuid::createUuid();
    QList<QueryTab> tabs = m_vm->queryTabs();
    tabs[*m_vm->selectedQueryTabIndex()].result = again;
    m_vm->setQueryTabs(tabs);
    ASSERT_NE(shownResult()->refreshID, before);
    // The edit stays open over the same rows, with what was typed.
    editor = inlineEditor();
    // The editor is looked up again rather than reused, since the new result may have given the
    // grid a new widget.
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("99"));
    m_log.clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Lets a full round trip to the server finish, so that an update sent by the commit would be
    // in the log by now.
    run(m_vm->refreshSelectedQueryResult());
    EXPECT_TRUE(updates().isEmpty()) << updates().join(u'\n').toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT n FROM t WHERE id = 1")), QStringLiteral("10"));
}

TEST_F(QueryResultEditing, RefusedEditsSayWhyOverTheEditor)
{
    struct Case {
        const char *name;
        QString sql;
        int column;
        QString text;  // empty: no editor opens
        QString reason;
    };
    const QList<Case> cases{
        {"a word in a number column", QStringLiteral("SELECT id, n, name FROM t ORDER BY id"), 1,
         QStringLiteral("abc"), QStringLiteral("expects an integer")},
        {"a column the table numbers itself", QStringLiteral("SELECT id, name FROM t ORDER BY id"), 0, QString(),
         QStringLiteral("Cannot edit")},
        {"a column of no table", QStringLiteral("SELECT id, n + 1 AS more FROM t ORDER BY id"), 1, QString(),
         QStringLiteral("Cannot edit")},
    };
    const QString before = tableT();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runSQL(c.sql);
        // The banner of the previous case would otherwise satisfy the wait for this one.
        m_vm->setErrorMessage(std::nullopt);
        m_log.clear();
        if (c.text.isEmpty()) {
            grid().doubleClick(0, c.column);
            EXPECT_EQ(inlineEditor(), nullptr);
        } else {
            // Here an editor does open and takes the text. The refusal comes on commit, and as no
            // UPDATE is logged, it comes before anything is sent to the server.
            editInline(0, c.column, c.text);
        }
        QTRY_VERIFY(m_view->errorBanner()->isVisible());
        EXPECT_TRUE(m_view->errorBanner()->row()->text().contains(c.reason))
            << m_view->errorBanner()->row()->text().toStdString();
        // The grid shows the stored value again.
        QTRY_COMPARE(shown(0, c.column), shownResult()->rows.cell(0, c.column));
        EXPECT_TRUE(updates().isEmpty()) << updates().join(u'\n').toStdString();
    }
    EXPECT_EQ(tableT(), before);
}

// A result row's NULL and empty text both start as an empty box: only the
// NULL one shows the "NULL" hint, in a one-line and a multi-line card.
TEST_F(QueryResultEditing, RowEditorTellsANullTextFromTheEmptyText)
{
    // Makes id 3 the row with empty texts. Row id 2 already has NULL in both columns, so the two
    // rows differ just in NULL against empty.
    ASSERT_TRUE(m_admin->exec(QStringLiteral("UPDATE t SET note = '', body = '' WHERE id = 3")));
    runSQL(QStringLiteral("SELECT * FROM t ORDER BY id"));
    // Row 1 is id 2, with the hint expected. Row 2 is id 3, where the placeholder must be empty.
    for (const auto &[row, hint] : {std::pair{1, QStringLiteral("NULL")}, std::pair{2, QString()}}) {
        SCOPED_TRACE(row);
        grid().runMenu(row, 2, QStringLiteral("Edit Row\u2026"));
        QTRY_VERIFY(rowSheet() != nullptr);
        RowEditorCard *note = rowSheet()->card(QStringLiteral("note"));
        RowEditorCard *body = rowSheet()->card(QStringLiteral("body"));
        ASSERT_NE(note, nullptr);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(note->lineEdit()->text(), QString());
        EXPECT_EQ(note->lineEdit()->placeholderText(), hint);
        EXPECT_EQ(body->textEdit()->rawText(), QString());
        EXPECT_EQ(body->textEdit()->placeholderText(), hint);
        rowSheet()->reject();
        QTRY_VERIFY(rowSheet() == nullptr);
    }
}
