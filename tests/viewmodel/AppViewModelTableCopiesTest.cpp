/*
 * These tests run the view model's table copies against a database server: a duplicate within a
 * database, a duplicate into another one, and a copy of rows into an existing table. The fixture
 * creates a source table with awkward columns and selects its database; a test then awaits an
 * operation and checks three things: the model's status and selection, the logged statements, and
 * what the tables hold when read over another connection. Two helpers, the choice of columns and
 * the verdict on row counts, are tested on plain values without the server. Clearing the log
 * before an operation matters, as the INSERT checks look at everything logged since.
 */
#include "TableFixture.h"
#include "TableOperationChecks.h"

#include "support/FilterRule.h"

#include "service/SQLQuoting.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/TableCopyColumns.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QUuid>

#include <functional>

namespace {

// Every kind of column a copy must carry over or leave to the server.
const char *const sourceTable =
    "CREATE TABLE src ("
    " id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,"
    " qty INT NOT NULL CHECK (qty >= 0),"
    " doubled INT AS (qty * 2) VIRTUAL,"
    " tripled INT AS (qty * 3) STORED,"
    " secret INT INVISIBLE DEFAULT 7,"
    " doc JSON,"
    " data BLOB,"
    " note VARCHAR(40),"
    " `tick``col` INT"
    ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;"
    "INSERT INTO src (qty, secret, doc, data, note, `tick``col`) VALUES"
    " (1, 100, '{\"a\": 1}', UNHEX('00FF10275C'), 'a \xF0\x9F\x98\x80', 5),"
    " (2, 200, NULL, NULL, NULL, NULL),"
    " (3, 300, '[]', UNHEX(''), 'plain', 7)";

// The list an INSERT must name, in the order of the source table. The two computed columns,
// doubled and tripled, are missing because a server refuses values for them. The invisible column
// secret is present because SELECT * would leave it out, and the backtick inside a name is
// doubled.
const QString copiedColumns = QStringLiteral("`id`, `qty`, `secret`, `doc`, `data`, `note`, `tick``col`");

// Sets just the name and the extra text, the two fields the column tests vary; the others keep
// their defaults.
ColumnInfo column(const QString &field, const QString &extra = QString())
{
    ColumnInfo info;
    info.field = field;
    info.extra = extra;
    return info;
}

class AppViewModelTableCopies : public TableFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first. The source table is then created before the database is
        // selected, so what the model loads on selection can already include it.
        TableFixture::SetUp();
        m_database.exec(QString::fromUtf8(sourceTable));
        selectDatabaseSettled(m_database.name());
    }

    SidebarItem source() const { return table(QStringLiteral("src")); }

    // SHOW CREATE TABLE without the name and the AUTO_INCREMENT counter.
    static QString structureOf(TestConnection &connection, const QString &database, const QString &name)
    {
        // The definition is in the second cell of the single row. A failed statement or a missing
        // row gives an empty string.
        const std::optional<QList<QStringList>> rows =
            connection.rows(QStringLiteral("SHOW CREATE TABLE ") + qualifiedTableName(database, name));
        QString text = rows ? rows->value(0).value(1) : QString();
        // With the name taken out, the texts of src and src_copy can be compared directly.
        text.replace(QStringLiteral("CREATE TABLE ") + quoteIdentifier(name), QStringLiteral("CREATE TABLE"));
        // The counter depends on the rows: src has used three IDs while a schema-only copy has
        // used none. The pattern needs "=" and digits, so the column attribute AUTO_INCREMENT
        // stays in the text and a copy that lost it would still differ.
        text.remove(QRegularExpression(QStringLiteral(" AUTO_INCREMENT=\\d+")));
        return text;
    }
    // Reads the checksum from the second cell. Equal checksums let two tables be compared by
    // content without listing every row and cell.
    static QString checksumOf(TestConnection &connection, const QString &database, const QString &name)
    {
        const std::optional<QList<QStringList>> rows =
            connection.rows(QStringLiteral("CHECKSUM TABLE ") + qualifiedTableName(database, name));
        return rows ? rows->value(0).value(1) : QString();
    }
    void expectSuccess(const QString &status) { expectSucceeded(*m_model, status); }
    void expectFailure(const QString &status, const QString &text) { expectFailed(*m_model, status, text); }
    // Another table open with a filter and a sort, as a copy finds it.
    void openFilteredTable()
    {
        // The filter and sort are set after the table has settled, so they are in force when the
        // copy starts. expectOpenedClean() later proves that they did not follow the selection to
        // the new table.
        openSettled(*m_model, table(QStringLiteral("t")), ContentTab::content);
        m_model->setTableFilters({filterRule(QStringLiteral("note"), TableFilterOperator::isNotNull)});
        m_model->setTableSortColumn(QStringLiteral("code"));
    }
    void expectOpenedClean(const SidebarItem &item)
    {
        EXPECT_EQ(m_model->selectedItem(), item);
        EXPECT_TRUE(m_model->tableFilters().isEmpty());
        EXPECT_EQ(m_model->tableSortColumn(), std::nullopt);
        // The optional has to be engaged before the page is read. A failed ASSERT leaves this
        // helper only, and the calling test goes on.
        ASSERT_TRUE(m_model->tableData().has_value());
        EXPECT_EQ(m_model->tableData()->page, 0);
        EXPECT_FALSE(m_model->tableStructure().isEmpty());
    }
};

