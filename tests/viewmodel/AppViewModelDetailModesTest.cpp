/*
 * Records the SQL an AppViewModel sends while the Content, Structure and Query modes are switched,
 * sorted and refreshed, and checks that it loads what is missing or stale and nothing more.
 * Typically a test brings the model into a state, clears m_log, performs one action and reads the
 * statements logged since. storeActiveTab places the model in a mode, while setActiveTab is the
 * switch under test with its loading. m_log can also hold a matching statement until release(),
 * which lets a test look at, or interfere with, a half-done load. Expected LIMITs are one above
 * the page size.
 */
#include "TableFixture.h"

class AppViewModelDetailModes : public TableFixture {
protected:
    // Selects the item in the Query mode, which loads nothing, then shows mode.
    void selectQuietly(const SidebarItem &item, ContentTab mode)
    {
        m_model->storeActiveTab(ContentTab::query);
        run(m_model->selectSidebarItem(item));
        m_model->storeActiveTab(mode);
    }
    // Takes each logged statement containing SELECT and a space, so a size check of 1 rules out an
    // extra query as well as a missing one.
    QStringList selects() const { return m_log.containing(QStringLiteral("SELECT ")); }
};

TEST_F(AppViewModelDetailModes, SortClicksCycleAndReloadTheFirstPageInFull)
{
    setPageSize(30);
    const SidebarItem t = table(QStringLiteral("t"));
    selectQuietly(t, ContentTab::content);
    // Starts on page 2, so that the OFFSET 0 and page 0 expected after the first click show a
    // return to the first page.
    run(m_model->loadTableContent(t, 2, false));

    struct Click {
        std::optional<QString> column;
        std::optional<QString> sortColumn;
        bool ascending;
        QString order;  // what the page's SQL orders by, empty for none
    };
    // The order matters, as each click starts from the state the one before left: ascending,
    // descending, then no sort, which reports ascending as true. The fifth click leaves id
    // descending, so a click on ID taken for the same column would end the sort instead of
    // starting at ascending.
    const QList<Click> clicks = {
        {QStringLiteral("id"), QStringLiteral("id"), true, QStringLiteral(" ORDER BY `id` ASC")},
        {QStringLiteral("id"), QStringLiteral("id"), false, QStringLiteral(" ORDER BY `id` DESC")},
        {QStringLiteral("id"), std::nullopt, true, QString()},
        {QStringLiteral("id"), QStringLiteral("id"), true, QStringLiteral(" ORDER BY `id` ASC")},
        {QStringLiteral("id"), QStringLiteral("id"), false, QStringLiteral(" ORDER BY `id` DESC")},
        // Another column, even one differing only in letter case, starts ascending.
        {QStringLiteral("ID"), QStringLiteral("ID"), true, QStringLiteral(" ORDER BY `ID` ASC")},
        // Ties of a column that is not the key are broken by the key.
        {QStringLiteral("code"), QStringLiteral("code"), true, QStringLiteral(" ORDER BY `code` ASC, `id` ASC")},
        {std::nullopt, std::nullopt, true, QString()},
    };
    for (const Click &click : clicks) {
        SCOPED_TRACE(click.column.value_or(QStringLiteral("(none)")).toStdString());
        m_log.clear();
        run(m_model->toggleSort(click.column));
        EXPECT_EQ(m_model->tableSortColumn(), click.sortColumn);
        EXPECT_EQ(m_model->tableSortAscending(), click.ascending);
        // A single SELECT: sorting reads the full page at once, without the shorter preview that
        // opening the Content mode sends first.
        ASSERT_EQ(selects().size(), 1);
        const QString sql = selects().first();
        EXPECT_TRUE(sql.contains(click.order + QStringLiteral(" LIMIT 31 OFFSET 0"))) << sql.toStdString();
        // With an empty order the check above only finds the LIMIT, which would also match after
        // an ORDER BY clause, so its absence is checked separately.
        if (click.order.isEmpty()) {
            EXPECT_FALSE(sql.contains(QStringLiteral("ORDER BY"))) << sql.toStdString();
        }
        EXPECT_EQ(m_model->tableData()->page, 0);
    }

    // Without a selected item only the fields change.
    m_model->setSelectedItem(std::nullopt);
    m_log.clear();
    run(m_model->toggleSort(QStringLiteral("note")));
    EXPECT_EQ(m_model->tableSortColumn(), QStringLiteral("note"));
    EXPECT_TRUE(m_model->tableSortAscending());
    EXPECT_TRUE(m_log.statements().isEmpty());
}

