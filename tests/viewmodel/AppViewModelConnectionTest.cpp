/*
 * Runs connect and disconnect of a view model against a MariaDB test server, and against a relay
 * that can be taken down and a listener on which connecting times out. Most tests drive the
 * coroutine to its end with run() and then read the published state. Those about interruption keep
 * the unfinished task in a local and disconnect or destroy the model in between. The loading flag
 * ties the operations together: connect does nothing while it is set, so every way out of a
 * connect has to clear it.
 */
#include "ViewModelFixture.h"

#include "support/ShortenedLimit.h"
#include "support/SilentListener.h"
#include "support/TempDatabase.h"
#include "support/TroubleRelay.h"
#include "viewmodel/WithTimeout.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using AppViewModelConnect = ViewModelFixture;

TEST_F(AppViewModelConnect, PublishesTheConnectedStateAndTheDatabaseList)
{
    TempDatabase database;
    auto model = newViewModel();
    const SavedConnection connection = serverConnection(database.name());
    run(model->connect(connection));

    // The shown host is user@host; the port and the database are not part of it.
    const QString host = connection.user + QLatin1Char('@') + connection.host;
    EXPECT_TRUE(model->isConnected());
    EXPECT_EQ(model->connectedHost(), host);
    EXPECT_EQ(model->currentConnectionConfig(), connection);
    EXPECT_EQ(model->selectedDatabase(), database.name());
    EXPECT_TRUE(model->databases().contains(database.name()));
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Connected to ") + host);
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_FALSE(model->isLoading());
}

TEST_F(AppViewModelConnect, ANewViewModelConnectsWithTheKeychainPasswordOfASavedConnection)
{
    SavedConnection connection = serverConnection();
    connection.storesPasswordInKeychain = true;
    // The temporary view model lives until the end of this full expression, so it outlasts the
    // save that run() waits for.
    run(newViewModel()->saveConnection(connection));

    auto fresh = newViewModel();
    ASSERT_EQ(fresh->savedConnections().size(), 1);
    // The password is not in the saved entry, so the successful connect below must have taken it
    // from the keychain.
    ASSERT_TRUE(fresh->savedConnections().first().password.isEmpty());
    run(fresh->connect(fresh->savedConnections().first()));
    EXPECT_TRUE(fresh->isConnected()) << fresh->errorMessage().value_or(QString()).toStdString();
    // The current config carries the password that was filled in, not the empty one passed to
    // connect.
    EXPECT_EQ(fresh->currentConnectionConfig()->password, connection.password);
    // Takes the saved entry away again, so that this test leaves none behind.
    run(fresh->deleteConnection(connection.id));
}

TEST_F(AppViewModelConnect, DefaultDatabaseShowsItsTablesAndViews)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE t (a INT); CREATE VIEW v AS SELECT a FROM t"));
    auto model = newViewModel();
    run(model->connect(serverConnection(database.name())));
    // No list is requested here: connect itself loads the tables and views of the default
    // database, and has done so by the time it ends.
    EXPECT_EQ(model->tablesForDatabase().value(database.name()), QStringList{QStringLiteral("t")});
    EXPECT_EQ(model->viewsForDatabase().value(database.name()), QStringList{QStringLiteral("v")});
    EXPECT_FALSE(model->isLoading());
}

TEST_F(AppViewModelConnect, RefreshDuringARestartSaysSoAndRefreshAfterItReconnects)
{
    // A relay plays the server's restart: connections drop and none are
    // taken until it is up again.
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE t (a INT)"));
    TroubleRelay relay(TestServers::plainMariaDb().host, TestServers::plainMariaDb().port);
    SavedConnection connection = serverConnection(database.name());
    // The model has to go through the relay. With the server's own address, taking the relay down
    // would not touch its connection.
    connection.host = QStringLiteral("127.0.0.1");
    connection.port = relay.port();
    auto model = newViewModel();
    run(model->connect(connection));
    ASSERT_TRUE(model->isConnected());

    relay.setDown(true);
    // The first refresh runs into the dropped connection, and any error text will do. The second
    // one tries to connect anew, which the "Connection failed: " prefix shows.
    run(model->loadDatabaseObjectListsIfNeeded());
    EXPECT_TRUE(model->errorMessage().has_value());
    run(model->loadDatabaseObjectListsIfNeeded());
    EXPECT_TRUE(model->errorMessage().value_or(QString()).startsWith(QStringLiteral("Connection failed: ")))
        << model->errorMessage().value_or(QString()).toStdString();

    relay.setDown(false);
    // Cleared by hand, so that an error found below can only come from the last refresh.
    model->setErrorMessage(std::nullopt);
    // There is no connect call after the restart: the refresh has to open the new connection by
    // itself.
    run(model->loadDatabaseObjectListsIfNeeded());
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_EQ(model->tablesForDatabase().value(database.name()), QStringList{QStringLiteral("t")});
}

