/*
 * Drives a live table content view through copying, deleting, filtering, switching and refused
 * actions, and checks the result on the clipboard, in the view state, in the view model and on the
 * server. The suite names are aliases of one fixture, which supplies the view, its state, the view
 * model and test tables such as items and many. A test opens a table first, then acts through
 * menus, posted commands or direct state calls. Deletes and edits finish later on, so those
 * outcomes are polled with QTRY macros, while outcomes that must not happen get a short fixed
 * wait.
 */
#include "TableContentFixture.h"

#include "app/MenuRules.h"
#include "views/common/CommandCenter.h"
#include "views/common/ErrorMessageBanner.h"
#include "views/common/ErrorRow.h"
#include "views/common/MenuCommand.h"
#include "views/content/RowEditorSheet.h"
#include "views/content/TableFilterSheet.h"
#include "views/content/TableFilterSheetState.h"
#include "model/TableFilterOperator.h"

#include <QLineEdit>
#include <QPushButton>

using TableContentCopies = TableContentFixture;
using TableContentDelete = TableContentFixture;
using TableContentResets = TableContentFixture;
using TableContentFilters = TableContentFixture;
using TableContentFailures = TableContentFixture;

namespace {

// The match is on the exact button text, and the first hit in findChildren order wins. With no
// match the result is null, and callers hand it straight to mouseClick, so the text has to be the
// one the dialog shows.
QPushButton *button(QDialog *dialog, const QString &text)
{
    for (QPushButton *candidate : dialog->findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// An action on the shown page that the server or the view model refuses,
// and a part of the reason the user must read over the rows.
struct RefusedAction {
    // Goes into SCOPED_TRACE, so a failure inside the shared loop tells which case it belongs to.
    const char *name;
    // Opened afresh for each case before anything else happens.
    const char *table;
    // Changes the server behind the view model's back before the action.
    const char *before;
    // Only starts the action. The loop waits for the banner afterwards, so this may return before
    // the server has answered.
    std::function<void()> act;
    // Compared as a substring, since the rest of a server message can vary.
    const char *reason;
};

}

// The three copy routes share two rules: rows that are not on the page are skipped, and a copy
// that ends up with nothing touches neither the clipboard nor the status message.
TEST_F(TableContentCopies, CellsColumnsAndRowsOfThePage)
{
    open(table("items"));
    // Known starting values, so that a copy which wrongly does nothing, or wrongly does something,
    // shows up in the comparisons below.
    setClipboard(QStringLiteral("before"));
    m_vm->setStatusMessage(QStringLiteral("idle"));

    // Two cells: the rectangle around them, holes empty.
    click(0, 0);
    // Control adds a second cell to the first, so the selection spans rows 0 to 1 and columns 0 to
    // 2 with just two cells in it.
    click(1, 2, Qt::ControlModifier);
    QTest::keyClick(grid()->tableView(), Qt::Key_C, Qt::ControlModifier);
    // Three columns give two tabs in each line: "1" then two empty places, then two empty places
    // and "NULL". The status counts the 2 selected cells, not the 6 places of the rectangle.
    EXPECT_EQ(clipboard(), QStringLiteral("1\t\t\n\t\tNULL"));
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Copied 2 cells"));

    // One cell.
    runMenu(2, columnOf("note"), QStringLiteral("Copy Cell"));
    // The note of row 2 is the four letter text null in lower case. It has to come out as stored
    // and not be turned into the upper case NULL that stands for a missing value.
    EXPECT_EQ(clipboard(), QStringLiteral("null"));
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Copied cell"));

    // A column partly off the page copies the rows on it; wholly off, nothing.
    m_vm->setStatusMessage(QStringLiteral("idle"));
    // Rows 7 and 9 lie past the end of the page, so rows 1 and 2 alone supply "b" and "zero", and
    // the status counts 2 rather than 4.
    state().copyCells(RowIndexSet{1, 2, 7, 9}, 1);
    EXPECT_EQ(clipboard(), QStringLiteral("b\nzero"));
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Copied 2 cells"));
    m_vm->setStatusMessage(QStringLiteral("idle"));
    setClipboard(QStringLiteral("before"));
    // Three requests with nothing to copy: rows off the page, an empty selection, and a CSV of a
    // row off the page. All are checked together below, because none of them may leave a trace.
    state().copyCells(RowIndexSet{7, 9}, 1);
    state().copySelectedCells(CellSelection());
    state().copyRows(TableContentViewState::RowCopy::csv, RowIndexSet{5});
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("idle"));

    // Rows as CSV: only those on the page.
    state().copyRows(TableContentViewState::RowCopy::csv, RowIndexSet{1, 8});
    EXPECT_TRUE(clipboard().startsWith(QStringLiteral("\"id\",\"name\""))) << clipboard().toStdString();
    // One line break means the header plus one row without a trailing newline. Row 8 would have
    // added a second break.
    EXPECT_EQ(clipboard().count(u'\n'), 1);
}

// INSERT statements need a table as their target, so a view is refused. The message lives in the
// state and the alert follows it: present while the message is set, gone once it is cleared.
TEST_F(TableContentCopies, InsertCopyOfAViewFailsAndLeavesTheClipboard)
{
    open(view("items_view"));
    setClipboard(QStringLiteral("before"));
    state().changeSelection(RowIndexSet{0});
    // This copy is a task, unlike the plain calls in the test above, so run() has to see it
    // through before the alert can be checked.
    run(state().copyRowsAsInsertStatements(RowIndexSet{0}));
    // A refused copy is no failed export.
    ASSERT_NE(m_view->copyFailedAlert(), nullptr);
    EXPECT_EQ(m_view->exportFailedAlert(), nullptr);
    EXPECT_EQ(m_view->copyFailedAlert()->windowTitle(), QStringLiteral("Copy Failed"));
    EXPECT_EQ(state().copyErrorMessage(),
              std::optional<QString>(QStringLiteral("Select a table target before exporting INSERT statements.")));
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
    // Pressing OK must clear the message in the state as well as close the alert; otherwise the
    // two would disagree about whether an error is showing.
    QTest::mouseClick(button(m_view->copyFailedAlert(), QStringLiteral("OK")), Qt::LeftButton);
    EXPECT_FALSE(state().copyErrorMessage().has_value());
    EXPECT_EQ(m_view->copyFailedAlert(), nullptr);
}

// A delete request is tied to the row it was asked for, not to a row index. The table starts with
// 450 rows, and each step changes what the index points at, or what is selected, while the
// confirmation is open.
TEST_F(TableContentDelete, DeletesTheRowAskedAboutWhateverReloadsCome)
{
    open(table("many"));
    const auto connection = admin();
    // Asked for row 2 (id 3), then the page reloads in another order with the
    // same row count.
    runMenu(2, 1, QStringLiteral("Delete Row\u2026"));
    QDialog *confirm = m_view->deleteConfirmation();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->windowTitle(), QStringLiteral("Delete this row?"));
    // Sorting by id downwards puts 450, 449, 448 in the first three rows. Index 2 now means id
    // 448, so deleting by index would remove the wrong row, and the unchanged row count gives no
    // hint of it.
    m_vm->setTableSortColumn(QStringLiteral("id"));
    m_vm->setTableSortAscending(false);
    run(m_vm->loadTableContent(table("many"), 0, false));
    ASSERT_EQ(m_vm->tableData()->rows.cell(2, 0), QStringLiteral("448"));
    QTest::mouseClick(button(confirm, QStringLiteral("Delete")), Qt::LeftButton);
    QTRY_COMPARE(m_vm->statusMessage(), QStringLiteral("Row deleted"));
    // Both checks are needed: id 3 is gone, and 449 rows remain, so nothing else went with it.
    EXPECT_EQ(connection->value(QStringLiteral("SELECT COUNT(*) FROM many WHERE id = 3")), QStringLiteral("0"));
    EXPECT_EQ(connection->value(QStringLiteral("SELECT COUNT(*) FROM many")), QStringLiteral("449"));
    EXPECT_FALSE(state().pendingDelete().has_value());
    EXPECT_EQ(m_view->deleteConfirmation(), nullptr);

