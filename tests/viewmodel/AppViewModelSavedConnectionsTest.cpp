/*
 * Saves, fills in and deletes connections through AppViewModel and checks the outcome both in the
 * connection store and in the keychain. View models from newViewModel share the fixture's stores,
 * so a change made through one shows in the others and in a later one. Keychain work finishes only
 * when the event loop runs, so tests wait for the returned task or poll until the result is there.
 * Some tests look at the store before that wait, to pin down what has to happen before the call
 * returns.
 */
#include "ViewModelFixture.h"

#include "model/ConnectionKeychain.h"

#include "viewmodel/AwaitFuture.h"
#include "support/TaskWait.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using AppViewModelSavedConnections = ViewModelFixture;

namespace {

// Reads the item directly by connection id and service, past the view model, so a test sees what
// was really stored. An absent item gives nullopt, which is not the same as an empty password.
std::optional<QString> keychainPassword(const SavedConnection &connection,
                                        const QString &service = ConnectionKeychain::passwordService())
{
    return waitForTask(awaitFuture(readKeychainPassword(connection.id, service)));
}

SavedConnection keychainConnection()
{
    SavedConnection connection = savedConnectionTo(TestServers::plainMariaDb(), QString());
    connection.storesPasswordInKeychain = true;
    // The SSH password has its own keychain service, so a connection from here leads to two items.
    connection.sshPassword = QStringLiteral("ssh secret");
    return connection;
}

}

TEST_F(AppViewModelSavedConnections, KeychainPasswordsAreFilledInForANewViewModel)
{
    const SavedConnection connection = keychainConnection();
    {
        // The inner scope destroys this view model before the next is made, so the passwords found
        // later cannot come from its memory.
        auto model = newViewModel();
        run(model->saveConnection(connection));
        EXPECT_EQ(model->errorMessage(), std::nullopt);
        ASSERT_EQ(model->savedConnections().size(), 1);
        // The list holds blank passwords once the keychain has them.
        EXPECT_TRUE(model->savedConnections().first().password.isEmpty());
        EXPECT_TRUE(model->savedConnections().first().sshPassword.isEmpty());
    }
    EXPECT_EQ(keychainPassword(connection), connection.password);
    EXPECT_EQ(keychainPassword(connection, ConnectionKeychain::sshPasswordService()), QStringLiteral("ssh secret"));

    auto fresh = newViewModel();
    ASSERT_EQ(fresh->savedConnections().size(), 1);
    // The stored entry comes without passwords; the filled copy gets both back from the keychain
    // by its id.
    const SavedConnection filled =
        waitForTask(AppViewModel::fillKeychainCredentials(fresh->savedConnections().first()));
    EXPECT_EQ(filled.password, connection.password);
    EXPECT_EQ(filled.sshPassword, QStringLiteral("ssh secret"));

    run(fresh->deleteConnection(connection.id));
    EXPECT_TRUE(fresh->savedConnections().isEmpty());
    // Deleting the connection must take its keychain item along, or the password would outlive it.
    EXPECT_EQ(keychainPassword(connection), std::nullopt);
}

TEST_F(AppViewModelSavedConnections, KeychainOptionWithoutItemsFillsEmptyPasswords)
{
    // This connection was not saved, so the keychain has no item for it. That yields empty
    // passwords rather than an error.
    SavedConnection connection = serverConnection();
    connection.storesPasswordInKeychain = true;
    const SavedConnection filled = waitForTask(AppViewModel::fillKeychainCredentials(connection));
    EXPECT_TRUE(filled.password.isEmpty());
    EXPECT_TRUE(filled.sshPassword.isEmpty());

    connection.storesPasswordInKeychain = false;
    // With the option off the connection comes back unchanged, compared as a whole.
    EXPECT_EQ(waitForTask(AppViewModel::fillKeychainCredentials(connection)), connection);
}

TEST_F(AppViewModelSavedConnections, SavingWithoutTheKeychainRemovesEarlierItemsAndKeepsPasswordsInMemory)
{
    auto model = newViewModel();
    SavedConnection connection = serverConnection();
    connection.storesPasswordInKeychain = true;
    run(model->saveConnection(connection));
    // The item has to exist first, or its absence further down would prove nothing.
    ASSERT_TRUE(keychainPassword(connection));

    connection.storesPasswordInKeychain = false;
    run(model->saveConnection(connection));
    EXPECT_EQ(keychainPassword(connection), std::nullopt);
    ASSERT_EQ(model->savedConnections().size(), 1);
    // With the option off, the view model's list is where the password remains.
    EXPECT_EQ(model->savedConnections().first().password, connection.password);
}

// A local event loop inside the call would run other events (a timer that
// closes the tab) while the view model is still on the stack below it.
TEST_F(AppViewModelSavedConnections, KeychainCallsRunNoEventsBeforeTheyReturn)
{
    auto model = newViewModel();
    const SavedConnection connection = keychainConnection();
    // The order matters: the second call deletes what the first one saved.
    const std::function<QCoro::Task<>()> calls[] = {
        [&] { return model->saveConnection(connection); },
        [&] { return model->deleteConnection(connection.id); },
    };
    for (const auto &call : calls) {
        bool timerRan = false;
        // A zero timer fires as soon as an event loop turns. Still false after the call means that
        // no loop ran inside it; true after run shows that the timer was really due.
        QTimer::singleShot(0, model.get(), [&timerRan] { timerRan = true; });
        QCoro::Task<> operation = call();
        EXPECT_FALSE(timerRan);
        run(std::move(operation));
        EXPECT_TRUE(timerRan);
    }
}