TEST_F(AppViewModelConnect, WithoutDefaultDatabaseSelectsNone)
{
    auto model = newViewModel();
    run(model->connect(serverConnection()));
    EXPECT_TRUE(model->isConnected());
    EXPECT_EQ(model->selectedDatabase(), std::nullopt);
}

TEST_F(AppViewModelConnect, SilentServerTimesOutAtTheLimitAndResets)
{
    // Lowers the shared limit to 2 seconds. Both the measured time and the number in the message
    // below depend on this value; 2.0 is shown as "2".
    const ShortenedLimit<double> limit(connectionTimeLimit.seconds, 2.0);
    SilentListener listener;
    auto model = newViewModel();
    SavedConnection connection = serverConnection();
    connection.port = listener.port();
    QElapsedTimer clock;
    clock.start();
    run(model->connect(connection));

    // The lower bound shows that the connect really waited for the limit instead of failing early
    // for another reason. The upper one leaves 2 seconds of slack and shows that the attempt was
    // given up.
    EXPECT_GE(clock.elapsed(), 2000);
    EXPECT_LT(clock.elapsed(), 4000) << "the timed-out connect was not stopped";
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Connection timed out after 2 seconds."));
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Connection timed out"));
    // A timed-out connect must leave no trace of the attempt, neither host nor config.
    EXPECT_FALSE(model->isConnected());
    EXPECT_TRUE(model->connectedHost().isEmpty());
    EXPECT_EQ(model->currentConnectionConfig(), std::nullopt);
    EXPECT_TRUE(model->databases().isEmpty());
    EXPECT_FALSE(model->isLoading());
}

TEST_F(AppViewModelConnect, WrongPasswordReportsTheServersMessage)
{
    auto model = newViewModel();
    SavedConnection connection = serverConnection();
    connection.password = QStringLiteral("not the password");
    run(model->connect(connection));

    ASSERT_TRUE(model->errorMessage());
    EXPECT_TRUE(model->errorMessage()->startsWith(QStringLiteral("Connection failed: "))) << model->errorMessage()->toStdString();
    // The server's own text has to follow the prefix, so that the user sees the actual reason.
    EXPECT_TRUE(model->errorMessage()->contains(QStringLiteral("Access denied for user"))) << model->errorMessage()->toStdString();
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Connection failed"));
    EXPECT_FALSE(model->isConnected());
    EXPECT_FALSE(model->isLoading());
}

TEST_F(AppViewModelConnect, IsIgnoredWhileAnotherOperationLoads)
{
    auto model = newViewModel();
    // Setting the flag by hand plays the other operation. It stays set, so connect has to return
    // at once and not wait for it.
    model->setIsLoading(true);
    QSignalSpy status(model.get(), &AppViewModel::statusMessageChanged);
    run(model->connect(serverConnection()));
    EXPECT_FALSE(model->isConnected());
    // Not even "Connecting to …" was published, so the status of the running operation is not
    // overwritten.
    EXPECT_EQ(status.count(), 0);
}

TEST_F(AppViewModelConnect, ChangeSignalsFireOncePerRealChange)
{
    auto model = newViewModel();
    const SavedConnection connection = serverConnection();
    // The spies must be attached before connect, as they count only the signals sent after that.
    QSignalSpy connected(model.get(), &AppViewModel::isConnectedChanged);
    QSignalSpy host(model.get(), &AppViewModel::connectedHostChanged);
    QSignalSpy config(model.get(), &AppViewModel::currentConnectionConfigChanged);
    QSignalSpy loading(model.get(), &AppViewModel::isLoadingChanged);
    QSignalSpy status(model.get(), &AppViewModel::statusMessageChanged);
    QSignalSpy error(model.get(), &AppViewModel::errorMessageChanged);
    QSignalSpy databases(model.get(), &AppViewModel::databasesChanged);
    run(model->connect(connection));
    EXPECT_EQ(connected.count(), 1);
    EXPECT_EQ(host.count(), 1);
    EXPECT_EQ(config.count(), 1);
    EXPECT_EQ(loading.count(), 2);  // on, off
    EXPECT_EQ(status.count(), 2);   // "Connecting to …", "Connected to …"
    // The error was empty before and stays empty, which must not count as a change.
    EXPECT_EQ(error.count(), 0);
    EXPECT_EQ(databases.count(), 1);

    // The same connection again changes neither flag, host nor config.
    run(model->connect(connection));
    // The counts run on from the first connect. Passing through a disconnected state would have
    // sent the flag's signal twice more and given 3 instead of 1.
    EXPECT_EQ(connected.count(), 1);
    EXPECT_EQ(host.count(), 1);
    EXPECT_EQ(config.count(), 1);
}

