/*
 * Exercises the ways of changing table data in the content view: inline edits, the focused cell
 * editor, Edit Row and Add Row. The tests check which editor a column gets, when editing is
 * refused and why, and what finally reaches the server. An edit starts with open() and a double
 * click, menu entry or posted command, goes through a sheet or the focused line edit, and is read
 * back over a connection apart from the view model's. Saves complete later, so tests poll the
 * server or wait for the sheet to close before comparing. Some also save pictures of the widgets.
 */
#include "TableContentFixture.h"

#include "support/TaskWait.h"
#include "support/WidgetPictures.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/GeneratedValueEditing.h"
#include "views/common/CommandCenter.h"
#include "views/common/ErrorMessageBanner.h"
#include "views/common/ErrorRow.h"
#include "views/common/MenuCommand.h"
#include "views/content/FocusedCellEditorSheet.h"
#include "views/common/RawTextEdit.h"
#include "views/content/RowEditorCard.h"
#include "views/content/RowEditorSheet.h"
#include "views/common/WrappedTextLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using TableContentEditing = TableContentFixture;

namespace {

// Sheets use two label classes for their texts, so the name is looked up in both. An unknown name
// gives an empty string instead of a crash, and the comparison in the test then fails.
QString sheetText(const QDialog *sheet, const char *name)
{
    if (const auto *wrapped = sheet->findChild<WrappedTextLabel *>(QString::fromLatin1(name)))
        return wrapped->text();
    const auto *label = sheet->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// Sets just the fields that these tests rely on; the others keep the defaults of ColumnInfo. The
// column is nullable, so that editing is not held up by a NOT NULL rule.
ColumnInfo columnOfType(const QString &field, const QString &type, const QString &extra = QString())
{
    ColumnInfo column;
    column.field = field;
    column.type = type;
    column.null = QStringLiteral("YES");
    column.extra = extra;
    return column;
}

}

// The column type decides the editor: text kinds and JSON get the focused sheet, other types an
// inline edit, and auto-increment columns no sheet whatever their type.
TEST_F(TableContentEditing, FocusedEditorForTextKindsAndJsonElseInline)
{
    open(table("items"));
    // A double click on a TEXT cell opens the focused editor with the cell.
    doubleClick(0, columnOf("body"));
    QDialog *sheet = m_view->cellEditorSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheetText(sheet, "sheetTitle"), QStringLiteral("Edit body"));
    EXPECT_EQ(sheetText(sheet, "sheetSubtitle"), QStringLiteral("text"));
    EXPECT_EQ(static_cast<FocusedCellEditorSheet *>(sheet)->editor()->toPlainText(), QStringLiteral("first body"));
    // The double click also selects the row, so commands that act on the selected row refer to the
    // one being edited.
    EXPECT_EQ(m_vm->selectedRowIndex(), std::optional<int>(0));
    sheet->reject();
    EXPECT_EQ(m_view->cellEditorSheet(), nullptr);
    // The session in the state must end together with the sheet; one left behind would claim that
    // an edit is still open.
    EXPECT_FALSE(state().editCellSession().has_value());
    // "NULL" opens empty.
    doubleClick(1, columnOf("body"));
    ASSERT_NE(m_view->cellEditorSheet(), nullptr);
    EXPECT_EQ(static_cast<FocusedCellEditorSheet *>(m_view->cellEditorSheet())->editor()->toPlainText(), QString());
    m_view->cellEditorSheet()->reject();

