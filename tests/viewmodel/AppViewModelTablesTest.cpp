/*
 * Runs table create, rename, truncate and drop through the view model against a real database
 * server, then compares what the model reports with what the server holds. A test selects a
 * database, usually opens a table, runs one operation to its end, and reads back status, error,
 * selection, page and lists. A second connection looks at the server directly, so the model's own
 * view is not the only evidence. Signal spies and the statement log are shared state: they must
 * start or be cleared after the setup steps, because selecting and opening emit signals and send
 * statements too.
 */
#include "TableFixture.h"
#include "TableOperationChecks.h"

#include "support/FilterRule.h"

#include "service/SQLQuoting.h"
#include "viewmodel/AwaitFuture.h"

#include <QSignalSpy>
#include <QUuid>

#include <functional>

namespace {

// Watches the three outputs every operation writes.
struct OutputSpies {
    // Counting starts at construction, so build it directly before the operation under test;
    // signals emitted by earlier setup are then left out.
    explicit OutputSpies(AppViewModel *model)
        : error(model, &AppViewModel::errorMessageChanged)
        , status(model, &AppViewModel::statusMessageChanged)
        , loading(model, &AppViewModel::isLoadingChanged)
    {
    }
    // Counts cannot be negative, so a total of 0 proves that none of the three signals fired. A
    // loading flag that went up and down again would still add 2.
    int total() const { return int(error.count() + status.count() + loading.count()); }

