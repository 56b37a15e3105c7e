/*
 * Runs the database service through real ssh processes and checks that none outlives its
 * connection, whether that ends by disconnect, destruction, failure or cancel. Each test first
 * picks a login with useKey or usePassword, both of which put an identity file at the marker path,
 * then connects with the shared config. Because ssh gets that path as an argument, a search of the
 * /proc command lines for it finds this test's tunnel and no other.
 */
#include "ServiceTestSupport.h"
#include "service/SSHTunnel.h"
#include "support/SilentListener.h"
#include "support/TestKnownHosts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ServiceTest;

namespace {

// Reads the command line of each process under /proc and looks for the marker's bytes. A process
// that ends between the listing and the open just fails to open and counts as gone; the test's own
// process is left out.
bool anyProcessMentions(const QString &marker)
{
    const QStringList pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        QFile commandLine("/proc/" + pid + "/cmdline");
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(marker.toUtf8())
            && pid.toLongLong() != QCoreApplication::applicationPid())
            return true;
    }
    return false;
}

// The tunnel's processes of one test are told apart by the identity file
// they are given: a copy in this test's own folder.
class DatabaseServiceTunnelLifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        SSHTunnel::setKnownHostsFile(folder.filePath("known_hosts"));
        config = throughTunnel(TestServers::plainMariaDb());
        config.sshIdentityFile.clear();
    }

    void TearDown() override { TestKnownHosts::restore(); }

    // QFile::copy does not overwrite, so the marker path must be free. The copy is narrowed to its
    // owner because ssh refuses a private key that others can read.
    void useKey()
    {
        QFile::copy(ssh.keyPath, marker);
        QFile::setPermissions(marker, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        config.sshIdentityFile = marker;
    }

    // A key the server does not take, so ssh goes on to the password.
    void usePassword(const QString &password)
    {
        ASSERT_EQ(QProcess::execute("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", marker}), 0);
        config.sshIdentityFile = marker;
        config.sshPassword = password;
    }

    // Polls for up to 3000 ms and returns as soon as no process is left, since a stopped ssh may
    // take a moment to vanish.
    bool noTunnelProcessLeft()
    {
        return QTest::qWaitFor([&] { return !anyProcessMentions(marker); }, 3000);
    }

    QString login() const { return ssh.user + "@" + ssh.host; }

    // The order matters: marker is built from folder, so folder must be declared first.
    QTemporaryDir folder;
    QString marker = folder.filePath("identity");
    TestSshServer ssh = TestServers::sshServer();
    DatabaseService::ConnectionConfig config;
};

TEST_F(DatabaseServiceTunnelLifecycle, KeyLoginConnectsRunsAndDisconnectStopsTheTunnel)
{
    useKey();
    DatabaseService service;
    ASSERT_EQ(failureText(service.connect(config, QString())), QString());
    EXPECT_TRUE(anyProcessMentions(marker));
    EXPECT_EQ(rowsOf(service, "SELECT 6 * 7"), QList<QStringList>{{"42"}});
    await(service.disconnect());
    EXPECT_TRUE(noTunnelProcessLeft());
}

TEST_F(DatabaseServiceTunnelLifecycle, PasswordLoginConnectsAndDestructionStopsTheTunnel)
{
    usePassword(ssh.password);
    {
        // The inner scope ends the service without a disconnect, so its destructor alone has to
        // stop the tunnel.
        DatabaseService service;
        ASSERT_EQ(failureText(service.connect(config, QString())), QString());
        EXPECT_EQ(rowsOf(service, "SELECT 'through'"), QList<QStringList>{{"through"}});
    }
    EXPECT_TRUE(noTunnelProcessLeft());
}

TEST_F(DatabaseServiceTunnelLifecycle, FailedConnectsNameTheCauseAndLeaveNoProcess)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString expected;
    };
    const QString missing = folder.filePath("no-such-key");
    // Only the wrong password gets as far as ssh's own verdict, hence the extra "SSH tunnel
    // failed:" in its text. The other two are told apart by messages about the settings
    // themselves.
    const QList<Case> cases{
        {"wrong password", [&] { usePassword("not-the-password"); },
         "Connection failed: SSH tunnel failed: SSH authentication failed for " + login() + "."},
        {"missing identity file", [&] { config.sshIdentityFile = missing; },
         "Connection failed: SSH identity file not found at " + missing + "."},
        {"login like an option", [&] { useKey(); config.sshUser = "-oProxyCommand=touch"; },
         "Connection failed: SSH tunnel host and username must not begin with \"-\"."},
    };
    for (const Case &c : cases) {
        // Builds the config afresh, so the password or odd username of one case does not reach the
        // next.
        SetUp();
        c.arrange();
        DatabaseService service;
        EXPECT_EQ(failureText(service.connect(config, QString())), c.expected) << c.name;
        EXPECT_TRUE(noTunnelProcessLeft()) << c.name;
        // The next case writes its key to the same path, and neither ssh-keygen nor QFile::copy
        // would simply replace a file left there.
        QFile::remove(marker);
        QFile::remove(marker + ".pub");
    }
}

TEST_F(DatabaseServiceTunnelLifecycle, ClosedSshPortReportsWhatSshSaid)
{
    useKey();
    config.sshPort = SilentListener::closedPort();
    DatabaseService service;
    const QString failure = failureText(service.connect(config, QString()));
    EXPECT_TRUE(failure.startsWith("Connection failed: SSH tunnel failed: ")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("Connection refused")) << failure.toStdString();
    EXPECT_TRUE(noTunnelProcessLeft());
}

TEST_F(DatabaseServiceTunnelLifecycle, FailureAfterTheTunnelStopsIt)
{
    useKey();
    // The ssh login still succeeds and only the database refuses. The service is alive during the
    // process check, so the failed connect itself must have stopped the tunnel.
    config.password = "not-the-database-password";
    DatabaseService service;
    EXPECT_TRUE(failureText(service.connect(config, QString())).contains("Access denied"));
    EXPECT_TRUE(noTunnelProcessLeft());
}

TEST_F(DatabaseServiceTunnelLifecycle, CanceledConnectStopsTheStartingTunnel)
{
    usePassword("not-the-password");  // ssh waits seconds for the verdict
    DatabaseService service;
    QFuture<void> connecting = service.connect(config, QString());
    // Gives ssh time to start, so that the cancel meets a running process. The check comes before
    // disconnect, which could otherwise be what stopped it.
    QThread::msleep(700);
    connecting.cancel();
    EXPECT_TRUE(noTunnelProcessLeft());
    await(service.disconnect());
}

}