    // Asked for the selected row from the menu command, then a reload with
    // another row count while the confirmation is open.
    m_vm->setTableSortColumn(std::nullopt);
    // Back to the unsorted, unfiltered first page, so the next request starts from a full page of
    // 100 rows.
    run(m_vm->loadTableContent(table("many"), 0, false));
    selectRow(4);
    ASSERT_EQ(m_vm->selectedRowIndex(), std::optional<int>(4));
    CommandCenter::instance().post(MenuCommand::sqlVexelDeleteSelectedRow);
    confirm = m_view->deleteConfirmation();
    ASSERT_NE(confirm, nullptr);
    // The id is read before the reload, since afterwards index 4 may hold another row or none.
    const QString asked = m_vm->tableData()->rows.cell(4, 0);
    m_vm->setTableFilterText(QStringLiteral("row 4"));
    run(m_vm->loadTableContent(table("many"), 0, false));
    ASSERT_NE(m_vm->tableData()->rows.rowCount(), 100);
    // A changed row count clears the selection, but the open request must outlive that, or the
    // click on Delete would have nothing to act on.
    ASSERT_TRUE(state().pendingDelete().has_value());
    QTest::mouseClick(button(confirm, QStringLiteral("Delete")), Qt::LeftButton);
    QTRY_COMPARE(connection->value(QStringLiteral("SELECT COUNT(*) FROM many")), QStringLiteral("448"));
    EXPECT_EQ(connection->value(QStringLiteral("SELECT COUNT(*) FROM many WHERE id = ") + asked), QStringLiteral("0"));

