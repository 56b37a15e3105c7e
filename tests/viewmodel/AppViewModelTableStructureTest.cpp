/*
 * Tests how a view model loads, publishes and caches the columns, indexes and foreign keys of
 * tables and views, run against a live database. Each test selects an item under a chosen tab or
 * calls a load directly, then compares the published fields, the per-item caches, the status or
 * error text and the statements recorded in the log. The fields describe the current selection,
 * while the caches are looked up by an item's key and can hold several items at once. Because of
 * that split, the tests check both what a load stores and what it must leave untouched.
 */
#include "TableFixture.h"

#include <QSignalSpy>

namespace {

// Keeps the order of the input, so comparisons against this list also check the column order.
QStringList fields(const QList<ColumnInfo> &columns)
{
    QStringList names;
    for (const ColumnInfo &column : columns)
        names.append(column.field);
    return names;
}

// Sorts the names so that a comparison doesn't depend on the order in which indexes were returned.
// The sort is case sensitive, which puts "PRIMARY" ahead of lower-case names such as "code" and
// "t_id" in the expected lists.
QStringList indexNames(const QList<IndexInfo> &indexes)
{
    QStringList names;
    for (const IndexInfo &index : indexes)
        names.append(index.name);
    names.sort();
    return names;
}

}

class AppViewModelTableStructure : public TableFixture {
protected:
    void selectForStructure(const SidebarItem &item)
    {
        // The tab is stored before the selection runs, so the selection already sees the structure
        // tab as active. The tests rely on this one call to load the columns, indexes and details.
        m_model->storeActiveTab(ContentTab::structure);
        run(m_model->selectSidebarItem(item));
    }
    // Selects an item without its structure being loaded, which leaves the fields empty for a
    // preload to fill.
    void selectForQuery(const SidebarItem &item)
    {
        m_model->storeActiveTab(ContentTab::query);
        run(m_model->selectSidebarItem(item));
    }
    // Counts since the log was last cleared, so a test that clears the log gets only the lookups
    // made after that point.
    qsizetype indexQueries() const { return m_log.containing(QStringLiteral("SHOW INDEX")).size(); }
};

TEST_F(AppViewModelTableStructure, ATablePublishesItsFieldsCachesAndStatus)
{
    // The statement declares no index on t_id. The server creates one to support the foreign key,
    // which is why two indexes are expected below.
    m_database.exec(QStringLiteral("CREATE TABLE child (id INT PRIMARY KEY, t_id INT, FOREIGN KEY (t_id) REFERENCES t (id))"));
    const SidebarItem child = table(QStringLiteral("child"));
    selectForStructure(child);

    EXPECT_EQ(fields(m_model->tableStructure()), (QStringList{"id", "t_id"}));
    ASSERT_TRUE(m_model->tableDetails().has_value());
    EXPECT_EQ(m_model->tableDetails()->tableType, QStringLiteral("BASE TABLE"));
    EXPECT_TRUE(m_model->tableDetails()->createStatement.contains(QStringLiteral("FOREIGN KEY")));
    EXPECT_EQ(indexNames(m_model->tableIndexes()), (QStringList{"PRIMARY", "t_id"}));
    ASSERT_EQ(m_model->tableForeignKeys().size(), 1);
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("2 columns in ") + qualified("child"));
    EXPECT_FALSE(m_model->isLoading());
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    EXPECT_EQ(fields(m_model->queryEditableStructuresByItemID().value(child.key())), (QStringList{"id", "t_id"}));
    EXPECT_EQ(indexNames(m_model->queryEditableIndexesByItemID().value(child.key())), (QStringList{"PRIMARY", "t_id"}));
    EXPECT_EQ(m_model->queryAutocompleteColumnsByItemID().value(child.key()), (QStringList{"id", "t_id"}));

    // A count of one still reads "1 columns", as the status text has no singular form.
    selectForStructure(table(QStringLiteral("one")));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("1 columns in ") + qualified("one"));
}

