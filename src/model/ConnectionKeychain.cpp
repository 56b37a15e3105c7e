#include "model/ConnectionKeychain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QStringDecoder>

#include <qt6keychain/keychain.h>

namespace {

QString account(const QUuid &connectionId)
{
    return connectionId.toString(QUuid::WithoutBraces).toUpper();
}

// Runs the job to its end in a local event loop.
void runToEnd(QKeychain::Job &job, const QUuid &connectionId)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(account(connectionId));
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool secretServiceReachable()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
}

// The keyring's own words alone (a D-Bus message) would not tell the user
// which part of the system failed.
ConnectionKeychainError errorOf(const QKeychain::Job &job)
{
    const QString detail = job.errorString();
    if (job.error() == QKeychain::NoBackendAvailable || !secretServiceReachable()) {
        return {job.error(), QStringLiteral("The system keyring is not available: no Secret Service could be reached (")
                                 + detail + QStringLiteral(").")};
    }
    return {job.error(), QStringLiteral("System keyring error: ") + detail};
}

std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

}

QString ConnectionKeychain::passwordService()
{
    return QStringLiteral("com.tallowmere.sqlvexel.connection-password");
}

QString ConnectionKeychain::sshPasswordService()
{
    return QStringLiteral("com.tallowmere.sqlvexel.connection-ssh-password");
}

std::optional<QString> readKeychainPassword(const QUuid &connectionId, const QString &service)
{
    QKeychain::ReadPasswordJob job(service);
    runToEnd(job, connectionId);
    if (job.error() == QKeychain::EntryNotFound)
        return std::nullopt;
    if (job.error() != QKeychain::NoError)
        throw errorOf(job);
    return strictUtf8(job.binaryData());
}

void saveKeychainPassword(const QString &password, const QUuid &connectionId, const QString &service)
{
    QKeychain::WritePasswordJob job(service);
    job.setTextData(password);
    runToEnd(job, connectionId);
    if (job.error() != QKeychain::NoError)
        throw errorOf(job);
}

void deleteKeychainPassword(const QUuid &connectionId, const QString &service)
{
    QKeychain::DeletePasswordJob job(service);
    runToEnd(job, connectionId);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw errorOf(job);
}
