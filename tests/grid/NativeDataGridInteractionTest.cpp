/*
 * Drives a real grid with synthetic mouse, key and context menu events and checks what comes out
 * of it. The fixture builds a window, and value() wires the grid's callbacks to an Owner that logs
 * them as text, so a test can compare both the calls and their order. Results are also read from
 * the interaction state, the clipboard, the log and the painted pixels. A test calls create()
 * before it aims at a cell, because the positions come from the laid-out table. Many tests clear
 * the owner's lists between steps, so an expected list covers only the events since the last
 * clear.
 */
#include "grid/ContextMenuTableView.h"
#include "grid/GridTableModel.h"
#include "grid/NativeDataGrid.h"
#include "grid/RowNumberHeader.h"
#include "GridLogCapture.h"
#include "support/WidgetPictures.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// What reached the owner, one line a callback.
struct Owner {
    // The three lists grow apart: an edit adds to all of them, other callbacks to calls alone.
    // Clearing one leaves the others as they were.
    QStringList calls;
    QList<QStringList> shownRows;
    QStringList edits;

    // Writes a set as its row numbers in the set's own order, so rows 1 to 3 give [1,2,3] and an
    // empty set gives [].
    static QString rows(const RowIndexSet &set)
    {
        QStringList numbers;
        for (qint64 row : set)
            numbers.append(QString::number(row));
        return u'[' + numbers.join(u',') + u']';
    }
};

