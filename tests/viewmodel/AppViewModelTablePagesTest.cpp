/*
 * Checks how the view model loads pages of rows: the quick preview and the full page after it,
 * overlapping and failing loads, sorting, filters and placeholders for binary data. A selection on
 * the content tab starts loading by itself, while loadPage() selects on the query tab first, so
 * that one page is loaded on its own. m_log records the statements and can hold one back, which
 * lets a test act while a load is under way. The outcome is read from the model's published page,
 * its texts and its signals.
 */
#include "TableFixture.h"

#include "support/FilterRule.h"

#include <QSignalSpy>

#include <algorithm>

// The tests rely on the fixture's tables t with 150 rows and few with 10, on bin for binary
// columns, and on the view v, which shows 150 rows.
class AppViewModelTablePages : public TableFixture {
protected:
    // Selects the item without loading anything, then loads one page.
    void loadPage(const SidebarItem &item, qint64 page, bool preferFastPreview = false)
    {
        // Selecting an item again would clear its filters and sort order, so a selected one is
        // left alone. On the query tab a selection loads nothing; with the tab set back to
        // content, the call below is the only page load.
        if (m_model->selectedItem() != item) {
            m_model->storeActiveTab(ContentTab::query);
            run(m_model->selectSidebarItem(item));
            m_model->storeActiveTab(ContentTab::content);
        }
        run(m_model->loadTableContent(item, page, preferFastPreview));
    }
};

TEST_F(AppViewModelTablePages, SelectionPublishesAPreviewThenTheFullPage)
{
    QList<std::pair<qint64, qint64>> published;  // rows and page size of each page
    QObject::connect(m_model.get(), &AppViewModel::tableDataChanged, m_model.get(), [&] {
        if (m_model->tableData())
            published.append({m_model->tableData()->rows.rowCount(), m_model->tableData()->pageSize});
    });
    // The full page is held until the preview has been seen.
    m_log.holdNext(QStringLiteral(" LIMIT 101 "));
    // Returns once the preview is shown; the full page follows on its own. The preview asks for 51
    // rows to show 50, and the extra row tells whether there are more.
    run(m_model->selectSidebarItem(table(QStringLiteral("t"))));

    ASSERT_TRUE(m_model->tableData().has_value());
    EXPECT_EQ(m_model->tableData()->rows.rowCount(), 50);
    EXPECT_EQ(m_model->tableData()->pageSize, 50);
    // The 51st row did arrive, but the hint stays off while the full page is on its way. It comes
    // on if that page fails, as a later test shows.
    EXPECT_FALSE(m_model->tableData()->hasMoreRowsHint);
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Loaded preview of 50 rows from ") + qualified("t") + u'…');
    EXPECT_FALSE(m_model->isLoading());
    // Waits until the full page's statement has reached the hold, so that release() lets go of
    // that very statement.
    QTRY_VERIFY(m_log.isHolding());
    m_log.release();

    QTRY_COMPARE(m_model->tableData()->pageSize, 100);
    const TableData &full = *m_model->tableData();
    EXPECT_EQ(full.rows.rowCount(), 100);
    EXPECT_EQ(full.columns, (QStringList{"id", "code", "note"}));
    // The total counts only the rows seen so far. The 101st row proved that there are more, so 100
    // is a lower bound and is marked as not exact.
    EXPECT_EQ(full.totalRows, 100);
    EXPECT_FALSE(full.totalRowsExact);
    EXPECT_TRUE(full.hasMoreRowsHint);
    EXPECT_EQ(full.rows.row(2), (QStringList{"3", "c3", "NULL"}));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Loaded 100 rows from ") + qualified("t"));
    EXPECT_FALSE(m_model->isLoading());
    EXPECT_FALSE(m_model->contentNeedsRefresh());
    // Two pages were published, in this order and with nothing between them.
    EXPECT_EQ(published, (QList<std::pair<qint64, qint64>>{{50, 50}, {100, 100}}));
    const QString from = QStringLiteral(" FROM `") + m_database.name() + QStringLiteral("`.`t`");
    EXPECT_EQ(m_log.containing(from + QStringLiteral(" LIMIT 51 OFFSET 0")).size(), 1);
    EXPECT_EQ(m_log.containing(from + QStringLiteral(" LIMIT 101 OFFSET 0")).size(), 1);

    // The page was shown without known columns: a preload fetched them.
    QTRY_VERIFY(m_model->contentStructurePreloadTasks().isEmpty());
    EXPECT_EQ(m_model->tableStructure().size(), 3);
    // The preload also files the column names under the item's key, where the query completion
    // looks them up.
    EXPECT_EQ(m_model->queryAutocompleteColumnsByItemID().value(table("t").key()), (QStringList{"id", "code", "note"}));
}

