/*
 * Drives a real, shown NativeDataGrid through its apply() call and checks the model, headers,
 * scroll bars, painted pixels and log lines that result. Most tests follow one path: build a
 * Value, hand it to create(), which applies it and turns the event loop once, then change the
 * Value, apply it again and compare. Signal spies and log captures are set up after that first
 * apply, so they count what the later updates cause. The scroll tests add an owner object whose
 * recorded writes show which movements the grid reports and which it keeps to itself.
 */
#include "grid/ContextMenuTableView.h"
#include "grid/GridMetrics.h"
#include "grid/GridTableModel.h"
#include "grid/NativeDataGrid.h"
#include "grid/RowNumberHeader.h"
#include "look/Appearance.h"
#include "GridLogCapture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The owner's side of the scroll binding, recording every write.
struct ScrollBindingOwner {
    // Tests set this directly to play an owner with a stored offset. Such an assignment does not
    // go into writes, so whatever stands in writes came from the grid.
    QPointF position;
    QList<QPointF> writes;

    NativeDataGrid::ScrollPositionBinding binding()
    {
        // Both lambdas capture this, so the grid reads and writes this very object. A position
        // changed in the test is what the grid sees the next time it reads the binding.
        return {[this] { return position; },
                [this](const QPointF &point) {
                    position = point;
                    writes.append(point);
                }};
    }
};

class NativeDataGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Several expectations rest on this size: the footer test computes 300 - 28 from the
        // height, and the scroll tests need content larger than 600 by 300.
        m_grid.resize(600, 300);
        m_grid.show();
        // Geometry, clicks and painting need a window that is really on screen. A fatal failure in
        // SetUp keeps the test body from running, so no test works on an unexposed grid.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_grid));
    }

    // Creates the grid with its first value and lets the event loop turn once.
    void create(const NativeDataGrid::Value &value)
    {
        m_grid.apply(value);
        QApplication::processEvents();
    }

    GridTableModel &model() { return *m_grid.model(); }
    QHeaderView &columnHeader() { return *m_grid.tableView()->horizontalHeader(); }
    QScrollBar &horizontalBar() { return *m_grid.tableView()->horizontalScrollBar(); }
    QScrollBar &verticalBar() { return *m_grid.tableView()->verticalScrollBar(); }
    QString columnTitle(int column) { return model().headerData(column, Qt::Horizontal).toString(); }
    QString rowNumber(int row) { return model().headerData(row, Qt::Vertical).toString(); }
    // Without a foreground value this gives an invalid QColor. Tests that expect no color of its
    // own therefore check isValid() on the raw data instead of calling this.
    QColor textColor(int row, int column) { return model().index(row, column).data(Qt::ForegroundRole).value<QColor>(); }
    QImage picture() { return m_grid.grab().toImage(); }

    // A point of a cell's background away from its text, in the grid's coordinates.
    QPoint cellBackground(int row, int column)
    {
        ContextMenuTableView *table = m_grid.tableView();
        const QRect cell = table->visualRect(model().index(row, column));
        // Six pixels in from the right edge and two below the top. The point is mapped from the
        // viewport to the grid because picture() grabs the whole grid, so it can index that image
        // directly at a device pixel ratio of 1.
        return table->viewport()->mapTo(&m_grid, cell.topRight() + QPoint(-6, 2));
    }

    NativeDataGrid m_grid;
};

NativeDataGrid::Value peopleValue()
{
    NativeDataGrid::Value value;
    value.columns = {"id", "name", "email"};
    // In a braced list the text NULL stands for SQL NULL, as the dimming test shows, while "null"
    // and "NULL " with a trailing blank stay ordinary text. Rows added with appendCell() do not
    // get this treatment.
    value.rows = ResultRows{{"1", "Ada", "ada@example.com"}, {"2", "NULL", "grace@example.com"}, {"3", "null", "NULL "}};
    return value;
}

// Enough columns of 400 pixels and rows of text to scroll both ways.
NativeDataGrid::Value wideValue(int columns, int rows)
{
    NativeDataGrid::Value value;
    // With a one-digit number the title has 59 characters. At 8.5 pixels each plus 24 that would
    // be 525.5, so the estimate runs into the 400 pixel limit and the column widths are known
    // exactly.
    for (int column = 0; column < columns; ++column)
        value.columns.append(QStringLiteral("column %1 ").arg(column) + QString(50, u'w'));
    for (int row = 0; row < rows; ++row)
        value.rows.appendRow(QStringList(columns, QString::number(row)));
    return value;
}

}  // namespace

