/*
 * Drives the results pane and its footer through the view model and reads back what they show:
 * state, page, sort, column mode and limit notice. Tests on QueryResultsView put a handmade
 * QueryResult into the selected tab, while those on QueryResultsServer type SQL into the editor
 * and run it on a MariaDB server. The page number is stored in the tab, but sort, selection and
 * Show All are read from the view's state, so a new result can affect both places.
 */
#include "QueryEditorViewFixture.h"

#include "grid/RowNumberHeader.h"
#include "support/TempDatabase.h"
#include "support/TestSavedConnection.h"
#include "views/query/QueryResultsFooter.h"
#include "views/query/QueryResultsPane.h"
#include "views/query/QueryToolbar.h"
#include "support/TaskWait.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <QCoroTask>

namespace {

// Builds a successful SELECT by hand. The isSelect flag sets it apart from the UPDATE results in
// the tests below, which show a summary and no grid.
QueryResult selectResult(const QStringList &columns, const QList<QStringList> &rows)
{
    QueryResult result;
    result.isSelect = true;
    result.columns = columns;
    for (const QStringList &row : rows)
        result.rows.appendRow(row);
    result.executionTime = 0.0126;
    return result;
}

// Puts the one-based row number in every column, so a cell tells which server row it came from:
// with 100 rows a page, the third page starts with 201.
QueryResult numbered(qsizetype count, const QStringList &columns = {QStringLiteral("n")})
{
    QList<QStringList> rows;
    for (qsizetype i = 1; i <= count; ++i) {
        QStringList row;
        for (qsizetype c = 0; c < columns.size(); ++c)
            row.append(QString::number(i));
        rows.append(row);
    }
    return selectResult(columns, rows);
}

class QueryResultsView : public QueryEditorViewFixture {
protected:
    QueryResultsPane *pane() const { return view->findChild<QueryResultsPane *>(); }
    QueryResultsFooter *footer() const { return pane()->footer(); }

    // Changes a copy of the tab list and hands the whole list back, since the result reaches the
    // pane through the view model. A tab must be selected, as the index is dereferenced unchecked,
    // and the page is zero-based. Many tests check right after this call without processing
    // events, so the pane has to follow synchronously.
    void showResult(const QueryResult &result, qint64 page = 0)
    {
        QList<QueryTab> tabs = vm.queryTabs();
        const qsizetype index = *vm.selectedQueryTabIndex();
        tabs[index].result = result;
        tabs[index].resultPage = page;
        vm.setQueryTabs(tabs);
    }

    // Reads the cells of the current page only, in the order shown after sorting; an empty page
    // gives an empty list.
    QStringList shownColumn(qsizetype column = 0) const
    {
        QStringList cells;
        const ResultRows &rows = pane()->pageDisplayRows();
        for (qsizetype row = 0; row < rows.rowCount(); ++row)
            cells.append(rows.cell(row, column));
        return cells;
    }

