/*
 * Drives an AppViewModel against a real server through selecting, creating and dropping databases,
 * then checks the lists, selection, status and error it publishes. Every test begins with a newly
 * connected model. TempDatabase and TestConnection reach the server beside the model, so a test
 * can change or inspect the server without touching the model's held lists. Operations are
 * finished with run() before the checks, except where the state halfway matters: there the
 * QCoro::Task is kept and passed to run() later.
 */
#include "ViewModelFixture.h"

#include "support/TempDatabase.h"
#include "support/TestConnection.h"
#include "viewmodel/AwaitFuture.h"
#include "support/TaskWait.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A database name that needs quoting in every way: a backtick, quotes, a
// space and a letter outside ASCII, unique per run.
QString oddDatabaseName()
{
    // Id128 prints bare hex digits without braces or dashes, so the eight kept characters make the
    // name unique without adding anything else to quote.
    return QStringLiteral("vx odd `q' \"ü ") + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

}

class AppViewModelDatabases : public ViewModelFixture {
protected:
    void SetUp() override
    {
        m_model = newViewModel();
        run(m_model->connect(serverConnection()));
        ASSERT_TRUE(m_model->isConnected());
    }

    std::unique_ptr<AppViewModel> m_model;
};

TEST_F(AppViewModelDatabases, SelectingPublishesTablesAndViewsAndUsesTheDatabase)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE orders (id INT); CREATE TABLE items (id INT);"
                                 "CREATE VIEW big_orders AS SELECT id FROM orders"));
    m_model->setSelectedItem(SidebarItem{QStringLiteral("other"), QStringLiteral("t"), SidebarItem::Kind::table});
    m_model->setTableSortColumn(QStringLiteral("id"));
    m_model->setSelectedRowIndex(2);
    run(m_model->selectDatabase(database.name()));

    EXPECT_EQ(m_model->selectedDatabase(), database.name());
    QStringList tables = m_model->tablesForDatabase().value(database.name());
    tables.sort();
    EXPECT_EQ(tables, (QStringList{QStringLiteral("items"), QStringLiteral("orders")}));
    EXPECT_EQ(m_model->viewsForDatabase().value(database.name()), QStringList{QStringLiteral("big_orders")});
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Connected — ") + database.name());
    EXPECT_EQ(m_model->selectedItem(), std::nullopt);
    EXPECT_EQ(m_model->tableSortColumn(), std::nullopt);
    // The row index outlives the switch, while item and sort column are cleared; dropping the
    // selected item's database, tested further down, clears the row index and keeps the sort
    // column.
    EXPECT_EQ(m_model->selectedRowIndex(), 2);
    EXPECT_FALSE(m_model->isLoading());
    // Polled, because the session's current database may be recorded only after selectDatabase has
    // finished.
    QTRY_COMPARE(m_model->db().currentDatabase(), std::optional<QString>(database.name()));
}

TEST_F(AppViewModelDatabases, SelectingAgainReadsTheListsAgainAndKeepsTheHeldOnesMeanwhile)
{
    TempDatabase database;
    run(m_model->selectDatabase(database.name()));
    EXPECT_TRUE(m_model->tablesForDatabase().value(database.name()).isEmpty());
    // value() also gives an empty list for an absent key, so only contains() shows that the empty
    // database was listed.
    EXPECT_TRUE(m_model->tablesForDatabase().contains(database.name()));
    database.exec(QStringLiteral("CREATE TABLE later (id INT)"));
    QSignalSpy tables(m_model.get(), &AppViewModel::tablesForDatabaseChanged);
    // A QCoro task starts running when called, so the model is already part-way through the switch
    // at the next check.
    QCoro::Task<> selecting = m_model->selectDatabase(database.name());
    // The held list stays on show until the new one arrives.
    EXPECT_TRUE(m_model->tablesForDatabase().contains(database.name()));
    run(std::move(selecting));
    // One signal for the whole reload: the held list is replaced in a single step, not emptied
    // first.
    EXPECT_EQ(tables.count(), 1);
    EXPECT_EQ(m_model->tablesForDatabase().value(database.name()), QStringList{QStringLiteral("later")});
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Connected — ") + database.name());
}