    // INT and VARCHAR cells are edited inline.
    for (const QString &name : {QStringLiteral("two"), QStringLiteral("name")}) {
        doubleClick(0, columnOf(name));
        EXPECT_EQ(m_view->cellEditorSheet(), nullptr) << name.toStdString();
        // The grid must report the inline edit at exactly the cell that was clicked, which a
        // missing sheet alone would not prove.
        EXPECT_EQ(grid()->interaction().activeInlineEdit(), std::optional<CellCoordinate>({0, columnOf(name)}));
        // Leaves the inline edit without saving, so the next pass starts from an idle grid and
        // unchanged data.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }

    // The type rule on made-up columns: JSON (MariaDB reports longtext),
    // types in capitals, names in another case, and auto-increment text.
    struct Case {
        ColumnInfo column;
        bool focused;
    };
    const Case cases[] = {
        {columnOfType("body", "json"), true},
        {columnOfType("body", "TEXT"), true},
        {columnOfType("BODY", "mediumtext"), true},
        {columnOfType("body", "tinytext"), true},
        {columnOfType("body", "text", "auto_increment"), false},
        {columnOfType("body", "blob"), false},
        {columnOfType("body", "varchar(10)"), false},
        {columnOfType("body", "set('text')"), false},
    };
    const int body = columnOf("body");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column.field.toStdString() + " " + c.column.type.toStdString() + " " + c.column.extra.toStdString());
        // The structure is replaced by a single column while the page keeps all of its own. The
        // index below counts page columns, so the match goes by name, which is how "BODY" still
        // finds body. The type set('text') contains the word text without being a text type and
        // must not match.
        m_vm->setTableStructure({c.column});
        EXPECT_EQ(state().externalEditorColumn(body).has_value(), c.focused);
    }
    // Indexes outside the page give no column instead of reading past the ends of the list.
    EXPECT_FALSE(state().externalEditorColumn(-1).has_value());
    EXPECT_FALSE(state().externalEditorColumn(99).has_value());
}

// A row without a usable key cannot be addressed safely by an edit, so the editors are replaced by
// an alert. Its message sits in the state and is cleared when the alert is rejected.
TEST_F(TableContentEditing, KeylessTablesAndViewsRefuseTheEditors)
{
    const QString expected = QStringLiteral(
        "This table can\u2019t be edited from the Content view because it does not have a primary key or usable unique "
        "index.");
    // A keyless table: the cell editor and the context menu's edit item.
    open(table("nokey"));
    // Its second column made a text column, which asks for the focused editor.
    m_vm->setTableStructure({columnOfType("a", "int"), columnOfType("b", "text")});
    doubleClick(0, 1);
    ASSERT_NE(m_view->editUnavailableAlert(), nullptr);
    EXPECT_EQ(m_view->editUnavailableAlert()->windowTitle(), QStringLiteral("Row Editing Unavailable"));
    EXPECT_EQ(sheetText(m_view->editUnavailableAlert(), "alertMessage"), expected);
    EXPECT_EQ(state().editUnavailableMessage(), std::optional<QString>(expected));
    EXPECT_EQ(m_view->cellEditorSheet(), nullptr);
    m_view->editUnavailableAlert()->reject();
    EXPECT_FALSE(state().editUnavailableMessage().has_value());

    runMenu(2, 0, QStringLiteral("Edit Row\u2026"));
    QTRY_VERIFY(m_view->editUnavailableAlert() != nullptr);
    // The menu action still selects the clicked row in both places, even though editing it is then
    // refused.
    EXPECT_EQ(state().selectedRowIndexes(), RowIndexSet{2});
    EXPECT_EQ(m_vm->selectedRowIndex(), std::optional<int>(2));
    EXPECT_EQ(m_view->editRowSheet(), nullptr);
    m_view->editUnavailableAlert()->reject();

    // A view: no cell editor, and the edit item does nothing at all.
    open(view("items_view"));
    // The structure of the view is loaded explicitly and checked, so the refusals below cannot be
    // put down to missing columns.
    run(m_vm->loadTableStructure(view("items_view")));
    ASSERT_FALSE(m_vm->tableStructure().isEmpty());
    doubleClick(0, columnOf("body"));
    ASSERT_NE(m_view->editUnavailableAlert(), nullptr);
    m_view->editUnavailableAlert()->reject();
    QMenu *menu = rightClick(0, 1);
    ASSERT_NE(menu, nullptr);
    // The entry is looked up by hand, because the test accepts either outcome: no such entry for a
    // view, or one that has no effect.
    if (QAction *edit = entry(menu, QStringLiteral("Edit Row\u2026")))
        edit->trigger();
    menu->close();
    // Gives an alert or sheet that should not appear the time to do so before its absence is
    // checked.
    QTest::qWait(100);
    EXPECT_EQ(m_view->editUnavailableAlert(), nullptr);
    EXPECT_EQ(m_view->editRowSheet(), nullptr);
    // The add, filter and delete commands do nothing for a view.
    for (const QString &command : {MenuCommand::sqlVexelAddRow, MenuCommand::sqlVexelShowTableFilters,
                                   MenuCommand::sqlVexelDeleteSelectedRow})
        CommandCenter::instance().post(command);
    EXPECT_EQ(m_view->addRowSheet(), nullptr);
    EXPECT_EQ(m_view->filterSheet(), nullptr);
    EXPECT_EQ(m_view->deleteConfirmation(), nullptr);
    // Nor do they while a table's structure is missing.
    run(m_vm->selectSidebarItem(table("many")));
    QTRY_VERIFY(!m_vm->isLoading());
    // Emptied after loading has finished, since a load still under way could fill the structure in
    // again. Neither Add Row nor the filter sheet may open without columns to offer.
    m_vm->setTableStructure({});
    CommandCenter::instance().post(MenuCommand::sqlVexelAddRow);
    CommandCenter::instance().post(MenuCommand::sqlVexelShowTableFilters);
    EXPECT_FALSE(state().showAddRow());
    EXPECT_FALSE(state().showFilterSheet());
}

