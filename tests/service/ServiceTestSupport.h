#pragma once

#include "support/TestServers.h"
#include "service/DatabaseService.h"

#include <QFuture>
#include <QStringList>

#include <memory>

namespace ServiceTest {

// The plain server's address as a connection config (TLS off).
DatabaseService::ConnectionConfig plainConfig();
// A TLS server of scripts/test.sh by its port variable, in the given mode.
DatabaseService::ConnectionConfig tlsConfig(const char *portVariable,
                                            SavedConnection::TLSMode mode);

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

// A connected service on the plain server; fails the test when it cannot connect.
std::unique_ptr<DatabaseService> connectedService(const QString &database = QString());
// Runs a statement that must succeed; its rows.
QList<QStringList> rowsOf(DatabaseService &service, const QString &sql,
                          const std::optional<QString> &database = std::nullopt);

// A database with a unique name on the plain server, dropped again at the end.
class TempDatabase
{
public:
    TempDatabase();
    ~TempDatabase();
    QString name() const { return m_name; }
    DatabaseService &admin() { return *m_admin; }

private:
    QString m_name;
    std::unique_ptr<DatabaseService> m_admin;
};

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