TEST_F(AppViewModelTablePages, APreviewOfAShortTableIsReplacedByTheSameRows)
{
    m_log.holdNext(QStringLiteral(" LIMIT 101 "));
    run(m_model->selectSidebarItem(table(QStringLiteral("few"))));
    // All of few fits into the preview, yet the full page is still loaded. Only that page makes
    // the total exact and changes the status to "10 rows in".
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Loaded preview of 10 rows from ") + qualified("few") + u'…');
    QTRY_VERIFY(m_log.isHolding());
    m_log.release();
    QTRY_COMPARE(m_model->tableData()->pageSize, 100);
    EXPECT_EQ(m_model->tableData()->rows.rowCount(), 10);
    EXPECT_TRUE(m_model->tableData()->totalRowsExact);
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("10 rows in ") + qualified("few"));
}

TEST_F(AppViewModelTablePages, PagesGiveTheirTotalsFlagsAndTexts)
{
    struct Case {
        const char *title;
        QVariant pageSize;
        qint64 page;
        bool preferFastPreview;
        QString limit;
        qint64 rows;
        qint64 totalRows;
        bool exact;
        bool moreRows;
        QString status;
    };
    const QString t = qualified("t");
    // The limit is the page size plus one, the offset is page times size. Page 4 of 30 starts at
    // 120 and brings 30 rows but no 31st, so 120 + 30 = 150 is exact. Page 0 does bring a 31st
    // row, so its 30 is a lower bound. A size of 10 counts as 25, which puts page 1 at offset 25,
    // and an unset size counts as 100.
    const QList<Case> cases = {
        {"n + 1 rows", 30, 0, false, "LIMIT 31 OFFSET 0", 30, 30, false, true, "Loaded 30 rows from " + t},
        {"exactly n rows", 30, 4, false, "LIMIT 31 OFFSET 120", 30, 150, true, false, "150 rows in " + t},
        {"a page past the end", 30, 5, false, "LIMIT 31 OFFSET 150", 0, 150, true, false, "150 rows in " + t},
        {"page 3 of 100 rows", QVariant(), 3, false, "LIMIT 101 OFFSET 300", 0, 300, true, false, "300 rows in " + t},
        {"small pages come whole with preview asked", 30, 0, true, "LIMIT 31 OFFSET 0", 30, 30, false, true,
         "Loaded 30 rows from " + t},
        {"page size 10 rises to 25", 10, 1, false, "LIMIT 26 OFFSET 25", 25, 50, false, true, "Loaded 25 rows from " + t},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        setPageSize(c.pageSize);
        m_log.clear();
        // Only the first case selects t; the later ones load over the page that is already there.
        loadPage(table(QStringLiteral("t")), c.page, c.preferFastPreview);
        ASSERT_TRUE(m_model->tableData().has_value());
        const TableData &data = *m_model->tableData();
        EXPECT_EQ(data.rows.rowCount(), c.rows);
        // A page without rows carries no column names either.
        EXPECT_EQ(data.columns.isEmpty(), c.rows == 0);
        EXPECT_EQ(data.totalRows, c.totalRows);
        EXPECT_EQ(data.totalRowsExact, c.exact);
        EXPECT_EQ(data.hasMoreRowsHint, c.moreRows);
        EXPECT_EQ(data.page, c.page);
        EXPECT_EQ(m_model->statusMessage(), c.status);
        EXPECT_FALSE(m_model->isLoading());
        const QStringList selects = m_log.containing(QStringLiteral("SELECT "));
        // The page takes a single SELECT, with no count beside it. There is no preview even where
        // one is asked for, as the page of 30 rows is smaller than the preview's 50.
        ASSERT_EQ(selects.size(), 1) << selects.join(u'\n').toStdString();
        EXPECT_TRUE(selects.first().endsWith(c.limit)) << selects.first().toStdString();
    }
    // No follow-up came after the small first page.
    QTest::qWait(50);
    EXPECT_EQ(m_log.containing(QStringLiteral("SELECT ")).size(), 1);
}

TEST_F(AppViewModelTablePages, OnlyTheNewestOfOverlappingLoadsPublishes)
{
    // With 30 rows a page there is no preview and no follow-up, so the signals counted below can
    // come only from the two loads. The spies start after this first page for the same reason.
    setPageSize(30);
    loadPage(table(QStringLiteral("t")), 0);
    QSignalSpy pages(m_model.get(), &AppViewModel::tableDataChanged);
    QSignalSpy errors(m_model.get(), &AppViewModel::errorMessageChanged);

    // The older fails on the server, the newer succeeds.
    // The older is held on the worker, so both are surely on their way.
    m_log.holdNext(QStringLiteral("no_such_column"));
    m_model->setTableFilters({filterRule(QStringLiteral("no_such_column"), TableFilterOperator::equals, QStringLiteral("1"))});
    QCoro::Task<> older = m_model->loadTableContent(table(QStringLiteral("t")), 1, false);
    // Once the hold has caught the statement, the filter is already part of it. Clearing the
    // filters then affects the newer load only.
    QTRY_VERIFY(m_log.isHolding());
    m_model->setTableFilters({});
    QCoro::Task<> newer = m_model->loadTableContent(table(QStringLiteral("t")), 2, false);
    m_log.release();
    // Both tasks are awaited, so the older one has surely ended before the signals are counted.
    // Its failure is discarded like a result would be: one page signal, for page 2, and no error
    // signal, not even a passing one.
    run(std::move(older));
    run(std::move(newer));

    EXPECT_EQ(pages.count(), 1);
    EXPECT_EQ(m_model->tableData()->page, 2);
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Loaded 30 rows from ") + qualified("t"));
    EXPECT_FALSE(m_model->isLoading());
}