// A grid beside another field that can take the focus, shown offscreen.
class NativeDataGridInteractionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout hands both widgets to the window as children, so the window deletes them and
        // the fixture's pointers own nothing.
        auto *layout = new QVBoxLayout(&m_window);
        m_grid = new NativeDataGrid;
        m_other = new QLineEdit;
        layout->addWidget(m_grid);
        layout->addWidget(m_other);
        m_window.resize(600, 320);
        m_window.show();
        // Focus and grabbed pixels mean little before the window is exposed, so a failed wait ends
        // the setup here. The activation that follows lets the hasFocus() checks hold.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_window.activateWindow();
        QApplication::setActiveWindow(&m_window);
    }

    // The owner's value: each callback records itself; the cell copy puts the
    // cells' texts on the clipboard as a tab-separated line, the way an owner
    // builds its copy text.
    NativeDataGrid::Value value(const ResultRows &rows)
    {
        NativeDataGrid::Value v;
        v.columns = {"id", "name", "email"};
        v.rows = rows;
        // An empty set is reported too, so a cleared row selection shows up as "selection []".
        v.onSelectionChange = [this](const RowIndexSet &set) { owner.calls.append("selection " + Owner::rows(set)); };
        // No value stands for anything but exactly one selected row; the tests see "row none" both
        // for no rows and for several.
        v.onRowSelect = [this](std::optional<qint64> row) {
            owner.calls.append(row ? QStringLiteral("row %1").arg(*row) : QStringLiteral("row none"));
        };
        v.onCellEdit = [this](qint64 row, qint64 column, const QString &text, const QStringList &shown) {
            owner.calls.append(QStringLiteral("edit %1 %2").arg(row).arg(column));
            owner.edits.append(text);
            owner.shownRows.append(shown);
        };
        v.onCellEditRequest = [this](qint64 row, qint64 column) {
            owner.calls.append(QStringLiteral("edit request %1 %2").arg(row).arg(column));
        };
        // The rows are captured by value, since callers often pass a temporary that is gone by the
        // time a copy runs. The texts follow the order in which the selection yields its cells.
        v.onCopySelectedCells = [this, rows](const CellSelection &cells) {
            QStringList texts;
            for (const CellCoordinate &cell : cells)
                texts.append(rows.cell(cell.row, cell.col));
            QGuiApplication::clipboard()->setText(texts.join(u'\t'));
            owner.calls.append(QStringLiteral("copy cells"));
        };
        v.onCopyCell = [this](qint64 row, qint64 column) { owner.calls.append(QStringLiteral("copy cell %1 %2").arg(row).arg(column)); };
        v.onCopyRow = [this](const RowIndexSet &set) { owner.calls.append("copy rows " + Owner::rows(set)); };
        v.onCopyRowCSV = [this](const RowIndexSet &set) { owner.calls.append("csv " + Owner::rows(set)); };
        v.onEditRow = [this](qint64 row, std::optional<qint64>) { owner.calls.append(QStringLiteral("edit row %1").arg(row)); };
        v.onDeleteRow = [this](qint64 row) { owner.calls.append(QStringLiteral("delete %1").arg(row)); };
        return v;
    }

    static ResultRows people()
    {
        // The last row is one cell short and one cell holds the plain text NULL; the selection and
        // copy tests rely on both.
        return ResultRows{{"1", "Ada", "ada@example.com"},
                          {"2", "Grace", "grace@example.com"},
                          {"3", "Edsger", "NULL"},
                          {"4", "Barbara", "barbara@example.com"},
                          {"5", "Ken"}};
    }

    void create(const NativeDataGrid::Value &v)
    {
        m_grid->apply(v);
        // Lets pending layout and paint events run, so that the positions read next are the final
        // ones.
        QApplication::processEvents();
    }

    ContextMenuTableView *table() const { return m_grid->tableView(); }
    QWidget *viewport() const { return table()->viewport(); }
    QPoint cell(int row, int column) const { return table()->visualRect(m_grid->model()->index(row, column)).center(); }
    QPoint rowNumber(int row) const
    {
        // The point is in the coordinates of the header's viewport, so the event has to go to that
        // viewport and not to the header.
        RowNumberHeader *header = m_grid->rowNumberHeader();
        return {header->width() / 2, header->sectionViewportPosition(row) + header->sectionSize(row) / 2};
    }
    void click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, cell(row, column));
    }
    void clickRowNumber(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(m_grid->rowNumberHeader()->viewport(), Qt::LeftButton, modifiers, rowNumber(row));
    }
    // As the platform delivers it: a click, then the second press as a double click.
    void doubleClick(int row, int column)
    {
        // The first click already changes the selection, so a double click on a cell leaves its
        // selection calls in the owner's log before an editor opens.
        click(row, column);
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cell(row, column));
    }
    // The open in-place editor; a closed one may wait for its deletion.
    QLineEdit *editor() const
    {
        // Looks the field up by object name and skips hidden ones, so a closed editor still
        // awaiting deletion is not taken for an open one.
        for (QLineEdit *field : m_grid->findChildren<QLineEdit *>(QStringLiteral("gridCellEditor"))) {
            if (field->isVisible())
                return field;
        }
        return nullptr;
    }
    bool highlighted(int row, int column)
    {
        const QRect rect = table()->visualRect(m_grid->model()->index(row, column));
        // Reads one painted pixel, 6 left of and 2 below the cell's top right corner, so it tests
        // the drawing and not the selection state. The position is used unscaled, which fits a
        // device pixel ratio of 1.
        const QImage shown = viewport()->grab().toImage();
        return shown.pixel(rect.topRight() + QPoint(-6, 2)) == m_grid->palette().color(QPalette::Highlight).rgb();
    }
    // Sends a right click as the platform does and answers the menu it popped up.
    QMenu *rightClick(QWidget *target, const QPoint &at)
    {
        // sendEvent() returns only after the handler has run, so the menu must be popped up
        // without blocking. The result is null when no popup is open; a menu left open by an
        // earlier step would be returned instead, which is why the tests close each one.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
    static QStringList titles(const QMenu *menu)
    {
        QStringList result;
        for (const QAction *action : menu->actions())
            result.append(action->isSeparator() ? QStringLiteral("---") : action->text());
        return result;
    }
    // Matches the whole title, ellipsis included, and gives null when there is no such entry.
    static QAction *entry(const QMenu *menu, const QString &title)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    QWidget m_window;
    NativeDataGrid *m_grid = nullptr;
    QLineEdit *m_other = nullptr;
    Owner owner;
};

}  // namespace