TEST_F(NativeDataGridTest, PageShowsColumnsWidthsArrowsAndRowNumbersFromItsOffset)
{
    NativeDataGrid::Value value = peopleValue();
    value.columns = {"id", "name", "name", "<b>notes</b>", "שם"};
    // The second row stops after two cells, which gives the blank checked at row 1, column 2. The
    // 51 letters give 51 * 7.5 + 16 = 398.5, just under the 400 limit, so rounding is tested and
    // not the limit.
    value.rows = ResultRows{{"1", "Ada", "Lovelace", QString(51, u'x'), "א"}, {"2", "Grace"}};
    value.rowNumberOffset = 100;
    value.sortColumn = "name";
    value.sortAscending = false;
    create(value);

    ASSERT_EQ(model().columnCount(), 5);
    EXPECT_EQ(columnTitle(0), "id");
    EXPECT_EQ(columnTitle(1), "name ↓");
    EXPECT_EQ(columnTitle(2), "name ↓") << "every column of the sort name carries the arrow";
    EXPECT_EQ(columnTitle(3), "<b>notes</b>");
    EXPECT_EQ(columnTitle(4), "שם");
    // The title gives 2 * 8.5 + 24 = 41 and the one-digit cells less, so 60 is the minimum width
    // and not an estimate.
    EXPECT_EQ(columnHeader().sectionSize(0), 60);
    EXPECT_EQ(columnHeader().sectionSize(2), 76) << "8 characters at 7.5 plus 16";
    EXPECT_EQ(columnHeader().sectionSize(3), 399) << "398.5 rounded up to whole pixels";
    // A number is the offset plus the row index plus one: 100 + 0 + 1 for the first row.
    EXPECT_EQ(rowNumber(0), "#101");
    EXPECT_EQ(rowNumber(1), "#102");
    EXPECT_EQ(m_grid.rowNumberHeader()->width(), 46);
    EXPECT_EQ(m_grid.tableView()->rowHeight(0), 20);
    EXPECT_EQ(model().index(1, 2).data().toString(), "") << "a cell the ragged row lacks is blank";
    EXPECT_EQ(columnHeader().sectionResizeMode(0), QHeaderView::Interactive);

    // A sort name that matches no column is accepted, and the arrows of the earlier sort have to
    // disappear from both columns called "name".
    value.sortColumn = "no such column";
    m_grid.apply(value);
    EXPECT_EQ(columnTitle(1), "name");
    EXPECT_EQ(columnTitle(2), "name");
}

TEST_F(NativeDataGridTest, OnlySQLNullIsDimmedAndSelectedRowsAreHighlighted)
{
    NativeDataGrid::Value value = peopleValue();
    value.selectedRowIndexes = {0};
    create(value);
    // The expected colors come from the grid's own palette, so the test does not depend on the
    // desktop's theme.
    const QPalette colors = m_grid.palette();
    EXPECT_EQ(textColor(1, 1), Appearance::tertiaryLabel(colors));
    EXPECT_FALSE(model().index(2, 1).data(Qt::ForegroundRole).isValid()) << "lower case is data";
    EXPECT_FALSE(model().index(2, 2).data(Qt::ForegroundRole).isValid()) << "a trailing blank is data";
    EXPECT_EQ(textColor(0, 1), colors.color(QPalette::HighlightedText));
    // The text "NULL" as the server sends it is data; only SQL NULL is dimmed.
    NativeDataGrid::Value texts = value;
    // Row 3 is built cell by cell, so the text NULL and a real SQL NULL stand side by side in one
    // row. The copy leaves value as it was, to be applied again before the picture is taken.
    texts.rows.beginRow();
    texts.rows.appendCell("4");
    texts.rows.appendCell("NULL");
    texts.rows.appendNull();
    m_grid.apply(texts);
    EXPECT_FALSE(model().index(3, 1).data(Qt::ForegroundRole).isValid()) << "the text NULL is data";
    EXPECT_EQ(textColor(3, 2), Appearance::tertiaryLabel(colors));
    m_grid.apply(value);

    // What is painted: the selected row's cell and number in the highlight.
    const QImage shown = picture();
    const QRgb highlight = colors.color(QPalette::Highlight).rgb();
    EXPECT_EQ(shown.pixel(cellBackground(0, 1)), highlight);
    EXPECT_EQ(shown.pixel(m_grid.rowNumberHeader()->mapTo(&m_grid, QPoint(3, 3))), highlight);
    EXPECT_NE(shown.pixel(cellBackground(1, 1)), highlight);
}

