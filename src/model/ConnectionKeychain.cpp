/*
 * Reads, writes and deletes passwords as asynchronous QtKeychain jobs. Each operation builds its
 * job and hands it to startJob with a small function that judges the outcome; startJob sets the
 * key, starts the job and returns a future. A failure becomes a ConnectionKeychainError in
 * errorOf, is thrown inside the finished handler and reaches the caller through the future.
 */
#include "model/ConnectionKeychain.h"

#include "model/StrictUtf8.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QPromise>

#include <qt6keychain/keychain.h>

namespace {

QString account(const QUuid &connectionId)
{
    // Reading, saving and deleting must agree on this text; a changed form would no longer find
    // the passwords saved under the old one.
    return connectionId.toString(QUuid::WithoutBraces).toUpper();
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
    // The bus is asked only once a job has failed, and only when the code does not already say
    // that no backend exists.
    if (job.error() == QKeychain::NoBackendAvailable || !secretServiceReachable()) {
        return {job.error(), QStringLiteral("The system keyring is not available: no Secret Service could be reached (")
                                 + detail + QStringLiteral(").")};
    }
    return {job.error(), QStringLiteral("System keyring error: ") + detail};
}

// Starts the job (which deletes itself once it has finished) and settles the
// future from its outcome: `settle` adds the result or throws the error.
template <typename T, typename Settle>
QFuture<T> startJob(QKeychain::Job *job, const QUuid &connectionId, Settle settle)
{
    // The handler shares ownership of the promise, which therefore outlives this function and
    // lasts until the job and its connection are gone.
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account(connectionId));
    QObject::connect(job, &QKeychain::Job::finished, job, [promise, settle](QKeychain::Job *finished) {
        try {
            settle(*finished, *promise);
        } catch (const ConnectionKeychainError &error) {
            // The error type is no QException, so it is passed as an exception_ptr. Catching it
            // here also keeps it from escaping into the event loop.
            promise->setException(std::make_exception_ptr(error));
        }
        // Needed after success and failure alike; otherwise whoever waits on the future would wait
        // on.
        promise->finish();
    });
    // Started last, when key and handler are in place, so the finished signal cannot be missed.
    job->start();
    return promise->future();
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

QFuture<std::optional<QString>> readKeychainPassword(const QUuid &connectionId, const QString &service)
{
    return startJob<std::optional<QString>>(new QKeychain::ReadPasswordJob(service), connectionId,
                                            [](const QKeychain::Job &job, QPromise<std::optional<QString>> &promise) {
        // A connection without a saved password is an ordinary result, not an error.
        if (job.error() == QKeychain::EntryNotFound) {
            promise.addResult(std::nullopt);
            return;
        }
        if (job.error() != QKeychain::NoError)
            throw errorOf(job);
        // The handler receives the very job created above, so the cast holds. The raw bytes are
        // read so that decodedUtf8 can judge them itself.
        promise.addResult(decodedUtf8(static_cast<const QKeychain::ReadPasswordJob &>(job).binaryData()));
    });
}

QFuture<void> saveKeychainPassword(const QString &password, const QUuid &connectionId, const QString &service)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setTextData(password);
    return startJob<void>(job, connectionId, [](const QKeychain::Job &job, QPromise<void> &) {
        if (job.error() != QKeychain::NoError)
            throw errorOf(job);
    });
}

QFuture<void> deleteKeychainPassword(const QUuid &connectionId, const QString &service)
{
    return startJob<void>(new QKeychain::DeletePasswordJob(service), connectionId,
                          [](const QKeychain::Job &job, QPromise<void> &) {
        // Either outcome leaves no item behind, so deleting twice succeeds.
        if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
            throw errorOf(job);
    });
}
