#pragma once

#include "service/DatabaseService.h"
#include "support/ServerSessions.h"
#include "support/TempDatabase.h"
#include "support/TestServers.h"

#include <QFuture>
#include <QStringList>

#include <memory>

namespace ServiceTest {

// A test server's address as a connection config.
DatabaseService::ConnectionConfig configFor(
    const TestServer &server, SavedConnection::TLSMode mode = SavedConnection::TLSMode::disabled);
DatabaseService::ConnectionConfig plainConfig();
// The same through an SSH tunnel of the test sshd, logged in with its key.
DatabaseService::ConnectionConfig throughTunnel(
    const TestServer &server, SavedConnection::TLSMode mode = SavedConnection::TLSMode::disabled);

// Waits for a future; its result, or its exception rethrown.
template <typename T>
T await(QFuture<T> future)
{
    future.waitForFinished();
    return future.takeResult();
}
void await(QFuture<void> future);
// The text of the exception a future ended with; empty when it succeeded.
QString failureText(QFuture<void> future);

// A service connected to the plain server; fails the test when it cannot connect.
std::unique_ptr<DatabaseService> connectedService(const QString &database = QString());
// Runs a statement through the service that must succeed; its rows.
QList<QStringList> rowsOf(DatabaseService &service, const QString &sql,
                          const std::optional<QString> &database = std::nullopt);

// The session's connection id on the server.
QString connectionId(DatabaseService &service);

// What the next statement says after a lost session that held a
// transaction, or other state.
extern const QString transactionLost;
extern const QString sessionLost;

// Collects the messages of the service's log category while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList messages() const;
    int count(const QString &fragment) const;
};

}