TEST_F(AppViewModelConnect, ClosingTheTabWhileItConnectsCrashesNothing)
{
    SilentListener listener;
    SavedConnection connection = serverConnection();
    connection.port = listener.port();
    // The different lifetimes, in milliseconds, destroy the model at different moments of a
    // connect that is still pending. There are no expectations on state; the test passes if
    // nothing crashes.
    for (const int lifetime : {0, 50, 300}) {
        auto model = newViewModel();
        QCoro::Task<> connecting = model->connect(connection);
        QTest::qWait(lifetime);
        // Locals are destroyed in reverse order, so without this reset the task would go before
        // the model, and a model dying under a running connect would not be covered.
        model.reset();
        // Leaves the event loop running for a while with the task still held, so that late replies
        // and timers can arrive after the model is gone.
        QTest::qWait(100);
    }
    // And while the database list is on its way.
    auto model = newViewModel();
    QCoro::Task<> connecting = model->connect(serverConnection());
    // The connected flag is set before connect has ended, so at this moment the coroutine still
    // has work left.
    QTRY_VERIFY(model->isConnected());
    model.reset();
    QTest::qWait(200);
}

using AppViewModelDisconnect = ViewModelFixture;

TEST_F(AppViewModelDisconnect, ResetsTheConnectionTheTableStateAndTheQueryTabs)
{
    TempDatabase database;
    auto model = newViewModel();
    run(model->connect(serverConnection(database.name())));
    run(model->selectDatabase(database.name()));

    const SidebarItem item{database.name(), QStringLiteral("orders"), SidebarItem::Kind::table};
    // The state is put in through the setters, without a real table `orders`. Flags and modes get
    // values other than their defaults, such as a descending sort and the `or_` mode; a value left
    // at its default would pass the checks below without any reset.
    model->setSelectedItem(item);
    model->setTableData(TableData{});
    model->setTableStructure({ColumnInfo{}});
    model->setTableIndexes({IndexInfo{}});
    model->setTableForeignKeys({ForeignKeyInfo{}});
    model->setTableDetails(TableDetails{});
    model->setTableFilterText(QStringLiteral("x"));
    model->setTableFilters({TableFilterRule{}});
    model->setTableFilterJoinMode(TableFilterJoinMode::or_);
    model->setTableSortColumn(QStringLiteral("id"));
    model->setTableSortAscending(false);
    model->setContentNeedsRefresh(true);
    model->storeActiveTab(ContentTab::query);
    model->setIsImportingCSV(true);
    model->setCsvImportProgress(CSVImportProgress{});
    model->setCsvImportResult(CSVImportResult{});
    model->setPendingProductionQueryWarning(ProductionQueryWarning{});
    QList<QueryTab> tabs = model->queryTabs();
    tabs.first().text = QStringLiteral("SELECT 1");
    tabs.append(QueryTab{});
    model->setQueryTabs(tabs);
    // The test keeps its own handles, because disconnect empties both maps. Cancelling the copies
    // in the maps shows up here, so the checks can tell a cancelled task from one that was merely
    // forgotten.
    const TaskHandle preload;
    const TaskHandle warmup;
    model->setContentStructurePreloadTasks({{item.key(), preload}});
    model->setQueryAutocompleteWarmupTasks({{database.name(), warmup}});
    // Left alone by disconnect.
    model->setErrorMessage(QStringLiteral("earlier failure"));
    model->setSelectedRowIndex(4);
    model->setTableContentScrollPosition(QPointF(3, 9));
    // Cached column names outlive the connection, unlike the warm-up tasks that fill them.
    model->setQueryAutocompleteColumnsByItemID({{item.key(), {QStringLiteral("id")}}});

    run(model->disconnect());

    EXPECT_TRUE(preload.isCancelled());
    EXPECT_TRUE(warmup.isCancelled());
    EXPECT_TRUE(model->contentStructurePreloadTasks().isEmpty());
    EXPECT_TRUE(model->queryAutocompleteWarmupTasks().isEmpty());
    EXPECT_FALSE(model->isConnected());
    EXPECT_TRUE(model->connectedHost().isEmpty());
    EXPECT_EQ(model->currentConnectionConfig(), std::nullopt);
    EXPECT_FALSE(model->pendingProductionQueryWarning().has_value());
    EXPECT_TRUE(model->databases().isEmpty());
    EXPECT_EQ(model->selectedDatabase(), std::nullopt);
    EXPECT_TRUE(model->tablesForDatabase().isEmpty());
    EXPECT_TRUE(model->viewsForDatabase().isEmpty());
    EXPECT_EQ(model->selectedItem(), std::nullopt);
    EXPECT_FALSE(model->tableData().has_value());
    EXPECT_TRUE(model->tableStructure().isEmpty());
    EXPECT_TRUE(model->tableIndexes().isEmpty());
    EXPECT_TRUE(model->tableForeignKeys().isEmpty());
    EXPECT_FALSE(model->tableDetails().has_value());
    EXPECT_TRUE(model->tableFilterText().isEmpty());
    EXPECT_TRUE(model->tableFilters().isEmpty());
    EXPECT_EQ(model->tableFilterJoinMode(), TableFilterJoinMode::and_);
    EXPECT_EQ(model->tableSortColumn(), std::nullopt);
    EXPECT_TRUE(model->tableSortAscending());
    EXPECT_FALSE(model->contentNeedsRefresh());
    // The tabs are replaced, not just emptied: one new tab remains, and the selection has to point
    // at its id, since the old id may no longer exist.
    ASSERT_EQ(model->queryTabs().size(), 1);
    EXPECT_EQ(model->queryTabs().first().title, QStringLiteral("Query 1"));
    EXPECT_TRUE(model->queryTabs().first().text.isEmpty());
    EXPECT_EQ(model->selectedQueryTabID(), model->queryTabs().first().id);
    EXPECT_EQ(model->activeTab(), ContentTab::content);
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Not connected"));
    EXPECT_FALSE(model->isImportingCSV());
    EXPECT_FALSE(model->csvImportProgress().has_value());
    EXPECT_FALSE(model->csvImportResult().has_value());

    EXPECT_EQ(model->errorMessage(), QStringLiteral("earlier failure"));
    EXPECT_EQ(model->selectedRowIndex(), 4);
    EXPECT_EQ(model->tableContentScrollPosition(), QPointF(3, 9));
    EXPECT_EQ(model->queryAutocompleteColumnsByItemID().size(), 1);
}