TEST(TableCopyColumns, GeneratedColumnsAreThoseTheServerComputes)
{
    struct Case {
        const char *extra;
        bool generated;
    };
    // The traps are in the words around "GENERATED". DEFAULT_GENERATED marks a default given by an
    // expression, which can still be written to, so a search for the bare word would wrongly drop
    // the column. A trailing INVISIBLE rules out comparing the whole text, and the lower-case
    // entry rules out a case-sensitive match.
    const Case cases[] = {
        {"", false},
        {"auto_increment", false},
        {"VIRTUAL GENERATED", true},
        {"STORED GENERATED", true},
        {"PERSISTENT GENERATED", true},
        {"virtual generated", true},
        {"DEFAULT_GENERATED", false},
        {"DEFAULT_GENERATED on update CURRENT_TIMESTAMP", false},
        {"INVISIBLE", false},
        {"STORED GENERATED INVISIBLE", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TableCopyColumns::isGenerated(column("c", QString::fromUtf8(c.extra))), c.generated) << c.extra;
}

TEST(TableCopyColumns, CommonColumnsFollowTheSourceAndMatchNamesExactly)
{
    const QList<ColumnInfo> source{column("b"), column("Id"), column("v", "VIRTUAL GENERATED"), column("a"),
                                   column("g"), column("x`y")};
    const QList<ColumnInfo> target{column("a"), column("id"), column("b"), column("v"), column("g", "STORED GENERATED"),
                                   column("x`y")};
    // Only v is dropped, as the source computes it. The rest keep the order of the source.
    EXPECT_EQ(TableCopyColumns::copyable(source), (QStringList{"b", "Id", "a", "g", "x`y"}));
    // Of b, Id, a, g and x`y, two more fall out: Id, because the target spells it id, and g,
    // because the target computes it. The result keeps the source's order, b before a, although
    // the target lists a first.
    EXPECT_EQ(TableCopyColumns::common(source, target), (QStringList{"b", "a", "x`y"}));
    EXPECT_EQ(TableCopyColumns::quotedList({"b", "x`y"}), QStringLiteral("`b`, `x``y`"));
}

TEST(RowCopyVerdict, SuccessOnlyWhenAllThreeCountsAgree)
{
    struct Case {
        const char *name;
        RowCopyCounts counts;
        RowCopyVerdict verdict;
    };
    // The counts are rows in the source, rows the insert reported, and rows that arrived. An empty
    // source is complete although nothing was reported. A report of 0 for a source of 3 has its
    // own verdict, whether or not rows arrived. A count that failed outranks that: with both
    // counts missing and 0 reported, the verdict is incomplete.
    const Case cases[] = {
        {"all agree", {3, 3, 3}, RowCopyVerdict::complete},
        {"empty source", {0, 0, 0}, RowCopyVerdict::complete},
        {"none reported", {3, 0, 3}, RowCopyVerdict::noRowsReported},
        {"none reported, none arrived", {3, 0, 0}, RowCopyVerdict::noRowsReported},
        {"fewer reported", {3, 2, 3}, RowCopyVerdict::incomplete},
        {"fewer arrived", {3, 3, 2}, RowCopyVerdict::incomplete},
        {"more arrived", {3, 3, 4}, RowCopyVerdict::incomplete},
        {"source count failed", {std::nullopt, 3, 3}, RowCopyVerdict::incomplete},
        {"target count failed", {3, 3, std::nullopt}, RowCopyVerdict::incomplete},
        {"both counts failed, none reported", {std::nullopt, 0, std::nullopt}, RowCopyVerdict::incomplete},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rowCopyVerdict(c.counts), c.verdict) << c.name;
}

TEST_F(AppViewModelTableCopies, ADuplicateKeepsEveryValueAndOpensClean)
{
    openFilteredTable();
    m_log.clear();
    // The spaces and the line break around the name have to be trimmed; the INSERT and the status
    // below show the bare name.
    run(m_model->duplicateTable(source(), QStringLiteral(" src_copy\n"), true));
    expectSuccess(QStringLiteral("Duplicated table to src_copy"));
    const QString db = m_database.name();
    // Exactly one INSERT is expected, with its columns spelled out on both sides.
    EXPECT_EQ(m_log.containing(QStringLiteral("INSERT")),
              QStringList{QStringLiteral("INSERT INTO `%1`.`src_copy` (%2)\nSELECT %2\nFROM `%1`.`src`").arg(db, copiedColumns)});
    // The results are read through a separate connection, so they do not depend on the model's
    // session and the reads stay out of its log.
    const std::unique_ptr<TestConnection> other = admin();
    EXPECT_EQ(structureOf(*other, db, QStringLiteral("src_copy")), structureOf(*other, db, QStringLiteral("src")));
    EXPECT_EQ(checksumOf(*other, db, QStringLiteral("src_copy")), checksumOf(*other, db, QStringLiteral("src")));
    // The invisible column defaults to 7. A copy that forgot to name it would still succeed but
    // give 7,7,7 here.
    EXPECT_EQ(other->value(QStringLiteral("SELECT GROUP_CONCAT(secret ORDER BY id) FROM src_copy")),
              QStringLiteral("100,200,300"));
    expectOpenedClean(table(QStringLiteral("src_copy")));
    EXPECT_EQ(m_model->tableData()->totalRows, 3);
    EXPECT_TRUE(m_model->tablesForDatabase().value(db).contains(QStringLiteral("src_copy")));

    m_log.clear();
    // With the last argument false only the structure is copied: no INSERT may be logged and the
    // new table stays empty, yet it is still opened.
    run(m_model->duplicateTable(source(), QStringLiteral("src_schema"), false));
    expectSuccess(QStringLiteral("Copied schema to src_schema"));
    EXPECT_TRUE(m_log.containing(QStringLiteral("INSERT")).isEmpty());
    EXPECT_EQ(structureOf(*other, db, QStringLiteral("src_schema")), structureOf(*other, db, QStringLiteral("src")));
    EXPECT_EQ(other->value(QStringLiteral("SELECT COUNT(*) FROM src_schema")), QStringLiteral("0"));
    EXPECT_EQ(m_model->selectedItem(), table(QStringLiteral("src_schema")));
}

// The target name is taken in all four cases, so the server's refusal to create the table must end
// the operation before any rows move. Otherwise the source's rows could land in a table that
// belongs to someone else.
TEST_F(AppViewModelTableCopies, ACopyOntoAnExistingTableInsertsNothing)
{
    TempDatabase other;
    other.exec(QStringLiteral("CREATE TABLE src (id INT); INSERT INTO src VALUES (42)"));
    struct Case {
        const char *name;
        std::function<QCoro::Task<>()> operation;
        QString status;
    };
    AppViewModel *model = m_model.get();
    const SidebarItem s = source();
    const QString target = other.name();
    // Building the list starts nothing; an operation begins when the loop calls it, so its failure
    // is checked before the next one runs.
    const QList<Case> cases{
        {"same database, with data", [model, s] { return model->duplicateTable(s, QStringLiteral("t"), true); },
         QStringLiteral("Duplicate failed")},
        {"same database, schema", [model, s] { return model->duplicateTable(s, QStringLiteral("t"), false); },
         QStringLiteral("Copy schema failed")},
        {"across databases, with rows",
         [model, s, target] { return model->duplicateTableAcrossDatabases(s, target, QStringLiteral("src"), true); },
         QStringLiteral("Cross-database duplicate failed")},
        {"across databases, schema",
         [model, s, target] { return model->duplicateTableAcrossDatabases(s, target, QStringLiteral("src"), false); },
         QStringLiteral("Cross-database schema copy failed")},
    };
    m_log.clear();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(c.operation());
        expectFailure(c.status, QStringLiteral("already exists"));
    }
    // The log was cleared once before the loop, so this covers all four cases together. The counts
    // below confirm that both existing tables kept their rows.
    EXPECT_TRUE(m_log.containing(QStringLiteral("INSERT")).isEmpty());
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("150"));
    EXPECT_EQ(other.value(QStringLiteral("SELECT GROUP_CONCAT(id) FROM src")), QStringLiteral("42"));
}