// Edit Row offers what the page shows and the user may set, while Add Row works from the structure
// alone. The column called ghost tells the two apart, being in the structure but not on the page.
TEST_F(TableContentEditing, RowEditorOffersTheRightColumns)
{
    open(table("items"));
    // Edit Row from the context menu: auto-increment and off-page columns are
    // left out, and the editor scrolls to the clicked column.
    QList<ColumnInfo> structure = m_vm->tableStructure();
    structure.append(columnOfType("ghost", "int"));
    m_vm->setTableStructure(structure);
    runMenu(2, columnOf("amount"), QStringLiteral("Edit Row\u2026"));
    QTRY_VERIFY(m_view->editRowSheet() != nullptr);
    auto *edit = static_cast<RowEditorSheet *>(m_view->editRowSheet());
    EXPECT_EQ(sheetText(edit, "sheetTitle"), QStringLiteral("Edit Row"));
    EXPECT_EQ(edit->submitButton()->text(), QStringLiteral("Save Changes"));
    EXPECT_EQ(edit->card(QStringLiteral("id")), nullptr);
    EXPECT_EQ(edit->card(QStringLiteral("ghost")), nullptr);
    // The clicked column is handed over by name, not by index, because the editor leaves some
    // columns out and its positions differ from those of the grid.
    EXPECT_EQ(state().editRowSession()->initialScrollField, std::optional<QString>(QStringLiteral("amount")));
    // The stored text null has to reach the editor as those four letters and not be mistaken for a
    // missing value, which would start as an empty box.
    EXPECT_EQ(state().editRowSession()->initialValues.value(QStringLiteral("note")), QStringLiteral("null"));
    EXPECT_EQ(state().editRowSession()->initialValues.value(QStringLiteral("doc")), QString());
    edit->reject();
    EXPECT_FALSE(state().editRowSession().has_value());

    // Add Row: every column, "Add Row" and "Insert".
    CommandCenter::instance().post(MenuCommand::sqlVexelAddRow);
    ASSERT_NE(m_view->addRowSheet(), nullptr);
    auto *add = static_cast<RowEditorSheet *>(m_view->addRowSheet());
    EXPECT_EQ(sheetText(add, "sheetTitle"), QStringLiteral("Add Row"));
    EXPECT_EQ(sheetText(add, "sheetSubtitle"), QStringLiteral("Insert a new record into the selected table."));
    EXPECT_EQ(add->submitButton()->text(), QStringLiteral("Insert"));
    // Exactly one column of the structure is held back. Since ghost was added to that structure
    // before, it counts among those offered here.
    EXPECT_EQ(add->state().editableColumns().size(), structure.size() - 1);
    add->reject();
    EXPECT_FALSE(state().showAddRow());
}