// For a view, the completion cache gets the column names, but the two editable caches must have no
// entry at all. The checks use contains() because value() would return an empty list for a missing
// key and for a stored empty list alike.
TEST_F(AppViewModelTableStructure, AViewHasNoIndexesAndOnlyCompletionColumns)
{
    const SidebarItem v = view(QStringLiteral("v"));
    selectForStructure(v);

    EXPECT_EQ(fields(m_model->tableStructure()), (QStringList{"id", "note"}));
    ASSERT_TRUE(m_model->tableDetails().has_value());
    EXPECT_EQ(m_model->tableDetails()->tableType, QStringLiteral("VIEW"));
    EXPECT_TRUE(m_model->tableIndexes().isEmpty());
    EXPECT_TRUE(m_model->tableForeignKeys().isEmpty());
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("2 columns in ") + qualified("v"));
    EXPECT_EQ(m_model->queryAutocompleteColumnsByItemID().value(v.key()), (QStringList{"id", "note"}));
    EXPECT_FALSE(m_model->queryEditableStructuresByItemID().contains(v.key()));
    EXPECT_FALSE(m_model->queryEditableIndexesByItemID().contains(v.key()));
    EXPECT_EQ(indexQueries(), 0);
    EXPECT_EQ(m_log.containing(QStringLiteral("FOREIGN")).size(), 0);
}

TEST_F(AppViewModelTableStructure, ADroppedTableFailsAtItsColumnsAndKeepsTheFields)
{
    const SidebarItem few = table(QStringLiteral("few"));
    selectForStructure(few);
    const QString status = m_model->statusMessage();
    // The spies are created after the first load, so they count only signals from the failing one.
    QSignalSpy structure(m_model.get(), &AppViewModel::tableStructureChanged);
    QSignalSpy details(m_model.get(), &AppViewModel::tableDetailsChanged);
    QSignalSpy indexes(m_model.get(), &AppViewModel::tableIndexesChanged);
    // The table is dropped over a separate connection, so the model still holds its fields and
    // learns of the loss only when its next query fails.
    ASSERT_TRUE(admin()->exec(QStringLiteral("DROP TABLE few")));
    run(m_model->loadTableStructure(few));

    ASSERT_TRUE(m_model->errorMessage().has_value());
    EXPECT_TRUE(m_model->errorMessage()->contains(QStringLiteral("doesn't exist"))) << m_model->errorMessage()->toStdString();
    EXPECT_FALSE(m_model->isLoading());
    EXPECT_NE(m_model->statusMessage(), status);
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Error loading structure"));
    EXPECT_EQ(fields(m_model->tableStructure()), QStringList{"id"});
    // Counts can't be negative, so a sum of zero means that none of the signals fired.
    EXPECT_EQ(structure.count() + details.count() + indexes.count(), 0);
}

// A structure load of another item than the selected one fills that item's
// caches but never the selection's fields.
TEST_F(AppViewModelTableStructure, ALoadOfAnotherItemLeavesTheSelectionsFieldsAlone)
{
    const SidebarItem few = table(QStringLiteral("few"));
    const SidebarItem t = table(QStringLiteral("t"));
    selectForStructure(few);
    QSignalSpy structure(m_model.get(), &AppViewModel::tableStructureChanged);
    QSignalSpy details(m_model.get(), &AppViewModel::tableDetailsChanged);
    QSignalSpy indexes(m_model.get(), &AppViewModel::tableIndexesChanged);
    QSignalSpy keys(m_model.get(), &AppViewModel::tableForeignKeysChanged);
    run(m_model->loadTableStructure(t));

    EXPECT_EQ(structure.count() + details.count() + indexes.count() + keys.count(), 0);
    EXPECT_EQ(fields(m_model->tableStructure()), QStringList{"id"});
    EXPECT_EQ(indexNames(m_model->tableIndexes()), QStringList{"PRIMARY"});
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("1 columns in ") + qualified("few"));
    EXPECT_FALSE(m_model->isLoading());
    EXPECT_EQ(fields(m_model->queryEditableStructuresByItemID().value(t.key())), (QStringList{"id", "code", "note"}));
    EXPECT_EQ(indexNames(m_model->queryEditableIndexesByItemID().value(t.key())), (QStringList{"PRIMARY", "code"}));
    EXPECT_EQ(m_model->queryAutocompleteColumnsByItemID().value(t.key()), (QStringList{"id", "code", "note"}));
    EXPECT_EQ(fields(m_model->cachedStructure(t)), (QStringList{"id", "code", "note"}));
    EXPECT_EQ(fields(m_model->cachedStructure(few)), QStringList{"id"});
}

