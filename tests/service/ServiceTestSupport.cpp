/*
 * Supplies the service tests with configs for the test servers, waiting on futures, reading rows
 * and capturing log messages. The larger helpers rest on the smaller: connectedService connects
 * with plainConfig through failureText, and connectionId reads its cell through rowsOf. LogCapture
 * keeps its handler, filter and messages at file level, so captures must not overlap.
 */
#include "ServiceTestSupport.h"

#include "service/DBError.h"
#include "support/TestSavedConnection.h"

#include <QLoggingCategory>
#include <QMutex>

#include <gtest/gtest.h>

namespace ServiceTest {

DatabaseService::ConnectionConfig configFor(const TestServer &server, SavedConnection::TLSMode mode)
{
    SavedConnection connection = savedConnectionTo(server);
    connection.tlsMode = mode;
    return DatabaseService::ConnectionConfig::from(connection);
}

DatabaseService::ConnectionConfig plainConfig()
{
    return configFor(TestServers::plainMariaDb());
}

DatabaseService::ConnectionConfig throughTunnel(const TestServer &server, SavedConnection::TLSMode mode)
{
    DatabaseService::ConnectionConfig config = configFor(server, mode);
    const TestSshServer ssh = TestServers::sshServer();
    config.usesSSHTunnel = true;
    config.sshHost = ssh.host;
    config.sshPort = ssh.port;
    config.sshUser = ssh.user;
    config.sshIdentityFile = ssh.keyPath;
    return config;
}

void await(QFuture<void> future)
{
    future.waitForFinished();
}

QString failureText(QFuture<void> future)
{
    try {
        // A future keeps the exception of its task and rethrows it on waiting, so the failure
        // surfaces in the calling thread.
        future.waitForFinished();
    } catch (const std::exception &error) {
        return errorDescription(error);
    }
    return QString();
}

std::unique_ptr<DatabaseService> connectedService(const QString &database)
{
    auto service = std::make_unique<DatabaseService>();
    const QString failure = failureText(service->connect(plainConfig(), database));
    // EXPECT, since ASSERT needs a void function: after a failure the test goes on with an
    // unconnected service.
    EXPECT_EQ(failure.toStdString(), "");
    return service;
}

QList<QStringList> rowsOf(DatabaseService &service, const QString &sql,
                          const std::optional<QString> &database)
{
    // An exception from the future passes to the caller; an error in the result fails the test but
    // still returns the rows there are.
    const QueryResult result = await(service.executeQuery(sql, database));
    EXPECT_FALSE(result.error.has_value()) << sql.toStdString() << ": "
                                           << result.error.value_or(QString()).toStdString();
    QList<QStringList> rows;
    for (qsizetype i = 0; i < result.rows.rowCount(); ++i)
        rows.append(result.rows.row(i));
    return rows;
}

namespace {

QMutex logMutex;
QStringList capturedMessages;  // under logMutex
QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

// Lets the service's notices through whatever the environment's rules say.
void enableServiceNotices(QLoggingCategory *category)
{
    // The earlier filter runs first, as it could otherwise switch the info level off again.
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), "com.tallowmere.sqlvexel") == 0)
        category->setEnabled(QtInfoMsg, true);
}

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "com.tallowmere.sqlvexel") == 0) {
        // The lock ends with this block, so the earlier handler runs without it.
        const QMutexLocker lock(&logMutex);
        capturedMessages.append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

}

LogCapture::LogCapture()
{
    // Held until both are installed: a service message from another thread waits in captureMessage
    // until previousHandler is set.
    const QMutexLocker lock(&logMutex);
    capturedMessages.clear();
    previousHandler = qInstallMessageHandler(captureMessage);
    previousFilter = QLoggingCategory::installFilter(enableServiceNotices);
}

LogCapture::~LogCapture()
{
    QLoggingCategory::installFilter(previousFilter);
    qInstallMessageHandler(previousHandler);
}

QStringList LogCapture::messages() const
{
    const QMutexLocker lock(&logMutex);
    return capturedMessages;
}

int LogCapture::count(const QString &fragment) const
{
    // Counts messages, not hits: a fragment found twice in one message adds 1.
    int n = 0;
    for (const QString &message : messages())
        n += message.contains(fragment) ? 1 : 0;
    return n;
}

QString connectionId(DatabaseService &service)
{
    // value() gives an empty text when there is no row. The server numbers each connection anew,
    // so a changed id shows a reconnect.
    return rowsOf(service, QStringLiteral("SELECT CONNECTION_ID()")).value(0).value(0);
}

const QString transactionLost =
    QStringLiteral("The connection was lost; the open transaction was rolled back by the server.");
const QString sessionLost = QStringLiteral(
    "The connection was lost; the session's locks, temporary tables and variables were reset by the server.");

}