TEST_F(NativeDataGridInteractionTest, ClicksSelectRowsAndCellsAndPaintTheirHighlight)
{
    create(value(people()));
    // The first click sets the anchor at row 1 and Shift extends from there to row 3. With three
    // rows selected there is no single row to report, hence "row none".
    clickRowNumber(1);
    clickRowNumber(3, Qt::ShiftModifier);
    EXPECT_EQ(owner.calls, (QStringList{"selection [1]", "row 1", "selection [1,2,3]", "row none"}));
    EXPECT_TRUE(highlighted(2, 2));
    EXPECT_FALSE(highlighted(0, 2));
    EXPECT_FALSE(m_grid->rowNumberHeader()->hasFocus());

    // A press right of the last column acts on the row's number.
    owner.calls.clear();
    const QRect last = table()->visualRect(m_grid->model()->index(0, 2));
    // Ctrl adds row 0 to rows 1 to 3, just as a Ctrl click on its number would.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(last.right() + 20, last.center().y()));
    EXPECT_EQ(owner.calls, (QStringList{"selection [0,1,2,3]", "row none"}));

    // Cells: a press, a Shift rectangle (row 4 has two cells only), Ctrl out.
    owner.calls.clear();
    // The rectangle spans rows 2 to 4 and columns 1 to 2. Row 4 has no column 2, which leaves five
    // cells, and the Ctrl click takes out (3,1), so four remain.
    click(4, 1);
    click(2, 2, Qt::ShiftModifier);
    click(3, 1, Qt::ControlModifier);
    // The owner hears of rows only: each change of cells is reported as an empty row selection,
    // even when the rows were empty before.
    EXPECT_EQ(owner.calls, (QStringList{"selection []", "row none", "selection []", "row none", "selection []", "row none"}));
    EXPECT_EQ(m_grid->interaction().selectedCells().toList(), (QList<CellCoordinate>{{2, 1}, {2, 2}, {3, 2}, {4, 1}}));
    EXPECT_TRUE(highlighted(2, 2));
    EXPECT_TRUE(highlighted(4, 1));
    EXPECT_FALSE(highlighted(3, 1));
    EXPECT_FALSE(highlighted(2, 0));
    EXPECT_FALSE(highlighted(1, 1)) << "the row selection went";
    EXPECT_TRUE(table()->hasFocus());

    // Below the last row: a selection of rows goes, one of cells stays.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(40, viewport()->height() - 5));
    EXPECT_EQ(m_grid->interaction().selectedCells().count(), 4);
    clickRowNumber(0);
    owner.calls.clear();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(40, viewport()->height() - 5));
    EXPECT_EQ(owner.calls, (QStringList{"selection []", "row none"}));
}

