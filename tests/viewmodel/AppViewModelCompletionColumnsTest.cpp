/*
 * Checks how a view model collects column names for completion, using a temporary database and a
 * log of the statements sent. Scheduling puts a delayed warm-up task in a map keyed by database
 * name; the task then fills a cache keyed by item with one DESCRIBE per uncached table or view.
 * The last test reads names back out and shows when the loaded structure and page win over that
 * cache. Tests that count statements clear the log right before the step they measure, since the
 * setup and selecting a table talk to the server too.
 */
#include "TableFixture.h"

#include <functional>

class AppViewModelCompletionColumns : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        // The warm-up takes its items from the loaded lists, so they have to be there before a
        // test schedules one.
        run(m_model->loadDatabaseObjectListsIfNeeded());
        ASSERT_EQ(m_model->selectedDatabase(), m_database.name());
    }

    QStringList describes(const QString &name) const
    {
        // The backticks make the match cover a whole quoted identifier: a bare `t` would also be
        // found inside other names and words.
        return m_log.containing(QStringLiteral("DESCRIBE ")).filter(QLatin1Char('`') + name + QLatin1Char('`'));
    }
    int describeCount() const { return int(m_log.containing(QStringLiteral("DESCRIBE ")).size()); }
    bool cached(const QString &name) const
    {
        return m_model->queryAutocompleteColumnsByItemID().contains(table(name).key());
    }
    // An ASSERT that fails here returns from this helper only; the calling test goes on and
    // reports its own failures too.
    void waitForNoWarmup() const
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_model->queryAutocompleteWarmupTasks().isEmpty(); }, 15000));
    }
};

TEST_F(AppViewModelCompletionColumns, WarmUpPrunesThenFillsEveryUncachedItemOfTheDatabase)
{
    m_model->storeActiveTab(ContentTab::query);
    run(m_model->selectSidebarItem(table(QStringLiteral("t"))));
    // The seeded entries cover three cases. `gone` belongs to this database but is not in its
    // lists, so it is pruned. `elsewhere` has the same item name under another database and must
    // survive, which shows that pruning keeps to one database. `few` is listed and already cached,
    // and a new DESCRIBE would replace its value "kept".
    const SidebarItemKey gone{m_database.name(), QStringLiteral("gone")};
    const SidebarItemKey elsewhere{QStringLiteral("other_db"), QStringLiteral("gone")};
    m_model->setQueryAutocompleteColumnsByItemID({{gone, {QStringLiteral("x")}},
                                                  {elsewhere, {QStringLiteral("y")}},
                                                  {table(QStringLiteral("few")).key(), {QStringLiteral("kept")}}});
    m_log.clear();

    run(m_model->setActiveTab(ContentTab::query));
    ASSERT_EQ(m_model->queryAutocompleteWarmupTasks().keys(), QStringList{m_database.name()});
    // Only the selected table so far; the warm-up waits first.
    EXPECT_EQ(describeCount(), 1);
    // Pruning belongs to the delayed part as well, so the stale entry is still present here.
    EXPECT_TRUE(m_model->queryAutocompleteColumnsByItemID().contains(gone));
    waitForNoWarmup();

    const QHash<SidebarItemKey, QStringList> columns = m_model->queryAutocompleteColumnsByItemID();
    EXPECT_FALSE(columns.contains(gone));
    EXPECT_EQ(columns.value(elsewhere), QStringList{QStringLiteral("y")});
    EXPECT_EQ(columns.value(table(QStringLiteral("few")).key()), QStringList{QStringLiteral("kept")});
    EXPECT_TRUE(describes(QStringLiteral("few")).isEmpty());
    EXPECT_EQ(columns.value(table(QStringLiteral("one")).key()), QStringList{QStringLiteral("only_column")});
    EXPECT_EQ(columns.value(table(QStringLiteral("bin")).key()), (QStringList{QStringLiteral("k"), QStringLiteral("data")}));
    EXPECT_EQ(columns.value(view(QStringLiteral("v")).key()), (QStringList{QStringLiteral("id"), QStringLiteral("note")}));
    // Each item once: `t` was cached by the mode switch.
    for (const QString &name : {QStringLiteral("t"), QStringLiteral("one"), QStringLiteral("bin"), QStringLiteral("v")})
        EXPECT_EQ(describes(name).size(), 1) << name.toStdString();
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
}

