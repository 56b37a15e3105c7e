#include "model/ConnectionKeychain.h"
#include "support/KeyringlessChild.h"
#include "support/TaskWait.h"
#include "viewmodel/AwaitFuture.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

// These run against the real Secret Service that the test runner starts on
// a private D-Bus session.
namespace {

const QString service = QStringLiteral("com.tallowmere.sqlvexel.connection-password");

// The job's outcome once the keyring has answered; its error is thrown.
template <typename T>
T finish(QFuture<T> job)
{
    return waitForTask(awaitFuture(std::move(job)));
}

// Fails the test with the keyring's own words instead of an unknown exception.
template <typename T>
T keychain(QFuture<T> job)
{
    try {
        return finish(std::move(job));
    } catch (const ConnectionKeychainError &error) {
        ADD_FAILURE() << "keychain refused: " << error.errorDescription().toStdString();
        throw;
    }
}

// Reads an item by its literal account text, bypassing the store.
std::optional<QString> readByAccount(const QString &account)
{
    QKeychain::ReadPasswordJob job(service);
    job.setAutoDelete(false);
    job.setKey(account);
    QSignalSpy finished(&job, &QKeychain::Job::finished);
    job.start();
    if (finished.isEmpty()) {
        EXPECT_TRUE(finished.wait(10000));
    }
    if (job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

class ConnectionKeychainRoundTrip : public ::testing::Test {
protected:
    void TearDown() override
    {
        keychain(deleteKeychainPassword(id, ConnectionKeychain::passwordService()));
        keychain(deleteKeychainPassword(id, ConnectionKeychain::sshPasswordService()));
    }

    QUuid id = QUuid::createUuid();
};

}

TEST_F(ConnectionKeychainRoundTrip, MissingItemReadsAsNoneAndDeletesFine)
{
    EXPECT_EQ(keychain(readKeychainPassword(id, service)), std::nullopt);
    keychain(deleteKeychainPassword(id, service));
}

TEST_F(ConnectionKeychainRoundTrip, SecondSaveReplacesThePassword)
{
    keychain(saveKeychainPassword(QStringLiteral("first"), id, service));
    keychain(saveKeychainPassword(QStringLiteral("sécond ✓"), id, service));
    EXPECT_EQ(keychain(readKeychainPassword(id, service)), QStringLiteral("sécond ✓"));

    keychain(deleteKeychainPassword(id, service));
    EXPECT_EQ(keychain(readKeychainPassword(id, service)), std::nullopt);
}

// The caller may start a read right after a save without waiting for it (a
// connect right after Save): the keyring takes the jobs in order.
TEST_F(ConnectionKeychainRoundTrip, JobsRunInTheOrderTheyWereStarted)
{
    QFuture<void> first = saveKeychainPassword(QStringLiteral("first"), id, service);
    QFuture<void> second = saveKeychainPassword(QStringLiteral("second"), id, service);
    QFuture<std::optional<QString>> read = readKeychainPassword(id, service);
    QFuture<void> removed = deleteKeychainPassword(id, service);
    QFuture<std::optional<QString>> readAfterDelete = readKeychainPassword(id, service);
    EXPECT_EQ(keychain(read), QStringLiteral("second"));
    EXPECT_EQ(keychain(readAfterDelete), std::nullopt);
    keychain(first);
    keychain(second);
    keychain(removed);
}

TEST_F(ConnectionKeychainRoundTrip, EmptyPasswordReadsBackAsEmptyNotNone)
{
    keychain(saveKeychainPassword(QString(), id, service));
    const std::optional<QString> read = keychain(readKeychainPassword(id, service));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, QString());
}

TEST_F(ConnectionKeychainRoundTrip, ServicesKeepSeparateItems)
{
    keychain(saveKeychainPassword(QStringLiteral("db"), id, ConnectionKeychain::passwordService()));
    keychain(saveKeychainPassword(QStringLiteral("ssh"), id, ConnectionKeychain::sshPasswordService()));
    EXPECT_EQ(keychain(readKeychainPassword(id, ConnectionKeychain::passwordService())),
              QStringLiteral("db"));
    EXPECT_EQ(keychain(readKeychainPassword(id, ConnectionKeychain::sshPasswordService())),
              QStringLiteral("ssh"));
}

TEST_F(ConnectionKeychainRoundTrip, AccountIsTheUpperCaseIdWhateverTextItCameFrom)
{
    const QString text = id.toString(QUuid::WithoutBraces);
    keychain(saveKeychainPassword(QStringLiteral("pw"), QUuid::fromString(text.toLower()), service));

    EXPECT_EQ(readByAccount(text.toUpper()), QStringLiteral("pw"));
    EXPECT_EQ(readByAccount(text.toLower()), std::nullopt);
}

TEST(ConnectionKeychainError, DescriptionIsTheKeyringTextOrTheStatus)
{
    EXPECT_EQ((ConnectionKeychainError{7, QStringLiteral("Access denied.")}.errorDescription()),
              QStringLiteral("Access denied."));
    EXPECT_EQ((ConnectionKeychainError{-25293, QString()}.errorDescription()),
              QStringLiteral("Keychain error (-25293)."));
}

// With no Secret Service the store must fail, saying so, and must not fall
// back to a file. The test runs itself again as a child process whose
// session bus address leads nowhere and whose home is an empty folder.
TEST(ConnectionKeychainWithoutKeyring, FailsSayingSoAndWritesNothingInClear)
{
    const QString password = QStringLiteral("never-in-clear-7f3a");
    if (KeyringlessChild::isCurrentProcess()) {
        const QUuid id = QUuid::createUuid();
        const std::function<void()> calls[] = {
            [&] { finish(saveKeychainPassword(password, id, service)); },
            [&] { finish(readKeychainPassword(id, service)); },
            [&] { finish(deleteKeychainPassword(id, service)); },
        };
        for (const auto &call : calls) {
            try {
                call();
                ADD_FAILURE() << "the keychain answered without a Secret Service";
            } catch (const ConnectionKeychainError &error) {
                EXPECT_TRUE(error.errorDescription().startsWith(
                    QStringLiteral("The system keyring is not available: no Secret Service could be reached")))
                    << error.errorDescription().toStdString();
            }
        }
        return;
    }

    QTemporaryDir home;
    QString output;
    EXPECT_EQ(KeyringlessChild::run(QStringLiteral("ConnectionKeychainWithoutKeyring.*"), home.path(), output), 0)
        << output.toStdString();

    QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        EXPECT_FALSE(contents.contains(password.toUtf8()) || contents.contains(password.toUtf8().toBase64()))
            << file.fileName().toStdString();
    }
}
