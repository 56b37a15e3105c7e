/*
 * Tests the selection, menu, copy and edit logic of the grid without a widget: the tests call the
 * press and key handlers directly and read the state back. What the grid tells its owner arrives
 * through callbacks that are recorded as text, so one list comparison checks which calls came,
 * with what values and in what order. What it asks of its view (repaint, open or close an editor,
 * take the focus) is counted separately. Content must be given before any press, since presses on
 * rows or cells that do not exist are declined.
 */
#include "grid/GridInteraction.h"
#include "GridLogCapture.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

using Cells = QList<CellCoordinate>;
using Entry = GridInteraction::MenuEntry;
using Action = GridInteraction::MenuAction;
using Titles = QStringList;

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;

// Every callback the owner can get, recorded in the order it came, as text.
struct Owner {
    // One list for all callbacks, so their order relative to each other can be checked too. Tests
    // clear it after their preparation steps.
    QStringList calls;
    QList<Cells> copiedCells;
    QList<QStringList> shownRows;

    // Writes a set as "[2,3]" and an empty one as "[]", so a report of no rows still differs from
    // no report at all.
    static QString rows(const RowIndexSet &set)
    {
        QStringList numbers;
        for (qint64 row : set)
            numbers.append(QString::number(row));
        return u'[' + numbers.join(u',') + u']';
    }
    // Keeps a missing value apart from row or column 0, which are valid.
    static QString optional(std::optional<qint64> value) { return value ? QString::number(*value) : QStringLiteral("none"); }

    // The callbacks hold a pointer to this Owner, so it must not be copied or moved while a grid
    // may still call them. With all set to false just the first three are filled and the rest stay
    // empty.
    GridCallbacks callbacks(bool all = true)
    {
        GridCallbacks c;
        c.onSelectionChange = [this](const RowIndexSet &set) { calls.append("selection " + rows(set)); };
        c.onRowSelect = [this](std::optional<qint64> row) { calls.append("row " + optional(row)); };
        c.onCopySelectedCells = [this](const CellSelection &cells) {
            // The cells go to a list of their own and the call log gets a plain marker, so order
            // and content can be checked independently.
            copiedCells.append(cells.toList());
            calls.append(QStringLiteral("copy cells"));
        };
        if (!all)
            return c;
        c.onCellEdit = [this](qint64 row, qint64 column, const QString &text, const QStringList &shown) {
            calls.append(QStringLiteral("edit %1 %2 %3").arg(row).arg(column).arg(text));
            shownRows.append(shown);
        };
        c.onCellEditRequest = [this](qint64 row, qint64 column) {
            calls.append(QStringLiteral("edit request %1 %2").arg(row).arg(column));
        };
        c.onRowDoubleClick = [this](qint64 row, std::optional<qint64> column) {
            calls.append(QStringLiteral("double click %1 %2").arg(row).arg(optional(column)));
        };
        c.onCopyCell = [this](qint64 row, qint64 column) { calls.append(QStringLiteral("copy cell %1 %2").arg(row).arg(column)); };
        c.onCopyCells = [this](const RowIndexSet &set, qint64 column) {
            calls.append(QStringLiteral("copy column %1 of %2").arg(column).arg(rows(set)));
        };
        c.onCopyRow = [this](const RowIndexSet &set) { calls.append("copy rows " + rows(set)); };
        c.onCopyRowCSV = [this](const RowIndexSet &set) { calls.append("csv " + rows(set)); };
        c.onCopyRowJSON = [this](const RowIndexSet &set) { calls.append("json " + rows(set)); };
        c.onCopyInsert = [this](const RowIndexSet &set) { calls.append("insert " + rows(set)); };
        c.onEditRow = [this](qint64 row, std::optional<qint64> column) {
            calls.append(QStringLiteral("edit row %1 %2").arg(row).arg(optional(column)));
        };
        c.onInspectRow = [this](qint64 row) { calls.append(QStringLiteral("inspect %1").arg(row)); };
        c.onDeleteRow = [this](qint64 row) { calls.append(QStringLiteral("delete %1").arg(row)); };
        return c;
    }
};