    QSignalSpy error;
    QSignalSpy status;
    QSignalSpy loading;
};

// Adds server look-ups and checked set-up steps to the shared fixture. The helpers work on m_model
// and m_database, so a test that uses its own view model or its own database has to do those steps
// itself.
class AppViewModelTables : public TableFixture {
protected:
    QStringList firstColumn(const QString &sql)
    {
        QStringList values;
        for (const QStringList &row : m_database.rows(sql))
            values.append(row.value(0));
        // Sorting makes the result independent of the order in which the server returns rows.
        // Lists compared with it must therefore be written in ascending order, as "bin", "few",
        // "one", "t".
        values.sort();
        return values;
    }
    QString showCreate(const QString &name)
    {
        // SHOW CREATE TABLE answers with one row: the name, then the statement. value() yields a
        // default for an index out of range, so a missing table gives an empty string and a failed
        // contains() check, not a crash.
        return m_database.rows(QStringLiteral("SHOW CREATE TABLE ") + quoteIdentifier(name)).value(0).value(1);
    }
    void selectFixtureDatabase()
    {
        selectDatabaseSettled(m_database.name());
        // ASSERT_EQ can only be used in a function that returns void. A failure here leaves this
        // helper, and the calling test goes on to its next line.
        ASSERT_EQ(m_model->selectedDatabase(), m_database.name());
    }
    void open(const SidebarItem &item, ContentTab mode)
    {
        openSettled(*m_model, item, mode);
        // Opening must leave no error behind, otherwise a later check of the error message could
        // be reading this step's failure instead of the operation's.
        ASSERT_EQ(m_model->errorMessage(), std::nullopt);
    }
    // The CREATE TABLE statements sent (not SHOW CREATE TABLE).
    QStringList createStatements() const
    {
        // Reads what the log has gathered since it was last cleared, so the caller clears m_log
        // before the operation whose statements it wants to compare.
        QStringList created;
        for (const QString &statement : m_log.statements()) {
            if (statement.startsWith(QStringLiteral("CREATE TABLE")))
                created.append(statement);
        }
        return created;
    }
    void expectSuccess(const QString &status) { expectSucceeded(*m_model, status); }
    void expectFailure(const QString &status, const QString &text) { expectFailed(*m_model, status, text); }
};

// Walks one database through all four operations in sequence, so the final table list depends on
// each earlier step: "plain" exists only to be renamed, and "one" only to be dropped.
TEST_F(AppViewModelTables, EachOperationChangesTheServerAndReportsIt)
{
    selectFixtureDatabase();
    m_log.clear();
    // Name, column and type are padded with blanks, a newline and a tab to show that they are
    // trimmed. The two flags are primary key, then auto increment.
    run(m_model->createTable(QStringLiteral("  fresh \n"), QStringLiteral(" id "), QStringLiteral(" BIGINT UNSIGNED\t"),
                             true, true));
    expectSuccess(QStringLiteral("Created table ") + qualified(QStringLiteral("fresh")));
    // Comparing the whole list also proves that exactly one CREATE TABLE was sent. The type goes
    // into the statement as typed, apart from the trimmed ends.
    EXPECT_EQ(createStatements(),
              QStringList{QStringLiteral("CREATE TABLE `%1`.`fresh` (`id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT, "
                                         "PRIMARY KEY (`id`))")
                              .arg(m_database.name())});
    // The server rewrites the definition in its own form: BIGINT UNSIGNED comes back as bigint(20)
    // unsigned, so this text differs from the statement sent above.
    EXPECT_TRUE(showCreate(QStringLiteral("fresh"))
                    .contains(QStringLiteral("`id` bigint(20) unsigned NOT NULL AUTO_INCREMENT,\n  PRIMARY KEY (`id`)")));
    EXPECT_TRUE(m_model->tablesForDatabase().value(m_database.name()).contains(QStringLiteral("fresh")));

    run(m_model->createTable(QStringLiteral("plain"), QStringLiteral("name"), QStringLiteral("VARCHAR(20)"), false, false));
    expectSuccess(QStringLiteral("Created table ") + qualified(QStringLiteral("plain")));
    // The line break and closing parenthesis right after NOT NULL show that no key clause follows.
    // With both flags off the column is still NOT NULL.
    EXPECT_TRUE(showCreate(QStringLiteral("plain")).contains(QStringLiteral("`name` varchar(20) NOT NULL\n)")));

    run(m_model->renameTable(table(QStringLiteral("plain")), QStringLiteral(" renamed ")));
    expectSuccess(QStringLiteral("Renamed table to renamed"));
    run(m_model->truncateTable(table(QStringLiteral("few"))));
    expectSuccess(QStringLiteral("Truncated ") + qualified(QStringLiteral("few")));
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM few")), QStringLiteral("0"));
    run(m_model->dropTable(table(QStringLiteral("one"))));
    expectSuccess(QStringLiteral("Dropped ") + qualified(QStringLiteral("one")));

    // Fixture tables bin, few, one and t, plus "fresh" and "renamed", minus the dropped "one". The
    // truncated "few" stays, as only its rows went.
    const QStringList expected{QStringLiteral("bin"), QStringLiteral("few"), QStringLiteral("fresh"),
                               QStringLiteral("renamed"), QStringLiteral("t")};
    EXPECT_EQ(firstColumn(QStringLiteral("SHOW FULL TABLES WHERE Table_type = 'BASE TABLE'")), expected);
    // The model's cached list must agree with the server without a reload asked for by the test,
    // so the operations themselves have to refresh it.
    QStringList listed = m_model->tablesForDatabase().value(m_database.name());
    listed.sort();
    EXPECT_EQ(listed, expected);
}

// Every case passes the model's own checks and is turned down by the server. The expected result
// is a fixed status for the operation plus a piece of the server's message, with lists, selection
// and page left alone.
TEST_F(AppViewModelTables, TheServersRefusalIsTheFailure)
{
    // InnoDB enforces foreign keys, which is what makes the server refuse to drop or truncate
    // "parent" while "child" refers to it.
    admin()->exec(QStringLiteral("CREATE TABLE parent (id INT PRIMARY KEY) ENGINE=InnoDB;"
                                 "CREATE TABLE child (pid INT, FOREIGN KEY (pid) REFERENCES parent (id)) ENGINE=InnoDB"));
    selectFixtureDatabase();
    struct Case {
        const char *name;
        // QCoro tasks begin running when they are created, so the case holds a function. Storing
        // the task itself would start all operations while the list is being built.
        std::function<QCoro::Task<>()> operation;
        QString status;
        QString serverText;
    };
    AppViewModel *model = m_model.get();
    // The 70-character name exceeds the server's limit of 64 characters for a table name, and the
    // server repeats the name in its message, which is why the name itself is the expected text.
    const QList<Case> cases{
        {"auto increment without a key",
         [model] { return model->createTable(QStringLiteral("ai"), QStringLiteral("id"), QStringLiteral("INT"), false, true); },
         QStringLiteral("Create table failed"), QStringLiteral("must be defined as a key")},
        {"an unknown type",
         [model] { return model->createTable(QStringLiteral("x"), QStringLiteral("id"), QStringLiteral("INTEGERX"), true, false); },
         QStringLiteral("Create table failed"), QStringLiteral("INTEGERX")},
        {"a type that tries a second statement",
         [model] {
             // The type is not quoted, so this text closes the column list early and appends a
             // DROP. The server must reject the whole string as one faulty statement; the row
             // count of "few" after the loop shows that the DROP did not run.
             return model->createTable(QStringLiteral("x"), QStringLiteral("id"), QStringLiteral("INT); DROP TABLE few; --"),
                                       true, false);
         },
         QStringLiteral("Create table failed"), QStringLiteral("syntax")},
        {"an existing name",
         [model] { return model->createTable(QStringLiteral("t"), QStringLiteral("id"), QStringLiteral("INT"), true, false); },
         QStringLiteral("Create table failed"), QStringLiteral("already exists")},
        {"a name over the length limit",
         [model] { return model->createTable(QString(70, u'n'), QStringLiteral("id"), QStringLiteral("INT"), true, false); },
         QStringLiteral("Create table failed"), QString(70, u'n')},
        {"a rename onto an existing name",
         [this, model] { return model->renameTable(table(QStringLiteral("few")), QStringLiteral("t")); },
         QStringLiteral("Rename failed"), QStringLiteral("already exists")},
        {"a drop of a referenced table",
         [this, model] { return model->dropTable(table(QStringLiteral("parent"))); }, QStringLiteral("Drop failed"),
         QStringLiteral("foreign key")},
        {"a truncate of a referenced table",
         [this, model] { return model->truncateTable(table(QStringLiteral("parent"))); }, QStringLiteral("Truncate failed"),
         QStringLiteral("foreign key")},
    };
    // With a table open there is a selection and a page that a failing operation could disturb;
    // without one the three zero counts below would prove little.
    open(table(QStringLiteral("t")), ContentTab::content);
    const std::optional<TableData> page = m_model->tableData();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh spies for each case keep one operation's signals from counting against the next,
        // and leave out those from opening "t".
        QSignalSpy lists(model, &AppViewModel::tablesForDatabaseChanged);
        QSignalSpy selection(model, &AppViewModel::selectedItemChanged);
        QSignalSpy pages(model, &AppViewModel::tableDataChanged);
        run(c.operation());
        expectFailure(c.status, c.serverText);
        EXPECT_EQ(lists.count(), 0);
        EXPECT_EQ(selection.count(), 0);
        EXPECT_EQ(pages.count(), 0);
    }
    EXPECT_EQ(m_model->selectedItem(), table(QStringLiteral("t")));
    EXPECT_EQ(m_model->tableData()->rows.rowCount(), page->rows.rowCount());
    // Neither "ai" nor "x" nor the 70-character name appears, so the refused creates left nothing
    // behind, and "parent" survived its drop.
    EXPECT_EQ(firstColumn(QStringLiteral("SHOW FULL TABLES WHERE Table_type = 'BASE TABLE'")),
              (QStringList{QStringLiteral("bin"), QStringLiteral("child"), QStringLiteral("few"), QStringLiteral("one"),
                           QStringLiteral("parent"), QStringLiteral("t")}));
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM few")), QStringLiteral("10"));
}