TEST_F(AppViewModelDatabases, AFailingUseReportsItsErrorAndKeepsTheSelection)
{
    const QString missing = QStringLiteral("vx_missing_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    run(m_model->selectDatabase(missing));
    // The selection moves to the name asked for even though the server refuses it; the table lists
    // get no entry.
    EXPECT_EQ(m_model->selectedDatabase(), missing);
    QTRY_VERIFY(m_model->errorMessage().has_value());
    EXPECT_TRUE(m_model->errorMessage()->contains(missing)) << m_model->errorMessage()->toStdString();
    EXPECT_FALSE(m_model->tablesForDatabase().contains(missing));
}

TEST_F(AppViewModelDatabases, CreateAndDropADatabaseWithAnOddName)
{
    const QString name = oddDatabaseName();
    TestConnection cleanup(TestServers::plainMariaDb());
    // The blanks around the name must be trimmed, since the later checks compare with the bare
    // name.
    run(m_model->createDatabase(QStringLiteral("  ") + name + QStringLiteral("\n")));

    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Created database ") + name);
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    EXPECT_TRUE(m_model->databases().contains(name));
    EXPECT_EQ(m_model->selectedDatabase(), name);
    EXPECT_TRUE(m_model->tablesForDatabase().contains(name));
    EXPECT_FALSE(m_model->isLoading());
    // Asks the server over a second connection rather than relying on the model's list. Inside a
    // string literal the quote is doubled, so q' becomes q''.
    EXPECT_EQ(cleanup.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '")
                            + QString(name).replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("'")),
              QStringLiteral("1"));

    const SidebarItemKey inside{name, QStringLiteral("t")};
    // Its database name begins with the dropped one, so the entry survives only if whole names are
    // compared, not prefixes.
    const SidebarItemKey outside{name + QStringLiteral("x"), QStringLiteral("t")};
    m_model->setQueryAutocompleteColumnsByItemID({{inside, {QStringLiteral("id")}}, {outside, {QStringLiteral("id")}}});
    run(m_model->dropDatabase(name));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Dropped database ") + name);
    EXPECT_FALSE(m_model->databases().contains(name));
    EXPECT_EQ(m_model->selectedDatabase(), std::nullopt);
    EXPECT_FALSE(m_model->tablesForDatabase().contains(name));
    EXPECT_EQ(m_model->queryAutocompleteColumnsByItemID().keys(), QList<SidebarItemKey>{outside});
    EXPECT_FALSE(m_model->isLoading());
    // Failed EXPECTs do not end the test, so this still removes the database if the model did not.
    // Here the name is an identifier, so the backtick is doubled instead.
    cleanup.exec(QStringLiteral("DROP DATABASE IF EXISTS `") + QString(name).replace(QLatin1Char('`'), QStringLiteral("``"))
                 + QStringLiteral("`"));
}

TEST_F(AppViewModelDatabases, CreateWithABlankNameDoesNothing)
{
    QSignalSpy loading(m_model.get(), &AppViewModel::isLoadingChanged);
    run(m_model->createDatabase(QStringLiteral(" \t\n")));
    run(m_model->dropDatabase(QStringLiteral("  ")));
    EXPECT_EQ(loading.count(), 0);
}

TEST_F(AppViewModelDatabases, FailedCreateReportsTheServersText)
{
    TempDatabase existing;
    run(m_model->createDatabase(existing.name()));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Create database failed"));
    ASSERT_TRUE(m_model->errorMessage());
    EXPECT_TRUE(m_model->errorMessage()->contains(QStringLiteral("database exists"))) << m_model->errorMessage()->toStdString();
    EXPECT_FALSE(m_model->isLoading());
}

TEST_F(AppViewModelDatabases, DroppingAnotherDatabaseClearsOnlyAnItemSelectedInIt)
{
    TempDatabase kept;
    const QString doomed = QStringLiteral("vx_doomed_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    TestConnection(TestServers::plainMariaDb()).exec(QStringLiteral("CREATE DATABASE ") + doomed);
    run(m_model->selectDatabase(kept.name()));
    // Set after selectDatabase, which would clear the item.
    m_model->setSelectedItem(SidebarItem{doomed, QStringLiteral("t"), SidebarItem::Kind::table});
    m_model->setTableSortColumn(QStringLiteral("id"));
    m_model->setSelectedRowIndex(1);
    run(m_model->dropDatabase(doomed));
    EXPECT_EQ(m_model->selectedDatabase(), kept.name());
    EXPECT_EQ(m_model->selectedItem(), std::nullopt);
    EXPECT_EQ(m_model->selectedRowIndex(), std::nullopt);
    EXPECT_EQ(m_model->tableSortColumn(), QStringLiteral("id"));
}

TEST_F(AppViewModelDatabases, StatementAskedForAfterASwitchRunsInTheNewDatabase)
{
    TempDatabase first;
    TempDatabase second;
    run(m_model->selectDatabase(first.name()));
    QTRY_COMPARE(m_model->db().currentDatabase(), std::optional<QString>(first.name()));
    // Not awaited: the next statement is asked for while the switch is under way.
    QCoro::Task<> switching = m_model->selectDatabase(second.name());
    // The query must wait its turn behind the pending switch: run earlier, it would answer with
    // the first database.
    const QueryResult result = waitForTask(
        awaitFuture(m_model->db().executeQuery(QStringLiteral("SELECT DATABASE()"))));
    EXPECT_EQ(result.rows.row(0), QStringList{second.name()});
    run(std::move(switching));
}

TEST_F(AppViewModelDatabases, FailedSwitchKeepsTheCurrentDatabase)
{
    TempDatabase first;
    run(m_model->selectDatabase(first.name()));
    run(m_model->selectDatabase(QStringLiteral("vx_missing_database")));
    // The model's selectedDatabase names the missing database after such a failure, but the
    // connection's own current database stays the last one that worked.
    EXPECT_EQ(m_model->db().currentDatabase(), std::optional<QString>(first.name()));
    const QueryResult result = waitForTask(
        awaitFuture(m_model->db().executeQuery(QStringLiteral("SELECT DATABASE()"))));
    EXPECT_EQ(result.rows.row(0), QStringList{first.name()});
}