// Ten rows of three cells; row 4 has one cell only.
ResultRows tenRows()
{
    ResultRows rows;
    for (int row = 0; row < 10; ++row) {
        // The short row lets tests reach a cell that is missing although its row and its column
        // both exist.
        if (row == 4)
            rows.appendRow({"r4c0"});
        else
            rows.appendRow({QStringLiteral("r%1c0").arg(row), QStringLiteral("r%1c1").arg(row), QStringLiteral("r%1c2").arg(row)});
    }
    return rows;
}

Titles titles(const QList<Entry> &entries)
{
    Titles result;
    for (const Entry &entry : entries)
        result.append(entry.action ? entry.title : QStringLiteral("---"));
    return result;
}

class GridInteractionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.setCallbacks(owner.callbacks());
        // Three columns, the shared rows, and the flag for new columns set, as for a first load.
        grid.replaceContent(3, rows, true);
        // The four requests are, in order: repaint, open an editor on a cell, close it, take the
        // focus.
        grid.setViewRequests({[this] { ++repaints; },
                              [this](const CellCoordinate &cell) { opened.append(cell); },
                              [this] { ++closed; },
                              [this] { ++focused; }});
    }

    // Selects rows by presses on their numbers and forgets what was reported.
    void selectRows(std::initializer_list<qint64> selected)
    {
        bool first = true;
        for (qint64 row : selected) {
            // The first press is plain and replaces what was selected; the others add with Ctrl.
            // Naming a row twice would take it out again.
            grid.pressRowNumber(row, first ? none : ctrl);
            first = false;
        }
        owner.calls.clear();
    }

    // The owner is declared before the grid and so outlives it, as the callbacks held by the grid
    // point to the owner.
    ResultRows rows = tenRows();
    Owner owner;
    GridInteraction grid;
    int repaints = 0;
    Cells opened;
    int closed = 0;
    int focused = 0;
};

}  // namespace

TEST_F(GridInteractionTest, RowNumberPressesFollowShiftAndCtrl)
{
    struct Case {
        const char *name;
        // Rows are pressed in this order before the press under test, the first one plainly and
        // the others with Ctrl.
        std::vector<qint64> before;
        Qt::KeyboardModifiers modifiers;
        qint64 pressed;
        RowIndexSet expected;
    };
    // Shift extends from the lowest selected row, not from the last one pressed: with 3 and 5
    // selected, a press on 8 gives 3 to 8. With 5 and 9 selected, a press on 2 gives 2 to 5, and 9
    // is dropped.
    const std::vector<Case> cases = {
        {"shift from the lowest selected row", {3, 5}, shift, 8, RowIndexSet::range(3, 8)},
        {"shift upwards drops the rest", {5, 9}, shift, 2, RowIndexSet::range(2, 5)},
        {"shift with nothing selected", {}, shift, 4, {4}},
        {"shift and ctrl with nothing selected toggle", {}, shift | ctrl, 4, {4}},
        {"shift wins over ctrl", {6}, shift | ctrl, 8, RowIndexSet::range(6, 8)},
        {"ctrl adds", {1}, ctrl, 7, {1, 7}},
        {"ctrl takes out", {1, 7}, ctrl, 7, {1}},
        {"ctrl takes out the last one", {7}, ctrl, 7, {}},
        {"plain press replaces", {1, 7}, none, 2, {2}},
    };
    for (const Case &c : cases) {
        // A new grid and owner for each case, so that no anchor or selection is carried from one
        // case to the next.
        GridInteraction fresh;
        Owner report;
        fresh.setCallbacks(report.callbacks());
        fresh.replaceContent(3, rows, true);
        for (size_t i = 0; i < c.before.size(); ++i)
            fresh.pressRowNumber(c.before[i], i == 0 ? none : ctrl);
        report.calls.clear();
        EXPECT_TRUE(fresh.pressRowNumber(c.pressed, c.modifiers)) << c.name;
        EXPECT_EQ(fresh.selectedRowIndexes(), c.expected) << c.name;
        // The row callback names a row when exactly one is selected. Several rows report "none"
        // just as an empty selection does, so an owner has to read the set to tell the two apart.
        const QString row = c.expected.count() == 1 ? QString::number(c.expected.first()) : QStringLiteral("none");
        EXPECT_EQ(report.calls, (QStringList{"selection " + Owner::rows(c.expected), "row " + row})) << c.name;
    }
    EXPECT_FALSE(grid.pressRowNumber(10, none)) << "no such row";
    EXPECT_FALSE(grid.pressRowNumber(-1, none));
    // Row 10 is one past the last of the ten. Declined presses must report nothing as well as
    // return false.
    EXPECT_TRUE(owner.calls.isEmpty());
}