TEST_F(AppViewModelTableCopies, InvalidInputDoesNothing)
{
    AppViewModel *model = m_model.get();
    const SidebarItem s = source();
    const SidebarItem v = view(QStringLiteral("v"));
    const QString db = m_database.name();
    struct Case {
        const char *name;
        std::function<QCoro::Task<>()> operation;
    };
    // Names are trimmed before they are judged: " \n" counts as blank, and " src " is the source
    // itself. Across databases, a copy is onto itself only when both the database and the name
    // match.
    const QList<Case> cases{
        {"duplicate a view", [model, v] { return model->duplicateTable(v, QStringLiteral("w"), true); }},
        {"duplicate under a blank name", [model, s] { return model->duplicateTable(s, QStringLiteral(" \n"), true); }},
        {"duplicate onto itself", [model, s] { return model->duplicateTable(s, QStringLiteral(" src "), false); }},
        {"cross a view", [model, v] { return model->duplicateTableAcrossDatabases(v, QStringLiteral("x"), QStringLiteral("w"), true); }},
        {"cross to a blank database", [model, s] { return model->duplicateTableAcrossDatabases(s, QStringLiteral(" "), QStringLiteral("w"), true); }},
        {"cross under a blank name", [model, s] { return model->duplicateTableAcrossDatabases(s, QStringLiteral("x"), QStringLiteral("\t"), true); }},
        {"cross onto itself", [model, s, db] { return model->duplicateTableAcrossDatabases(s, db, QStringLiteral(" src"), false); }},
        {"copy rows of a view", [model, v] { return model->copyTableData(v, QStringLiteral("t")); }},
        {"copy rows to a blank name", [model, s] { return model->copyTableData(s, QStringLiteral("  ")); }},
        {"copy rows onto itself", [model, s] { return model->copyTableData(s, QStringLiteral("src ")); }},
    };
    // An old error is put in place first, so that an operation clearing it before checking its
    // input would be noticed.
    m_model->setErrorMessage(QStringLiteral("kept"));
    m_log.clear();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Counting signals catches more than comparing values at the end: a loading flag that went
        // on and off again would look untouched but gives two signals. New spies per case tie a
        // signal to the case that raised it.
        QSignalSpy error(model, &AppViewModel::errorMessageChanged);
        QSignalSpy status(model, &AppViewModel::statusMessageChanged);
        QSignalSpy loading(model, &AppViewModel::isLoadingChanged);
        run(c.operation());
        EXPECT_EQ(error.count() + status.count() + loading.count(), 0);
    }
    // The input is rejected before anything reaches the server, not even a look-up of the table.
    EXPECT_TRUE(m_log.statements().isEmpty());
    EXPECT_EQ(m_model->errorMessage(), QStringLiteral("kept"));
}