TEST_F(AppViewModelCompletionColumns, SchedulingStartsOneWarmUpOnlyInTheQueryModeOnAListedDatabase)
{
    m_model->storeActiveTab(ContentTab::content);
    m_model->scheduleAutocompleteWarmup();
    EXPECT_TRUE(m_model->queryAutocompleteWarmupTasks().isEmpty());

    m_model->storeActiveTab(ContentTab::query);
    m_model->scheduleAutocompleteWarmup();
    ASSERT_EQ(m_model->queryAutocompleteWarmupTasks().size(), 1);
    // A replaced task would also leave one entry in the map, so the handles are compared: the
    // second call must keep the running task.
    const TaskHandle running = m_model->queryAutocompleteWarmupTasks().value(m_database.name());
    m_model->scheduleAutocompleteWarmup();
    EXPECT_EQ(m_model->queryAutocompleteWarmupTasks().value(m_database.name()), running);
    // Lets this warm-up end first, so that it cannot be mistaken for one started by the empty
    // database below.
    waitForNoWarmup();

    // A database without tables and views starts nothing.
    TempDatabase empty;
    run(m_model->selectDatabase(empty.name()));
    run(m_model->loadDatabaseObjectListsIfNeeded());
    ASSERT_EQ(m_model->selectedDatabase(), empty.name());
    m_model->scheduleAutocompleteWarmup();
    EXPECT_TRUE(m_model->queryAutocompleteWarmupTasks().isEmpty());
}

// The Query mode shown for less than the delay: the warm-up wakes up
// cancelled and describes nothing. Nothing signals "no query", so the test
// waits past the delay.
TEST_F(AppViewModelCompletionColumns, LeavingTheQueryModeWithinTheDelaySendsNoDescribe)
{
    m_model->storeActiveTab(ContentTab::query);
    m_model->scheduleAutocompleteWarmup();
    ASSERT_EQ(m_model->queryAutocompleteWarmupTasks().size(), 1);
    m_log.clear();
    run(m_model->setActiveTab(ContentTab::structure));
    EXPECT_TRUE(m_model->queryAutocompleteWarmupTasks().isEmpty());
    // This has to stay longer than the warm-up delay. With a shorter wait the count would be zero
    // merely because the task had not woken up yet.
    QTest::qWait(1000);
    EXPECT_EQ(describeCount(), 0) << m_log.statements().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_model->queryAutocompleteColumnsByItemID().isEmpty());
}

TEST_F(AppViewModelCompletionColumns, ADroppedTableIsSkippedAndTheFollowingItemsAreFilled)
{
    m_database.exec(QStringLiteral("CREATE TABLE doomed (x INT)"));
    run(m_model->loadDatabaseObjectListsIfNeeded());
    m_model->storeActiveTab(ContentTab::query);
    m_database.exec(QStringLiteral("DROP TABLE doomed"));
    m_model->setStatusMessage(QStringLiteral("before"));

    // Calling the fill directly skips the delay. `doomed` stands second, so the cached items after
    // it prove that the loop went on past the failure.
    run(m_model->fillAutocompleteColumns(m_database.name(), {table(QStringLiteral("one")), table(QStringLiteral("doomed")),
                                                             table(QStringLiteral("few")), view(QStringLiteral("v"))}));
    EXPECT_TRUE(cached(QStringLiteral("one")));
    EXPECT_FALSE(cached(QStringLiteral("doomed")));
    // The DESCRIBE was tried once and not repeated.
    EXPECT_EQ(describes(QStringLiteral("doomed")).size(), 1);
    EXPECT_TRUE(cached(QStringLiteral("few")));
    EXPECT_TRUE(m_model->queryAutocompleteColumnsByItemID().contains(view(QStringLiteral("v")).key()));
    // A failure in this background work stays silent: neither the status nor the error changes.
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("before"));
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
}

