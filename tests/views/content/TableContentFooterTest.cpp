/*
 * Checks that the content view's footer follows the view model: range text, paging buttons, filter
 * funnel and row buttons. Tests open an item, change the page, filters, selection or flags, and
 * then read the footer's widgets. Some changes go through real clicks, others straight into the
 * view model or the view's state to reach a moment that is hard to catch. Several tests also save
 * pictures of the result, which no check reads.
 */
#include "TableContentFixture.h"

#include "support/WidgetPictures.h"
#include "viewmodel/TableFixture.h"

#include "views/common/BusySpinner.h"
#include "views/content/ContentFooterBar.h"
#include "views/content/ContentFooterControls.h"
#include "views/content/PagingIndicator.h"
#include "views/content/RowActionButton.h"

#include <QLabel>
#include <QToolButton>

// The footer bar's row, filter, refresh and paging controls, on tables of
// 250 and 300 rows, an empty table, a keyless table and a view.
class TableContentFooter : public TableContentFixture {
protected:
    void SetUp() override
    {
        TableContentFixture::SetUp();
        // With pages of 100, t250 ends in a part page of 50 rows while t300 ends in a full one, so
        // the end of a table is tested both with and without a short last page.
        m_database.exec(QStringLiteral(
            "CREATE TABLE t250 (id INT PRIMARY KEY, label VARCHAR(20));"
            "INSERT INTO t250 SELECT seq, CONCAT('r', seq) FROM seq_1_to_250;"
            "CREATE TABLE t300 (id INT PRIMARY KEY); INSERT INTO t300 SELECT seq FROM seq_1_to_300;"
            "CREATE TABLE empty_table (id INT PRIMARY KEY)"));
    }

    ContentFooterControls *controls() const
    {
        // Looked up on each call instead of being kept, and only among the bar's direct children.
        // The result is null if there is none.
        return m_view->footerBar()->findChild<ContentFooterControls *>(QString(), Qt::FindDirectChildrenOnly);
    }
    QString range() const { return controls()->rangeText()->text(); }
    StatementLog m_log;
    // Loads a page and nothing more: the item is not selected and its structure is not asked for,
    // so open() has to come first.
    void load(const SidebarItem &item, qint64 page) { run(m_vm->loadTableContent(item, page, false)); }
};

TEST_F(TableContentFooter, RangeTextAndPagingButtonsFollowThePage)
{
    struct Case {
        const char *table;
        qint64 page;
        QString text;
        bool previous;
        bool next;
    };
    // The first row is page * 100 + 1, so page 2 starts at 201. The total appears only on the last
    // page: `many` shows none on page 0 or 2, while t250 shows "of 250". Page 2 of t300 is full
    // and still has no next page, so a full page alone must not enable Next.
    const Case cases[] = {
        {"many", 0, "Rows 1 - 100", false, true},
        {"many", 2, "Rows 201 - 300", true, true},
        {"t250", 2, "Rows 201 - 250 of 250", true, false},
        {"t300", 2, "Rows 201 - 300 of 300", true, false},
        {"empty_table", 0, "Rows 0 - 0 of 0", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " page " + std::to_string(c.page));
        open(table(QString::fromLatin1(c.table)));
        // open() has just loaded page 0; this replaces it with the page of the case.
        load(table(QString::fromLatin1(c.table)), c.page);
        ASSERT_NE(controls(), nullptr);
        EXPECT_EQ(range(), c.text);
        EXPECT_EQ(controls()->previousButton()->isEnabled(), c.previous);
        EXPECT_EQ(controls()->nextButton()->isEnabled(), c.next);
        EXPECT_FALSE(controls()->rangeSpinner()->isVisible());
    }
    // No page: an em dash, no paging, Refresh on.
    m_vm->setTableData(std::nullopt);
    EXPECT_EQ(range(), QStringLiteral("\u2014"));
    EXPECT_FALSE(controls()->previousButton()->isEnabled());
    EXPECT_FALSE(controls()->nextButton()->isEnabled());
    EXPECT_TRUE(controls()->refreshButton()->isEnabled());
    // The flag is set by hand, with no load behind it, so the loading text and spinner can be
    // checked without a race. It is cleared again before the picture is taken.
    state().setIsPaging(true);
    EXPECT_EQ(range(), QStringLiteral("Loading\u2026"));
    EXPECT_TRUE(controls()->rangeSpinner()->isVisible());
    state().setIsPaging(false);
    m_view->grab().save(WidgetPictures::path(QStringLiteral("content-footer-nopage.png")));
}