// These calls are stopped by the model's own checks. Unlike a server refusal, a stopped call is
// silent: no status, no error, no loading change and no statement.
TEST_F(AppViewModelTables, AFailedGuardChangesNothing)
{
    AppViewModel *model = m_model.get();
    // Without a selected database createTable has nowhere to put the table. This case comes first
    // because the later ones need a selection, so that each fails on its own guard only.
    m_model->setSelectedDatabase(std::nullopt);
    {
        OutputSpies spies(model);
        run(model->createTable(QStringLiteral("x"), QStringLiteral("id"), QStringLiteral("INT"), true, true));
        EXPECT_EQ(spies.total(), 0);
    }
    selectFixtureDatabase();
    struct Case {
        const char *name;
        std::function<QCoro::Task<>()> operation;
    };
    // Blank and same-name checks have to work on trimmed text: " \n" counts as empty, and " t "
    // equals the current name "t". The view cases use a view as the target, since these operations
    // accept tables only.
    const QList<Case> cases{
        {"blank table name", [model] { return model->createTable(QStringLiteral(" \n"), QStringLiteral("id"), QStringLiteral("INT"), true, true); }},
        {"blank column name", [model] { return model->createTable(QStringLiteral("x"), QStringLiteral("\t"), QStringLiteral("INT"), true, true); }},
        {"blank type", [model] { return model->createTable(QStringLiteral("x"), QStringLiteral("id"), QStringLiteral("  "), true, true); }},
        {"rename of a view", [this, model] { return model->renameTable(view(QStringLiteral("v")), QStringLiteral("w")); }},
        {"rename to a blank name", [this, model] { return model->renameTable(table(QStringLiteral("t")), QStringLiteral("  ")); }},
        {"rename to the same name", [this, model] { return model->renameTable(table(QStringLiteral("t")), QStringLiteral(" t ")); }},
        {"drop of a view", [this, model] { return model->dropTable(view(QStringLiteral("v"))); }},
        {"truncate of a view", [this, model] { return model->truncateTable(view(QStringLiteral("v"))); }},
    };
    // Selecting the database sent statements of its own. They are removed here so that the final
    // check covers the guarded calls alone.
    m_log.clear();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OutputSpies spies(model);
        run(c.operation());
        EXPECT_EQ(spies.total(), 0);
    }
    // One check after the loop covers all cases; on failure the message prints the statements that
    // were sent, which helps to tell which guard let one through.
    EXPECT_TRUE(m_log.statements().isEmpty()) << m_log.statements().join(u'\n').toStdString();
}

