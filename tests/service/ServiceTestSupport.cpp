#include "ServiceTestSupport.h"

#include "service/DBError.h"

#include <QMutex>
#include <QUuid>

#include <gtest/gtest.h>

namespace ServiceTest {

DatabaseService::ConnectionConfig plainConfig()
{
    const TestServer server = TestServers::plainMariaDb();
    DatabaseService::ConnectionConfig config;
    config.host = server.host;
    config.port = server.port;
    config.user = server.user;
    config.password = server.password;
    return config;
}

DatabaseService::ConnectionConfig tlsConfig(const char *portVariable, SavedConnection::TLSMode mode)
{
    DatabaseService::ConnectionConfig config = plainConfig();
    config.port = TestServers::requiredEnv(portVariable).toInt();
    config.tlsMode = mode;
    return config;
}

void await(QFuture<void> future)
{
    future.waitForFinished();
}

QString failureText(QFuture<void> future)
{
    try {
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
    EXPECT_EQ(failure, QString());
    return service;
}

QList<QStringList> rowsOf(DatabaseService &service, const QString &sql,
                          const std::optional<QString> &database)
{
    const QueryResult result = await(service.executeQuery(sql, database));
    EXPECT_FALSE(result.error.has_value()) << sql.toStdString() << ": "
                                           << result.error.value_or(QString()).toStdString();
    QList<QStringList> rows;
    for (qsizetype i = 0; i < result.rows.rowCount(); ++i)
        rows.append(result.rows.row(i));
    return rows;
}

TempDatabase::TempDatabase()
    : m_name(QStringLiteral("svc_") + QUuid::createUuid().toString(QUuid::Id128).left(16)),
      m_admin(connectedService())
{
    rowsOf(*m_admin, QStringLiteral("CREATE DATABASE `%1`").arg(m_name));
}

TempDatabase::~TempDatabase()
{
    rowsOf(*m_admin, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
}

namespace {

QMutex logMutex;
QStringList capturedMessages;  // under logMutex
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "com.tallowmere.sqlvexel") == 0) {
        const QMutexLocker lock(&logMutex);
        capturedMessages.append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

}

LogCapture::LogCapture()
{
    const QMutexLocker lock(&logMutex);
    capturedMessages.clear();
    previousHandler = qInstallMessageHandler(captureMessage);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler);
}

QStringList LogCapture::messages() const
{
    const QMutexLocker lock(&logMutex);
    return capturedMessages;
}

int LogCapture::count(const QString &fragment) const
{
    int n = 0;
    for (const QString &message : messages())
        n += message.contains(fragment) ? 1 : 0;
    return n;
}

}