    // Cancel asks nothing more and leaves no request.
    m_vm->setTableFilterText(QString());
    run(m_vm->loadTableContent(table("many"), 0, false));
    runMenu(0, 0, QStringLiteral("Delete Row\u2026"));
    ASSERT_NE(m_view->deleteConfirmation(), nullptr);
    // Rejecting the dialog is the same path as cancelling it. The pending request and the flag
    // that shows the dialog have to be dropped together, and the count stays at 448.
    m_view->deleteConfirmation()->reject();
    EXPECT_FALSE(state().pendingDelete().has_value());
    EXPECT_FALSE(state().showDeleteConfirm());
    EXPECT_EQ(connection->value(QStringLiteral("SELECT COUNT(*) FROM many")), QStringLiteral("448"));

    // Another item selected meanwhile: nothing is deleted.
    runMenu(0, 0, QStringLiteral("Delete Row\u2026"));
    confirm = m_view->deleteConfirmation();
    ASSERT_NE(confirm, nullptr);
    // Only the selected item changes here; no page is loaded. The request still names a row of
    // many, so confirming it while items is selected must be refused.
    m_vm->setSelectedItem(table("items"));
    QTest::mouseClick(button(confirm, QStringLiteral("Delete")), Qt::LeftButton);
    // There is no event to wait for when nothing should happen, so the wait gives a wrong delete
    // time to reach the server before the count is read.
    QTest::qWait(200);
    EXPECT_EQ(connection->value(QStringLiteral("SELECT COUNT(*) FROM many")), QStringLiteral("448"));
}

// Without a key the row can be told only by its values, and here two of the three rows share them.
// A delete by values alone would take both and leave 1 row instead of 2.
TEST_F(TableContentDelete, KeylessTableAsksAndDeletesOneOfIdenticalRows)
{
    open(table("nokey"));
    const auto connection = admin();
    runMenu(0, 0, QStringLiteral("Delete Row\u2026"));
    ASSERT_NE(m_view->deleteConfirmation(), nullptr);
    QTest::mouseClick(button(m_view->deleteConfirmation(), QStringLiteral("Delete")), Qt::LeftButton);
    // Two rows hold exactly these values: which of them goes cannot matter,
    // and only one does; the distinct row stays.
    QTRY_COMPARE(connection->value(QStringLiteral("SELECT COUNT(*) FROM nokey")), QStringLiteral("2"));
    EXPECT_EQ(connection->value(QStringLiteral("SELECT COUNT(*) FROM nokey WHERE a = 2")), QStringLiteral("1"));
    EXPECT_EQ(m_vm->errorMessage(), std::nullopt);
}