// What each mode shows of the table an operation touched, when it is the
// open one and when another table is open.
TEST_F(AppViewModelTables, TheOpenTableFollowsRenameInEachMode)
{
    selectFixtureDatabase();
    for (const ContentTab mode : {ContentTab::content, ContentTab::structure, ContentTab::query}) {
        SCOPED_TRACE(int(mode));
        open(table(QStringLiteral("t")), mode);
        run(m_model->renameTable(table(QStringLiteral("t")), QStringLiteral("t2")));
        expectSuccess(QStringLiteral("Renamed table to t2"));
        // The selection is keyed by name, so it must move to "t2"; a selection still naming "t"
        // would point at a table that no longer exists.
        EXPECT_EQ(m_model->selectedItem(), table(QStringLiteral("t2")));
        EXPECT_EQ(m_model->tableStructure().size(), 3);
        // Only content mode brings a page of rows after the rename. The structure, by contrast, is
        // expected in all three modes, with the table's 3 columns.
        EXPECT_EQ(m_model->tableData().has_value(), mode == ContentTab::content);
        if (mode == ContentTab::content) {
            EXPECT_EQ(m_model->tableData()->rows.rowCount(), 100);
        }

        // Another table renamed: the open one stays as it was.
        QSignalSpy pages(m_model.get(), &AppViewModel::tableDataChanged);
        // Both spies start after the first rename, whose reload does change page and structure.
        // From here on no reload of the open table is expected.
        QSignalSpy structures(m_model.get(), &AppViewModel::tableStructureChanged);
        run(m_model->renameTable(table(QStringLiteral("few")), QStringLiteral("few2")));
        expectSuccess(QStringLiteral("Renamed table to few2"));
        EXPECT_EQ(m_model->selectedItem(), table(QStringLiteral("t2")));
        EXPECT_EQ(pages.count(), 0);
        EXPECT_EQ(structures.count(), 0);

        // Puts both names back for the next mode. This goes around the model, so its lists still
        // hold "t2" and "few2" until they are loaded again.
        admin()->exec(QStringLiteral("RENAME TABLE t2 TO t, few2 TO few"));
        run(m_model->loadDatabaseObjectLists(m_database.name()));
    }
}