// Every route is checked twice: the intended row has the new value, and a count of 1 shows that no
// other row received it.
TEST_F(TableContentEditing, EditsReachTheServerOneRowEach)
{
    open(table("items"));
    const auto connection = admin();
    // Inline: the name of row 2.
    doubleClick(1, columnOf("name"));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
    // Typing starts without selecting anything, and the expected result is "bee" instead of
    // "bbee": the inline editor lets the first key replace the old text.
    QTest::keyClicks(editor, QStringLiteral("bee"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(connection->value(QStringLiteral("SELECT name FROM items WHERE id = 2")), QStringLiteral("bee"));
    EXPECT_EQ(connection->value(QStringLiteral("SELECT COUNT(*) FROM items WHERE name = 'bee'")), QStringLiteral("1"));

    // The cell editor's save.
    doubleClick(0, columnOf("body"));
    auto *cellSheet = static_cast<FocusedCellEditorSheet *>(m_view->cellEditorSheet());
    ASSERT_NE(cellSheet, nullptr);
    cellSheet->editor()->setPlainText(QStringLiteral("new body"));
    QTest::mouseClick(cellSheet->submitButton(), Qt::LeftButton);
    QTRY_COMPARE(connection->value(QStringLiteral("SELECT body FROM items WHERE id = 1")), QStringLiteral("new body"));
    // The stored value can be seen before the view has dealt with the answer, so the closing of
    // the sheet is awaited separately.
    QTRY_VERIFY(m_view->cellEditorSheet() == nullptr);
    EXPECT_EQ(connection->value(QStringLiteral("SELECT COUNT(*) FROM items WHERE body = 'new body'")), QStringLiteral("1"));

    // Edit Row of the zero-date, 838:59:59 row saves a change of another column.
    const int zero = 2;
    // Index 2 is the row with id 3. The check makes sure the test works on the row with the
    // unusual values.
    ASSERT_EQ(m_vm->tableData()->rows.cell(zero, columnOf("span")), QStringLiteral("838:59:59"));
    runMenu(zero, columnOf("note"), QStringLiteral("Edit Row\u2026"));
    QTRY_VERIFY(m_view->editRowSheet() != nullptr);
    auto *rowSheet = static_cast<RowEditorSheet *>(m_view->editRowSheet());
    rowSheet->state().setText(QStringLiteral("note"), QStringLiteral("changed"));
    QTest::mouseClick(rowSheet->submitButton(), Qt::LeftButton);
    QTRY_COMPARE(connection->value(QStringLiteral("SELECT note FROM items WHERE id = 3")), QStringLiteral("changed"));
    QTRY_VERIFY(m_view->editRowSheet() == nullptr);
    // 0000-00-00 is no calendar date and 838:59:59 is far beyond a time of day. Passing them
    // through ordinary date or time types would spoil them, so saving the note must leave both
    // exactly as they were.
    EXPECT_EQ(connection->value(QStringLiteral("SELECT CONCAT(day, ' ', span) FROM items WHERE id = 3")),
              QStringLiteral("0000-00-00 838:59:59"));
    EXPECT_EQ(connection->value(QStringLiteral("SELECT COUNT(*) FROM items WHERE note = 'changed'")), QStringLiteral("1"));

    // A failed save keeps the sheet open with the server's message.
    runMenu(0, columnOf("name"), QStringLiteral("Edit Row\u2026"));
    QTRY_VERIFY(m_view->editRowSheet() != nullptr);
    rowSheet = static_cast<RowEditorSheet *>(m_view->editRowSheet());
    // Added while the editor is already open, so nothing on the client knows of the limit and the
    // refusal has to come from the server.
    ASSERT_TRUE(connection->exec(QStringLiteral("ALTER TABLE items ADD CONSTRAINT short_name CHECK (CHAR_LENGTH(name) < 5)")));
    rowSheet->state().setText(QStringLiteral("name"), QStringLiteral("far too long"));
    QTest::mouseClick(rowSheet->submitButton(), Qt::LeftButton);
    QTRY_VERIFY(m_vm->errorMessage().has_value());
    EXPECT_TRUE(m_vm->errorMessage()->contains(QStringLiteral("short_name"))) << m_vm->errorMessage()->toStdString();
    // Keeping the same sheet keeps what the user typed, so the value can be corrected and saved
    // again.
    EXPECT_EQ(m_view->editRowSheet(), rowSheet);
    EXPECT_TRUE(rowSheet->isVisible());
    rowSheet->reject();
}

// A column the user did not touch must be left to its default on the server; sending NULL or an
// empty text in its place would override that default or fail.
TEST_F(TableContentEditing, AddRowLeavesUntouchedColumnsToTheServer)
{
    const auto connection = admin();
    open(table("items"));
    CommandCenter::instance().post(MenuCommand::sqlVexelAddRow);
    auto *add = static_cast<RowEditorSheet *>(m_view->addRowSheet());
    ASSERT_NE(add, nullptr);
    add->state().setText(QStringLiteral("name"), QStringLiteral("typed"));
    QTest::mouseClick(add->submitButton(), Qt::LeftButton);
    QTRY_VERIFY(m_view->addRowSheet() == nullptr);
    const std::optional<QList<QStringList>> stored = connection->rows(
        QStringLiteral("SELECT uid, TIMESTAMPDIFF(SECOND, stamp, NOW(6)), two FROM items WHERE name = 'typed'"));
    // The rows are looked up by the typed name, and exactly one may exist, so a double insert
    // would show here.
    ASSERT_TRUE(stored && stored->size() == 1);
    // The pattern is 8-4-4-4-12 hexadecimal digits, the text form of a UUID. The value differs
    // with each insert, so its shape is all that can be compared.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(stored->first()[0])
                    .hasMatch())
        << stored->first()[0].toStdString();
    // The stamp may differ from the server's present time by up to a minute either way, which
    // allows for a slow test run but not for an empty or fixed date.
    EXPECT_LE(std::abs(stored->first()[1].toInt()), 60);
    EXPECT_EQ(stored->first()[2], QStringLiteral("2"));

    // Nothing typed: one row of defaults.
    open(table("defaults_only"));
    CommandCenter::instance().post(MenuCommand::sqlVexelAddRow);
    add = static_cast<RowEditorSheet *>(m_view->addRowSheet());
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add->submitButton(), Qt::LeftButton);
    QTRY_VERIFY(m_view->addRowSheet() == nullptr);
    // The row must exist and its token must have been filled in by the server, although the form
    // sent nothing that was typed.
    EXPECT_EQ(connection->value(QStringLiteral("SELECT COUNT(*) FROM defaults_only WHERE CHAR_LENGTH(token) = 36")),
              QStringLiteral("1"));
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Row inserted"));

    // A NOT NULL column without a default, left untouched, is still reported.
    open(table("uniq"));
    CommandCenter::instance().post(MenuCommand::sqlVexelAddRow);
    add = static_cast<RowEditorSheet *>(m_view->addRowSheet());
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add->submitButton(), Qt::LeftButton);
    // This error comes from the form's own check and is kept under the column's name. The sheet
    // stays open, and uniq still has the single row it started with.
    QTRY_VERIFY(!add->state().validationErrors().isEmpty());
    EXPECT_EQ(add->state().validationErrors().value(QStringLiteral("code")), QStringLiteral("code does not allow NULL."));
    EXPECT_EQ(m_view->addRowSheet(), add);
    add->reject();
    EXPECT_EQ(connection->value(QStringLiteral("SELECT COUNT(*) FROM uniq")), QStringLiteral("1"));
}