// The selection is held by the view state, the view model and the grid, and all three must be
// cleared together. If one kept row 3, a later command would act on a row the user no longer sees
// as selected.
TEST_F(TableContentResets, AnotherRowCountClearsTheSelectionAndEditAndDeleteFollow)
{
    open(table("many"));
    selectRow(3);
    ASSERT_EQ(m_vm->selectedRowIndex(), std::optional<int>(3));
    ASSERT_EQ(state().selectedRowIndexes(), RowIndexSet{3});
    // The same row count keeps the selection.
    run(m_vm->loadTableContent(table("many"), 1, false));
    EXPECT_EQ(state().selectedRowIndexes(), RowIndexSet{3});
    // Another row count clears it, in the view model too.
    run(m_vm->loadTableContent(table("many"), 4, false));
    ASSERT_EQ(m_vm->tableData()->rows.rowCount(), 50);
    EXPECT_TRUE(state().selectedRowIndexes().isEmpty());
    EXPECT_EQ(m_vm->selectedRowIndex(), std::nullopt);
    EXPECT_TRUE(grid()->interaction().selectedRowIndexes().isEmpty());
    // Edit and Delete selected row then do nothing, and the menu disables them.
    CommandCenter::instance().post(MenuCommand::sqlVexelDeleteSelectedRow);
    CommandCenter::instance().post(MenuCommand::sqlVexelEditSelectedRow);
    QTest::qWait(100);
    EXPECT_EQ(m_view->deleteConfirmation(), nullptr);
    EXPECT_EQ(m_view->editRowSheet(), nullptr);
    MenuRules::State rules;
    // Every other condition is set to true, so the missing row is the one thing left that can
    // disable the two items.
    rules.contentMode = true;
    rules.hasSelectedTab = true;
    rules.isConnected = true;
    rules.hasDatabase = true;
    rules.hasItem = true;
    rules.itemIsTable = true;
    rules.hasSelectedRow = m_vm->selectedRowIndex().has_value();
    EXPECT_FALSE(MenuRules::isEnabled(MenuRules::Item::editSelectedRow, rules));
    EXPECT_FALSE(MenuRules::isEnabled(MenuRules::Item::deleteSelectedRow, rules));
}

// A row editor belongs to the table it was opened on and closes when another is selected. The cell
// editor stays, so that text being typed is not lost.
TEST_F(TableContentResets, AnotherTableClosesTheRowEditorButNotTheCellEditor)
{
    open(table("items"));
    doubleClick(0, columnOf("body"));
    QDialog *cellSheet = m_view->cellEditorSheet();
    ASSERT_NE(cellSheet, nullptr);
    cellSheet->reject();
    runMenu(0, 1, QStringLiteral("Edit Row\u2026"));
    QTRY_VERIFY(m_view->editRowSheet() != nullptr);
    // Both open at once only through the state: the row editor is modal.
    state().openCellEditor(1, columnOf("body"));
    cellSheet = m_view->cellEditorSheet();
    ASSERT_NE(cellSheet, nullptr);
    run(m_vm->selectSidebarItem(table("many")));
    EXPECT_EQ(m_view->editRowSheet(), nullptr);
    EXPECT_FALSE(state().editRowSession().has_value());
    // The pointer is compared, not just checked for null: the same sheet has to survive, not a new
    // one opened in its place.
    EXPECT_EQ(m_view->cellEditorSheet(), cellSheet);
    EXPECT_TRUE(cellSheet->isVisible());
    cellSheet->reject();
}

// Applying rules replaces the table filters and goes back to the first page but leaves the quick
// filter alone. Saved filters are kept for each table under names that ignore letter case.
TEST_F(TableContentFilters, ApplyReloadsPageZeroAndSavedFiltersStay)
{
    open(table("many"));
    // A quick filter and a later page are set up first, so that keeping the one and resetting the
    // other can both be seen.
    m_vm->setTableFilterText(QStringLiteral("row"));
    run(m_vm->loadTableContent(table("many"), 2, false));
    CommandCenter::instance().post(MenuCommand::sqlVexelShowTableFilters);
    TableFilterSheet *sheet = m_view->filterSheet();
    ASSERT_NE(sheet, nullptr);
    // Saved under one name, then again under another letter case.
    TableFilterSheetState &filters = sheet->state();
    ASSERT_FALSE(filters.rules().isEmpty());
    // The sheet opens with at least one rule; copying it and changing three fields leaves the rest
    // of the rule as the sheet made it.
    TableFilterRule rule = filters.rules().first();
    rule.column = QStringLiteral("id");
    rule.operator_ = TableFilterOperator::lessThan;
    rule.value = QStringLiteral("150");
    state().filterSheetSetup()->onSaveFilter(QStringLiteral("Small"), {rule}, TableFilterJoinMode::and_);
    // The join mode differs from the first save, so finding a single filter with the later name
    // and or_ shows that the second save replaced the first.
    state().filterSheetSetup()->onSaveFilter(QStringLiteral("SMALL"), {rule}, TableFilterJoinMode::or_);
    ASSERT_EQ(m_vm->savedFiltersForCurrentTable(table("many")).size(), 1);
    EXPECT_EQ(m_vm->savedFiltersForCurrentTable(table("many")).first().name, QStringLiteral("SMALL"));
    // Apply: page 0 with the rule, the quick filter kept.
    sheet->close();
    run(state().applyTableFilters({rule}, TableFilterJoinMode::and_));
    EXPECT_EQ(m_vm->tableData()->page, 0);
    EXPECT_EQ(m_vm->tableData()->filterText, QStringLiteral("row"));
    EXPECT_EQ(m_vm->tableFilters(), QList<TableFilterRule>{rule});
    // Ids 1 to 149 satisfy the rule, so page 0 is full and a further page exists. The total reads
    // 100 here, not 149.
    EXPECT_EQ(m_vm->tableData()->totalRows, 100);
    EXPECT_TRUE(m_vm->tableData()->hasNextPage());
    // A second view model over the same stores sees the saved filter.
    const std::unique_ptr<AppViewModel> other = newViewModel();
    ASSERT_EQ(other->savedFiltersForCurrentTable(table("many")).size(), 1);
    EXPECT_EQ(other->savedFiltersForCurrentTable(table("many")).first().joinMode, TableFilterJoinMode::or_);
}