TEST_F(AppViewModelTableCopies, ACopyAcrossDatabasesMakesTheTargetCurrent)
{
    TempDatabase other;
    openFilteredTable();
    m_log.clear();
    // Both the database name and the table name carry a stray space, and both must be trimmed in
    // the status, the SQL and the selection.
    run(m_model->duplicateTableAcrossDatabases(source(), QStringLiteral(" ") + other.name(), QStringLiteral("src "), true));
    expectSuccess(QStringLiteral("Duplicated table to ") + other.name() + QStringLiteral(".src"));
    // Both tables are qualified with their database, so the statement does not depend on which one
    // the session has selected.
    EXPECT_EQ(m_log.containing(QStringLiteral("INSERT")),
              QStringList{QStringLiteral("INSERT INTO `%1`.`src` (%2)\nSELECT %2\nFROM `%3`.`src`")
                              .arg(other.name(), copiedColumns, m_database.name())});
    EXPECT_EQ(m_model->selectedDatabase(), other.name());
    expectOpenedClean(SidebarItem{other.name(), QStringLiteral("src"), SidebarItem::Kind::table});
    // The target database started empty, so its list must hold the new table and nothing else.
    EXPECT_EQ(m_model->tablesForDatabase().value(other.name()), QStringList{QStringLiteral("src")});
    const std::unique_ptr<TestConnection> connection = admin();
    EXPECT_EQ(checksumOf(*connection, other.name(), QStringLiteral("src")),
              checksumOf(*connection, m_database.name(), QStringLiteral("src")));
    EXPECT_EQ(structureOf(*connection, other.name(), QStringLiteral("src")),
              structureOf(*connection, m_database.name(), QStringLiteral("src")));

    // The target is now the current database while the source stays in the other one, so the
    // source must still be found through its own item.
    run(m_model->duplicateTableAcrossDatabases(source(), other.name(), QStringLiteral("shape"), false));
    expectSuccess(QStringLiteral("Copied schema to ") + other.name() + QStringLiteral(".shape"));
    EXPECT_EQ(other.value(QStringLiteral("SELECT COUNT(*) FROM shape")), QStringLiteral("0"));
}