// The editor remembers the row and table it was opened on. A reload in another order may not
// redirect the save, and a change of table must stop it.
TEST_F(TableContentEditing, CellEditorSavesTheRowItWasOpenedOn)
{
    open(table("items"));
    const auto connection = admin();
    doubleClick(0, columnOf("body"));
    auto *sheet = static_cast<FocusedCellEditorSheet *>(m_view->cellEditorSheet());
    ASSERT_NE(sheet, nullptr);
    // The page comes back in another order while the editor is open.
    m_vm->setTableSortColumn(QStringLiteral("id"));
    m_vm->setTableSortAscending(false);
    run(m_vm->loadTableContent(table("items"), 0, false));
    // Row 0 showed id 1 when the editor opened and shows id 3 now, so a save by index would
    // overwrite the wrong body.
    ASSERT_EQ(m_vm->tableData()->rows.cell(0, 0), QStringLiteral("3"));
    sheet->editor()->setPlainText(QStringLiteral("kept on row one"));
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    QTRY_VERIFY(m_view->cellEditorSheet() == nullptr);
    EXPECT_EQ(connection->value(QStringLiteral("SELECT body FROM items WHERE id = 1")), QStringLiteral("kept on row one"));
    // The row that moved into position 0 must keep its own text.
    EXPECT_EQ(connection->value(QStringLiteral("SELECT body FROM items WHERE id = 3")), QStringLiteral("third"));

    // After a change of table the save is refused; the cell editor stayed open.
    doubleClick(0, columnOf("body"));
    sheet = static_cast<FocusedCellEditorSheet *>(m_view->cellEditorSheet());
    ASSERT_NE(sheet, nullptr);
    run(m_vm->selectSidebarItem(table("many")));
    EXPECT_EQ(m_view->cellEditorSheet(), sheet);
    sheet->editor()->setPlainText(QStringLiteral("never"));
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    QTRY_COMPARE(m_vm->errorMessage(),
                 std::optional<QString>(QStringLiteral("Cannot edit: table data changed. Reload the table and try again.")));
    // A refused save leaves the sheet open with its text, and the count after it confirms that
    // nothing was written to items either.
    EXPECT_EQ(m_view->cellEditorSheet(), sheet);
    EXPECT_EQ(connection->value(QStringLiteral("SELECT COUNT(*) FROM items WHERE body = 'never'")), QStringLiteral("0"));
    sheet->reject();
}