// Checks the sequence of pages as well as the end state: an emptied page must appear first, and
// the reload from the server follows only where the mode shows it.
TEST_F(AppViewModelTables, TruncateEmptiesTheOpenPageAtOnceThenReloadsInItsMode)
{
    selectFixtureDatabase();
    for (const ContentTab mode : {ContentTab::content, ContentTab::structure, ContentTab::query}) {
        SCOPED_TRACE(int(mode));
        // The previous round left "t" empty, so it is filled again. MariaDB's seq_1_to_150 yields
        // the numbers 1 to 150, giving rows such as 1, 'c1', NULL.
        admin()->exec(QStringLiteral("DELETE FROM t; INSERT INTO t SELECT seq, CONCAT('c', seq), NULL FROM seq_1_to_150"));
        // Opened in content mode in every round, so that a page exists to be emptied; the mode
        // under test is stored only afterwards.
        open(table(QStringLiteral("t")), ContentTab::content);
        // Sort column and selected row are set because truncation treats them differently: the
        // sort must survive on the emptied page, while the row selection must go, as its row no
        // longer exists.
        m_model->setTableSortColumn(QStringLiteral("code"));
        m_model->setSelectedRowIndex(3);
        m_model->storeActiveTab(mode);
        const QStringList columns = m_model->tableData()->columns;
        // Keeps a copy of the page at each signal. A plain spy would only count, and the emptied
        // page could already be replaced by the time the operation ends.
        QList<std::optional<TableData>> pages;
        const QMetaObject::Connection watch = QObject::connect(
            m_model.get(), &AppViewModel::tableDataChanged, m_model.get(),
            [this, &pages] { pages.append(m_model->tableData()); });
        QSignalSpy structures(m_model.get(), &AppViewModel::tableStructureChanged);
        run(m_model->truncateTable(table(QStringLiteral("t"))));
        // The lambda refers to the local list, so it is disconnected before an ASSERT can leave
        // the test and destroy that list.
        QObject::disconnect(watch);
        expectSuccess(QStringLiteral("Truncated ") + qualified(QStringLiteral("t")));

        ASSERT_FALSE(pages.isEmpty());
        // The first recorded page is the one emptied in place: the column names remain, the rows
        // are gone, and the total is an exact 0 rather than an estimate.
        const std::optional<TableData> &empty = pages.first();
        ASSERT_TRUE(empty.has_value());
        EXPECT_EQ(empty->columns, columns);
        EXPECT_EQ(empty->rows.rowCount(), 0);
        EXPECT_EQ(empty->totalRows, 0);
        EXPECT_TRUE(empty->totalRowsExact);
        EXPECT_EQ(empty->sortColumn, QStringLiteral("code"));
        EXPECT_EQ(m_model->selectedRowIndex(), std::nullopt);
        // Content mode gives two pages, the emptied one and the reloaded one. The other modes give
        // just the emptied one, and only structure mode loads the structure again.
        EXPECT_EQ(pages.size(), mode == ContentTab::content ? 2 : 1);
        EXPECT_EQ(structures.count() > 0, mode == ContentTab::structure);
        EXPECT_EQ(m_model->tableData()->rows.rowCount(), 0);
    }

    // Another table truncated: the open page stays.
    admin()->exec(QStringLiteral("INSERT INTO t SELECT seq, CONCAT('c', seq), NULL FROM seq_1_to_5"));
    // "t" holds 5 rows now. Truncating "few" must neither signal a page change nor alter those 5.
    open(table(QStringLiteral("t")), ContentTab::content);
    QSignalSpy pages(m_model.get(), &AppViewModel::tableDataChanged);
    run(m_model->truncateTable(table(QStringLiteral("few"))));
    EXPECT_EQ(pages.count(), 0);
    EXPECT_EQ(m_model->tableData()->rows.rowCount(), 5);
}