TEST_F(AppViewModelTableCopies, ACopyAcrossIntoTheOwnDatabaseAndOfAnEmptyTableSucceeds)
{
    // With the structure tab active, the copy is opened without loading a page of rows, which is
    // why tableData() is expected to be empty below.
    m_model->storeActiveTab(ContentTab::structure);
    run(m_model->duplicateTableAcrossDatabases(source(), m_database.name(), QStringLiteral("again"), true));
    // Even within one database, this operation reports the qualified name, unlike
    // duplicateTable().
    expectSuccess(QStringLiteral("Duplicated table to ") + qualified(QStringLiteral("again")));
    EXPECT_EQ(m_model->selectedDatabase(), m_database.name());
    EXPECT_EQ(m_model->selectedItem(), table(QStringLiteral("again")));
    EXPECT_EQ(m_model->tableData(), std::nullopt);
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM again")), QStringLiteral("3"));

    TempDatabase other;
    run(m_model->duplicateTableAcrossDatabases(table(QStringLiteral("one")), other.name(), QStringLiteral("one"), true));
    expectSuccess(QStringLiteral("Duplicated table to ") + other.name() + QStringLiteral(".one"));
}

TEST_F(AppViewModelTableCopies, CopyingRowsKeepsTheTargetsRowsAndOnlyCommonColumns)
{
    // The target differs from the source in column order, in the case of ID, in computing tripled
    // as VIRTUAL instead of STORED, and in having a column of its own with a default.
    m_database.exec(QStringLiteral(
        "CREATE TABLE dest (note VARCHAR(40), ID BIGINT, qty INT NOT NULL, tripled INT AS (qty * 3) VIRTUAL,"
        " secret INT, extra INT DEFAULT 9);"
        "INSERT INTO dest (note, ID, qty, secret) VALUES ('old', 99, 50, 1)"));
    m_log.clear();
    run(m_model->copyTableData(source(), QStringLiteral(" dest ")));
    expectSuccess(QStringLiteral("Copied data to dest"));
    // "ID" is not "id"; the target computes "tripled".
    EXPECT_EQ(m_log.containing(QStringLiteral("INSERT")),
              QStringList{QStringLiteral("INSERT INTO `%1`.`dest` (`qty`, `secret`, `note`)\nSELECT `qty`, `secret`, `note`\nFROM `%1`.`src`")
                              .arg(m_database.name())});
    const QList<QStringList> rows = m_database.rows(QStringLiteral("SELECT note, ID, qty, tripled, secret, extra FROM dest ORDER BY qty"));
    // Sorting by qty puts the old row last and unchanged. In the new rows ID stays NULL, extra
    // takes its default 9, and tripled comes from the target's own expression, so qty 2 gives 6.
    EXPECT_EQ(rows, (QList<QStringList>{{QStringLiteral("a 😀"), "NULL", "1", "3", "100", "9"},
                                        {"NULL", "NULL", "2", "6", "200", "9"},
                                        {"plain", "NULL", "3", "9", "300", "9"},
                                        {"old", "99", "50", "150", "1", "9"}}));

    // ID and Qty differ from the source's names in case alone, so no common column is left and the
    // message names both tables.
    m_database.exec(QStringLiteral("CREATE TABLE nothing_shared (ID INT, Qty INT)"));
    run(m_model->copyTableData(source(), QStringLiteral("nothing_shared")));
    expectFailure(QStringLiteral("Copy data failed"), QStringLiteral("No compatible columns found between src and nothing_shared."));
    EXPECT_EQ(*m_model->errorMessage(), QStringLiteral("No compatible columns found between src and nothing_shared."));

    // Only qty is shared, so the INSERT leaves out must, which is NOT NULL and has no default. The
    // server's error has to reach the user, and no row may remain.
    m_database.exec(QStringLiteral("CREATE TABLE needs (qty INT, must INT NOT NULL)"));
    run(m_model->copyTableData(source(), QStringLiteral("needs")));
    expectFailure(QStringLiteral("Copy data failed"), QStringLiteral("must"));
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM needs")), QStringLiteral("0"));

    run(m_model->copyTableData(source(), QStringLiteral("missing")));
    expectFailure(QStringLiteral("Copy data failed"), QStringLiteral("missing"));
}