TEST_F(NativeDataGridTest, RaggedEmptyAndSingleColumnGridsShowBlanks)
{
    NativeDataGrid::Value ragged;
    ragged.columns = {"a", "b", "c"};
    // One row is too short, one has no cells at all and one has two cells too many. The column
    // count follows the names, so it stays at 3 and the extra cells do not widen the grid.
    ragged.rows = ResultRows{{"1"}, {}, {"1", "2", "3", "extra", "more"}};
    create(ragged);
    EXPECT_EQ(model().columnCount(), 3);
    EXPECT_EQ(model().index(0, 2).data().toString(), "");
    EXPECT_EQ(model().index(1, 0).data().toString(), "");
    EXPECT_EQ(model().index(2, 2).data().toString(), "3");
    // Grabbing the picture makes the grid paint itself, so the missing cells go through the
    // painting code as well as through the model.
    EXPECT_FALSE(picture().isNull());

    NativeDataGrid::Value empty;
    m_grid.apply(empty);
    EXPECT_EQ(model().columnCount(), 0);
    EXPECT_EQ(model().rowCount(), 0);
    // With no rows there is no number to measure, yet the strip keeps the 46 pixels it also has
    // for "#102": that is its minimum.
    EXPECT_EQ(m_grid.rowNumberHeader()->width(), 46);
    EXPECT_FALSE(picture().isNull());

    NativeDataGrid::Value single;
    single.columns = {"only"};
    single.rows = ResultRows{{"x"}, {"y"}};
    m_grid.apply(single);
    EXPECT_EQ(model().columnCount(), 1);
    EXPECT_EQ(model().index(1, 0).data().toString(), "y");
}

TEST_F(NativeDataGridTest, SameRowsResetNothingYetChangedSelectionIsApplied)
{
    NativeDataGrid::Value value = peopleValue();
    create(value);
    // Connected after create(), so the first load is not counted and each later count is the work
    // of the updates below.
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    GridLogCapture log;

    NativeDataGrid::Value again = value;  // the owner's next render: same storage
    m_grid.apply(again);
    again.selectedRowIndexes = {1, 2};
    m_grid.apply(again);
    EXPECT_EQ(resets.count(), 0);
    // The selection has to arrive although no reset happened, so it cannot depend on the reload
    // path.
    EXPECT_EQ(model().selectedRows(), (RowIndexSet{1, 2}));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();

    // Equal texts in new storage are new rows: one reload, the user's widths kept.
    columnHeader().resizeSection(1, 222);
    NativeDataGrid::Value reloaded = again;
    reloaded.rows = ResultRows{{"1", "Ada", "ada@example.com"}, {"2", "NULL", "grace@example.com"}, {"3", "null", "NULL "}};
    m_grid.apply(reloaded);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(columnHeader().sectionSize(1), 222);
    // Comparing the whole list also proves there was a single line: the two earlier applies, with
    // the same rows and then a new selection, added none. The two selected rows are still those
    // set before.
    EXPECT_EQ(log.lines(), QStringList{"Grid reload [rows=3, columns=3, columnNamesChanged=false, rowsChanged=true, "
                                       "sortStateChanged=false, selectedRows=2]"});

    // An edited copy is new rows too.
    reloaded.rows.setCell(0, 1, "Augusta");
    m_grid.apply(reloaded);
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(model().index(0, 1).data().toString(), "Augusta");
}

TEST_F(NativeDataGridTest, OffsetOnlyChangeRefreshesNumbersWithoutReloadOrLogLine)
{
    NativeDataGrid::Value value;
    value.columns = {"n"};
    for (int row = 0; row < 20; ++row)
        value.rows.appendRow({QString::number(row)});
    create(value);
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    GridLogCapture log;

    // The last of the 20 rows becomes 990 + 19 + 1 = 1010. The extra digit is what makes the
    // number strip grow from its minimum to 53 pixels.
    value.rowNumberOffset = 990;
    m_grid.apply(value);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(rowNumber(0), "#991");
    EXPECT_EQ(rowNumber(19), "#1010");
    EXPECT_EQ(m_grid.rowNumberHeader()->width(), 53) << "52.5 rounded up";
    EXPECT_EQ(m_grid.tableView()->viewport()->x(), 53) << "the data moved right of the wider numbers";
}