TEST_F(AppViewModelTablePages, AReselectionDropsTheRunningFollowUp)
{
    QList<QString> shown;  // the first column of each published page
    QObject::connect(m_model.get(), &AppViewModel::tableDataChanged, m_model.get(), [&] {
        if (m_model->tableData())
            shown.append(m_model->tableData()->columns.join(u','));
    });
    m_log.holdNext(QStringLiteral("LIMIT 101"));
    run(m_model->selectSidebarItem(table(QStringLiteral("t"))));
    QTRY_VERIFY(m_log.isHolding());
    // Starts while t's full page is still held, so the result of that page arrives after another
    // table was selected.
    QCoro::Task<> other = m_model->selectSidebarItem(table(QStringLiteral("few")));
    m_log.release();
    run(std::move(other));
    QTRY_COMPARE(m_model->tableData()->pageSize, 100);
    // Leaves time for a late page of t, which would add a fourth entry to the list.
    QTest::qWait(50);

    EXPECT_EQ(m_model->selectedItem(), table(QStringLiteral("few")));
    // t's preview, then few's preview and full page: t's full page never came.
    EXPECT_EQ(shown, (QList<QString>{"id,code,note", "id", "id"}));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("10 rows in ") + qualified("few"));
}

// A page load that ends after its item was deselected publishes nothing, and
// does not leave the loading flag on.
TEST_F(AppViewModelTablePages, ALoadOvertakenByASelectionInTheQueryModePublishesNothing)
{
    // The lock of another connection makes the server itself keep t's SELECT waiting, so the load
    // is delayed after its statement was sent.
    const std::unique_ptr<TestConnection> locker = admin();
    ASSERT_TRUE(locker->exec(QStringLiteral("LOCK TABLES t WRITE")));
    // Not awaited here, as it cannot end before the lock is gone. Once its statement is in the
    // log, the load is under way.
    QCoro::Task<> held = m_model->selectSidebarItem(table(QStringLiteral("t")));
    QTRY_COMPARE(m_log.containing(QStringLiteral("`t` LIMIT 51")).size(), 1);
    EXPECT_TRUE(m_model->isLoading());

    // In the query mode this selection loads nothing, but it takes the item away from the running
    // load and turns the loading flag off.
    m_model->storeActiveTab(ContentTab::query);
    run(m_model->selectSidebarItem(table(QStringLiteral("few"))));
    EXPECT_FALSE(m_model->isLoading());
    // The spies start after the selection, so a signal they count can come only from the held
    // load. No loading signal at all means that the flag does not even flicker.
    QSignalSpy pages(m_model.get(), &AppViewModel::tableDataChanged);
    QSignalSpy status(m_model.get(), &AppViewModel::statusMessageChanged);
    QSignalSpy loading(m_model.get(), &AppViewModel::isLoadingChanged);
    ASSERT_TRUE(locker->exec(QStringLiteral("UNLOCK TABLES")));
    run(std::move(held));

    EXPECT_EQ(pages.count(), 0);
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(loading.count(), 0);
    EXPECT_FALSE(m_model->tableData().has_value());
    EXPECT_FALSE(m_model->isLoading());
    EXPECT_EQ(m_model->selectedItem(), table(QStringLiteral("few")));
}

// The preview stays when its follow-up fails, offers the next page (it saw
// rows beyond itself) and says why the full page is missing.
TEST_F(AppViewModelTablePages, AFailedFollowUpKeepsThePreviewAndReportsTheError)
{
    m_log.holdNext(QStringLiteral("LIMIT 101"));
    run(m_model->selectSidebarItem(table(QStringLiteral("t"))));
    QTRY_VERIFY(m_log.isHolding());
    // Dropped by another connection while the statement is held: the preview was read from a table
    // that the full page no longer finds.
    ASSERT_TRUE(admin()->exec(QStringLiteral("DROP TABLE t")));
    m_log.release();
    QTRY_VERIFY(m_model->errorMessage().has_value());

    const TableData &preview = *m_model->tableData();
    EXPECT_EQ(preview.rows.rowCount(), 50);
    EXPECT_EQ(preview.pageSize, 50);
    // The hint, off while the full page was awaited, is now on, because the preview's 51st row is
    // the only sign of further rows.
    EXPECT_TRUE(preview.hasMoreRowsHint);
    EXPECT_TRUE(m_model->errorMessage()->contains(QStringLiteral("doesn't exist"))) << m_model->errorMessage()->toStdString();
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Error loading table"));
    EXPECT_FALSE(m_model->isLoading());
}