TEST_F(AppViewModelDetailModes, SortColumnsWithQuotesAreQuotedInTheSQL)
{
    // The doubled backtick in the SQL stands for one in the name. The rows (2, 1) and (1, 2) sort
    // oppositely by the two columns: by the first column (1, 2) comes first, by the second (2, 1)
    // does, hence the first cells of 1 and then 2.
    m_database.exec(QStringLiteral("CREATE TABLE odd (`a``b` INT, `c\"d` INT); INSERT INTO odd VALUES (2, 1), (1, 2)"));
    const SidebarItem odd = table(QStringLiteral("odd"));
    m_model->storeActiveTab(ContentTab::structure);
    run(m_model->selectSidebarItem(odd));
    m_model->storeActiveTab(ContentTab::content);
    run(m_model->toggleSort(QStringLiteral("a`b")));
    EXPECT_TRUE(m_log.statements().last().contains(QStringLiteral(" ORDER BY `a``b` ASC")));
    EXPECT_EQ(m_model->tableData()->rows.cell(0, 0), QStringLiteral("1"));
    run(m_model->toggleSort(QStringLiteral("c\"d")));
    EXPECT_TRUE(m_log.statements().last().contains(QStringLiteral(" ORDER BY `c\"d` ASC")));
    EXPECT_EQ(m_model->tableData()->rows.cell(0, 0), QStringLiteral("2"));
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
}

TEST_F(AppViewModelDetailModes, TheContentModeLoadsOnlyAMissingOrStalePage)
{
    const SidebarItem t = table(QStringLiteral("t"));
    selectQuietly(t, ContentTab::query);

    // No page yet: page 0 with a preview, then the full page (held until
    // the preview has been seen).
    m_log.holdNext(QStringLiteral(" LIMIT 101 "));
    // Returns while the full page is still held, as only the preview is awaited and the full page
    // follows in the background.
    run(m_model->setActiveTab(ContentTab::content));
    EXPECT_EQ(m_model->activeTab(), ContentTab::content);
    QTRY_VERIFY(m_log.isHolding());
    // The held statement is already logged, so both show: 51 for the preview of 50 rows and 101
    // for the page of 100.
    ASSERT_EQ(selects().size(), 2);
    EXPECT_TRUE(selects().first().contains(QStringLiteral(" LIMIT 51 OFFSET 0")));
    EXPECT_EQ(m_model->tableData()->pageSize, 50);
    m_log.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_model->tableData()->pageSize == 100 && !m_model->isLoading(); }, 10000));
    // Background preloads must end before the log is cleared below, or their statements would
    // count against the next step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_model->contentStructurePreloadTasks().isEmpty(); }, 10000));

    // A page shown and no refresh asked for: nothing.
    setPageSize(30);
    // Page 2 of 30 rows starts at row 2 * 30 = 60, the OFFSET expected in the refresh below.
    run(m_model->loadTableContent(t, 2, false));
    run(m_model->setActiveTab(ContentTab::query));
    m_log.clear();
    run(m_model->setActiveTab(ContentTab::content));
    EXPECT_TRUE(m_log.statements().isEmpty());

    // Asked to refresh: the same page again, in full.
    run(m_model->setActiveTab(ContentTab::query));
    m_model->setContentNeedsRefresh(true);
    m_log.clear();
    run(m_model->setActiveTab(ContentTab::content));
    ASSERT_EQ(selects().size(), 1);
    EXPECT_TRUE(selects().first().contains(QStringLiteral(" LIMIT 31 OFFSET 60")));
    EXPECT_EQ(m_model->tableData()->page, 2);
    EXPECT_FALSE(m_model->contentNeedsRefresh());
}