TEST_F(NativeDataGridTest, NewColumnNamesRebuildTheEstimatedWidths)
{
    NativeDataGrid::Value value = peopleValue();
    create(value);
    columnHeader().resizeSection(0, 250);
    value.sortColumn = "id";
    m_grid.apply(value);
    EXPECT_EQ(columnHeader().sectionSize(0), 250) << "same names keep the user's width";
    EXPECT_EQ(columnTitle(0), "id ↑");

    // Capturing starts after the sort change, so the list holds just what the renaming logs.
    GridLogCapture log;
    // The sort column is still "id", which now matches no name. The arrow goes away, yet the log
    // says sortStateChanged=false, because the sort settings themselves did not change. The rows
    // share their storage with the earlier value, hence rowsChanged=false.
    value.columns = {"identifier", "name", "email"};
    m_grid.apply(value);
    EXPECT_EQ(columnHeader().sectionSize(0), 109) << "10 characters at 8.5 plus 24";
    EXPECT_EQ(columnHeader().sectionSize(2), 144) << "17 characters at 7.5 plus 16";
    EXPECT_EQ(columnTitle(0), "identifier");
    EXPECT_EQ(log.lines(), QStringList{"Grid reload [rows=3, columns=3, columnNamesChanged=true, rowsChanged=false, "
                                       "sortStateChanged=false, selectedRows=0]"});
}

TEST_F(NativeDataGridTest, NewScrollResetIDWritesOriginAndShowsTopLeftCorner)
{
    ScrollBindingOwner owner;
    NativeDataGrid::Value value = wideValue(4, 100);
    value.scrollPosition = owner.binding();
    create(value);
    horizontalBar().setValue(200);
    verticalBar().setValue(300);
    // The table was moved down as well, but the vertical position is reported as 0.
    ASSERT_EQ(owner.position, QPointF(200, 0));
    owner.writes.clear();

    value.scrollResetID = "orders";  // absent to present counts as a change
    m_grid.apply(value);
    // One write for the whole reset, although both bars go back. The bars' own movements must not
    // be reported on top of it.
    EXPECT_EQ(owner.writes, QList<QPointF>{QPointF(0, 0)});
    EXPECT_EQ(horizontalBar().value(), 0);
    EXPECT_EQ(verticalBar().value(), 0);
    EXPECT_EQ(m_grid.tableView()->indexAt(QPoint(1, 1)), model().index(0, 0));

    // The same identity again leaves the position alone.
    horizontalBar().setValue(120);
    // Moving the bar to 120 was itself reported, so the list is emptied before the apply that must
    // write nothing.
    owner.writes.clear();
    m_grid.apply(value);
    EXPECT_EQ(horizontalBar().value(), 120);
    EXPECT_TRUE(owner.writes.isEmpty());

    // On an empty grid a reset still moves to x = 0.
    NativeDataGrid::Value empty;
    empty.scrollPosition = owner.binding();
    empty.scrollResetID = "empty";
    m_grid.apply(empty);
    EXPECT_EQ(horizontalBar().value(), 0);
    EXPECT_EQ(owner.position, QPointF(0, 0));
}

TEST_F(NativeDataGridTest, StoredOffsetRestoresClampedToTheScrollableWidth)
{
    // Three columns of 400 in a viewport 300 narrower.
    m_grid.resize(3 * 400 - 300 + 46, 300);
    struct Case {
        double stored;
        int restored;
    };
    for (const Case &c : {Case{5000, 300}, Case{-40, 0}, Case{120.4, 120}}) {
        // A new grid for each case, because the stored offset is to be restored by a first apply,
        // not by an update of a grid that was already scrolled.
        NativeDataGrid grid;
        grid.resize(m_grid.size());
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        ScrollBindingOwner owner;
        owner.position = QPointF(c.stored, 0);
        NativeDataGrid::Value value = wideValue(3, 5);
        value.scrollPosition = owner.binding();
        grid.apply(value);
        QApplication::processEvents();
        // Checked before the restored value: with another maximum, the case that cuts 5000 down to
        // 300 would say nothing about clamping.
        ASSERT_EQ(grid.tableView()->horizontalScrollBar()->maximum(), 300);
        EXPECT_EQ(grid.tableView()->horizontalScrollBar()->value(), c.restored) << c.stored;
        EXPECT_TRUE(owner.writes.isEmpty()) << "a restore is not the user's scroll";
    }
}