TEST_F(AppViewModelTablePages, AFailedLoadKeepsThePreviousPage)
{
    setPageSize(30);
    loadPage(table(QStringLiteral("t")), 1);
    // An unknown filter column goes to the server and fails there. An unknown sort column is
    // dropped instead, as a later test shows.
    m_model->setTableFilters({filterRule(QStringLiteral("no_such_column"), TableFilterOperator::isNull)});
    run(m_model->loadTableContent(table(QStringLiteral("t")), 2, false));

    ASSERT_TRUE(m_model->errorMessage().has_value());
    EXPECT_TRUE(m_model->errorMessage()->contains(QStringLiteral("no_such_column")));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Error loading table"));
    EXPECT_FALSE(m_model->isLoading());
    // The number of the page stays at 1 together with its rows, although page 2 was asked for.
    EXPECT_EQ(m_model->tableData()->page, 1);
    EXPECT_EQ(m_model->tableData()->rows.rowCount(), 30);
}

TEST_F(AppViewModelTablePages, ATableDroppedBeforeTheLoadFailsWithTheServersText)
{
    // The table goes before it is selected, so not even a preview arrives and there is no earlier
    // page to keep.
    ASSERT_TRUE(admin()->exec(QStringLiteral("DROP TABLE few")));
    run(m_model->selectSidebarItem(table(QStringLiteral("few"))));
    ASSERT_TRUE(m_model->errorMessage().has_value());
    EXPECT_TRUE(m_model->errorMessage()->contains(QStringLiteral("doesn't exist")));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Error loading table"));
    EXPECT_FALSE(m_model->tableData().has_value());
    EXPECT_FALSE(m_model->isLoading());
}

TEST_F(AppViewModelTablePages, AKilledConnectionIsOpenedAgainForTheRead)
{
    setPageSize(30);
    // The id of the connection the model's service uses, asked through that service. The test
    // itself opens no new connection after the KILL, so the load has to do it.
    const QString id = m_model->db().executeQuery(QStringLiteral("SELECT CONNECTION_ID()")).result().rows.cell(0, 0);
    ASSERT_TRUE(admin()->exec(QStringLiteral("KILL ") + id));
    loadPage(table(QStringLiteral("t")), 0);
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    ASSERT_TRUE(m_model->tableData().has_value());
    EXPECT_EQ(m_model->tableData()->rows.rowCount(), 30);
}

TEST_F(AppViewModelTablePages, SortColumnsAreCheckedAgainstTheKnownColumns)
{
    setPageSize(30);
    // A selection on the structure tab makes the columns known without loading a page, and the
    // sort column can then be checked against them.
    m_model->storeActiveTab(ContentTab::structure);
    run(m_model->selectSidebarItem(table(QStringLiteral("t"))));
    m_model->storeActiveTab(ContentTab::content);

    m_model->setTableSortColumn(QStringLiteral("ID"));
    m_model->setTableSortAscending(false);
    run(m_model->loadTableContent(table(QStringLiteral("t")), 0, false));
    // ID matches the column id whatever its case, and keeps the spelling it was set in, in the
    // state as in the SQL. LIMIT follows directly after it: id is the primary key, so no further
    // column is needed to settle ties.
    EXPECT_EQ(m_model->tableSortColumn(), QStringLiteral("ID"));
    EXPECT_EQ(m_model->tableData()->sortColumn, QStringLiteral("ID"));
    EXPECT_EQ(m_model->tableData()->rows.cell(0, 0), QStringLiteral("150"));
    EXPECT_TRUE(m_log.statements().last().contains(QStringLiteral(" ORDER BY `ID` DESC LIMIT 31")));

    // A column that is not among the known ones is removed from the model's state, and the page
    // loads unsorted and without an error.
    m_model->setTableSortColumn(QStringLiteral("gone"));
    run(m_model->loadTableContent(table(QStringLiteral("t")), 0, false));
    EXPECT_EQ(m_model->tableSortColumn(), std::nullopt);
    EXPECT_EQ(m_model->tableData()->sortColumn, std::nullopt);
    EXPECT_FALSE(m_log.statements().last().contains(QStringLiteral("ORDER BY")));
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
}