// The tab closes while the keyring answers: the store still takes the change
// (it is app-wide), the dead view model is never touched, and the keyring
// holds what was asked for.
TEST_F(AppViewModelSavedConnections, ViewModelDestroyedWhileTheKeychainAnswersLosesNoChange)
{
    const SavedConnection connection = keychainConnection();
    // Owns the timers in place of the view model, because their callback destroys the view model.
    const QObject timerContext;
    auto model = newViewModel();
    QSignalSpy destroyed(model.get(), &QObject::destroyed);
    QTimer::singleShot(0, &timerContext, [&model] { model.reset(); });
    QCoro::Task<> save = model->saveConnection(connection);
    // The timer that destroys the view model needs the event loop, so it can have fired by now
    // only if the call ran one.
    ASSERT_TRUE(model) << "the save ran the event loop before returning";
    // Polling turns the event loop: the timer destroys the view model, and the save has to reach
    // the store regardless.
    QTRY_COMPARE_WITH_TIMEOUT(m_connections.loadSavedConnections().size(), 1, 15000);
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_TRUE(m_connections.loadSavedConnections().first().password.isEmpty());
    EXPECT_EQ(keychainPassword(connection), connection.password);
    EXPECT_EQ(keychainPassword(connection, ConnectionKeychain::sshPasswordService()), QStringLiteral("ssh secret"));

    model = newViewModel();
    QTimer::singleShot(0, &timerContext, [&model] { model.reset(); });
    QCoro::Task<> removal = model->deleteConnection(connection.id);
    ASSERT_TRUE(model) << "the delete ran the event loop before returning";
    // Checked before the event loop turns again: a delete leaves the store at once, without
    // waiting for the keychain.
    EXPECT_TRUE(m_connections.loadSavedConnections().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!model && !keychainPassword(connection), 15000);
    EXPECT_EQ(keychainPassword(connection, ConnectionKeychain::sshPasswordService()), std::nullopt);
}

TEST_F(AppViewModelSavedConnections, EveryTabMirrorsTheSharedStore)
{
    auto first = newViewModel();
    auto second = newViewModel();
    QSignalSpy groups(second.get(), &AppViewModel::connectionGroupsChanged);
    SavedConnection connection = serverConnection();
    connection.group = QStringLiteral("Prod");
    // The task is not waited for; the next lines need the store and the second tab to be up to
    // date when the call returns.
    first->saveConnection(connection);
    EXPECT_EQ(second->savedConnections().size(), 1);
    EXPECT_EQ(second->connectionGroups(), QStringList{QStringLiteral("Prod")});
    EXPECT_EQ(groups.count(), 1);

    second->addConnectionGroup(QStringLiteral("Dev"));
    second->moveConnectionGroup(QStringLiteral("Dev"), QStringLiteral("Prod"));
    EXPECT_EQ(first->connectionGroups(), (QStringList{QStringLiteral("Dev"), QStringLiteral("Prod")}));
    first->moveConnectionToGroup(connection.id, QStringLiteral("Dev"));
    EXPECT_EQ(second->savedConnections().first().group, QStringLiteral("Dev"));
    // Deleting a group keeps its connections and clears their group.
    first->deleteConnectionGroup(QStringLiteral("Dev"));
    EXPECT_TRUE(second->savedConnections().first().group.isEmpty());
    EXPECT_EQ(second->connectionGroups(), QStringList{QStringLiteral("Prod")});
    run(first->deleteConnection(connection.id));
}

TEST_F(AppViewModelSavedConnections, SavedListsLoadAtConstructionAndFollowTheirStores)
{
    SavedConnection connection = serverConnection();
    connection.group = QStringLiteral("QA");
    // The stores are filled before the view model exists, so what it shows was loaded by its
    // constructor.
    m_connections.saveConnection(connection);
    QueryHistoryEntry entry;
    entry.sql = QStringLiteral("SELECT 1");
    m_history.modify([&](QList<QueryHistoryEntry> &entries) { entries.prepend(entry); });

    auto model = newViewModel();
    EXPECT_EQ(model->savedConnections().size(), 1);
    EXPECT_EQ(model->connectionGroups(), QStringList{QStringLiteral("QA")});
    ASSERT_EQ(model->queryHistory().size(), 1);
    EXPECT_EQ(model->queryHistory().first().sql, QStringLiteral("SELECT 1"));
    EXPECT_TRUE(model->savedQueries().isEmpty());
    EXPECT_TRUE(model->savedTableFilters().isEmpty());

    QSignalSpy history(model.get(), &AppViewModel::queryHistoryChanged);
    // One modify must lead to one change signal, even when it empties the list.
    m_history.modify([](QList<QueryHistoryEntry> &entries) { entries.clear(); });
    EXPECT_TRUE(model->queryHistory().isEmpty());
    EXPECT_EQ(history.count(), 1);
}
