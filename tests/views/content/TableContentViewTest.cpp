/*
 * Drives the content view of one table through its states and checks what it shows: the state
 * panel when there is no page, an empty grid for a page without rows, and the filled grid
 * otherwise. The tests act on the view model, by setting its fields directly or by loading pages
 * from a database, and read the result from the view's widgets. A load started by a click or a
 * posted command finishes later through the event loop, so those tests wait for its effect before
 * they go on.
 */
#include "TableContentFixture.h"

#include "app/WorkspaceAreas.h"
#include "app/WorkspaceSceneView.h"
#include "grid/RowNumberHeader.h"
#include "support/WidgetPictures.h"
#include "views/common/CommandCenter.h"
#include "views/common/MenuCommand.h"
#include "views/content/ContentFooterBar.h"
#include "views/content/ContentLoadingState.h"
#include "views/content/ContentStatePanel.h"
#include "views/content/PagingIndicator.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

using TableContentView_ = TableContentFixture;

namespace {

// Asks the model, not the painted header, so the text includes whatever the model adds, such as
// the arrow of a sorted column.
QString headerText(const NativeDataGrid *grid, int section)
{
    return grid->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
}

}

TEST_F(TableContentView_, StatesWithoutAPage)
{
    // One panel serves the no-selection, open and error states. Its objectName tells which of them
    // it holds, so the pointer is taken once for the whole test.
    const ContentStatePanel *panel = m_view->statePanel();
    // Nothing selected.
    EXPECT_EQ(m_view->shownGrid(), nullptr);
    EXPECT_EQ(panel->objectName(), QStringLiteral("noSelectionPrompt"));
    EXPECT_EQ(panel->messageLabel()->text(), QStringLiteral("Select a table from the sidebar"));
    EXPECT_TRUE(m_view->footerBar()->isVisible());
    // An error without a selection is not shown here.
    m_vm->setErrorMessage(QStringLiteral("boom"));
    EXPECT_EQ(panel->objectName(), QStringLiteral("noSelectionPrompt"));
    // The error is taken back here, or the first case below would open on the error card instead
    // of the open prompt.
    m_vm->setErrorMessage(std::nullopt);

    struct Case {
        SidebarItem item;
        QString title;
        QString message;
        // Title of the error card, which depends on whether the item is a table or a view, as the
        // prompt's title does.
        QString errorTitle;
    };
    const Case cases[] = {
        {table(oddTable), "Open This Table", "Load the current table to inspect its rows.", "Unable to Load Data"},
        {view("items_view"), "Open This View", "Load the current view to inspect its rows.", "Unable to Open View"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        m_vm->setSelectedItem(c.item);
        EXPECT_EQ(panel->objectName(), QStringLiteral("openPrompt"));
        EXPECT_EQ(panel->titleLabel()->text(), c.title);
        EXPECT_EQ(panel->messageLabel()->text(), c.message);
        // Loading wins over an error text.
        const QString error = QStringLiteral("Table '") + c.item.name + QStringLiteral("' <b>doesn't</b> exist");
        // The text holds quotes and a tag, so the checks below can tell whether it is shown letter
        // for letter or read as markup.
        m_vm->setErrorMessage(error);
        m_vm->setIsLoading(true);
        EXPECT_TRUE(m_view->loadingState()->isVisible());
        m_vm->setIsLoading(false);
        // With loading over, the error set before it comes forward without being set again.
        EXPECT_FALSE(m_view->loadingState()->isVisible());
        EXPECT_EQ(panel->objectName(), QStringLiteral("loadErrorCard"));
        EXPECT_EQ(panel->titleLabel()->text(), c.errorTitle);
        EXPECT_EQ(panel->messageLabel()->text(), error);
        EXPECT_EQ(panel->messageLabel()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(panel->messageLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_LE(panel->messageLabel()->width(), 420);
        EXPECT_EQ(panel->button()->text(), QStringLiteral("Try Again"));
        // The kind's number in the file name keeps the table's picture and the view's apart.
        m_view->grab().save(WidgetPictures::path(QStringLiteral("content-tab-error-")) + QString::number(int(c.item.kind)) + ".png");
        m_vm->setErrorMessage(std::nullopt);
    }

    // Try Again loads page 0 of the item the card was drawn for.
    open(table("many"));
    // Page 2 is loaded first, so that page 0 after the click can only come from starting over and
    // not from repeating the last page.
    run(m_vm->loadTableContent(table("many"), 2, false));
    m_vm->setTableData(std::nullopt);
    m_vm->setErrorMessage(QStringLiteral("lost"));
    ASSERT_EQ(panel->objectName(), QStringLiteral("loadErrorCard"));
    QTest::mouseClick(panel->button(), Qt::LeftButton);
    QTRY_VERIFY(m_vm->tableData().has_value());
    EXPECT_EQ(m_vm->tableData()->page, 0);
    EXPECT_EQ(m_vm->tableData()->rows.cell(0, 0), QStringLiteral("1"));
    EXPECT_EQ(m_view->shownGrid(), grid());
}

TEST_F(TableContentView_, PageWithoutRowsShowsHeadersAndNoRowsYet)
{
    open(table("defaults_only"));
    ASSERT_EQ(m_view->shownGrid(), m_view->emptyGrid());
    m_view->grab().save(WidgetPictures::path(QStringLiteral("content-tab-empty.png")));
    EXPECT_EQ(headerText(m_view->emptyGrid(), 0), QStringLiteral("id"));
    EXPECT_EQ(headerText(m_view->emptyGrid(), 2), QStringLiteral("token"));
    const ContentStatePanel *message = m_view->emptyTableMessage();
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->titleLabel()->text(), QStringLiteral("No Rows Yet"));
    // The message lies on the rows alone: the header stays uncovered.
    const QHeaderView *header = m_view->emptyGrid()->tableView()->horizontalHeader();
    EXPECT_GT(header->height(), 0);
    // Both points are mapped into the view, as each widget measures y in its own coordinates. The
    // message may begin exactly at the header's lower edge, but no higher.
    EXPECT_GE(message->mapTo(m_view.get(), QPoint(0, 0)).y(), header->mapTo(m_view.get(), QPoint(0, header->height())).y());
    // Clicks and wheel turns over the message have to reach the grid under it.
    EXPECT_TRUE(message->testAttribute(Qt::WA_TransparentForMouseEvents));
    // No pill over an empty page, even while it reloads.
    m_vm->setIsLoading(true);
    EXPECT_FALSE(m_view->pagingIndicator()->isVisible());
    m_vm->setIsLoading(false);
    // Its header still sorts.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 10, 5));
    QTRY_COMPARE(m_vm->tableSortColumn(), std::optional<QString>(QStringLiteral("made")));
    // The reload must be over before the next step, or its page could replace the bare one set
    // there.
    QTRY_VERIFY(!m_vm->isLoading());

    // A page without columns takes the structure's.
    TableData bare;
    m_vm->setTableData(bare);
    // (with the sort arrow of the sort above)
    EXPECT_TRUE(headerText(m_view->emptyGrid(), 1).startsWith(QStringLiteral("made")));
    // The identity lists the structure's column names joined by bars. The sort arrow seen in the
    // header is not part of it.
    EXPECT_EQ(state().emptyGridScrollResetID(), m_database.name() + QStringLiteral(".defaults_only:empty:id|made|token"));
}

TEST_F(TableContentView_, PagesNumberRowsOnAndShowThePillWhileLoading)
{
    open(table("many"));
    run(m_vm->loadTableContent(table("many"), 3, false));
    ASSERT_EQ(m_view->shownGrid(), grid());
    // Rows are numbered across pages: at 100 rows a page, page 3 starts after 3 * 100 = 300 rows,
    // so its first row is number 301.
    EXPECT_EQ(grid()->model()->rowNumberOffset(), 300);
    EXPECT_TRUE(grid()->model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString().endsWith(QStringLiteral("301")));
    // The page number is part of the identity, so another page of the same table gives another ID.
    EXPECT_EQ(state().gridScrollResetID(*m_vm->tableData()), m_database.name() + QStringLiteral(".many:3:id|label:"));
    m_view->grab().save(WidgetPictures::path(QStringLiteral("content-tab-many.png")));
    // The grid's footer is the bar, 44 high.
    EXPECT_EQ(m_view->footerBar()->parentWidget()->height(), 44);

    // The pill shows while the page reloads and leaves the grid alone.
    click(2, 1);
    // The clicked cell and the moved scroll bar give the reload something to lose. Both are
    // compared again while the pill is up.
    grid()->tableView()->verticalScrollBar()->setValue(40);
    const RowIndexSet selected = grid()->interaction().selectedRowIndexes();
    m_vm->setIsLoading(true);
    EXPECT_TRUE(m_view->pagingIndicator()->isVisible());
    EXPECT_TRUE(m_view->pagingIndicator()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(grid()->tableView()->verticalScrollBar()->value(), 40);
    EXPECT_EQ(grid()->interaction().selectedCells().toList(), (QList<CellCoordinate>{{2, 1}}));
    EXPECT_EQ(grid()->interaction().selectedRowIndexes(), selected);
    m_vm->setIsLoading(false);
    EXPECT_FALSE(m_view->pagingIndicator()->isVisible());
    // Paging brings up the pill by itself: isLoading is already false here.
    state().setIsPaging(true);
    EXPECT_TRUE(m_view->pagingIndicator()->isVisible());
    state().setIsPaging(false);
}

TEST_F(TableContentView_, FilterTextScrollsToTheTopAndSortingOnPageZeroDoesNot)
{
    open(table("many"));
    // The pointer is kept over both reloads, so the grid's table view has to survive them along
    // with its position.
    QScrollBar *bar = grid()->tableView()->verticalScrollBar();
    bar->setValue(200);
    // A new sort reloads page 0: the identity stays, so does the position.
    QTest::mouseClick(grid()->tableView()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid()->tableView()->horizontalHeader()->sectionViewportPosition(1) + 10, 5));
    // The sort column can change before the sorted page is there, so the wait covers both.
    QTRY_VERIFY(m_vm->tableSortColumn() == QStringLiteral("label") && !m_vm->isLoading());
    EXPECT_EQ(m_vm->tableData()->sortColumn, std::optional<QString>(QStringLiteral("label")));
    EXPECT_EQ(bar->value(), 200);
    // A filter text changes it: back to the top-left corner.
    m_vm->setTableFilterText(QStringLiteral("row"));
    run(m_vm->loadTableContent(table("many"), 0, false));
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(TableContentView_, RefreshCurrentViewReloadsWhatTheModeShows)
{
    // The scene shares the view model with m_view and lives until the test ends. The commands go
    // through the one CommandCenter instead of being called on the scene.
    WorkspaceSceneView scene(m_preferences.preferences(), WorkspaceAreas::standard());
    scene.setViewModel(m_vm.get());
    open(table("many"));
    run(m_vm->loadTableContent(table("many"), 3, false));
    // Content: page 0 again, with the same filters and sort.
    m_vm->setTableSortColumn(QStringLiteral("label"));
    CommandCenter::instance().post(MenuCommand::sqlVexelRefreshCurrent);
    // The table stood on page 3 and the sort was only stored, so page 0 carrying that sort shows
    // that a new load took place.
    QTRY_VERIFY(m_vm->tableData() && m_vm->tableData()->page == 0 && !m_vm->isLoading());
    EXPECT_EQ(m_vm->tableData()->sortColumn, std::optional<QString>(QStringLiteral("label")));
    // Structure: the columns are read again.
    run(m_vm->setActiveTab(ContentTab::structure));
    // The tables are changed over a separate connection, so the view model learns of it only by
    // reading again.
    const auto connection = admin();
    ASSERT_TRUE(connection->exec(QStringLiteral("ALTER TABLE many ADD COLUMN added INT NULL")));
    CommandCenter::instance().post(MenuCommand::sqlVexelRefreshCurrent);
    QTRY_VERIFY(columnNamed(m_vm->tableStructure(), QStringLiteral("added")) != nullptr);
    // The load has to end before the tab is switched, so that it cannot mix with the next step.
    QTRY_VERIFY(!m_vm->isLoading());
    // Nothing selected: the lists are read again and no table is loaded.
    run(m_vm->setActiveTab(ContentTab::content));
    m_vm->setSelectedItem(std::nullopt);
    // With the old page dropped, a page found at the end of the test could only have been loaded
    // by the refresh.
    m_vm->setTableData(std::nullopt);
    ASSERT_TRUE(connection->exec(QStringLiteral("CREATE TABLE made_meanwhile (id INT)")));
    CommandCenter::instance().post(MenuCommand::sqlVexelRefreshCurrent);
    QTRY_VERIFY(m_vm->tablesForDatabase().value(m_database.name()).contains(QStringLiteral("made_meanwhile"))
                && !m_vm->isLoading());
    EXPECT_FALSE(m_vm->selectedItem().has_value());
    EXPECT_FALSE(m_vm->tableData().has_value());
}