TEST_F(AppViewModelDetailModes, TheStructureModeReloadsWhenAnyPartIsMissing)
{
    const SidebarItem t = table(QStringLiteral("t"));
    selectQuietly(t, ContentTab::query);
    run(m_model->setActiveTab(ContentTab::structure));
    EXPECT_EQ(m_model->tableStructure().size(), 3);
    // Details and indexes are held apart from the columns; the mode counts as loaded only with all
    // three.
    ASSERT_TRUE(m_model->tableDetails().has_value());
    ASSERT_TRUE(m_model->queryEditableIndexesByItemID().contains(t.key()));

    run(m_model->setActiveTab(ContentTab::query));
    m_log.clear();
    run(m_model->setActiveTab(ContentTab::structure));
    EXPECT_TRUE(m_log.statements().isEmpty());

    // Columns and details known, the indexes not cached: the whole structure again.
    m_model->setQueryEditableIndexesByItemID({});
    // Structure is already the active mode here; setting it again still looks for missing parts.
    run(m_model->setActiveTab(ContentTab::structure));
    EXPECT_FALSE(m_log.statements().isEmpty());
    EXPECT_TRUE(m_model->queryEditableIndexesByItemID().contains(t.key()));

    // A view has no indexes to miss.
    const SidebarItem v = view(QStringLiteral("v"));
    selectQuietly(v, ContentTab::query);
    run(m_model->setActiveTab(ContentTab::structure));
    EXPECT_EQ(m_model->tableStructure().size(), 2);
    run(m_model->setActiveTab(ContentTab::query));
    m_log.clear();
    run(m_model->setActiveTab(ContentTab::structure));
    EXPECT_TRUE(m_log.statements().isEmpty());
}

TEST_F(AppViewModelDetailModes, LeavingForAnyModeButQueryCancelsTheWarmUps)
{
    // Copies of a TaskHandle share their cancelled state, so this one shows what the model did to
    // the copy in its map.
    const TaskHandle first;
    m_model->storeActiveTab(ContentTab::content);
    m_model->setQueryAutocompleteWarmupTasks({{m_database.name(), first}});
    // Query keeps them, with or without a selected item.
    run(m_model->setActiveTab(ContentTab::query));
    EXPECT_EQ(m_model->activeTab(), ContentTab::query);
    EXPECT_EQ(m_model->queryAutocompleteWarmupTasks().size(), 1);
    EXPECT_FALSE(first.isCancelled());

    run(m_model->setActiveTab(ContentTab::structure));
    EXPECT_TRUE(first.isCancelled());
    EXPECT_TRUE(m_model->queryAutocompleteWarmupTasks().isEmpty());

    // Content to Structure cancels them too, though Query was never shown.
    const TaskHandle second;
    m_model->storeActiveTab(ContentTab::content);
    // The key is a database other than the test's own, which shows that cancelling is not limited
    // to the current database.
    m_model->setQueryAutocompleteWarmupTasks({{QStringLiteral("other"), second}});
    run(m_model->setActiveTab(ContentTab::structure));
    EXPECT_TRUE(second.isCancelled());
    EXPECT_TRUE(m_model->queryAutocompleteWarmupTasks().isEmpty());
}

TEST_F(AppViewModelDetailModes, TheQueryModeLoadsTheCompletionColumnsOfATable)
{
    const SidebarItem t = table(QStringLiteral("t"));
    selectQuietly(t, ContentTab::content);
    m_model->setQueryAutocompleteColumnsByItemID({});
    m_log.clear();
    run(m_model->setActiveTab(ContentTab::query));
    // The warm-up this scheduled then finds the mode left and describes nothing.
    m_model->storeActiveTab(ContentTab::content);
    EXPECT_EQ(m_model->queryAutocompleteColumnsByItemID().value(t.key()), (QStringList{"id", "code", "note"}));
    const int described = m_log.statements().size();
    EXPECT_GT(described, 0);

    // Cached, a view, or while the tab is loading: nothing is asked.
    run(m_model->loadAutocompleteColumns(t));
    run(m_model->loadAutocompleteColumns(view(QStringLiteral("v"))));
    // The table few has no cached columns, so the loading flag is the one thing that stops its
    // lookup.
    m_model->setIsLoading(true);
    run(m_model->loadAutocompleteColumns(table(QStringLiteral("few"))));
    m_model->setIsLoading(false);
    EXPECT_EQ(m_log.statements().size(), described);
    EXPECT_FALSE(m_model->queryAutocompleteColumnsByItemID().contains(view(QStringLiteral("v")).key()));
    EXPECT_FALSE(m_model->queryAutocompleteColumnsByItemID().contains(table(QStringLiteral("few")).key()));

    // A failed lookup stores nothing and says nothing.
    m_model->setStatusMessage(QStringLiteral("before"));
    // The planted status would be overwritten if the failure were reported.
    run(m_model->loadAutocompleteColumns(table(QStringLiteral("missing"))));
    EXPECT_FALSE(m_model->queryAutocompleteColumnsByItemID().contains(table(QStringLiteral("missing")).key()));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("before"));
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
}