// After rows are copied into the open table, only what its tab shows is loaded again: the page in
// content mode, the structure in structure mode, and neither in query mode.
TEST_F(AppViewModelTableCopies, CopyingRowsReloadsTheOpenTargetInItsMode)
{
    m_database.exec(QStringLiteral("CREATE TABLE dest (id BIGINT UNSIGNED, qty INT)"));
    for (const ContentTab mode : {ContentTab::content, ContentTab::structure, ContentTab::query}) {
        SCOPED_TRACE(int(mode));
        openSettled(*m_model, table(QStringLiteral("dest")), mode);
        // The spies are made once the opening has settled, so they count the reload alone.
        QSignalSpy pages(m_model.get(), &AppViewModel::tableDataChanged);
        QSignalSpy structures(m_model.get(), &AppViewModel::tableStructureChanged);
        // Emptying the target over another connection starts each pass from zero rows, so a total
        // of 3 in the model can only come from a reload after the copy.
        m_database.exec(QStringLiteral("DELETE FROM dest"));
        run(m_model->copyTableData(source(), QStringLiteral("dest")));
        expectSuccess(QStringLiteral("Copied data to dest"));
        EXPECT_EQ(pages.count() > 0, mode == ContentTab::content);
        EXPECT_EQ(structures.count() > 0, mode == ContentTab::structure);
        if (mode == ContentTab::content) {
            EXPECT_EQ(m_model->tableData()->totalRows, 3);
        }
    }

    // Another table open: nothing reloads.
    openSettled(*m_model, table(QStringLiteral("t")), ContentTab::content);
    // This hides the spy of the loop above, which has already gone, and starts counting after t
    // has been opened.
    QSignalSpy pages(m_model.get(), &AppViewModel::tableDataChanged);
    run(m_model->copyTableData(source(), QStringLiteral("dest")));
    expectSuccess(QStringLiteral("Copied data to dest"));
    EXPECT_EQ(pages.count(), 0);
    // The last pass of the loop left 3 rows, and this copy adds 3 more without replacing them.
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM dest")), QStringLiteral("6"));
}