TEST_F(GridInteractionTest, CellPressesSelectCellsAndAlwaysReportNoRows)
{
    // Even with no row selected, every press reports the empty row selection.
    EXPECT_TRUE(grid.pressDataCell(1, 1, none, 1));
    EXPECT_EQ(owner.calls, (QStringList{"selection []", "row none"}));
    EXPECT_EQ(grid.selectedCells().toList(), (Cells{{1, 1}}));
    EXPECT_EQ(focused, 1);

    // Shift makes the rectangle to the anchor, holding only cells that exist.
    EXPECT_TRUE(grid.pressDataCell(5, 2, shift, 1));
    // The rectangle runs from (1,1) to (5,2). Row 4 has nothing in columns 1 and 2, so it is
    // absent and eight cells remain.
    EXPECT_EQ(grid.selectedCells().toList(),
              (Cells{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {5, 1}, {5, 2}}));
    // Shift leaves the anchor on the cell pressed first, so another Shift press would again
    // measure from (1,1).
    EXPECT_EQ(grid.selectedCellAnchor(), (CellCoordinate{1, 1}));
    // Ctrl takes one cell out of the rectangle, and a second one in.
    grid.pressDataCell(2, 2, ctrl, 1);
    grid.pressDataCell(0, 0, ctrl, 1);
    EXPECT_EQ(grid.selectedCells().toList(), (Cells{{0, 0}, {1, 1}, {1, 2}, {2, 1}, {3, 1}, {3, 2}, {5, 1}, {5, 2}}));
    // The Ctrl press that added (0,0) moved the anchor there, away from (1,1).
    EXPECT_EQ(grid.selectedCellAnchor(), (CellCoordinate{0, 0}));

    // Rows selected by their numbers go with the next cell press.
    selectRows({6, 7});
    EXPECT_TRUE(grid.selectedCells().isEmpty()) << "a row press empties the cell selection";
    grid.pressDataCell(6, 0, none, 1);
    // Rows and cells are not selected together through presses: a press of one kind empties the
    // other.
    EXPECT_TRUE(grid.selectedRowIndexes().isEmpty());
    EXPECT_EQ(owner.calls, (QStringList{"selection []", "row none"}));

    // Ctrl on the only selected cell empties the selection and its anchor;
    // Shift then selects just the one cell.
    grid.pressDataCell(6, 0, ctrl, 1);
    EXPECT_TRUE(grid.selectedCells().isEmpty());
    EXPECT_FALSE(grid.selectedCellAnchor());
    grid.pressDataCell(8, 2, shift, 1);
    // Without an anchor there is nothing to stretch a rectangle from, so Shift acts like a plain
    // press.
    EXPECT_EQ(grid.selectedCells().toList(), (Cells{{8, 2}}));

    // Cells a row lacks and rows beyond the last are declined.
    owner.calls.clear();
    EXPECT_FALSE(grid.pressDataCell(4, 1, none, 1));
    EXPECT_FALSE(grid.pressDataCell(10, 0, none, 1));
    EXPECT_TRUE(owner.calls.isEmpty());
}