TEST_F(NativeDataGridTest, OnlyTheUsersScrollsAreReported)
{
    ScrollBindingOwner owner;
    owner.position = QPointF(150, 0);
    NativeDataGrid::Value value = wideValue(4, 100);
    value.scrollPosition = owner.binding();
    // Applied directly and not through create(), since the test needs the moment between the first
    // apply and the first turn of the event loop, when movements must not yet be reported.
    m_grid.apply(value);
    EXPECT_EQ(horizontalBar().value(), 150);
    verticalBar().setValue(40);  // layout moving things before the first turn
    EXPECT_TRUE(owner.writes.isEmpty());
    QApplication::processEvents();
    EXPECT_TRUE(owner.writes.isEmpty());

    // Updates that restore report nothing either.
    value.rowNumberOffset = 100;
    owner.position = QPointF(90, 0);
    m_grid.apply(value);
    EXPECT_EQ(horizontalBar().value(), 90);
    EXPECT_TRUE(owner.writes.isEmpty());

    // The user's wheel, sideways and then down: (x, 0) each time.
    QWidget *viewport = m_grid.tableView()->viewport();
    const QPointF at(50, 50);
    // One notch of a standard wheel is 120, and a negative value scrolls to the right. The event
    // goes to the viewport, as a real one would, so the bar moves through the view's own handling.
    QWheelEvent sideways(at, viewport->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &sideways);
    ASSERT_FALSE(owner.writes.isEmpty());
    const int x = horizontalBar().value();
    EXPECT_NE(x, 90);
    EXPECT_EQ(owner.writes.back(), QPointF(x, 0));
    QWheelEvent down(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &down);
    EXPECT_GT(verticalBar().value(), 40);
    EXPECT_EQ(owner.writes.back(), QPointF(x, 0));
}

TEST_F(NativeDataGridTest, HeaderClickReportsColumnNameAndCornerReportsNothing)
{
    QStringList clicked;
    NativeDataGrid::Value value = peopleValue();
    value.onColumnHeaderClick = [&clicked](const QString &name) { clicked.append(name); };
    create(value);

    QHeaderView &header = columnHeader();
    // Ten pixels into the section keeps the press off the border, where a header takes it for the
    // start of a resize.
    const QPoint second(header.sectionViewportPosition(1) + 10, header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(clicked, QStringList{"name"});

    // The corner button is a direct child of the table view. Limiting the search to direct
    // children keeps buttons deeper in the tree from being found.
    auto *corner = m_grid.tableView()->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(corner, nullptr);
    QTest::mouseClick(corner, Qt::LeftButton, {}, corner->rect().center());
    QTest::mouseClick(m_grid.rowNumberHeader()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(clicked, QStringList{"name"});
}

TEST_F(NativeDataGridTest, FooterShowsAndHidesByItsHeight)
{
    NativeDataGrid::Value value = peopleValue();
    value.footer = new QLabel(QStringLiteral("3 rows"));
    value.footerHeight = 28;
    create(value);
    // Looked up once and used after every later apply, so the grid has to hide and show the same
    // strip widget instead of making a new one.
    QWidget *strip = m_grid.findChild<QWidget *>(QStringLiteral("gridFooter"));
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(value.footer->isVisible());
    EXPECT_EQ(strip->height(), 28);
    EXPECT_EQ(m_grid.tableView()->height(), 300 - 28);

    value.footerHeight = 0;
    m_grid.apply(value);
    QApplication::processEvents();
    EXPECT_FALSE(strip->isVisible());
    // Hiding the strip must also give its 28 pixels back to the table.
    EXPECT_EQ(m_grid.tableView()->height(), 300);

    value.footerHeight = 28;
    m_grid.apply(value);
    EXPECT_TRUE(value.footer->isVisible());

    NativeDataGrid::Value noFooter = value;
    noFooter.footer = nullptr;
    m_grid.apply(noFooter);
    EXPECT_FALSE(strip->isVisible());
}

TEST_F(NativeDataGridTest, PressesReachTheGridsHandlers)
{
    create(peopleValue());
    QList<QPair<int, int>> cells;
    QList<int> rowNumbers;
    ContextMenuTableView *table = m_grid.tableView();
    table->dataCellMouseDownHandler = [&cells](int row, int column, Qt::KeyboardModifiers, int) {
        cells.append({row, column});
        return true;
    };
    m_grid.rowNumberHeader()->rowHeaderMouseDownHandler = [&rowNumbers](int row, Qt::KeyboardModifiers) {
        rowNumbers.append(row);
        return true;
    };
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(model().index(2, 1)).center());
    // Rows are 20 pixels high, so y = 25 falls into the second row, index 1.
    QTest::mouseClick(m_grid.rowNumberHeader()->viewport(), Qt::LeftButton, {}, QPoint(10, 25));
    EXPECT_EQ(cells, (QList<QPair<int, int>>{{2, 1}}));
    EXPECT_EQ(rowNumbers, QList<int>{1});
}