// Every page of a table sorted on a column of repeated values, walked from
// the first to the last, shows each row once: the key follows the sort
// column, or, in a table without one, every column and then the bytes of
// each text (the collation holds 'a5' and 'A5' equal).
TEST_F(AppViewModelTablePages, WalkingEveryPageOfASortShowsEachRowOnce)
{
    // 3500 rows give each of the 7 values of grp 500 times, and 26 labels, a0 to a12 and A0 to
    // A12. CREATE TABLE AS copies no key, and the copy has no id: its rows repeat after 7 * 2 * 13
    // = 182 numbers, so it also holds fully identical rows.
    m_database.exec(QStringLiteral(
        "CREATE TABLE walked (id INT PRIMARY KEY, grp INT NOT NULL, label VARCHAR(20) NOT NULL,"
        " pad VARCHAR(200) NOT NULL);"
        "INSERT INTO walked SELECT seq, seq % 7, CONCAT(IF(seq % 2, 'a', 'A'), seq % 13), REPEAT('p', 150)"
        " FROM seq_1_to_3500;"
        "CREATE TABLE walked_nokey AS SELECT grp, label, pad FROM walked"));
    setPageSize(100);
    struct Walk {
        const char *title;
        QString table;
        QString sortColumn;
        bool ascending;
        QString orderBy;  // of the first page's SELECT
    };
    // The columns added behind the sort column take over its direction. In the keyless table they
    // come in table order, followed by casts of the text columns label and pad, but none of the
    // number grp.
    const QList<Walk> walks = {
        {"keyed, up a column of seven values", "walked", "grp", true, " ORDER BY `grp` ASC, `id` ASC LIMIT 101"},
        {"keyed, down a text", "walked", "label", false, " ORDER BY `label` DESC, `id` DESC LIMIT 101"},
        {"keyless, up a column of seven values", "walked_nokey", "grp", true,
         " ORDER BY `grp` ASC, `label` ASC, `pad` ASC, CAST(`label` AS BINARY) ASC, CAST(`pad` AS BINARY) ASC LIMIT 101"},
        {"keyless, down a text", "walked_nokey", "label", false,
         " ORDER BY `label` DESC, `grp` DESC, `pad` DESC, CAST(`label` AS BINARY) DESC, CAST(`pad` AS BINARY) DESC LIMIT 101"},
    };
    for (const Walk &walk : walks) {
        SCOPED_TRACE(walk.title);
        const SidebarItem item = table(walk.table);
        // On the query tab the selection loads no page. The structure is read before the first
        // page, because the sort can add the key only when it is known. The sort column is set
        // last, as a selection would clear it.
        m_model->storeActiveTab(ContentTab::query);
        run(m_model->selectSidebarItem(item));
        run(m_model->ensureQueryEditableStructure(item));
        m_model->storeActiveTab(ContentTab::content);
        m_model->setTableSortColumn(walk.sortColumn);
        m_model->setTableSortAscending(walk.ascending);
        QStringList shown;
        // The loop has no bound of its own and ends at the page that makes the total exact. 3500
        // rows are 35 pages of 100; page 34, at offset 3400, finds no 101st row.
        for (qint64 page = 0;; ++page) {
            m_log.clear();
            run(m_model->loadTableContent(item, page, false));
            ASSERT_TRUE(m_model->tableData().has_value());
            if (page == 0) {
                EXPECT_TRUE(m_log.statements().last().contains(walk.orderBy)) << m_log.statements().last().toStdString();
            }
            const ResultRows &rows = m_model->tableData()->rows;
            for (qsizetype row = 0; row < rows.rowCount(); ++row)
                shown.append(rows.row(row).join(u'|'));
            if (m_model->tableData()->totalRowsExact)
                break;
        }
        const QStringList columns = walk.table == QStringLiteral("walked") ? QStringList{"id", "grp", "label", "pad"}
                                                                          : QStringList{"grp", "label", "pad"};
        QStringList stored;
        for (const QStringList &row : m_database.rows(QStringLiteral("SELECT ") + columns.join(u',')
                                                      + QStringLiteral(" FROM ") + walk.table))
            stored.append(row.join(u'|'));
        // Sorted on both sides, so that the rows count and not their order. With equal sizes, a
        // row shown twice means that another was missed, and the lists differ.
        shown.sort();
        stored.sort();
        // Has to end the test on unequal sizes, since std::mismatch reads the second list as far
        // as the first one reaches.
        ASSERT_EQ(shown.size(), stored.size());
        const auto differ = std::mismatch(shown.cbegin(), shown.cend(), stored.cbegin());
        EXPECT_TRUE(differ.first == shown.cend()) << "shown " << differ.first->toStdString() << ", stored "
                                                  << differ.second->toStdString();
    }
}

TEST_F(AppViewModelTablePages, BinaryColumnsArriveAsPlaceholdersFromTheFirstVisitOn)
{
    // A BINARY(16) pads the single byte EE to 16 bytes, and the placeholder gives that stored
    // length.
    m_database.exec(QStringLiteral("INSERT INTO bin VALUES (UNHEX('EE'), REPEAT('y', 65000))"));
    // The first visit reads the columns before the page, as later ones know them.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        // The first visit selects the item and knows no columns yet; the second loads again with
        // the columns known. Both have to show the same texts.
        if (visit == 0)
            loadPage(table(QStringLiteral("bin")), 0);
        else
            run(m_model->loadTableContent(table(QStringLiteral("bin")), 0, false));
        QTRY_VERIFY(m_model->contentStructurePreloadTasks().isEmpty());
        const TableData &data = *m_model->tableData();
        EXPECT_EQ(data.columns, (QStringList{"k", "data"}));
        EXPECT_EQ(data.rows.row(0), (QStringList{"<BINARY(16) 16 bytes>", "<BLOB 1000 bytes>"}));
        EXPECT_EQ(data.rows.row(1), (QStringList{"<BINARY(16) 16 bytes>", "<BLOB 65000 bytes>"}));
        // A NULL has no length to report and stays NULL, without a placeholder.
        EXPECT_EQ(data.rows.row(2), (QStringList{"<BINARY(16) 16 bytes>", "NULL"}));
    }
}