// A generated column opens no editor, with the reason, and neither row
// editor offers it; the server computes it from what they save.
TEST_F(TableContentEditing, GeneratedColumnsOfferNoEditorAndSayWhy)
{
    const auto connection = admin();
    // The virtual column is computed when read and the stored one when written; both derive from
    // a. With a = 5 they are 10 and "t5".
    ASSERT_TRUE(connection->exec(QStringLiteral(
        "CREATE TABLE gen (id INT PRIMARY KEY, a INT, v INT AS (a * 2) VIRTUAL, t TEXT AS (CONCAT('t', a)) STORED);"
        "INSERT INTO gen (id, a) VALUES (1, 5)")));
    open(table("gen"));
    // Judged by type alone, v would be edited inline and t in the focused sheet, so the two
    // columns cover both routes to an editor.
    for (const char *column : {"v", "t"}) {
        SCOPED_TRACE(column);
        doubleClick(0, columnOf(QLatin1String(column)));
        // A line edit with the focus would mean that an inline edit had begun despite the refusal.
        EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr);
        EXPECT_EQ(m_view->cellEditorSheet(), nullptr);
        ASSERT_NE(m_view->editUnavailableAlert(), nullptr);
        EXPECT_EQ(state().editUnavailableMessage(), std::optional<QString>(generatedNotEdited()));
        if (QLatin1String(column) == QLatin1String("v"))
            m_view->editUnavailableAlert()->grab().save(WidgetPictures::path(QStringLiteral("generated-not-edited.png")));
        m_view->editUnavailableAlert()->reject();
    }

    runMenu(0, columnOf("v"), QStringLiteral("Edit Row\u2026"));
    QTRY_VERIFY(m_view->editRowSheet() != nullptr);
    auto *rowSheet = static_cast<RowEditorSheet *>(m_view->editRowSheet());
    EXPECT_EQ(rowSheet->card(QStringLiteral("v")), nullptr);
    EXPECT_EQ(rowSheet->card(QStringLiteral("t")), nullptr);
    // Only a is changed. The server recomputes the others, giving 7 * 2 = 14 and "t7", and a save
    // that tried to write v or t itself would be refused.
    rowSheet->state().setText(QStringLiteral("a"), QStringLiteral("7"));
    QTest::mouseClick(rowSheet->submitButton(), Qt::LeftButton);
    QTRY_VERIFY(m_view->editRowSheet() == nullptr);
    EXPECT_EQ(connection->value(QStringLiteral("SELECT CONCAT_WS('/', a, v, t) FROM gen")), QStringLiteral("7/14/t7"));

    CommandCenter::instance().post(MenuCommand::sqlVexelAddRow);
    auto *add = static_cast<RowEditorSheet *>(m_view->addRowSheet());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->card(QStringLiteral("v")), nullptr);
    EXPECT_EQ(add->card(QStringLiteral("t")), nullptr);
    // The id of this table has neither auto-increment nor a default, so it must be typed for the
    // insert to go through.
    add->state().setText(QStringLiteral("id"), QStringLiteral("2"));
    add->state().setText(QStringLiteral("a"), QStringLiteral("1"));
    QTest::mouseClick(add->submitButton(), Qt::LeftButton);
    QTRY_VERIFY(m_view->addRowSheet() == nullptr);
    EXPECT_EQ(connection->value(QStringLiteral("SELECT CONCAT_WS('/', a, v, t) FROM gen WHERE id = 2")),
              QStringLiteral("1/2/t1"));
}