// Each refusal must end in the banner above the grid with the rows still shown, and dismissing the
// banner must clear the error it came from.
TEST_F(TableContentFailures, RefusedActionsSayWhyOverTheRowsAndKeepThePage)
{
    // The child row points at parent 1, so the server refuses to delete that parent, and it
    // refuses to truncate a table that a foreign key refers to.
    m_database.exec(QStringLiteral("CREATE TABLE parent (id INT PRIMARY KEY);"
                                   "CREATE TABLE child (id INT PRIMARY KEY, p INT, FOREIGN KEY (p) REFERENCES parent (id));"
                                   "INSERT INTO parent VALUES (1); INSERT INTO child VALUES (1, 1)"));
    const auto typeInto = [this](int row, const char *column, const QString &text) {
        doubleClick(row, columnOf(QString::fromLatin1(column)));
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
        // Selecting all first makes the typed text replace the cell's value instead of adding to
        // it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    };
    const QList<RefusedAction> cases{
        {"server refuses an inline edit", "items", "ALTER TABLE items ADD CONSTRAINT short_name CHECK (CHAR_LENGTH(name) < 5)",
         [typeInto] { typeInto(0, "name", QStringLiteral("far too long")); },
         "short_name"},
        {"foreign key refuses a delete", "parent", nullptr,
         [this] {
             runMenu(0, 0, QStringLiteral("Delete Row\u2026"));
             QDialog *confirm = m_view->deleteConfirmation();
             ASSERT_NE(confirm, nullptr);
             QTest::mouseClick(button(confirm, QStringLiteral("Delete")), Qt::LeftButton);
         },
         "foreign key constraint fails"},
        {"foreign key refuses a truncate", "parent", nullptr, [this] { m_vm->truncateTable(table("parent")); },
         "foreign key constraint"},
        {"copy data with no common columns", "nokey", nullptr,
         [this] { m_vm->copyTableData(table("nokey"), QStringLiteral("parent")); }, "No compatible columns"},
    };
    for (const RefusedAction &c : cases) {
        SCOPED_TRACE(c.name);
        open(table(QString::fromLatin1(c.table)));
        // An error left by the previous case would show the banner at once and let this case pass
        // without its own refusal.
        m_vm->setErrorMessage(std::nullopt);
        if (c.before) {
            // Runs after the page is open, so the view model has loaded the table without the new
            // constraint. "far too long" has 12 characters against a limit of 4, and only the
            // server can object.
            ASSERT_TRUE(admin()->exec(QString::fromLatin1(c.before)));
        }
        c.act();
        ErrorMessageBanner *banner = m_view->errorBanner();
        QTRY_VERIFY_WITH_TIMEOUT(banner->isVisible(), 20000);
        EXPECT_TRUE(banner->row()->text().contains(QString::fromLatin1(c.reason)))
            << banner->row()->text().toStdString();
        // The error must not take the place of the grid: the shown grid is still the data grid.
        EXPECT_EQ(m_view->shownGrid(), m_view->dataGrid());
        QTest::mouseClick(banner->dismissButton(), Qt::LeftButton);
        EXPECT_FALSE(banner->isVisible());
        // Dismissing has to clear the message in the view model too, not just hide the widget.
        EXPECT_EQ(m_vm->errorMessage(), std::nullopt);
    }
    // The refused delete, truncate and copy all had parent as their target, and its single row
    // must have come through them.
    EXPECT_EQ(admin()->value(QStringLiteral("SELECT COUNT(*) FROM parent")), QStringLiteral("1"));
}
