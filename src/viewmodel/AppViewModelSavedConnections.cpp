#include "viewmodel/AppViewModel.h"

#include "model/ConnectionKeychain.h"
#include "model/SavedConnectionStore.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"

#include <QPointer>

// The saved connections and groups are app-wide: these operations change the
// shared store, and every view model's lists follow the store's signals.

namespace {

QList<QFuture<void>> deleteKeychainItems(const QUuid &id)
{
    return {deleteKeychainPassword(id, ConnectionKeychain::passwordService()),
            deleteKeychainPassword(id, ConnectionKeychain::sshPasswordService())};
}

// Every job was started before the first wait, so the keyring takes them in
// order; the first refusal is thrown once all have answered.
QCoro::Task<> awaitKeychainJobs(QList<QFuture<void>> jobs)
{
    std::exception_ptr firstError;
    for (const QFuture<void> &job : jobs) {
        const Attempt<void> done = co_await attempt(awaitFuture(job));
        if (done.error && !firstError)
            firstError = done.error;
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

}

QCoro::Task<SavedConnection> AppViewModel::fillKeychainCredentials(SavedConnection connection)
{
    if (!connection.storesPasswordInKeychain)
        co_return connection;
    // The second read starts only once the first has answered: a keyring
    // that cannot be reached then leaves no read of ours queued to fail
    // late, behind which the next connect would wait.
    connection.password =
        (co_await awaitFuture(readKeychainPassword(connection.id, ConnectionKeychain::passwordService())))
            .value_or(QString());
    connection.sshPassword =
        (co_await awaitFuture(readKeychainPassword(connection.id, ConnectionKeychain::sshPasswordService())))
            .value_or(QString());
    co_return connection;
}

bool AppViewModel::keptPasswordsInKeychain(const QUuid &id) const
{
    for (const SavedConnection &stored : m_stores.connections.loadSavedConnections()) {
        if (stored.id == id)
            return stored.storesPasswordInKeychain;
    }
    return false;
}

// The tab (and its view model) may close while the keyring answers: after the
// wait only the app-wide store is written, and the view model only when it
// is still there.
QCoro::Task<> AppViewModel::saveConnection(SavedConnection connection)
{
    const QPointer<AppViewModel> self(this);
    const QPointer<SavedConnectionStore> store(&m_stores.connections);
    SavedConnection stored = connection;
    std::optional<QString> failure;
    try {
        if (connection.storesPasswordInKeychain) {
            QList<QFuture<void>> writes;
            writes.append(saveKeychainPassword(connection.password, connection.id, ConnectionKeychain::passwordService()));
            writes.append(
                saveKeychainPassword(connection.sshPassword, connection.id, ConnectionKeychain::sshPasswordService()));
            co_await awaitKeychainJobs(std::move(writes));
            // Kept by the keychain now; connecting reads them back from there.
            stored.password.clear();
            stored.sshPassword.clear();
        } else if (keptPasswordsInKeychain(connection.id)) {
            // Only a connection that kept its passwords there has items to remove:
            // one that never used the keyring must work without one.
            co_await awaitKeychainJobs(deleteKeychainItems(connection.id));
        }
    } catch (const ConnectionKeychainError &error) {
        // The passwords stay in memory for this run; the store never writes them.
        failure = error.errorDescription();
    }
    if (failure && self)
        self->showFailure(*failure, QStringLiteral("Passwords not saved in the system keyring"));
    if (store)
        store->saveConnection(stored);
}

QCoro::Task<> AppViewModel::deleteConnection(QUuid id)
{
    m_stores.connections.deleteConnection(id);
    // A keychain item that cannot be removed does not keep the connection.
    // Nothing is touched after the wait.
    co_await attempt(awaitKeychainJobs(deleteKeychainItems(id)));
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