TEST_F(NativeDataGridInteractionTest, KeysMoveRowsSelectAllAndOnlyCtrlCCopies)
{
    create(value(people()));
    table()->setFocus();
    // With nothing selected, Down starts at row 0. Shift then keeps that row as the anchor and
    // extends to row 1.
    QTest::keyClick(table(), Qt::Key_Down);
    QTest::keyClick(table(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(owner.calls, (QStringList{"selection [0]", "row 0", "selection [0,1]", "row none"}));
    QTest::keyClick(table(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_grid->interaction().selectedRowIndexes(), RowIndexSet::range(0, 4));
    owner.calls.clear();
    // The extra Shift must keep the key from matching, although all five rows are selected and
    // could be copied.
    QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(owner.calls.isEmpty()) << "Ctrl+Shift+C is no copy";
    QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(owner.calls, QStringList{"copy rows [0,1,2,3,4]"});

    // Cells go to the clipboard in copy order, whatever order they were picked in.
    click(3, 2);
    click(0, 1, Qt::ControlModifier);
    click(2, 2, Qt::ControlModifier);
    QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Ada\tNULL\tbarbara@example.com"));

    // Rows without a row copy: not handled, and Qt's own copy of the current
    // cell does not run either.
    NativeDataGrid::Value noRowCopy = value(people());
    noRowCopy.onCopyRow = nullptr;
    m_grid->apply(noRowCopy);
    clickRowNumber(1);
    // Gives Qt's built-in copy a current cell to take. Were it to run, the clipboard would hold
    // Grace instead of the marker text set next.
    table()->setCurrentIndex(m_grid->model()->index(1, 1));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    owner.calls.clear();
    // The event is built by hand so that its accepted flag can be read afterwards, which
    // keyClick() does not offer.
    QKeyEvent copyKey(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    QApplication::sendEvent(table(), &copyKey);
    EXPECT_FALSE(copyKey.isAccepted());
    // Ctrl+Insert is another copy shortcut that Qt knows, so it has to be held back as well.
    QTest::keyClick(table(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_TRUE(owner.calls.isEmpty());

    // The Edit menu reaches the focused grid through its copy() and selectAll() slots.
    click(4, 0);
    ASSERT_EQ(QApplication::focusWidget(), table());
    // The slots are looked up by name at run time, so renaming one still compiles and fails only
    // here, when invokeMethod() returns false.
    ASSERT_TRUE(QMetaObject::invokeMethod(QApplication::focusWidget(), "copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("5"));
    ASSERT_TRUE(QMetaObject::invokeMethod(QApplication::focusWidget(), "selectAll"));
    // Selecting all means all rows, and it replaces the cell that was selected for the copy above.
    EXPECT_EQ(m_grid->interaction().selectedRowIndexes(), RowIndexSet::range(0, 4));
    EXPECT_TRUE(m_grid->interaction().selectedCells().isEmpty());
}

TEST_F(NativeDataGridInteractionTest, RowKeysScrollTheLeadRowIntoViewNeverSideways)
{
    ResultRows many;
    for (int row = 0; row < 60; ++row)
        many.appendRow({QString::number(row), QString(80, u'w'), QStringLiteral("x")});
    create(value(many));
    table()->horizontalScrollBar()->setValue(100);
    // Read back because the bar limits the value to its range. It has to be above 0, or a jump to
    // the left edge would go unseen.
    const int x = table()->horizontalScrollBar()->value();
    ASSERT_GT(x, 0);
    clickRowNumber(0);
    table()->setFocus();
    for (int press = 0; press < 30; ++press)
        QTest::keyClick(table(), Qt::Key_Down, Qt::ShiftModifier);
    // Thirty presses from the anchor at row 0 bring the moving end to row 30, which must then lie
    // wholly inside the viewport.
    EXPECT_EQ(m_grid->interaction().selectedRowIndexes(), RowIndexSet::range(0, 30));
    const int top = table()->rowViewportPosition(30);
    EXPECT_GE(top, 0);
    EXPECT_LE(top + table()->rowHeight(30), viewport()->height());
    EXPECT_EQ(table()->horizontalScrollBar()->value(), x);
    // Without Shift the step starts from the moving end, row 30, and not from the anchor, so row
    // 29 alone is left.
    QTest::keyClick(table(), Qt::Key_Up);
    EXPECT_EQ(m_grid->interaction().selectedRowIndexes(), RowIndexSet{29});
}

TEST_F(NativeDataGridInteractionTest, DoubleClickEditsInPlaceAndKeysCommitOnTheGrid)
{
    create(value(people()));
    GridLogCapture log;
    doubleClick(1, 1);
    QLineEdit *field = editor();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Grace"));
    // The whole text starts out selected, so the typing below replaces Grace instead of adding to
    // it.
    EXPECT_EQ(field->selectedText(), QStringLiteral("Grace"));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(log.lines(), QStringList{"Opening inline grid editor [row=1, column=1]"});
    QTest::keyClicks(field, QStringLiteral("Hopper"));
    m_window.grab().save(WidgetPictures::path(QStringLiteral("grid-inline-edit.png")));

    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(owner.edits, QStringList{"Hopper"});
    // The owner gets the row as it was shown before the edit, beside the new text, and can tell
    // from it which record was meant.
    EXPECT_EQ(owner.shownRows, QList<QStringList>{(QStringList{"2", "Grace", "grace@example.com"})});
    EXPECT_EQ(log.lines().back(), QStringLiteral("Committing inline grid edit [row=1, column=1]"));
    // A commit only reports. The model keeps the old text until the owner applies new rows.
    EXPECT_EQ(m_grid->model()->index(1, 1).data().toString(), QStringLiteral("Grace")) << "the owner's rows decide";
    EXPECT_TRUE(table()->hasFocus());

    // Every committing key leaves the focus on the grid and the current cell where it was.
    const QList<QKeyCombination> keys = {Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Backtab, Qt::ShiftModifier | Qt::Key_Return};
    for (const QKeyCombination key : keys) {
        owner.edits.clear();
        doubleClick(2, 1);
        ASSERT_NE(editor(), nullptr);
        ASSERT_EQ(table()->currentIndex(), m_grid->model()->index(2, 1));
        QTest::keyClicks(editor(), QStringLiteral("x"));
        QTest::keyClick(editor(), key.key(), key.keyboardModifiers());
        EXPECT_EQ(owner.edits, QStringList{"x"}) << key.key();
        EXPECT_EQ(editor(), nullptr);
        EXPECT_TRUE(table()->hasFocus()) << key.key();
        EXPECT_EQ(table()->currentIndex(), m_grid->model()->index(2, 1)) << key.key();
    }

    // Escape and an unchanged text call nothing and log nothing more.
    owner.calls.clear();
    // Taken before the two double clicks so that only their log lines are counted.
    const int lines = log.lines().size();
    doubleClick(0, 1);
    QTest::keyClicks(editor(), QStringLiteral("changed"));
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(editor(), nullptr);
    doubleClick(0, 1);
    QTest::keyClick(editor(), Qt::Key_Return);
    // The one edit is the x left from the last round of the loop. The four calls are two from the
    // first click of each double click; opening, Escape and the unchanged Return add none.
    EXPECT_TRUE(owner.edits.size() == 1 && owner.calls.size() == 4) << owner.calls.join(", ").toStdString();
    EXPECT_EQ(log.lines().size(), lines + 2) << "two openings, no commit";

    // Losing the focus commits.
    owner.edits.clear();
    doubleClick(3, 2);
    QTest::keyClicks(editor(), QStringLiteral("b@example.org"));
    // No key is pressed here: the focus moving to the other field is enough to commit and close
    // the editor.
    m_other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(owner.edits, QStringList{"b@example.org"});
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(NativeDataGridInteractionTest, EditorKeepsLineBreaksAndTakesAMegabyte)
{
    const QString lines = QStringLiteral("one\ntwo\r\nthree");
    // One character short of 1,048,576, so the x typed later fills it exactly. A QLineEdit holds
    // 32,767 characters by default and would cut this text.
    const QString big = QString(1024 * 1024 - 1, u'm');
    create(value(ResultRows{{"1", lines, big}}));

    doubleClick(0, 1);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), lines);
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_TRUE(owner.edits.isEmpty()) << "unchanged";

    doubleClick(0, 1);
    // End drops the initial selection and puts the cursor last. Without it the typed character
    // would replace the whole text.
    QTest::keyClick(editor(), Qt::Key_End);
    QTest::keyClick(editor(), Qt::Key_Exclam, Qt::ShiftModifier, 0);
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(owner.edits, QStringList{lines + u'!'});

    owner.edits.clear();
    doubleClick(0, 2);
    ASSERT_NE(editor(), nullptr);
    // Compares sizes first, so a shortened text fails here with two numbers and not with a
    // megabyte of output.
    EXPECT_EQ(editor()->text().size(), big.size());
    QTest::keyClick(editor(), Qt::Key_End);
    QTest::keyClicks(editor(), QStringLiteral("x"));
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_EQ(owner.edits.size(), 1);
    EXPECT_EQ(owner.edits.front(), big + u'x');
}

TEST_F(NativeDataGridInteractionTest, ExternalEditorsAndAbsentEditCallbacksOpenNoEditor)
{
    NativeDataGrid::Value v = value(people());
    // Column 2 alone goes to the external editor, so the same value also serves the in-place case
    // on column 1 further down.
    v.usesExternalCellEditor = [](qint64, qint64 column) { return column == 2; };
    create(v);
    GridLogCapture log;
    doubleClick(0, 2);
    EXPECT_EQ(owner.calls.back(), QStringLiteral("edit request 0 2"));
    EXPECT_EQ(editor(), nullptr);
    // The request is not logged as an opening, since no inline editor was opened.
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();

    v.onCellEdit = nullptr;
    m_grid->apply(v);
    owner.calls.clear();
    doubleClick(1, 1);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(m_grid->interaction().selectedCells().toList(), (QList<CellCoordinate>{{1, 1}}));
    // With no edit to start, the second press counts as another plain click and repeats the two
    // calls. Where an editor does open, it adds none.
    EXPECT_EQ(owner.calls, (QStringList{"selection []", "row none", "selection []", "row none"})) << "two single clicks";
    EXPECT_EQ(owner.calls.filter("edit").size(), 0);
}

TEST_F(NativeDataGridInteractionTest, ContextMenusShowTheirEntriesAndRunThem)
{
    create(value(people()));
    // Nothing is selected yet, so the right click first selects the cell under it and the menu
    // then acts on that one cell.
    QMenu *menu = rightClick(viewport(), cell(2, 1));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(titles(menu), (QStringList{"Copy Cell", "Copy Row", "Copy Row as CSV", "---", "Edit Row\u2026", "Delete Row\u2026"}));
    menu->grab().save(WidgetPictures::path(QStringLiteral("grid-context-menu.png")));
    EXPECT_EQ(owner.calls, (QStringList{"selection []", "row none"})) << "the cell became the selection";
    EXPECT_TRUE(highlighted(2, 1));
    entry(menu, "Copy Cell")->trigger();
    menu->close();
    EXPECT_EQ(owner.calls.back(), QStringLiteral("copy cell 2 1"));

    // Four rows by their numbers, and a right click on one of them.
    clickRowNumber(0);
    clickRowNumber(3, Qt::ShiftModifier);
    owner.calls.clear();
    // Row 2 belongs to the selected rows, so the entries turn plural and act on all four. Editing
    // and deleting take one row and are not offered.
    menu = rightClick(m_grid->rowNumberHeader()->viewport(), rowNumber(2));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(titles(menu), (QStringList{"Copy Cells", "Copy Rows", "Copy Rows as CSV"}));
    entry(menu, "Copy Rows as CSV")->trigger();
    menu->close();
    // The right click itself reports nothing, because the selection did not change.
    EXPECT_EQ(owner.calls, QStringList{"csv [0,1,2,3]"});

    // An unselected row number: its own menu, the selection left alone.
    owner.calls.clear();
    menu = rightClick(m_grid->rowNumberHeader()->viewport(), rowNumber(4));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(titles(menu).first(), QStringLiteral("Copy Cell"));
    entry(menu, "Delete Row\u2026")->trigger();
    menu->close();
    // The entry acts on row 4, the row under the pointer, while rows 0 to 3 stay selected.
    EXPECT_EQ(owner.calls, QStringList{"delete 4"});
    EXPECT_EQ(m_grid->interaction().selectedRowIndexes(), RowIndexSet::range(0, 3));

    // Below the rows: no grid menu.
    QApplication::processEvents();
    EXPECT_EQ(rightClick(viewport(), QPoint(40, viewport()->height() - 5)), nullptr);
}

TEST_F(NativeDataGridInteractionTest, NewRowsKeepAnEditOnlyOnTheSameRow)
{
    NativeDataGrid::Value v = value(people());
    create(v);
    doubleClick(1, 1);
    QTest::keyClicks(editor(), QStringLiteral("Hop"));

    // The same cells in new storage (the full page after its preview): the
    // edit stays open with what was typed, and commits with the row shown.
    NativeDataGrid::Value reloaded = value(people());
    m_grid->apply(reloaded);
    // What decides is equal content, not the same storage: value() builds new lists, yet the row
    // under the editor reads the same.
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("Hop"));
    EXPECT_TRUE(editor()->hasFocus());
    // Typing goes on where it stopped. Hopper comes out only if the new rows neither reset the
    // text nor selected it again.
    QTest::keyClicks(editor(), QStringLiteral("per"));
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(owner.edits, QStringList{"Hopper"});
    EXPECT_EQ(owner.shownRows, QList<QStringList>{(QStringList{"2", "Grace", "grace@example.com"})});

    // The rows in another order: the edit ends, and nothing is reported.
    doubleClick(1, 1);
    QTest::keyClicks(editor(), QStringLiteral("Lost"));
    // Row 1 now holds Ada, so committing by position would write Lost into another person's row.
    m_grid->apply(value(ResultRows{{"2", "Grace", "grace@example.com"}, {"1", "Ada", "ada@example.com"}}));
    EXPECT_EQ(editor(), nullptr);
    // Tries both ways to commit, Return and a loss of focus. The list still holds only the earlier
    // Hopper, so the dropped edit left nothing behind to report.
    QTest::keyClick(table(), Qt::Key_Return);
    m_other->setFocus();
    EXPECT_EQ(owner.edits, QStringList{"Hopper"});
    EXPECT_FALSE(m_grid->interaction().activeInlineEdit());
}