TEST_F(AppViewModelTablePages, ACellOfNearlyAMegabyteArrivesWhole)
{
    // ü takes two bytes in UTF-8, so the cell holds 900003 bytes. In the QString it is one unit,
    // which makes 450000 + 3 = 450003. The check of the last characters would notice a cut end.
    m_database.exec(QStringLiteral("CREATE TABLE big (id INT PRIMARY KEY, body MEDIUMTEXT);"
                                   "INSERT INTO big VALUES (1, CONCAT(REPEAT('ü', 450000), 'end'))"));
    loadPage(table(QStringLiteral("big")), 0);
    const QString body = m_model->tableData()->rows.cell(0, 1);
    EXPECT_EQ(body.size(), 450003);
    EXPECT_TRUE(body.endsWith(QStringLiteral("üend")));
}

TEST_F(AppViewModelTablePages, APageOfAKnownTableSendsItsSelectAndNothingElse)
{
    setPageSize(100);
    // This load makes the columns known, and the wait lets the structure preload end, so none of
    // their statements falls into the count below.
    loadPage(table(QStringLiteral("t")), 0);
    QTRY_VERIFY(m_model->contentStructurePreloadTasks().isEmpty());
    // What the session's server counts between two reads of the count,
    // with and without a page load between them: the load's own SELECT only.
    const auto questions = [this] {
        qint64 count = 0;
        // Waiting for the query to finish ensures that the callback has stored the number before
        // it is returned.
        m_model->db()
            .runSimpleQuery(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"), std::nullopt,
                            [&count](const ResultRow &row) { count = QString::fromUtf8(row.value(1)).toLongLong(); })
            .waitForFinished();
        return count;
    };
    // A reading counts itself, and idle is what one adds. The span measured around the load holds
    // the load and one reading, so the difference is the load alone: 2 - 1 = 1 if a reading counts
    // once.
    const qint64 before = questions();
    const qint64 idle = questions() - before;
    const qint64 start = questions();
    m_log.clear();
    loadPage(table(QStringLiteral("t")), 1);
    const qint64 loaded = questions() - start;
    EXPECT_EQ(loaded - idle, 1);
    EXPECT_EQ(m_log.statements().size(), 2);  // the page and the count after it
}

// A first visit knows no columns: the preview's load reads them, and
// neither the structure preload nor the full page after the preview reads
// them again.
TEST_F(AppViewModelTablePages, AFirstVisitReadsTheColumnsOnce)
{
    // A view has no indexes, so only DESCRIBE is expected for v, while a table gets SHOW INDEX as
    // well.
    const struct {
        SidebarItem item;
        int columns;
        QStringList catalogueReads;
    } cases[] = {
        {table(QStringLiteral("t")), 3, {QStringLiteral("DESCRIBE"), QStringLiteral("SHOW INDEX")}},
        {view(QStringLiteral("v")), 2, {QStringLiteral("DESCRIBE")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item.name.toStdString());
        m_log.clear();
        run(m_model->selectSidebarItem(c.item));
        QTRY_COMPARE(m_model->tableData()->pageSize, 100);
        QTRY_VERIFY(m_model->contentStructurePreloadTasks().isEmpty());
        EXPECT_EQ(m_model->tableStructure().size(), c.columns);
        EXPECT_EQ(m_model->tableIndexes().isEmpty(), c.item.kind == SidebarItem::Kind::view);
        QStringList catalogueReads;
        // Keeps the first word of a statement that is not a SELECT, or the first two after SHOW,
        // so SHOW INDEX FROM t becomes "SHOW INDEX". The lists are compared whole, and a second
        // DESCRIBE would fail the test.
        for (const QString &sql : m_log.statements()) {
            if (!sql.startsWith(QStringLiteral("SELECT ")))
                catalogueReads.append(sql.section(u' ', 0, sql.startsWith(QStringLiteral("SHOW")) ? 1 : 0));
        }
        EXPECT_EQ(catalogueReads, c.catalogueReads) << m_log.statements().join(u'\n').toStdString();
        EXPECT_EQ(m_log.containing(QStringLiteral(" LIMIT 51 OFFSET 0")).size(), 1);
        EXPECT_EQ(m_log.containing(QStringLiteral(" LIMIT 101 OFFSET 0")).size(), 1);
    }
}

TEST_F(AppViewModelTablePages, ViewsPageLikeTables)
{
    setPageSize(100);
    // Page 1 starts at offset 100 and finds the last 50 rows, so the total is 100 + 50 = 150 and
    // exact.
    loadPage(view(QStringLiteral("v")), 1);
    EXPECT_EQ(m_model->tableData()->rows.rowCount(), 50);
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("150 rows in ") + qualified("v"));
}