TEST_F(AppViewModelDisconnect, WithoutAConnectionStillResetsEverything)
{
    auto model = newViewModel();
    // A failed connect leaves a model like this one. Disconnect must not return early because
    // nothing is connected, or the old status would stay.
    model->setStatusMessage(QStringLiteral("Connection failed"));
    run(model->disconnect());
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Not connected"));
    EXPECT_EQ(model->queryTabs().size(), 1);
}

// Closing the only tab disconnects it, perhaps while it still connects: the
// connect that ends afterwards must not bring back a connected look.
TEST_F(AppViewModelDisconnect, WinsOverAConnectStillOnItsWay)
{
    auto model = newViewModel();
    QCoro::Task<> connecting = model->connect(serverConnection());
    // The loading flag is already set although no event loop has run since the call: connect runs
    // at once up to its first wait.
    ASSERT_TRUE(model->isLoading());
    run(model->disconnect());
    // Only now is the overtaken connect driven to its end. It has to notice the disconnect and
    // drop its result, and the checks below would catch anything it still published.
    run(std::move(connecting));

    EXPECT_FALSE(model->isConnected());
    EXPECT_TRUE(model->connectedHost().isEmpty());
    EXPECT_EQ(model->currentConnectionConfig(), std::nullopt);
    EXPECT_TRUE(model->databases().isEmpty());
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Not connected"));
    // Being overtaken by a disconnect is not reported as an error.
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_FALSE(model->isLoading());

    // A loading flag left set would make this connect do nothing, so it also proves that the
    // overtaken attempt blocks no later one.
    run(model->connect(serverConnection()));
    EXPECT_TRUE(model->isConnected());
}

TEST_F(AppViewModelDisconnect, TheNextConnectUsesTheSameService)
{
    auto model = newViewModel();
    // Compared by address at the end: disconnect must keep the service object, so that a reference
    // taken from db() earlier stays valid across a reconnect.
    DatabaseService *service = &model->db();
    run(model->connect(serverConnection()));
    run(model->disconnect());
    run(model->connect(serverConnection()));
    EXPECT_TRUE(model->isConnected());
    EXPECT_EQ(&model->db(), service);
}
