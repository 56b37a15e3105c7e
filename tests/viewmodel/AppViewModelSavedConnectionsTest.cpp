#include "ViewModelFixture.h"

#include "model/ConnectionKeychain.h"

#include <QSignalSpy>

using AppViewModelSavedConnections = ViewModelFixture;

namespace {

std::optional<QString> keychainPassword(const SavedConnection &connection)
{
    return readKeychainPassword(connection.id, ConnectionKeychain::passwordService());
}

}

TEST_F(AppViewModelSavedConnections, KeychainPasswordsAreFilledInForANewViewModel)
{
    SavedConnection connection = serverConnection();
    connection.storesPasswordInKeychain = true;
    connection.sshPassword = QStringLiteral("ssh secret");
    const QString password = connection.password;
    {
        auto model = newViewModel();
        model->saveConnection(connection);
        EXPECT_EQ(model->errorMessage(), std::nullopt);
        ASSERT_EQ(model->savedConnections().size(), 1);
        EXPECT_TRUE(model->savedConnections().first().password.isEmpty());
        EXPECT_TRUE(model->savedConnections().first().sshPassword.isEmpty());
    }
    EXPECT_EQ(keychainPassword(connection), password);
    EXPECT_EQ(readKeychainPassword(connection.id, ConnectionKeychain::sshPasswordService()),
              QStringLiteral("ssh secret"));

    auto fresh = newViewModel();
    ASSERT_EQ(fresh->savedConnections().size(), 1);
    const SavedConnection filled = AppViewModel::fillKeychainCredentials(fresh->savedConnections().first());
    EXPECT_EQ(filled.password, password);
    EXPECT_EQ(filled.sshPassword, QStringLiteral("ssh secret"));

    fresh->deleteConnection(connection.id);
    EXPECT_TRUE(fresh->savedConnections().isEmpty());
    EXPECT_EQ(keychainPassword(connection), std::nullopt);
}

TEST_F(AppViewModelSavedConnections, KeychainOptionWithoutItemsFillsEmptyPasswords)
{
    SavedConnection connection = serverConnection();
    connection.storesPasswordInKeychain = true;
    const SavedConnection filled = AppViewModel::fillKeychainCredentials(connection);
    EXPECT_TRUE(filled.password.isEmpty());
    EXPECT_TRUE(filled.sshPassword.isEmpty());

    connection.storesPasswordInKeychain = false;
    EXPECT_EQ(AppViewModel::fillKeychainCredentials(connection), connection);
}

TEST_F(AppViewModelSavedConnections, SavingWithoutTheKeychainRemovesEarlierItemsAndKeepsPasswordsInMemory)
{
    auto model = newViewModel();
    SavedConnection connection = serverConnection();
    connection.storesPasswordInKeychain = true;
    model->saveConnection(connection);
    ASSERT_TRUE(keychainPassword(connection));

    connection.storesPasswordInKeychain = false;
    model->saveConnection(connection);
    EXPECT_EQ(keychainPassword(connection), std::nullopt);
    ASSERT_EQ(model->savedConnections().size(), 1);
    EXPECT_EQ(model->savedConnections().first().password, connection.password);
}

TEST_F(AppViewModelSavedConnections, EveryTabMirrorsTheSharedStore)
{
    auto first = newViewModel();
    auto second = newViewModel();
    QSignalSpy groups(second.get(), &AppViewModel::connectionGroupsChanged);
    SavedConnection connection = serverConnection();
    connection.group = QStringLiteral("Prod");
    first->saveConnection(connection);
    EXPECT_EQ(second->savedConnections().size(), 1);
    EXPECT_EQ(second->connectionGroups(), QStringList{QStringLiteral("Prod")});
    EXPECT_EQ(groups.count(), 1);

    second->addConnectionGroup(QStringLiteral("Dev"));
    second->moveConnectionGroup(QStringLiteral("Dev"), QStringLiteral("Prod"));
    EXPECT_EQ(first->connectionGroups(), (QStringList{QStringLiteral("Dev"), QStringLiteral("Prod")}));
    first->moveConnectionToGroup(connection.id, QStringLiteral("Dev"));
    EXPECT_EQ(second->savedConnections().first().group, QStringLiteral("Dev"));
    first->deleteConnectionGroup(QStringLiteral("Dev"));
    EXPECT_TRUE(second->savedConnections().first().group.isEmpty());
    EXPECT_EQ(second->connectionGroups(), QStringList{QStringLiteral("Prod")});
    first->deleteConnection(connection.id);
}

TEST_F(AppViewModelSavedConnections, SavedListsLoadAtConstructionAndFollowTheirStores)
{
    SavedConnection connection = serverConnection();
    connection.group = QStringLiteral("QA");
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
    m_history.modify([](QList<QueryHistoryEntry> &entries) { entries.clear(); });
    EXPECT_TRUE(model->queryHistory().isEmpty());
    EXPECT_EQ(history.count(), 1);
}