TEST_F(AppViewModelTablePages, OddNamesAndFilterTextsGiveCorrectSQLInEverySQLMode)
{
    const QString name = QStringLiteral("o`d'd\\.ü");
    // Between backticks only the backtick is doubled; the quote and the backslash stand for
    // themselves. The text of row 2 is escaped for C++ and again for SQL, and is stored as a\b.
    m_database.exec(QStringLiteral("CREATE TABLE `o``d'd\\.ü` (`i``d` INT PRIMARY KEY, `t'e\\x.t` VARCHAR(20));"
                                   "INSERT INTO `o``d'd\\.ü` VALUES (1, 'it''s'), (2, 'a\\\\b'), (3, '50%'), "
                                   "(4, 'plain'), (5, '')"));
    const SidebarItem odd = table(name);
    m_model->storeActiveTab(ContentTab::structure);
    run(m_model->selectSidebarItem(odd));
    ASSERT_EQ(m_model->tableStructure().size(), 2) << m_model->errorMessage().value_or(QString()).toStdString();
    m_model->storeActiveTab(ContentTab::content);

    struct Case {
        QString filter;
        QList<TableFilterRule> rules;
        TableFilterJoinMode join;
        QStringList ids;
    };
    const QString text = QStringLiteral("t'e\\x.t");
    // % and _ keep their LIKE meaning: % matches all five rows, the empty text included, while _
    // needs one character and leaves out row 5. In the last two cases the quick filter finds row 1
    // and the rule finds row 3, whose text starts with 5. Joined by "or" they give both rows,
    // joined by "and" none.
    const QList<Case> cases = {
        {QString(), {}, TableFilterJoinMode::and_, {"1", "2", "3", "4", "5"}},
        {QStringLiteral("it's"), {}, TableFilterJoinMode::and_, {"1"}},
        {QStringLiteral("a\\b"), {}, TableFilterJoinMode::and_, {"2"}},
        {QStringLiteral("%"), {}, TableFilterJoinMode::and_, {"1", "2", "3", "4", "5"}},
        {QString(), {filterRule(text, TableFilterOperator::contains, QStringLiteral("_"))}, TableFilterJoinMode::and_,
         {"1", "2", "3", "4"}},
        {QString(), {filterRule(text, TableFilterOperator::equals, QStringLiteral("a\\b"))}, TableFilterJoinMode::and_, {"2"}},
        {QStringLiteral("it's"), {filterRule(text, TableFilterOperator::startsWith, QStringLiteral("5"))},
         TableFilterJoinMode::or_, {"1", "3"}},
        {QStringLiteral("it's"), {filterRule(text, TableFilterOperator::startsWith, QStringLiteral("5"))},
         TableFilterJoinMode::and_, {}},
    };
    // Under NO_BACKSLASH_ESCAPES the search for a\b has to be written differently to find the same
    // row 2, so the cases run once in each mode.
    for (const char *mode : {"DEFAULT", "'NO_BACKSLASH_ESCAPES'"}) {
        const QueryResult set =
            m_model->db().executeQuery(QStringLiteral("SET SESSION sql_mode = ") + QLatin1String(mode)).result();
        ASSERT_FALSE(set.error.has_value());
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(mode) + " / " + c.filter.toStdString());
            m_model->setTableFilterText(c.filter);
            m_model->setTableFilters(c.rules);
            m_model->setTableFilterJoinMode(c.join);
            run(m_model->loadTableContent(odd, 0, false));
            // The message is read only when the check fails, and then there is one to dereference.
            ASSERT_EQ(m_model->errorMessage(), std::nullopt) << m_model->errorMessage()->toStdString();
            QStringList ids;
            for (qsizetype row = 0; row < m_model->tableData()->rows.rowCount(); ++row)
                ids.append(m_model->tableData()->rows.cell(row, 0));
            EXPECT_EQ(ids, c.ids);
            EXPECT_EQ(m_model->tableData()->filterText, c.filter);
        }
    }
}