TEST_F(GridInteractionTest, OwnersSelectionLeavesCellsAloneAndReportsNothing)
{
    grid.pressDataCell(0, 0, none, 1);
    owner.calls.clear();
    // This selection comes from the owner, which already knows it. Reporting it back could make an
    // owner that applies selections inside its callback call itself over and over. Unlike a press
    // on a row number, it also leaves the selected cells in place.
    grid.applyOwnerSelection({2, 3});
    EXPECT_EQ(grid.selectedRowIndexes(), (RowIndexSet{2, 3}));
    EXPECT_EQ(grid.selectedCells().toList(), (Cells{{0, 0}}));
    EXPECT_TRUE(owner.calls.isEmpty());
}

TEST_F(GridInteractionTest, RowKeysAndSelectAllAreTheTablesOwnChanges)
{
    grid.pressDataCell(0, 0, none, 1);
    owner.calls.clear();
    EXPECT_EQ(grid.moveRowSelection(+1, false), 0) << "Down with no row selected takes the first";
    EXPECT_TRUE(grid.selectedCells().isEmpty());
    EXPECT_EQ(owner.calls, (QStringList{"selection [0]", "row 0"}));
    // A plain step moves from row 0 to row 1 and makes that the anchor; the two extending steps
    // then reach row 3.
    grid.moveRowSelection(+1, false);
    grid.moveRowSelection(+1, true);
    grid.moveRowSelection(+1, true);
    EXPECT_EQ(grid.selectedRowIndexes(), RowIndexSet::range(1, 3));
    // The moving end goes from 3 to 2, 1 and 0 while the anchor stays at 1, which leaves rows 0
    // and 1.
    grid.moveRowSelection(-1, true);
    grid.moveRowSelection(-1, true);
    grid.moveRowSelection(-1, true);
    EXPECT_EQ(grid.selectedRowIndexes(), RowIndexSet::range(0, 1)) << "Shift+Up past the anchor turns round it";
    // Two rows are selected at this point, so no single row is named.
    EXPECT_EQ(owner.calls.back(), QStringLiteral("row none"));

    // Shift extends from a row picked by its number.
    grid.pressRowNumber(8, none);
    // From row 8 the first step reaches row 9, the last one. The second step has nowhere to go and
    // must not move or shrink the range.
    grid.moveRowSelection(+1, true);
    grid.moveRowSelection(+1, true);
    EXPECT_EQ(grid.selectedRowIndexes(), RowIndexSet::range(8, 9)) << "the last row stops it";

    owner.calls.clear();
    grid.selectAllRows();
    EXPECT_EQ(grid.selectedRowIndexes(), RowIndexSet::range(0, 9));
    EXPECT_EQ(owner.calls, (QStringList{"selection [0,1,2,3,4,5,6,7,8,9]", "row none"}));
    owner.calls.clear();
    grid.selectAllRows();
    EXPECT_TRUE(owner.calls.isEmpty()) << "nothing changed";

    // A press on the empty space below the rows clears the selection and, unlike the repeated
    // Select All above, has a change to report.
    grid.pressBelowRows();
    EXPECT_TRUE(grid.selectedRowIndexes().isEmpty());
    EXPECT_EQ(owner.calls, (QStringList{"selection []", "row none"}));
}