// Under a lenient sql_mode the server stores 127 for 300: the banner over
// the rows says so, and the grid shows what was stored.
TEST_F(TableContentEditing, AValueTheServerChangedIsToldInTheBanner)
{
    const auto connection = admin();
    ASSERT_TRUE(connection->exec(QStringLiteral("CREATE TABLE small (id INT PRIMARY KEY, n TINYINT NULL);"
                                                "INSERT INTO small VALUES (1, 1)")));
    // The mode applies to one session, so it is set through the view model's own connection;
    // setting it on the admin connection would have no effect on the edit. It is done before the
    // edit because strict mode would reject 300 outright.
    const QueryResult lenient =
        waitForTask(awaitFuture(m_vm->db().executeQuery(QStringLiteral("SET SESSION sql_mode = ''"))));
    ASSERT_FALSE(lenient.error.has_value());
    open(table("small"));
    doubleClick(0, columnOf("n"));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
    qobject_cast<QLineEdit *>(editor)->selectAll();
    QTest::keyClicks(editor, QStringLiteral("300"));
    QTest::keyClick(editor, Qt::Key_Return);
    ErrorMessageBanner *banner = m_view->errorBanner();
    QTRY_VERIFY_WITH_TIMEOUT(banner->isVisible(), 20000);
    // The text names the column, the stored value and the typed one. Only its start is compared,
    // as the warning that follows is worded by the server.
    EXPECT_TRUE(banner->row()->text().startsWith(
        QStringLiteral("The server stored `n` = '127' (typed '300'), with 1 warning: ")))
        << banner->row()->text().toStdString();
    // HEX gives 7F, which is 127, the largest value of a signed TINYINT.
    EXPECT_EQ(connection->value(QStringLiteral("SELECT HEX(n) FROM small")), QStringLiteral("7F"));
    // The grid has to show the stored 127 and not the typed 300, so the cell is polled until the
    // new value arrives.
    QTRY_COMPARE(m_vm->tableData()->rows.cell(0, columnOf("n")), QStringLiteral("127"));
    m_view->grab().save(WidgetPictures::path(QStringLiteral("server-changed-value-banner.png")));
}

// NULL and the empty text both start as an empty box: only the NULL one
// shows the "NULL" hint, in a one-line and a multi-line card, and a save of
// another column leaves each as it was.
TEST_F(TableContentEditing, EditRowTellsANullTextFromTheEmptyText)
{
    // Inserted before the table is opened, so the new row is on the page. It becomes the fourth
    // row, index 3, while index 1 is the row with id 2, whose note and body are NULL.
    m_database.exec(QStringLiteral("INSERT INTO items (id, name, note, body) VALUES (4, 'empty', '', '')"));
    open(table("items"));
    struct Case {
        int row;
        // An empty hint means that no placeholder is expected, as the value is the empty text
        // itself.
        QString hint;
    };
    for (const Case &c : {Case{1, QStringLiteral("NULL")}, Case{3, QString()}}) {
        SCOPED_TRACE(c.row);
        runMenu(c.row, columnOf("name"), QStringLiteral("Edit Row\u2026"));
        QTRY_VERIFY(m_view->editRowSheet() != nullptr);
        auto *edit = static_cast<RowEditorSheet *>(m_view->editRowSheet());
        QTRY_VERIFY(edit->isVisible());
        // The note card has a single line edit and the body card a multi-line one, so the hint is
        // checked in both kinds of input.
        RowEditorCard *note = edit->card(QStringLiteral("note"));
        RowEditorCard *body = edit->card(QStringLiteral("body"));
        ASSERT_NE(note, nullptr);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(note->lineEdit()->text(), QString());
        EXPECT_EQ(note->lineEdit()->placeholderText(), c.hint);
        EXPECT_EQ(body->textEdit()->rawText(), QString());
        EXPECT_EQ(body->textEdit()->placeholderText(), c.hint);
        edit->grab().save(WidgetPictures::path(QStringLiteral("edit-row-%1.png").arg(c.hint.isEmpty() ? "empty" : "null")));
        // Changing the name gives the save something to write, while note and body stay untouched.
        QLineEdit *name = edit->card(QStringLiteral("name"))->lineEdit();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("changed"));
        QTest::mouseClick(edit->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(m_view->editRowSheet() == nullptr);
        // The next pass picks its row by index, so the reload after the save has to be over before
        // another menu is opened.
        QTRY_VERIFY(!m_vm->isLoading());
    }
    // IS NULL yields 1 when true, so "changed,1,1" means that the name was saved and both texts
    // are still NULL.
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT CONCAT_WS(',', name, note IS NULL, body IS NULL) FROM items WHERE id = 2")),
              QStringLiteral("changed,1,1"));
    // Had the empty texts become NULL, the comparisons with '' would yield NULL, which CONCAT_WS
    // skips, and the result would be just "changed".
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT CONCAT_WS(',', name, note = '', body = '') FROM items WHERE id = 4")),
              QStringLiteral("changed,1,1"));
}