TEST_F(AppViewModelTableStructure, EnsuringEditableStructureAsksOnlyForWhatIsMissing)
{
    const SidebarItem t = table(QStringLiteral("t"));
    const SidebarItem few = table(QStringLiteral("few"));
    selectForStructure(t);
    // One row of the table below: prepare sets up the model's state, item is what gets ensured,
    // and the two numbers are the expected DESCRIBE and SHOW INDEX statements.
    struct Case {
        const char *title;
        std::function<void()> prepare;
        SidebarItem item;
        qsizetype describes;
        qsizetype indexLookups;
    };
    // The rows share one model and must stay in this order. The second empties the indexes and its
    // single lookup restores them, so the third, which empties the columns, starts with indexes
    // present and expects 1 and 0. The last row shows that the caches don't count for an item that
    // isn't selected: "few" was just loaded, yet both lookups run again.
    const QList<Case> cases = {
        {"selected with columns and indexes", [] {}, t, 0, 0},
        {"selected without indexes", [&] { m_model->setTableIndexes({}); }, t, 0, 1},
        {"selected without columns but with indexes", [&] { m_model->setTableStructure({}); }, t, 1, 0},
        {"a view", [] {}, view(QStringLiteral("v")), 0, 0},
        {"not selected, though cached", [&] { run(m_model->loadTableStructure(few)); }, few, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        c.prepare();
        // Cleared after prepare, since the last row's prepare sends lookups of its own that must
        // not be counted.
        m_log.clear();
        run(m_model->ensureQueryEditableStructure(c.item));
        EXPECT_EQ(m_log.containing(QStringLiteral("DESCRIBE")).size(), c.describes);
        EXPECT_EQ(indexQueries(), c.indexLookups);
        // The total must equal the two expected counts, so a statement of any other kind fails the
        // row too.
        EXPECT_EQ(m_log.statements().size(), c.describes + c.indexLookups);
    }
    // The fields emptied by the second and third rows are filled again, and the load of "few" in
    // the last row has not replaced them.
    EXPECT_EQ(fields(m_model->tableStructure()), (QStringList{"id", "code", "note"}));
    EXPECT_EQ(indexNames(m_model->tableIndexes()), (QStringList{"PRIMARY", "code"}));
    EXPECT_EQ(indexNames(m_model->cachedIndexes(few)), QStringList{"PRIMARY"});

    // A failure stores nothing and is not reported.
    const SidebarItem gone = table(QStringLiteral("gone"));
    run(m_model->ensureQueryEditableStructure(gone));
    EXPECT_FALSE(m_model->queryEditableStructuresByItemID().contains(gone.key()));
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
}

TEST_F(AppViewModelTableStructure, APreloadFillsTheSelectedItemOnceAndOnlyWhileSelected)
{
    // A view: columns and completion only, no index query.
    const SidebarItem v = view(QStringLiteral("v"));
    selectForQuery(v);
    // Held on the worker, so the lookup is surely still on its way (a lookup
    // that ended before the preload awaited it would finish in the call).
    m_log.holdNext(QStringLiteral("DESCRIBE"));
    m_model->preloadContentStructure(v);
    QTRY_VERIFY(m_log.isHolding());
    m_model->preloadContentStructure(v);  // already on its way: starts nothing
    EXPECT_EQ(m_model->contentStructurePreloadTasks().size(), 1);
    m_log.release();
    QTRY_VERIFY(m_model->contentStructurePreloadTasks().isEmpty());
    EXPECT_EQ(fields(m_model->tableStructure()), (QStringList{"id", "note"}));
    EXPECT_EQ(m_model->queryAutocompleteColumnsByItemID().value(v.key()), (QStringList{"id", "note"}));
    EXPECT_FALSE(m_model->queryEditableStructuresByItemID().contains(v.key()));
    // Two preload calls led to one DESCRIBE, so the second joined no new lookup to the first.
    EXPECT_EQ(m_log.containing(QStringLiteral("DESCRIBE")).size(), 1);
    EXPECT_EQ(indexQueries(), 0);

    // Known now: nothing starts.
    m_model->preloadContentStructure(v);
    EXPECT_TRUE(m_model->contentStructurePreloadTasks().isEmpty());
    m_model->preloadContentStructure(std::nullopt);
    EXPECT_TRUE(m_model->contentStructurePreloadTasks().isEmpty());

    // A table deselected before its lookups end: nothing stored, entry gone.
    const SidebarItem t = table(QStringLiteral("t"));
    selectForQuery(t);
    m_log.holdNext(QStringLiteral("DESCRIBE"));
    m_model->preloadContentStructure(t);
    QTRY_VERIFY(m_log.isHolding());
    // The selection moves while the lookup of "t" is held, so its result arrives when another item
    // is selected.
    selectForQuery(table(QStringLiteral("few")));
    m_log.release();
    // Waiting for the task to go comes first, because the checks for absent entries would pass
    // trivially while the lookup was still running.
    QTRY_VERIFY(m_model->contentStructurePreloadTasks().isEmpty());
    // Empty also shows that the view's earlier fields are gone and that selecting "few" under the
    // query tab loaded none.
    EXPECT_TRUE(m_model->tableStructure().isEmpty());
    EXPECT_FALSE(m_model->queryAutocompleteColumnsByItemID().contains(t.key()));
    EXPECT_FALSE(m_model->queryEditableStructuresByItemID().contains(t.key()));

    // Selected again, a new preload runs and stores the table's lists.
    selectForQuery(t);
    m_model->preloadContentStructure(t);
    QTRY_VERIFY(m_model->contentStructurePreloadTasks().isEmpty());
    EXPECT_EQ(fields(m_model->tableStructure()), (QStringList{"id", "code", "note"}));
    EXPECT_EQ(indexNames(m_model->tableIndexes()), (QStringList{"PRIMARY", "code"}));
    EXPECT_EQ(indexNames(m_model->queryEditableIndexesByItemID().value(t.key())), (QStringList{"PRIMARY", "code"}));
}

// "a.b" + "c" and "a" + "b.c" share the text "a.b.c" but are different tables.
TEST_F(AppViewModelTableStructure, ItemsWhoseJoinedNamesCollideKeepTheirOwnCaches)
{
    // With a fixture database named "x", this is database "x.b" with table "c", while the other
    // item is database "x" with table "b.c". Both join to "x.b.c".
    const QString outer = m_database.name() + QStringLiteral(".b");
    const auto connection = admin();
    ASSERT_TRUE(connection->exec(QStringLiteral("CREATE DATABASE `") + outer + QStringLiteral("`")));
    // The backticks keep a dotted name as one identifier; without them the server would read the
    // dot as a separator between database and table.
    ASSERT_TRUE(connection->exec(QStringLiteral("CREATE TABLE `") + outer + QStringLiteral("`.c (in_dotted_database INT)")));
    ASSERT_TRUE(connection->exec(QStringLiteral("CREATE TABLE `b.c` (in_plain_database INT, second INT)")));
    const SidebarItem dottedDatabase{outer, QStringLiteral("c"), SidebarItem::Kind::table};
    const SidebarItem dottedTable = table(QStringLiteral("b.c"));
    // Confirms the premise: if the ids differed, the test would show nothing about collisions. The
    // caches must therefore be told apart by key() and not by id().
    ASSERT_EQ(dottedDatabase.id(), dottedTable.id());

    run(m_model->loadTableStructure(dottedDatabase));
    run(m_model->loadTableStructure(dottedTable));
    // The second database is separate from the fixture's own, so it is dropped here, ahead of the
    // checks, which expect the cached lists to outlive it.
    connection->exec(QStringLiteral("DROP DATABASE `") + outer + QStringLiteral("`"));

    // The tables differ in column names and number, so an entry overwritten by the other item's
    // load would show up in either check.
    EXPECT_EQ(fields(m_model->cachedStructure(dottedDatabase)), QStringList{"in_dotted_database"});
    EXPECT_EQ(fields(m_model->cachedStructure(dottedTable)), (QStringList{"in_plain_database", "second"}));
    EXPECT_EQ(m_model->queryAutocompleteColumnsByItemID().value(dottedDatabase.key()), QStringList{"in_dotted_database"});
}
