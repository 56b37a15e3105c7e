#include "viewmodel/AppViewModel.h"

#include "model/ConnectionKeychain.h"
#include "model/SavedConnectionStore.h"

// The saved connections and groups are app-wide: these operations change the
// shared store, and every view model's lists follow the store's signals.

SavedConnection AppViewModel::fillKeychainCredentials(const SavedConnection &connection)
{
    if (!connection.storesPasswordInKeychain)
        return connection;
    SavedConnection filled = connection;
    filled.password = readKeychainPassword(connection.id, ConnectionKeychain::passwordService()).value_or(QString());
    filled.sshPassword =
        readKeychainPassword(connection.id, ConnectionKeychain::sshPasswordService()).value_or(QString());
    return filled;
}

bool AppViewModel::keptPasswordsInKeychain(const QUuid &id) const
{
    for (const SavedConnection &stored : m_stores.connections.loadSavedConnections()) {
        if (stored.id == id)
            return stored.storesPasswordInKeychain;
    }
    return false;
}

void AppViewModel::saveConnection(const SavedConnection &connection)
{
    SavedConnection stored = connection;
    try {
        if (connection.storesPasswordInKeychain) {
            saveKeychainPassword(connection.password, connection.id, ConnectionKeychain::passwordService());
            saveKeychainPassword(connection.sshPassword, connection.id, ConnectionKeychain::sshPasswordService());
            // Kept by the keychain now; connecting reads them back from there.
            stored.password.clear();
            stored.sshPassword.clear();
        } else if (keptPasswordsInKeychain(connection.id)) {
            // Only a connection that kept its passwords there has items to remove:
            // one that never used the keyring must work without one.
            deleteKeychainPassword(connection.id, ConnectionKeychain::passwordService());
            deleteKeychainPassword(connection.id, ConnectionKeychain::sshPasswordService());
        }
    } catch (const ConnectionKeychainError &error) {
        // The passwords stay in memory for this run; the store never writes them.
        setErrorMessage(error.errorDescription());
    }
    m_stores.connections.saveConnection(stored);
}

void AppViewModel::deleteConnection(const QUuid &id)
{
    // A keychain item that cannot be removed does not keep the connection.
    for (const QString &service : {ConnectionKeychain::passwordService(), ConnectionKeychain::sshPasswordService()}) {
        try {
            deleteKeychainPassword(id, service);
        } catch (const ConnectionKeychainError &) {
        }
    }
    m_stores.connections.deleteConnection(id);
}

void AppViewModel::addConnectionGroup(const QString &name)
{
    m_stores.connections.addConnectionGroup(name);
}

void AppViewModel::moveConnectionToGroup(const QUuid &id, const std::optional<QString> &group)
{
    m_stores.connections.moveConnectionToGroup(id, group);
}

void AppViewModel::moveConnectionGroup(const QString &dragged, const QString &target)
{
    m_stores.connections.moveConnectionGroup(dragged, target);
}

void AppViewModel::deleteConnectionGroup(const QString &name)
{
    m_stores.connections.deleteConnectionGroup(name);
}

void AppViewModel::mirrorSavedConnections()
{
    setSavedConnections(m_stores.connections.loadSavedConnections());
}

void AppViewModel::mirrorConnectionGroups()
{
    setConnectionGroups(m_stores.connections.loadConnectionGroups());
}