TEST_F(GridInteractionTest, ContextMenusOfferWhatTheStateAndCallbacksAllow)
{
    // A right click inside a three-cell selection keeps it and copies all three.
    grid.pressDataCell(3, 2, none, 1);
    grid.pressDataCell(1, 0, ctrl, 1);
    grid.pressDataCell(2, 1, ctrl, 1);
    owner.calls.clear();
    QList<Entry> menu = grid.dataCellContextMenu(2, 1);
    // The clicked cell belongs to a selection of three, so the first entry is plural. The row
    // entries stay singular because they concern the clicked row alone.
    EXPECT_EQ(titles(menu), (Titles{"Copy Cells", "Copy Row", "Copy Row as CSV", "Copy Row as JSON", "Copy Row as INSERT",
                                    "---", "Edit Row\u2026", "Inspect Row", "Delete Row\u2026"}));
    EXPECT_TRUE(owner.calls.isEmpty()) << "the selection stays";
    // The action is optional, since separators have none; the first entry is not a separator and
    // can be dereferenced.
    grid.perform(*menu.front().action);
    ASSERT_EQ(owner.copiedCells.size(), 1);
    // The cells were pressed as (3,2), (1,0), (2,1) but are copied in row order.
    EXPECT_EQ(owner.copiedCells.front(), (Cells{{1, 0}, {2, 1}, {3, 2}}));

    // Outside it: only that cell, reported as a cell selection, and its copy.
    owner.calls.clear();
    menu = grid.dataCellContextMenu(7, 2);
    EXPECT_EQ(grid.selectedCells().toList(), (Cells{{7, 2}}));
    EXPECT_EQ(menu.front(), (Entry{"Copy Cell", Action::copyMenuCell}));
    grid.perform(Action::copyMenuCell);
    grid.perform(Action::editRow);
    grid.perform(Action::deleteRow);
    // The right click reports the changed selection first; the three actions then use the cell the
    // menu was opened on, row 7 and column 2.
    EXPECT_EQ(owner.calls, (QStringList{"selection []", "row none", "copy cell 7 2", "edit row 7 2", "delete 7"}));

    // Four rows picked by their numbers: plural entries, no row actions, and
    // the column copy of the first data column.
    selectRows({2, 3, 5, 6});
    // The last argument says whether the click also selects the row. With false the selection
    // stays, even when the clicked row is outside it, as with row 8 further down.
    menu = grid.rowContextMenu(5, 0, false);
    EXPECT_EQ(titles(menu), (Titles{"Copy Cells", "Copy Rows", "Copy Rows as CSV", "Copy Rows as JSON", "Copy Rows as INSERT"}));
    // This menu has no separator, so each entry has an action to run.
    for (const Entry &entry : menu)
        grid.perform(*entry.action);
    EXPECT_EQ(owner.calls, (QStringList{"copy column 0 of [2,3,5,6]", "copy rows [2,3,5,6]", "csv [2,3,5,6]",
                                        "json [2,3,5,6]", "insert [2,3,5,6]"}));

    // An unselected row number: its one-row menu, the selection untouched.
    owner.calls.clear();
    menu = grid.rowContextMenu(8, 0, false);
    EXPECT_EQ(titles(menu), (Titles{"Copy Cell", "Copy Row", "Copy Row as CSV", "Copy Row as JSON", "Copy Row as INSERT",
                                    "---", "Edit Row\u2026", "Inspect Row", "Delete Row\u2026"}));
    EXPECT_EQ(grid.selectedRowIndexes(), (RowIndexSet{2, 3, 5, 6}));
    grid.perform(Action::copyCell);
    grid.perform(Action::inspectRow);
    EXPECT_EQ(owner.calls, (QStringList{"copy cell 8 0", "inspect 8"}));

    // Right of the last column the table selects the clicked row; no column.
    owner.calls.clear();
    menu = grid.rowContextMenu(9, std::nullopt, true);
    EXPECT_EQ(owner.calls, (QStringList{"selection [9]", "row 9"}));
    EXPECT_EQ(menu.front().title, QStringLiteral("Copy Row"));
    // With no menu column there is no cell to copy, which is why the menu starts with Copy Row.
    EXPECT_FALSE(grid.menuColumn());
    EXPECT_TRUE(grid.rowContextMenu(10, 0, true).isEmpty()) << "below the rows: the standard menu";
}