// Listeners must see the selection cleared before the new lists arrive, so that the lists never
// lack a table that is still selected.
TEST_F(AppViewModelTables, DropClosesTheOpenTableBeforeTheListsReload)
{
    selectFixtureDatabase();
    for (const ContentTab mode : {ContentTab::content, ContentTab::structure, ContentTab::query}) {
        SCOPED_TRACE(int(mode));
        // Each round drops the table, so it is created anew. The admin connection does this unseen
        // by the model, hence the list load that follows.
        admin()->exec(QStringLiteral("CREATE TABLE doomed (id INT PRIMARY KEY); INSERT INTO doomed VALUES (1)"));
        run(m_model->loadDatabaseObjectLists(m_database.name()));
        open(table(QStringLiteral("doomed")), mode);
        // Structure mode has loaded the structure already. Loading it for the other modes too
        // gives the checks for empty structure, indexes and details something to clear in each
        // round.
        if (mode != ContentTab::structure)
            run(m_model->loadTableStructure(table(QStringLiteral("doomed"))));
        // One list filled by both signals records their relative order, which two separate spies
        // could not show. The exact comparison below also requires that each fires just once.
        QStringList order;
        const QMetaObject::Connection selection = QObject::connect(
            m_model.get(), &AppViewModel::selectedItemChanged, m_model.get(), [&order] { order.append(QStringLiteral("selection")); });
        const QMetaObject::Connection lists = QObject::connect(
            m_model.get(), &AppViewModel::tablesForDatabaseChanged, m_model.get(), [&order] { order.append(QStringLiteral("lists")); });
        run(m_model->dropTable(table(QStringLiteral("doomed"))));
        // Both lambdas refer to the local list of this round, so they are cut off before it goes
        // out of scope.
        QObject::disconnect(selection);
        QObject::disconnect(lists);
        expectSuccess(QStringLiteral("Dropped ") + qualified(QStringLiteral("doomed")));
        EXPECT_EQ(order, (QStringList{QStringLiteral("selection"), QStringLiteral("lists")}));
        EXPECT_EQ(m_model->selectedItem(), std::nullopt);
        EXPECT_EQ(m_model->tableData(), std::nullopt);
        EXPECT_TRUE(m_model->tableStructure().isEmpty());
        EXPECT_TRUE(m_model->tableIndexes().isEmpty());
        EXPECT_EQ(m_model->tableDetails(), std::nullopt);
    }

    // Another table dropped: the open one is untouched.
    open(table(QStringLiteral("t")), ContentTab::content);
    QSignalSpy pages(m_model.get(), &AppViewModel::tableDataChanged);
    run(m_model->dropTable(table(QStringLiteral("one"))));
    EXPECT_EQ(m_model->selectedItem(), table(QStringLiteral("t")));
    EXPECT_EQ(pages.count(), 0);
}

// Creating a table opens it. Filters, sort, selected row and scroll position left over from the
// table open before must all be reset first, or they would be applied to the wrong table.
TEST_F(AppViewModelTables, ANewTableOpensCleanInEachMode)
{
    selectFixtureDatabase();
    // Counts up to name the tables "created1" to "created3". Tables from earlier rounds remain, so
    // one fixed name would fail as already existing in the second round.
    int n = 0;
    for (const ContentTab mode : {ContentTab::content, ContentTab::structure, ContentTab::query}) {
        SCOPED_TRACE(int(mode));
        open(table(QStringLiteral("t")), ContentTab::content);
        // Rules on columns the new table lacks: applied to it, its page fails.
        m_model->setTableFilters({filterRule(QStringLiteral("note"), TableFilterOperator::isNotNull)});
        m_model->setTableFilterText(QStringLiteral("note"));
        m_model->setTableSortColumn(QStringLiteral("code"));
        m_model->setTableSortAscending(false);
        m_model->setSelectedRowIndex(4);
        m_model->setTableContentScrollPosition(QPointF(10, 200));
        // The mode is switched after the page and its settings are in place, so each mode starts
        // with old state that has to be cleared.
        m_model->storeActiveTab(mode);
        const QString name = QStringLiteral("created%1").arg(++n);
        run(m_model->createTable(name, QStringLiteral("id"), QStringLiteral("INT"), true, true));
        expectSuccess(QStringLiteral("Created table ") + qualified(name));
        EXPECT_EQ(m_model->selectedItem(), table(name));
        EXPECT_TRUE(m_model->tableFilters().isEmpty());
        EXPECT_EQ(m_model->tableFilterText(), QString());
        EXPECT_EQ(m_model->tableSortColumn(), std::nullopt);
        EXPECT_TRUE(m_model->tableSortAscending());
        EXPECT_EQ(m_model->selectedRowIndex(), std::nullopt);
        EXPECT_TRUE(m_model->tableContentScrollPosition() == QPointF(0, 0));
        EXPECT_FALSE(m_model->contentNeedsRefresh());
        EXPECT_EQ(m_model->tableStructure().size(), 1);
        // The old table's page never shows under the new name.
        EXPECT_EQ(m_model->tableData().has_value(), mode == ContentTab::content);
        // In content mode the page has to be the new table's own: no "code" column, first page
        // (counted from 0) and no rows.
        if (mode == ContentTab::content) {
            EXPECT_FALSE(m_model->tableData()->columns.contains(QStringLiteral("code")));
            EXPECT_EQ(m_model->tableData()->page, 0);
            EXPECT_EQ(m_model->tableData()->rows.rowCount(), 0);
        }
    }
}