TEST_F(TableContentFooter, NextPagesOnceForTwoQuickClicksAndRefreshGoesBackToPageZero)
{
    open(table("many"));
    // The sort is set before the load so that the page carries it. The refresh further down is
    // checked against this column.
    m_vm->setTableSortColumn(QStringLiteral("label"));
    load(table("many"), 0);
    // Attached only after the first loads, so their statements are not in the count of LIMIT
    // queries below.
    m_log.attach(m_vm->db());
    QToolButton *next = controls()->nextButton();
    QTest::mouseClick(next, Qt::LeftButton);
    // While paging: the range's spinner and the grid's pill.
    EXPECT_TRUE(state().isPaging());
    // These checks must run before the event loop does, while the load started by the click is
    // still under way. After the QTRY_VERIFY below, paging is over.
    EXPECT_TRUE(controls()->rangeSpinner()->isVisible());
    EXPECT_TRUE(m_view->pagingIndicator()->isVisible());
    EXPECT_FALSE(next->isEnabled());
    // The button is disabled by now and would swallow a second click, so the second request goes
    // straight to the state. One LIMIT statement and page 1, not page 2, show that it was dropped.
    state().changeTablePage(m_vm->tableData(), +1);
    QTRY_VERIFY(!state().isPaging());
    EXPECT_EQ(m_vm->tableData()->page, 1);
    EXPECT_EQ(m_log.containing(QStringLiteral("LIMIT")).size(), 1) << m_log.statements().join('\n').toStdString();

    // Refresh on page 3 shows page 0 with the same sort.
    load(table("many"), 3);
    QTest::mouseClick(controls()->refreshButton(), Qt::LeftButton);
    // Both conditions are needed: the load has to be finished and the page has to be the first
    // one, not the page 3 shown before the click.
    QTRY_VERIFY(m_vm->tableData()->page == 0 && !m_vm->isLoading());
    EXPECT_EQ(m_vm->tableData()->sortColumn, std::optional<QString>(QStringLiteral("label")));
    m_view->grab().save(WidgetPictures::path(QStringLiteral("content-footer.png")));
}

TEST_F(TableContentFooter, FailedPageLoadEndsPaging)
{
    open(table("many"));
    const auto connection = admin();
    // Dropped over the second connection once the first page is on screen, so it is the server
    // that makes the next page load fail.
    ASSERT_TRUE(connection->exec(QStringLiteral("DROP TABLE many")));
    QTest::mouseClick(controls()->nextButton(), Qt::LeftButton);
    QTRY_VERIFY(!state().isPaging());
    EXPECT_TRUE(m_vm->errorMessage().has_value());
    // The page on screen stays, and so does its range.
    ASSERT_TRUE(m_vm->tableData().has_value());
    // Compared with the page's own label, not a fixed text: what counts is that the footer has
    // left its loading text and describes the page still held.
    EXPECT_EQ(range(), m_vm->tableData()->rangeLabel());
}

TEST_F(TableContentFooter, FilterTooltipsSummariesAndFunnels)
{
    open(table("many"));
    ContentFooterControls *c = controls();
    EXPECT_EQ(c->filterButton()->toolTip(), QStringLiteral("Filter rows"));
    EXPECT_FALSE(c->filterSummary()->isVisible());
    EXPECT_FALSE(c->filterButton()->property("filled").toBool());
    TableFilterRule rule;
    rule.column = QStringLiteral("id");
    rule.operator_ = TableFilterOperator::greaterThan;
    rule.value = QStringLiteral("1");
    // Only the rule list changes here and nothing is loaded, so the tooltip, summary and funnel
    // must follow the list itself.
    m_vm->setTableFilters({rule});
    EXPECT_EQ(c->filterButton()->toolTip(), QStringLiteral("1 active filter"));
    EXPECT_EQ(c->filterSummary()->text(), QStringLiteral("1 filter \u00b7 Match All"));
    EXPECT_TRUE(c->filterSummary()->isVisible());
    EXPECT_TRUE(c->filterButton()->property("filled").toBool());
    TableFilterRule second = rule;
    // A copied rule carries the id of the first. New ids keep the three apart, so the count of 3
    // does not depend on how equal ids are treated.
    second.id = QUuid::createUuid();
    TableFilterRule third = rule;
    third.id = QUuid::createUuid();
    m_vm->setTableFilters({rule, second, third});
    EXPECT_EQ(c->filterButton()->toolTip(), QStringLiteral("3 active filters"));
    EXPECT_EQ(c->filterSummary()->text(), QStringLiteral("3 filters \u00b7 Match All"));
    m_vm->setTableFilterJoinMode(TableFilterJoinMode::or_);
    EXPECT_EQ(c->filterSummary()->text(), QStringLiteral("3 filters \u00b7 Match Any"));
    QTest::mouseClick(c->filterButton(), Qt::LeftButton);
    EXPECT_NE(m_view->filterSheet(), nullptr);
}