TEST_F(GridInteractionTest, AbsentCallbacksRemoveEntriesAndActionsDoNothing)
{
    GridInteraction bare;
    Owner report;
    // Leaves out the optional callbacks; selection, row and cell copy reports remain.
    bare.setCallbacks(report.callbacks(false));
    bare.replaceContent(3, rows, true);
    EXPECT_TRUE(bare.rowContextMenu(1, 0, false).isEmpty()) << "no entry at all: no menu";
    EXPECT_EQ(titles(bare.dataCellContextMenu(1, 1)), Titles{"Copy Cell"}) << "the cell still copies as a selection";
    // Runs the actions whose callbacks are absent, which must neither call an empty function nor
    // report anything. Copying the selected cells is left out here because its callback exists.
    for (Action action : {Action::copyCell, Action::copyMenuCell, Action::copyRow, Action::copyRowCSV, Action::copyRowJSON,
                          Action::copyInsert, Action::editRow, Action::inspectRow, Action::deleteRow})
        bare.perform(action);
    // Both entries come from the right click on (1,1), which changed the selection; the nine
    // actions added nothing.
    EXPECT_EQ(report.calls, (QStringList{"selection []", "row none"}));
    bare.perform(Action::copySelectedCells);
    EXPECT_EQ(report.copiedCells, (QList<Cells>{Cells{{1, 1}}}));

    // Without an edit callback a double click is one more single click.
    report.calls.clear();
    // The last argument is the click count. With no edit callback to serve, the second click is
    // handled by the Ctrl rule and adds (2,2) to the selected (1,1).
    EXPECT_TRUE(bare.pressDataCell(2, 2, ctrl, 2));
    EXPECT_FALSE(bare.activeInlineEdit());
    EXPECT_EQ(bare.selectedCells().toList(), (Cells{{1, 1}, {2, 2}}));
    EXPECT_EQ(report.calls, (QStringList{"selection []", "row none"}));
}

TEST_F(GridInteractionTest, CopyKeyCopiesCellsInOrderOrRowsOnlyWithTheirCallback)
{
    grid.pressDataCell(5, 1, none, 1);
    grid.pressDataCell(0, 2, ctrl, 1);
    grid.pressDataCell(3, 0, ctrl, 1);
    EXPECT_TRUE(grid.performCopyAction());
    EXPECT_EQ(owner.copiedCells, QList<Cells>{(Cells{{0, 2}, {3, 0}, {5, 1}})});

    selectRows({7, 2});
    EXPECT_TRUE(grid.performCopyAction());
    // The rows were pressed as 7 and then 2, but a row set lists them in ascending order.
    EXPECT_EQ(owner.calls, QStringList{"copy rows [2,7]"});

    GridCallbacks noRowCopy = owner.callbacks();
    // One callback is removed from an otherwise full set. The result has to be false, so that the
    // caller can tell that the copy was not done.
    noRowCopy.onCopyRow = nullptr;
    grid.setCallbacks(noRowCopy);
    owner.calls.clear();
    EXPECT_FALSE(grid.performCopyAction()) << "rows without a row copy are not handled";
    grid.pressBelowRows();
    owner.calls.clear();
    EXPECT_FALSE(grid.performCopyAction()) << "nothing selected";
    EXPECT_TRUE(owner.calls.isEmpty());
}