TEST_F(AppViewModelTableCopies, AStatementThatCouldNotBeSentEndsTheRun)
{
    TempDatabase other;
    LockableAccount account(m_database);
    m_database.exec(QStringLiteral("CREATE TABLE dest (qty INT)"));
    std::unique_ptr<AppViewModel> locked = newViewModel();
    // A second model connects through the lockable account, while the fixture's own connection
    // stays usable for checking the tables.
    run(locked->connect(account.connection(serverConnection(m_database.name()))));
    ASSERT_TRUE(locked->isConnected());
    run(locked->selectDatabase(m_database.name()));
    StatementLog log;
    log.attach(locked->db());
    // The lock comes last, since connecting and selecting the database have to succeed first. The
    // new log is attached to this model, as the fixture's log belongs to another one.
    account.lock(*locked);
    AppViewModel *model = locked.get();
    const SidebarItem s = source();
    const QString target = other.name();
    struct Case {
        const char *name;
        std::function<QCoro::Task<>()> operation;
        QString status;
    };
    const QList<Case> cases{
        {"duplicate", [model, s] { return model->duplicateTable(s, QStringLiteral("never"), true); },
         QStringLiteral("Duplicate failed")},
        {"across", [model, s, target] { return model->duplicateTableAcrossDatabases(s, target, QStringLiteral("never"), true); },
         QStringLiteral("Cross-database duplicate failed")},
        {"rows", [model, s] { return model->copyTableData(s, QStringLiteral("dest")); }, QStringLiteral("Copy data failed")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A failed copy must leave the selection alone, so that the user is not taken to a table
        // that was never made.
        QSignalSpy selection(model, &AppViewModel::selectedItemChanged);
        run(c.operation());
        EXPECT_EQ(model->statusMessage(), c.status);
        EXPECT_TRUE(model->errorMessage().has_value());
        // The loading flag has to be cleared on the failing path too, otherwise the model would go
        // on looking busy.
        EXPECT_FALSE(model->isLoading());
        EXPECT_EQ(selection.count(), 0);
    }
    // The run must stop at the first statement that fails and not go on to the INSERT. The logged
    // statements are printed when this check fails.
    EXPECT_TRUE(log.containing(QStringLiteral("INSERT")).isEmpty()) << log.statements().join(u'\n').toStdString();
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM dest")), QStringLiteral("0"));
}

}