// Held on its first DESCRIBE, the fill is then no longer wanted: it stops
// before the next one.
TEST_F(AppViewModelCompletionColumns, FillStopsWithinOneDescribeWhenNoLongerWanted)
{
    struct Case {
        const char *name;
        // Takes away one of the conditions under which the fill goes on.
        std::function<void(AppViewModel &, const TaskHandle &)> unwant;
    };
    const Case cases[] = {
        {"mode left", [](AppViewModel &model, const TaskHandle &) { model.storeActiveTab(ContentTab::content); }},
        {"database changed",
         [](AppViewModel &model, const TaskHandle &) { model.setSelectedDatabase(QStringLiteral("other_db")); }},
        {"task cancelled", [](AppViewModel &, const TaskHandle &task) { task.cancel(); }},
    };
    const QList<SidebarItem> items = {table(QStringLiteral("t")), table(QStringLiteral("few")),
                                      table(QStringLiteral("one")), view(QStringLiteral("v"))};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case changed. The emptied cache makes sure that a cached `t`
        // comes from this round.
        m_model->storeActiveTab(ContentTab::query);
        m_model->setSelectedDatabase(m_database.name());
        m_model->setQueryAutocompleteColumnsByItemID({});
        m_log.clear();
        // Each round needs a new handle, because the last case cancels its own. The fill gets the
        // handle at the start, and cancelling it here still reaches the running fill.
        const TaskHandle task;
        // Set before the fill starts, or the first DESCRIBE could slip through unheld.
        m_log.holdNext(QStringLiteral("DESCRIBE "));
        QCoro::Task<> fill = m_model->fillAutocompleteColumns(m_database.name(), items, task);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_log.isHolding(); }, 10000));
        c.unwant(*m_model, task);
        // The fill waits for the held statement, so running it to its end before this release
        // would never finish.
        m_log.release();
        run(std::move(fill));
        EXPECT_EQ(describeCount(), 1);
        // The answer already on its way is still stored; only the remaining three of the four
        // items are given up.
        EXPECT_TRUE(cached(QStringLiteral("t")));
        EXPECT_FALSE(cached(QStringLiteral("few")));
    }
}

TEST_F(AppViewModelCompletionColumns, EditorColumnsMergeStructureAndPageOnceSortedWithoutCase)
{
    EXPECT_TRUE(m_model->queryEditorCompletionColumns(std::nullopt).isEmpty());

    const SidebarItem t = table(QStringLiteral("t"));
    QList<ColumnInfo> structure;
    for (const char *field : {"zeta", "Beta", "alpha"}) {
        ColumnInfo column;
        column.field = QString::fromLatin1(field);
        structure.append(column);
    }
    m_model->setTableStructure(structure);
    TableData page;
    // Only exact repeats are merged. The structure's zeta, Beta, alpha and the page's alpha,
    // Gamma, ALPHA make six names; the second alpha goes and ALPHA stays, leaving five. A sort
    // that minds case would put Beta and Gamma before alpha.
    page.columns = {QStringLiteral("alpha"), QStringLiteral("Gamma"), QStringLiteral("ALPHA")};
    m_model->setTableData(page);
    // "ignored" marks the cache as the source: it must not show up while `t` has a loaded
    // structure.
    m_model->setQueryAutocompleteColumnsByItemID({{t.key(), {QStringLiteral("ignored")}},
                                                  {view(QStringLiteral("v")).key(),
                                                   {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("b")}}});
    EXPECT_EQ(m_model->queryEditorCompletionColumns(t),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("ALPHA"), QStringLiteral("Beta"),
                           QStringLiteral("Gamma"), QStringLiteral("zeta")}));

    // A view, or no loaded structure: the cached entry, duplicates left in.
    EXPECT_EQ(m_model->queryEditorCompletionColumns(view(QStringLiteral("v"))),
              (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("b")}));
    m_model->setTableStructure({});
    // The page set above is still there, so page columns alone do not keep the cache from being
    // used.
    EXPECT_EQ(m_model->queryEditorCompletionColumns(t), QStringList{QStringLiteral("ignored")});
    // With no structure and no cached entry the result is empty.
    EXPECT_TRUE(m_model->queryEditorCompletionColumns(table(QStringLiteral("few"))).isEmpty());
}