TEST_F(AppViewModelTablePages, SelectingClearsTheItemsStateAndLoadsWhatTheModeShows)
{
    const SidebarItem t = table(QStringLiteral("t"));
    setPageSize(30);
    loadPage(t, 1);
    // The page's structure preload ends first: its statements must not pass
    // for those of the selections below.
    QTRY_VERIFY(m_model->contentStructurePreloadTasks().isEmpty());
    // The properties get values other than their defaults, so that a reset can be told from a
    // value that was never set.
    m_model->setTableFilterText(QStringLiteral("c1"));
    m_model->setTableFilters({filterRule(QStringLiteral("id"), TableFilterOperator::isNotNull)});
    m_model->setTableFilterJoinMode(TableFilterJoinMode::or_);
    m_model->setTableSortColumn(QStringLiteral("id"));
    m_model->setTableSortAscending(false);
    m_model->setTableContentScrollPosition(QPointF(4, 8));
    m_model->setSelectedRowIndex(3);
    m_model->setContentNeedsRefresh(true);
    m_model->setErrorMessage(QStringLiteral("earlier"));

    // The Query mode: everything of the item goes, nothing is loaded.
    m_model->storeActiveTab(ContentTab::query);
    m_log.clear();
    // Selecting the item that is already selected also counts as a selection and clears its state.
    run(m_model->selectSidebarItem(t));
    EXPECT_FALSE(m_model->tableData().has_value());
    EXPECT_TRUE(m_model->tableFilterText().isEmpty());
    EXPECT_TRUE(m_model->tableFilters().isEmpty());
    // The join mode is kept although the rules it joined are gone, whereas the sort direction goes
    // back to ascending.
    EXPECT_EQ(m_model->tableFilterJoinMode(), TableFilterJoinMode::or_);
    EXPECT_EQ(m_model->tableSortColumn(), std::nullopt);
    EXPECT_TRUE(m_model->tableSortAscending());
    EXPECT_EQ(m_model->tableContentScrollPosition(), QPointF(0, 0));
    EXPECT_EQ(m_model->selectedRowIndex(), std::nullopt);
    EXPECT_FALSE(m_model->contentNeedsRefresh());
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    EXPECT_TRUE(m_log.statements().isEmpty());

    // Without known columns or completion names the columns are read first:
    // the page names them and the quick filter looks in them.
    m_model->storeActiveTab(ContentTab::content);
    run(m_model->selectSidebarItem(t));
    m_model->setTableFilterText(QStringLiteral("zzz"));
    // The columns could be known from the completion names, the structures kept for the query
    // editor or the structure of the selected table. All three are emptied, so the load has to ask
    // the server.
    m_model->setQueryAutocompleteColumnsByItemID({});
    m_model->setQueryEditableStructuresByItemID({});
    m_model->setTableStructure({});
    m_log.clear();
    run(m_model->loadTableContent(t, 0, false));
    EXPECT_FALSE(m_log.containing(QStringLiteral("DESCRIBE ")).isEmpty());
    // The SELECT names its columns instead of using *. No row contains zzz, and the empty page
    // still records the filter text it was loaded with.
    EXPECT_TRUE(m_log.containing(QStringLiteral("SELECT ")).first().startsWith(QStringLiteral("SELECT `id`, `code`, `note` FROM ")));
    EXPECT_TRUE(m_log.containing(QStringLiteral("SELECT ")).first().contains(QStringLiteral("WHERE")));
    EXPECT_EQ(m_model->tableData()->rows.rowCount(), 0);
    EXPECT_EQ(m_model->tableData()->filterText, QStringLiteral("zzz"));
}

// The refresh reads the lists again: a table they no longer hold closes,
// and the failed load of it is not left behind.
TEST_F(AppViewModelTablePages, RefreshOfATableDroppedFromOutsideClosesIt)
{
    run(m_model->selectSidebarItem(table(QStringLiteral("few"))));
    // Waits for the full page, so that no load is still running when the table is dropped.
    QTRY_COMPARE(m_model->tableData()->pageSize, 100);
    ASSERT_TRUE(admin()->exec(QStringLiteral("DROP TABLE few")));
    run(m_model->refreshContent());
    EXPECT_FALSE(m_model->tableData().has_value());
    EXPECT_EQ(m_model->selectedItem(), std::nullopt);
    EXPECT_EQ(m_model->errorMessage(), std::nullopt) << m_model->errorMessage().value_or(QString()).toStdString();
    EXPECT_FALSE(m_model->isLoading());
}

TEST_F(AppViewModelTablePages, ARevisitAfterAReconnectLoadsTheColumnsThePageNeeds)
{
    run(m_model->selectSidebarItem(table(QStringLiteral("t"))));
    // t is visited before few, so its structure has been read once but is not the one shown when
    // the connection is killed.
    QTRY_COMPARE(m_model->tableStructure().size(), 3);
    run(m_model->selectSidebarItem(table(QStringLiteral("few"))));
    QTRY_COMPARE(m_model->tableStructure().size(), 1);
    QTRY_VERIFY(m_model->contentStructurePreloadTasks().isEmpty());

    // KILL can return before the session is gone, so the process list is asked until the id has
    // left it. Without that wait the next selection might still run on the old session.
    const QString id = tabQuery(QStringLiteral("SELECT CONNECTION_ID()")).rows.cell(0, 0);
    const auto other = admin();
    ASSERT_TRUE(other->exec(QStringLiteral("KILL ") + id));
    QTRY_COMPARE(other->value(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ") + id),
                 QStringLiteral("0"));

    m_log.clear();
    // The first visit had read t's columns, yet DESCRIBE is sent again: after the reconnect the
    // structure is read anew, indexes included.
    run(m_model->selectSidebarItem(table(QStringLiteral("t"))));
    QTRY_COMPARE(m_model->tableStructure().size(), 3);
    EXPECT_FALSE(m_model->tableIndexes().isEmpty());
    EXPECT_FALSE(m_log.containing(QStringLiteral("DESCRIBE")).isEmpty()) << m_log.statements().join('\n').toStdString();
}