TEST_F(AppViewModelDetailModes, RefreshListsTheObjectsAgainAndShowsTheFirstPage)
{
    // No selected item: not even the object lists.
    m_log.clear();
    run(m_model->refreshContent());
    EXPECT_TRUE(m_log.statements().isEmpty());

    setPageSize(30);
    const SidebarItem t = table(QStringLiteral("t"));
    selectQuietly(t, ContentTab::content);
    run(m_model->loadTableContent(t, 4, false));
    EXPECT_EQ(m_model->tableData()->page, 4);
    // Made behind the model's back, so it can appear only if refresh lists the tables again.
    m_database.exec(QStringLiteral("CREATE TABLE added (x INT)"));

    run(m_model->refreshContent());
    EXPECT_EQ(m_model->selectedItem(), t);
    EXPECT_EQ(m_model->tableData()->page, 0);
    EXPECT_TRUE(m_model->tablesForDatabase().value(m_database.name()).contains(QStringLiteral("added")));

    // The Structure mode reloads the structure; the Query mode nothing more.
    m_model->storeActiveTab(ContentTab::structure);
    m_model->setTableDetails(std::nullopt);
    run(m_model->refreshContent());
    EXPECT_TRUE(m_model->tableDetails().has_value());
    m_model->storeActiveTab(ContentTab::query);
    m_log.clear();
    run(m_model->refreshContent());
    // The object lists may still be read, so only SELECTs naming t in backticks are ruled out.
    EXPECT_TRUE(selects().filter(QStringLiteral("`t`")).isEmpty());
}

TEST_F(AppViewModelDetailModes, AChoiceMadeWhileRefreshListsWins)
{
    const SidebarItem t = table(QStringLiteral("t"));
    const SidebarItem few = table(QStringLiteral("few"));
    struct Choice {
        const char *name;
        std::function<QCoro::Task<>()> choose;
        std::optional<SidebarItem> selected;
    };
    const QList<Choice> choices{
        {"another table", [&] { return m_model->selectSidebarItem(few); }, few},
        {"another database", [&] { return m_model->selectDatabase(QStringLiteral("information_schema")); },
         std::nullopt},
    };
    for (const Choice &choice : choices) {
        SCOPED_TRACE(choice.name);
        // Returns to the test's database, so a round does not depend on where the last one ended.
        run(m_model->selectDatabase(m_database.name()));
        selectQuietly(t, ContentTab::content);
        run(m_model->loadTableContent(t, 0, false));
        // Catches refresh in the middle of listing the tables, before it can reload the item t.
        m_log.holdNext(QStringLiteral("SHOW FULL TABLES"));
        QCoro::Task<> refreshing = m_model->refreshContent();
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_log.isHolding(); }, 20000));
        // Started before the release, so the new choice is under way when refresh resumes with its
        // old one.
        QCoro::Task<> choosing = choice.choose();
        m_log.release();
        run(std::move(refreshing));
        run(std::move(choosing));
        QTRY_VERIFY(!m_model->isLoading());
        EXPECT_EQ(m_model->selectedItem(), choice.selected);
        if (choice.selected) {
            ASSERT_TRUE(m_model->tableData().has_value());
            // Ten rows belong to few; the page of t that refresh began with must not come back.
            EXPECT_EQ(m_model->tableData()->rows.rowCount(), 10);
        } else {
            // Choosing a database clears the item, so no page may remain.
            EXPECT_FALSE(m_model->tableData().has_value());
            EXPECT_EQ(m_model->selectedDatabase(), QStringLiteral("information_schema"));
        }
    }
}