// Takes one table through create, rename, truncate and drop with names containing backtick, dot,
// both quotes, blanks, a line break and non-ASCII letters. Any step that quotes a name wrongly
// would fail or hit another name.
TEST_F(AppViewModelTables, OddNamesStayWholeInEveryStatement)
{
    // The blank and the dot break any statement that leaves the name unquoted. Eight hex digits
    // from a UUID keep separate runs from colliding.
    const QString database = QStringLiteral("vx x.y ") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const std::unique_ptr<TestConnection> other = admin();
    ASSERT_TRUE(other->exec(QStringLiteral("CREATE DATABASE ") + quoteIdentifier(database)));
    // The server keeps names in three-byte UTF-8: a four-byte character is
    // refused, in one quoted identifier (below); everything else goes whole.
    const QString name = QStringLiteral("a`b.\"c' ü ☃");
    const QString renamed = QStringLiteral("r`x.\nz ü");
    run(m_model->selectDatabase(database));
    const auto count = [&](const QString &table) {
        return other->value(QStringLiteral("SELECT COUNT(*) FROM ") + qualifiedTableName(database, table));
    };
    // Here the names are string values, not identifiers, so apostrophes are doubled: c' becomes
    // c''. replace() changes its object, hence the copies made with QString(...). The look-up does
    // not depend on identifier quoting.
    const auto exists = [&](const QString &table) {
        return other->value(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '") +
                            QString(database).replace(u'\'', QStringLiteral("''")) + QStringLiteral("' AND TABLE_NAME = '") +
                            QString(table).replace(u'\'', QStringLiteral("''")) + u'\'');
    };

    // Only the outer blanks are trimmed; the ones inside the name have to stay.
    run(m_model->createTable(QStringLiteral(" ") + name + QStringLiteral(" "), QStringLiteral("c`ol.ü"),
                             QStringLiteral("INT"), true, true));
    expectSuccess(QStringLiteral("Created table ") + database + u'.' + name);
    EXPECT_EQ(exists(name), QStringLiteral("1"));
    // Two rows give the later truncate something to remove; on an empty table a count of 0 would
    // prove nothing.
    ASSERT_TRUE(other->exec(QStringLiteral("INSERT INTO ") + qualifiedTableName(database, name) + QStringLiteral(" VALUES (1), (2)")));

    run(m_model->renameTable(SidebarItem{database, name, SidebarItem::Kind::table}, renamed));
    expectSuccess(QStringLiteral("Renamed table to ") + renamed);
    EXPECT_EQ(exists(renamed), QStringLiteral("1"));
    // Creating the table also opened it, so the rename has to carry the selection along to the new
    // name.
    EXPECT_EQ(m_model->selectedItem(), (SidebarItem{database, renamed, SidebarItem::Kind::table}));

    run(m_model->truncateTable(SidebarItem{database, renamed, SidebarItem::Kind::table}));
    expectSuccess(QStringLiteral("Truncated ") + database + u'.' + renamed);
    EXPECT_EQ(count(renamed), QStringLiteral("0"));

    run(m_model->dropTable(SidebarItem{database, renamed, SidebarItem::Kind::table}));
    expectSuccess(QStringLiteral("Dropped ") + database + u'.' + renamed);
    EXPECT_EQ(exists(renamed), QStringLiteral("0"));
    EXPECT_TRUE(m_model->tablesForDatabase().value(database).isEmpty());

    m_log.clear();
    run(m_model->createTable(QStringLiteral("e 😀"), QStringLiteral("id"), QStringLiteral("INT"), true, true));
    expectFailure(QStringLiteral("Create table failed"), QStringLiteral("character"));
    // The server refuses the four-byte character, yet the statement sent must contain it
    // unchanged. Altering the name beforehand could create a table under a different name.
    EXPECT_EQ(createStatements(), QStringList{QStringLiteral("CREATE TABLE ") + quoteIdentifier(database) +
                                              QStringLiteral(".`e 😀` (`id` INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (`id`))")});
    other->exec(QStringLiteral("DROP DATABASE ") + quoteIdentifier(database));
}