// The funnel that follows a filtered table is drawn in the button's own
// colour on the next table, not in the faded one of the loading moment.
TEST_F(TableContentFooter, TheFunnelOnTheNextTableIsNotFaded)
{
    open(table("many"));
    QToolButton *funnel = controls()->filterButton();
    // The empty funnel's pixels serve as the reference. QImage compares content, so a different
    // shade alone is enough to tell two icons apart.
    const QImage plain = funnel->icon().pixmap(18).toImage();
    TableFilterRule rule;
    rule.column = QStringLiteral("id");
    rule.operator_ = TableFilterOperator::greaterThan;
    rule.value = QStringLiteral("1");
    // Goes through the view's state and not setTableFilters, so the filter is applied as a whole
    // and the funnel passes through a loading moment.
    run(state().applyTableFilters({rule}, TableFilterJoinMode::and_));
    ASSERT_TRUE(funnel->property("filled").toBool());
    const QImage filled = funnel->icon().pixmap(18).toImage();
    EXPECT_NE(filled, plain);

    open(table("t250"));
    ASSERT_TRUE(funnel->isEnabled());
    EXPECT_FALSE(funnel->property("filled").toBool());
    // Equality with the first picture covers shape and colour together: the funnel is empty again
    // and has the shade it had before any filter.
    EXPECT_EQ(funnel->icon().pixmap(18).toImage(), plain);
    funnel->grab().save(WidgetPictures::path(QStringLiteral("funnel-next-table.png")));
}

TEST_F(TableContentFooter, RowButtonsFollowTheItemAndTheSelection)
{
    // A view: add, edit, delete and filter off; refresh and paging on.
    open(view("items_view"));
    ContentFooterControls *c = controls();
    EXPECT_FALSE(c->addButton()->isEnabled());
    EXPECT_FALSE(c->editButton()->isEnabled());
    EXPECT_FALSE(c->deleteButton()->isEnabled());
    EXPECT_FALSE(c->filterButton()->isEnabled());
    EXPECT_TRUE(c->refreshButton()->isEnabled());
    EXPECT_FALSE(c->importButton()->isEnabled());

    // A keyless table with a selected row: edit off, delete on.
    open(table("nokey"));
    c = controls();
    // Row 1 of `nokey` is (1, 'x'), the exact twin of row 0. Without a key no value singles it out
    // for editing, yet deleting is still offered.
    selectRow(1);
    EXPECT_FALSE(c->editButton()->isEnabled());
    EXPECT_TRUE(c->deleteButton()->isEnabled());
    // A disabled row button ignores clicks.
    QTest::mouseClick(c->editButton(), Qt::LeftButton);
    // An alert might open a moment after the click. Without this pause the null check could pass
    // before it had the chance.
    QTest::qWait(50);
    EXPECT_EQ(m_view->editUnavailableAlert(), nullptr);
    QTest::mouseClick(c->deleteButton(), Qt::LeftButton);
    ASSERT_NE(m_view->deleteConfirmation(), nullptr);
    // Rejecting deletes nothing and clears the dialog away before the next table is opened.
    m_view->deleteConfirmation()->reject();

    // A table with a key: edit opens the row editor for the selected row.
    open(table("items"));
    c = controls();
    EXPECT_TRUE(c->addButton()->isEnabled());
    EXPECT_TRUE(c->importButton()->isEnabled());
    selectRow(0);
    ASSERT_TRUE(c->editButton()->isEnabled());
    QTest::mouseClick(c->editButton(), Qt::LeftButton);
    // The row editor may open some time after the click, so it is waited for, while the delete
    // confirmation above is expected at once.
    QTRY_VERIFY(m_view->editRowSheet() != nullptr);
    m_view->editRowSheet()->reject();
    // During a CSV import no import; without a structure no add and no filter.
    m_vm->setIsImportingCSV(true);
    EXPECT_FALSE(c->importButton()->isEnabled());
    m_vm->setIsImportingCSV(false);
    // An empty structure stands for one not loaded yet. The item stays selected, so the buttons go
    // off because of the structure alone.
    m_vm->setTableStructure({});
    EXPECT_FALSE(c->addButton()->isEnabled());
    EXPECT_FALSE(c->filterButton()->isEnabled());
    m_vm->setSelectedItem(std::nullopt);
    EXPECT_FALSE(c->importButton()->isEnabled());
}