    // Reads the page from the tab and not the pane, which proves that a clamped page is written
    // back to the view model.
    qint64 storedPage() const { return vm.queryTabs().at(*vm.selectedQueryTabIndex()).resultPage; }
};

// Running comes before a stored result: loading hides the grid, and the same result returns once
// loading ends.
TEST_F(QueryResultsView, StatesFollowTheResultFirstMatchWins)
{
    using Shown = QueryResultsPane::Shown;
    EXPECT_EQ(pane()->shown(), Shown::empty);
    QueryResult failed;
    failed.error = QStringLiteral("<b>You have an error</b>\n") + QString(100 * 1024, u'x');
    showResult(failed);
    EXPECT_EQ(pane()->shown(), Shown::error);
    EXPECT_EQ(pane()->errorLabel()->text(), *failed.error);
    EXPECT_EQ(pane()->errorLabel()->textFormat(), Qt::PlainText);
    QueryResult update;
    update.affectedRows = 3;
    update.executionTime = 0.5;
    showResult(update);
    EXPECT_EQ(pane()->shown(), Shown::summary);
    EXPECT_EQ(pane()->summaryLabel()->text(), update.summaryText());
    showResult(numbered(3));
    EXPECT_EQ(pane()->shown(), Shown::grid);
    vm.setIsLoading(true);
    EXPECT_EQ(pane()->shown(), Shown::running);
    vm.setIsLoading(false);
    EXPECT_EQ(pane()->shown(), Shown::grid);
}

TEST_F(QueryResultsView, TheFooterLiesUnderTheGridAloneAtEverySize)
{
    QueryResult failed;
    failed.error = QStringLiteral("MySQL error: You have an error in your SQL syntax near 'SELEC'");
    QueryResult update;
    update.affectedRows = 1;
    for (const QSize size : {QSize(1120, 620), QSize(1900, 1100)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        // Before any grid, and after one: the empty, failed and summary
        // states show no footer, least of all over their text.
        for (const bool afterGrid : {false, true}) {
            if (afterGrid) {
                showResult(numbered(3));
                // Lets pending layout work run before the geometry is measured.
                QCoreApplication::processEvents();
                ASSERT_TRUE(footer()->isVisibleTo(pane()));
                const QRect at(footer()->mapTo(pane(), QPoint(0, 0)), footer()->size());
                EXPECT_EQ(at.bottom(), pane()->rect().bottom());
                EXPECT_EQ(at.width(), pane()->width());
            }
            for (const std::optional<QueryResult> &result : {std::optional<QueryResult>(), std::optional(failed),
                                                             std::optional(update)}) {
                showResult(result.value_or(QueryResult()));
                // showResult can only store a result, so the empty state needs this second step to
                // take it away again.
                if (!result)
                    vm.setSelectedQueryTabResult(std::nullopt);
                QCoreApplication::processEvents();
                // Visibility is asked relative to the pane, so the answer doesn't depend on the
                // window being on screen.
                EXPECT_FALSE(footer()->isVisibleTo(pane())) << int(pane()->shown());
            }
        }
    }
}

TEST_F(QueryResultsView, TheEmptyStateKeepsEveryLineOfItsInvitationAtEverySize)
{
    const auto *invitation = pane()->findChild<QLabel *>(QStringLiteral("emptyStateInvitation"));
    ASSERT_NE(invitation, nullptr);
    for (const QSize size : {QSize(900, 620), QSize(1900, 1100)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        QCoreApplication::processEvents();
        ASSERT_EQ(pane()->shown(), QueryResultsPane::Shown::empty);
        EXPECT_GE(invitation->height(), invitation->heightForWidth(invitation->width()));
        EXPECT_LE(invitation->width(), 420);
        // Makes sure the text really wraps to two lines or more, or the height check above would
        // prove little.
        EXPECT_GE(invitation->heightForWidth(invitation->width()), 2 * invitation->fontMetrics().height());
    }
}

TEST_F(QueryResultsView, PagesClampAndTheFooterReadsTheRange)
{
    showResult(numbered(250));
    EXPECT_EQ(footer()->rowRangeLabel()->text(), QStringLiteral("Rows 1 - 100 of 250"));
    EXPECT_FALSE(footer()->previousButton()->isEnabled());
    // The pages hold 100, 100 and 50 rows, so two clicks reach zero-based page 2, the last.
    QTest::mouseClick(footer()->nextButton(), Qt::LeftButton);
    QTest::mouseClick(footer()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(storedPage(), 2);
    EXPECT_EQ(footer()->rowRangeLabel()->text(), QStringLiteral("Rows 201 - 250 of 250"));
    EXPECT_FALSE(footer()->nextButton()->isEnabled());
    EXPECT_EQ(shownColumn().first(), QStringLiteral("201"));
    EXPECT_EQ(pane()->grid()->rowNumberHeader() != nullptr, true);

    // A stored page far past the end moves to the last page.
    showResult(numbered(250), 40);
    EXPECT_EQ(storedPage(), 2);
    EXPECT_EQ(footer()->rowRangeLabel()->text(), QStringLiteral("Rows 201 - 250 of 250"));
    // A page size that leaves fewer pages moves the page too.
    temp.preferences().setValue(QueryResultsPane::pageSizeKey, 1000);
    // All 250 rows now fit on one page, so page 2 is gone and the stored page falls to 0 without a
    // new result arriving.
    EXPECT_EQ(storedPage(), 0);
    EXPECT_EQ(footer()->rowRangeLabel()->text(), QStringLiteral("Rows 1 - 250 of 250"));
    temp.preferences().setValue(QueryResultsPane::pageSizeKey, QStringLiteral("many"));
    // A preference that isn't a number falls back to 100 rows.
    EXPECT_EQ(pane()->rowsPerPage(), 100);

    showResult(numbered(0));
    EXPECT_EQ(footer()->rowRangeLabel()->text(), QStringLiteral("Rows 0 - 0 of 0"));
    EXPECT_FALSE(footer()->nextButton()->isEnabled());
    EXPECT_FALSE(footer()->previousButton()->isEnabled());
}

// The first click sorts ascending, the second descending, and the third returns to the server's
// order with no sort column.
TEST_F(QueryResultsView, HeaderClicksCycleTheSortAndReadRawCellsThroughRowNumbers)
{
    showResult(selectResult({"v", "v"}, {{"10", "b"}, {"9", "a"}, {"A2", "c"}}));
    const QStringList server{"10", "9", "A2"};
    EXPECT_EQ(shownColumn(), server);
    pane()->toggleResultSort(QStringLiteral("v"));
    // Numbers compare by value and come before text: as plain strings, 10 would stand before 9.
    EXPECT_EQ(shownColumn(), (QStringList{"9", "10", "A2"})) << "the first column of the name sorts";
    // Gives the zero-based server row behind each shown row: 9 is on top now but arrived as row 1.
    EXPECT_EQ(pane()->pageRowNumbers(), (std::vector<qint32>{1, 0, 2}));
    EXPECT_EQ(pane()->appliedSortColumn(), QStringLiteral("v"));
    pane()->toggleResultSort(QStringLiteral("v"));
    EXPECT_EQ(shownColumn(), (QStringList{"A2", "10", "9"}));
    pane()->toggleResultSort(QStringLiteral("v"));
    EXPECT_EQ(shownColumn(), server);
    EXPECT_EQ(pane()->appliedSortColumn(), std::nullopt);
}

// Descending isn't the ascending order read backwards: that would give 2, 4, 0, 3, 1 and swap the
// equal cells. The expected 2, 0, 4, 1, 3 keeps row 0 before 4 and row 1 before 3.
TEST_F(QueryResultsView, EqualCellsKeepTheServersOrderInBothDirections)
{
    showResult(selectResult({"v", "w"}, {{"10", "b"}, {"9", "a"}, {"A2", "c"}, {"9", "d"}, {"10", "e"}}));
    pane()->toggleResultSort(QStringLiteral("v"));
    EXPECT_EQ(pane()->pageRowNumbers(), (std::vector<qint32>{1, 3, 0, 4, 2}));
    pane()->toggleResultSort(QStringLiteral("v"));
    EXPECT_EQ(pane()->pageRowNumbers(), (std::vector<qint32>{2, 0, 4, 1, 3}));
}

TEST_F(QueryResultsView, NewResultsKeepOrResetTheViewState)
{
    const QList<QUuid> ids = makeTabs({{"A", ""}, {"B", ""}});
    showResult(selectResult({"a", "b"}, {{"2", "x"}, {"1", "y"}}));
    pane()->toggleResultSort(QStringLiteral("a"));
    RowNumberHeader *numbers = pane()->grid()->rowNumberHeader();
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                      QPoint(numbers->width() / 2, numbers->sectionViewportPosition(0) + numbers->sectionSize(0) / 2));
    // Without a selection here, the empty one expected later would show nothing about the reset.
    ASSERT_FALSE(view->state().selectedResultRowIndexes.isEmpty());

    // Same columns: the sort stays, the selection goes.
    showResult(selectResult({"a", "b"}, {{"3", "x"}, {"1", "y"}}));
    EXPECT_EQ(view->state().resultSortColumn, QStringLiteral("a"));
    EXPECT_TRUE(view->state().selectedResultRowIndexes.isEmpty());
    EXPECT_EQ(shownColumn(), (QStringList{"1", "3"}));

    // Another tab whose result has the same columns keeps the sort.
    QList<QueryTab> tabs = vm.queryTabs();
    // Fills the second tab before its chip is clicked, so the click brings up a result already
    // stored.
    tabs[1].result = selectResult({"a", "b"}, {{"5", "x"}, {"4", "y"}});
    vm.setQueryTabs(tabs);
    clickChip(ids[1]);
    EXPECT_EQ(view->state().resultSortColumn, QStringLiteral("a"));
    EXPECT_EQ(shownColumn(), (QStringList{"4", "5"}));

    // New columns reset sort and Show All.
    QStringList wide;
    for (int i = 0; i < 50; ++i)
        wide.append(QStringLiteral("w%1").arg(i));
    showResult(numbered(1, wide));
    QTest::mouseClick(footer()->columnModeButton(), Qt::LeftButton);
    ASSERT_TRUE(view->state().showAllResultColumns);
    showResult(selectResult({"c"}, {{"1"}}));
    EXPECT_EQ(view->state().resultSortColumn, std::nullopt);
    EXPECT_FALSE(view->state().showAllResultColumns);
}

TEST_F(QueryResultsView, ASortThatArrivesAfterANewerClickIsDropped)
{
    // One row over the limit makes the sort finish later and not within the call, which leaves
    // room for a second click before the first order is ready.
    const qsizetype rows = QueryResultsPane::synchronousSortLimit + 1;
    QList<QStringList> cells;
    // The two columns run in opposite directions, so the top cell tells which sort was applied:
    // "up" puts 0 there, "down" would put the last server row.
    for (qsizetype i = 0; i < rows; ++i)
        cells.append({QString::number(rows - i), QString::number(i)});
    showResult(selectResult({"down", "up"}, cells));
    pane()->toggleResultSort(QStringLiteral("down"));
    EXPECT_TRUE(pane()->isSorting());
    EXPECT_EQ(pane()->appliedSortColumn(), std::nullopt) << "nothing changes until the order is ready";
    pane()->toggleResultSort(QStringLiteral("up"));
    QTRY_VERIFY_WITH_TIMEOUT(!pane()->isSorting(), 20000);
    // Gives the dropped order time to arrive late; without the wait, a stale order landing after
    // the newer one would go unseen.
    QTest::qWait(50);
    EXPECT_EQ(view->state().resultSortColumn, QStringLiteral("up"));
    EXPECT_EQ(pane()->appliedSortColumn(), QStringLiteral("up"));
    EXPECT_EQ(shownColumn(1).first(), QStringLiteral("0"));
    EXPECT_EQ(storedPage(), 0);
}

TEST_F(QueryResultsView, WideResultsAndTheColumnModeButton)
{
    QStringList columns;
    for (int i = 1; i <= 60; ++i)
        columns.append(QStringLiteral("c%1").arg(i));
    showResult(numbered(3, columns));
    EXPECT_EQ(pane()->visibleColumnIndexes().size(), 48);
    EXPECT_EQ(footer()->columnModeButton()->text(), QStringLiteral("48 / 60 cols · Show All"));
    QTest::mouseClick(footer()->columnModeButton(), Qt::LeftButton);
    EXPECT_EQ(pane()->visibleColumnIndexes().size(), 60);
    EXPECT_EQ(footer()->columnModeButton()->text(), QStringLiteral("All 60 cols · Compact"));
}

// The row count decides: 42 rows under a limit of 100 mean nothing was cut off, so a chip just
// notes the limit. With 100 of 100 there may be more, so the button offers a full run instead.
TEST_F(QueryResultsView, TheAutoLimitChipOrTheRunFullButton)
{
    QueryResult below = numbered(42);
    below.autoAppliedLimit = 100;
    showResult(below);
    EXPECT_TRUE(footer()->autoLimitChip()->isVisibleTo(footer()));
    EXPECT_FALSE(footer()->runFullButton()->isVisibleTo(footer()));
    EXPECT_EQ(footer()->autoLimitChip()->text(), QStringLiteral("Auto LIMIT 100 applied"));
    QueryResult reached = numbered(100);
    reached.autoAppliedLimit = 100;
    showResult(reached);
    EXPECT_TRUE(footer()->runFullButton()->isVisibleTo(footer()));
    EXPECT_EQ(footer()->runFullButton()->text(), QStringLiteral("Showing first 100 rows · Run Full"));
    EXPECT_EQ(footer()->timeChip()->text(), QStringLiteral("13 ms"));
    EXPECT_FALSE(footer()->refreshButton()->isEnabled()) << "the editor is empty";
}

// Against the real server.
class QueryResultsServer : public QueryResultsView {
protected:
    void SetUp() override
    {
        // The connection comes first so that the base set-up runs with a connected model. If it
        // fails, ASSERT_TRUE leaves SetUp and GoogleTest skips the test body.
        waitForTask(vm.connect(savedConnectionTo(TestServers::plainMariaDb(), database.name())));
        ASSERT_TRUE(vm.isConnected());
        QueryResultsView::SetUp();
    }

    // Replaces the editor's text, runs it with Ctrl+Return and waits up to 10 seconds. Both
    // conditions count: a result still stored from an earlier run would meet the first one while
    // the new query is under way.
    void run(const QString &sql)
    {
        textView()->selectAll();
        QTest::keyClick(textView(), Qt::Key_Delete);
        type(sql);
        QTest::keyClick(textView(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(vm.queryTabs().at(*vm.selectedQueryTabIndex()).result.has_value() && !vm.isRunningQuery(),
                                 10000);
    }

    TempDatabase database;
};

TEST_F(QueryResultsServer, PagesASequenceAndShowsErrorsAndUpdates)
{
    // MariaDB's sequence engine supplies this virtual table with the numbers 1 to 250, so none has
    // to be created.
    run(QStringLiteral("SELECT * FROM seq_1_to_250"));
    EXPECT_EQ(footer()->rowRangeLabel()->text(), QStringLiteral("Rows 1 - 100 of 250"));
    QTest::mouseClick(footer()->nextButton(), Qt::LeftButton);
    QTest::mouseClick(footer()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(footer()->rowRangeLabel()->text(), QStringLiteral("Rows 201 - 250 of 250"));

    run(QStringLiteral("SELECT * FROM no_such_table"));
    EXPECT_EQ(pane()->shown(), QueryResultsPane::Shown::error);
    EXPECT_TRUE(pane()->errorLabel()->text().contains(QStringLiteral("no_such_table")));

    database.exec(QStringLiteral("CREATE TABLE t (id INT); INSERT INTO t VALUES (1), (2)"));
    // Changes both values, so the count is 2 whether the server reports matched or changed rows.
    run(QStringLiteral("UPDATE t SET id = id + 1"));
    EXPECT_EQ(pane()->shown(), QueryResultsPane::Shown::summary);
    EXPECT_TRUE(pane()->summaryLabel()->text().startsWith(QStringLiteral("2 rows affected")));
}

TEST_F(QueryResultsServer, EveryKindOfServerErrorReadsWithOnePrefix)
{
    // Each table serves a failing case: parent has no row 9 for the foreign key, other gives
    // RENAME a source, and g receives the bad geometry. The table gone is never created.
    database.exec(QStringLiteral("CREATE TABLE parent (id INT PRIMARY KEY);"
                                 "CREATE TABLE child (id INT PRIMARY KEY, parent_id INT,"
                                 " FOREIGN KEY (parent_id) REFERENCES parent (id));"
                                 "CREATE TABLE other (id INT); CREATE TABLE g (p POINT)"));
    struct Case {
        QString sql;
        // Only the start is compared, since the rest can vary, for instance with the name of the
        // temporary database.
        QString shownStart;
    };
    const QList<Case> cases{
        {QStringLiteral("SELEC 1"), QStringLiteral("MySQL error: You have an error in your SQL syntax")},
        {QStringLiteral("INSERT INTO parent VALUES (1), (1)"), QStringLiteral("MySQL error: Duplicate entry '1'")},
        {QStringLiteral("INSERT INTO child VALUES (1, 9)"), QStringLiteral("MySQL error: Cannot add or update a child row")},
        {QStringLiteral("INSERT INTO g VALUES ('bad')"), QStringLiteral("MySQL error: Cannot get geometry object")},
        {QStringLiteral("RENAME TABLE other TO parent"), QStringLiteral("MySQL error: Table 'parent' already exists")},
        {QStringLiteral("DROP TABLE gone"), QStringLiteral("MySQL error: Unknown table")},
        {QStringLiteral("SELECT * FROM gone"), QStringLiteral("MySQL error: Table '")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        run(c.sql);
        ASSERT_EQ(pane()->shown(), QueryResultsPane::Shown::error);
        const QString shown = pane()->errorLabel()->text();
        EXPECT_TRUE(shown.startsWith(c.shownStart)) << shown.toStdString();
        // Exactly one in any letter case, so a second prefix from another layer would fail the
        // test.
        EXPECT_EQ(shown.count(QStringLiteral("error:"), Qt::CaseInsensitive), 1) << shown.toStdString();
    }
}

TEST_F(QueryResultsServer, RunFullShowsEveryRowAndKeepsTheAutomaticMode)
{
    run(QStringLiteral("SELECT * FROM seq_1_to_2000"));
    ASSERT_TRUE(footer()->runFullButton()->isVisibleTo(footer()));
    EXPECT_EQ(footer()->runFullButton()->text(), QStringLiteral("Showing first 1000 rows · Run Full"));
    QTest::mouseClick(footer()->runFullButton(), Qt::LeftButton);
    // Waiting for 2000 rows as well keeps the earlier 1000-row result from ending the wait. The
    // count covers all pages, not the rows of one.
    QTRY_VERIFY_WITH_TIMEOUT(!vm.isRunningQuery() && pane()->displayedRowCount() == 2000, 10000);
    EXPECT_FALSE(footer()->runFullButton()->isVisibleTo(footer()));
    // Running in full must not switch the mode stored in the tab.
    EXPECT_EQ(vm.queryTabs().at(*vm.selectedQueryTabIndex()).safetyMode, QuerySafetyMode::automatic());
}

}

// A statement that yields one row whatever the table holds gets no
// automatic LIMIT, and no chip says one was applied.
TEST_F(QueryResultsServer, AnAggregateShowsNoAutomaticLimitItCannotUse)
{
    // The second statement adds lower case, two aggregates and a WHERE, none of which may bring
    // the limit back.
    for (const QString &sql : {QStringLiteral("SELECT COUNT(*) FROM seq_1_to_5000"),
                               QStringLiteral("select max(seq), min(seq) from seq_1_to_5000 where seq > 3")}) {
        SCOPED_TRACE(sql.toStdString());
        run(sql);
        EXPECT_EQ(pane()->shown(), QueryResultsPane::Shown::grid);
        EXPECT_FALSE(footer()->autoLimitChip()->isVisibleTo(footer()));
        EXPECT_FALSE(footer()->runFullButton()->isVisibleTo(footer()));
        // Checks the result too, as a hidden chip alone wouldn't show that no limit was recorded.
        EXPECT_FALSE(vm.queryTabs().at(*vm.selectedQueryTabIndex()).result->autoAppliedLimit.has_value());
    }
    // Grouped, it may yield many rows: the limit holds and says so.
    run(QStringLiteral("SELECT seq % 3, COUNT(*) FROM seq_1_to_5000 GROUP BY seq % 3"));
    // Grouping by seq % 3 gives three rows, for 0, 1 and 2, far below the limit, so the chip
    // appears.
    EXPECT_TRUE(footer()->autoLimitChip()->isVisibleTo(footer()));
    EXPECT_TRUE(vm.queryTabs().at(*vm.selectedQueryTabIndex()).result->autoAppliedLimit.has_value());
}