// Here the operations fail for want of a usable connection, not because the server objects to
// them. The model must still report failure, stop loading and keep its lists, selection and page.
TEST_F(AppViewModelTables, AStatementThatCouldNotBeSentIsAFailure)
{
    // A separate account and view model take the lock, while m_database keeps its own access for
    // checking the server afterwards.
    LockableAccount account(m_database);
    std::unique_ptr<AppViewModel> locked = newViewModel();
    run(locked->connect(account.connection(serverConnection(m_database.name()))));
    ASSERT_TRUE(locked->isConnected());
    run(locked->selectDatabase(m_database.name()));
    run(locked->selectSidebarItem(table(QStringLiteral("few"))));
    // The full page behind the preview arrives on its own: it must have come
    // before the failures are watched for pages.
    QTRY_VERIFY_WITH_TIMEOUT(!locked->statusMessage().startsWith(QStringLiteral("Loaded preview"))
                                 && locked->contentStructurePreloadTasks().isEmpty(),
                             20000);
    // Locking comes last, since connecting, selecting and loading above all need a working
    // account.
    account.lock(*locked);
    struct Case {
        const char *name;
        std::function<QCoro::Task<>()> operation;
        QString status;
    };
    AppViewModel *model = locked.get();
    const QList<Case> cases{
        {"create", [model] { return model->createTable(QStringLiteral("never"), QStringLiteral("id"), QStringLiteral("INT"), true, true); },
         QStringLiteral("Create table failed")},
        {"rename", [this, model] { return model->renameTable(table(QStringLiteral("few")), QStringLiteral("never")); },
         QStringLiteral("Rename failed")},
        {"drop", [this, model] { return model->dropTable(table(QStringLiteral("few"))); }, QStringLiteral("Drop failed")},
        {"truncate", [this, model] { return model->truncateTable(table(QStringLiteral("few"))); },
         QStringLiteral("Truncate failed")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy lists(model, &AppViewModel::tablesForDatabaseChanged);
        QSignalSpy selection(model, &AppViewModel::selectedItemChanged);
        QSignalSpy pages(model, &AppViewModel::tableDataChanged);
        run(c.operation());
        EXPECT_EQ(model->statusMessage(), c.status);
        // Only the presence of an error is checked, because the cases hold no server text to
        // compare with.
        EXPECT_TRUE(model->errorMessage().has_value());
        EXPECT_FALSE(model->isLoading());
        EXPECT_EQ(lists.count(), 0);
        EXPECT_EQ(selection.count(), 0);
        EXPECT_EQ(pages.count(), 0);
    }
    EXPECT_EQ(locked->selectedItem(), table(QStringLiteral("few")));
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM few")), QStringLiteral("10"));
    // Both create and rename aim at the name "never", so one look-up covers both; no matching row
    // gives an empty value.
    EXPECT_EQ(m_database.value(QStringLiteral("SHOW TABLES LIKE 'never'")), QString());
}

}