TEST_F(GridInteractionTest, DoubleClicksOpenOneEditorThatCommitsOnlyChangedTextOnce)
{
    GridLogCapture log;
    GridCallbacks callbacks = owner.callbacks();
    // Column 2 is edited outside the grid and the other columns inline, so the tests can reach
    // both ways by choosing the column.
    callbacks.usesExternalCellEditor = [](qint64, qint64 column) { return column == 2; };
    grid.setCallbacks(callbacks);

    // A real double click arrives as a single press followed by one with count 2, so both are
    // sent. The first selects the cell, and the second has to empty that selection again.
    grid.pressDataCell(1, 2, none, 1);
    owner.calls.clear();
    EXPECT_TRUE(grid.pressDataCell(1, 2, none, 2));
    // An external editor gets a request callback and nothing else: no editor opened by the view
    // and no line in the log.
    EXPECT_EQ(owner.calls, QStringList{"edit request 1 2"});
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(grid.selectedCells().isEmpty());

    owner.calls.clear();
    EXPECT_TRUE(grid.pressDataCell(3, 1, none, 2));
    EXPECT_EQ(opened, (Cells{{3, 1}}));
    EXPECT_EQ(grid.activeInlineEdit(), (CellCoordinate{3, 1}));
    EXPECT_EQ(log.lines(), QStringList{"Opening inline grid editor [row=3, column=1]"});
    EXPECT_TRUE(owner.calls.isEmpty()) << "the row selection is not touched";

    // This is the text the cell already has. The editor closes, but there is no edit callback and
    // no second log line.
    grid.commitInlineEdit("r3c1");
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(owner.calls.isEmpty()) << "unchanged text";
    EXPECT_EQ(log.lines().size(), 1);

    grid.pressDataCell(3, 1, none, 2);
    grid.commitInlineEdit("new");
    // The first commit ended the edit, so this one finds none open. A view may well commit twice,
    // for instance on Return and again when the editor loses the focus.
    grid.commitInlineEdit("again");
    EXPECT_EQ(owner.calls, QStringList{"edit 3 1 new"}) << "committed once";
    // The callback also gets the row as it was shown when edited, still with "r3c1" and not the
    // new text.
    EXPECT_EQ(owner.shownRows, QList<QStringList>{(QStringList{"r3c0", "r3c1", "r3c2"})});
    EXPECT_EQ(log.lines().back(), QStringLiteral("Committing inline grid edit [row=3, column=1]"));

    grid.pressDataCell(3, 1, none, 2);
    grid.cancelInlineEdit();
    // Cancelling ends the edit as well, so a commit that comes late finds nothing to write.
    grid.commitInlineEdit("late");
    EXPECT_EQ(owner.calls.size(), 1) << "Escape calls nothing";

    // A double click the press handlers declined: a cell the row lacks.
    grid.doubleClickElsewhere(4, 2);
    // Row 4 has no column 2, but the external editor check goes by column, so the request is made
    // even for the missing cell.
    EXPECT_EQ(owner.calls.back(), QStringLiteral("edit request 4 2"));
    callbacks.onCellEdit = nullptr;
    grid.setCallbacks(callbacks);
    // Column 1 is not edited externally and the inline callback is now gone, so the general double
    // click callback is what remains.
    grid.doubleClickElsewhere(4, 1);
    EXPECT_EQ(owner.calls.back(), QStringLiteral("double click 4 1"));
}

TEST_F(GridInteractionTest, EditCommitsOnlyOnTheRowItWasOpenedOn)
{
    grid.pressDataCell(2, 0, none, 2);
    // The same cells in new storage (a reload): the edit stays and commits.
    EXPECT_TRUE(grid.replaceContent(3, tenRows(), false));
    // Rows are compared by their cells and not by their storage, so a reload with equal content
    // does not lose what the user is typing.
    grid.commitInlineEdit("changed");
    EXPECT_EQ(owner.calls, QStringList{"edit 2 0 changed"});

    // Rows in another order: the edit closes without a callback.
    grid.pressDataCell(2, 0, none, 2);
    ResultRows reordered = tenRows();
    // The number of rows stays at ten and just row 2 differs, so the cells of the edited row have
    // to be compared. Committing by row number would write the text into another record.
    reordered.replaceRow(2, {"r9c0", "r9c1", "r9c2"});
    // Compared with the earlier count, because the commit above has already closed one editor.
    const int closedBefore = closed;
    EXPECT_FALSE(grid.replaceContent(3, reordered, false));
    EXPECT_EQ(closed, closedBefore + 1);
    EXPECT_FALSE(grid.activeInlineEdit());
    grid.commitInlineEdit("lost");

    // Fewer rows, or new columns: closed as well.
    grid.pressDataCell(9, 1, none, 2);
    // The edit is on row 9, and after the cut to five rows that row no longer exists.
    ResultRows shorter = tenRows();
    shorter.truncate(5);
    EXPECT_FALSE(grid.replaceContent(3, shorter, false));
    grid.pressDataCell(0, 1, none, 2);
    // The rows are the same as in the last call and row 0 is still there, so the flag for new
    // columns is what closes this edit.
    EXPECT_FALSE(grid.replaceContent(3, shorter, true));
    grid.commitInlineEdit("lost");
    // The one call from the first commit. None of the edits that were closed by new content
    // reached the owner.
    EXPECT_EQ(owner.calls, QStringList{"edit 2 0 changed"});
}
