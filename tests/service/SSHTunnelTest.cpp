/*
 * Checks the SSH tunnel from login to teardown against a real SSH server and a MariaDB server
 * behind it. The fixture fills a config with both endpoints; a test picks the login method, opens
 * the tunnel and looks at the error, the forwarded port and the processes left. Those processes
 * are found by text on their command line: the forwarded port once it is known, or a random marker
 * host where opening fails. The SSHTunnelArguments tests only look at the generated arguments,
 * host rules and script.
 */
#include "service/SSHTunnel.h"
#include "support/ProcessList.h"
#include "support/ShortenedLimit.h"
#include "support/SilentListener.h"
#include "support/TestConnection.h"
#include "support/TestKnownHosts.h"
#include "support/TestServers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

// Each test gets a new fixture object, so the config changes and the temporary folder of one test
// never reach another.
class SSHTunnelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Host keys learned in a test go to the temporary folder. The setting is static and
        // outlives the fixture, which is why TearDown restores it.
        SSHTunnel::setKnownHostsFile(home.filePath("known_hosts"));
        config.host = database.host;
        config.port = database.port;
        config.sshHost = ssh.host;
        config.sshPort = ssh.port;
        config.sshUser = ssh.user;
    }

    void TearDown() override { TestKnownHosts::restore(); }

    // A database host no other tunnel names: ssh passes it on untouched, so
    // it tells this test's processes from any other's.
    QString useMarkerHost()
    {
        config.host = QStringLiteral("marker-%1.invalid").arg(QRandomGenerator::global()->generate());
        return config.host;
    }

    // Logs in to the database through the forwarded port and runs a statement, so it proves more
    // than an open port. A failed ASSERT leaves only this helper; the calling test goes on.
    void expectStatementThrough(const SSHTunnel::OpenResult &result)
    {
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        EXPECT_EQ(result.host, "127.0.0.1");
        TestConnection connection(TestServer{result.host, result.port, database.user, database.password, {}});
        ASSERT_TRUE(connection.isOpen()) << connection.error().toStdString();
        EXPECT_EQ(connection.value("SELECT 41 + 1"), "42");
    }

    QString login() const { return ssh.user + "@" + ssh.host; }

    QTemporaryDir home;
    TestServer database = TestServers::plainMariaDb();
    TestSshServer ssh = TestServers::sshServer();
    SSHTunnelConfig config;
};

TEST_F(SSHTunnelTest, KeyLoginForwardsToTheServerUntilStopped)
{
    config.sshIdentityFile = ssh.keyPath;
    SSHTunnel tunnel;
    const auto result = tunnel.open(config);
    expectStatementThrough(result);
    // The closing colon ends the port number, so that 4000 does not also match 40001.
    const QString forward = QStringLiteral("127.0.0.1:%1:").arg(result.port);
    // A key login needs ssh alone; a password login adds the expect process that types the
    // password.
    EXPECT_EQ(processesMentioning(forward).size(), 1);
    tunnel.stop();
    EXPECT_FALSE(tunnel.isRunning());
    EXPECT_TRUE(noProcessLeft(forward));
}

TEST_F(SSHTunnelTest, PasswordLoginStaysUpWhileIdle)
{
    // With the limit at 5 seconds, the idle time below is 6.
    const ShortenedLimit<int> prompt(SSHTunnel::passwordPromptLimitSeconds, 5);
    config.sshPassword = "  " + ssh.password + " \n";  // trimmed before use
    SSHTunnel tunnel;
    const auto result = tunnel.open(config);
    expectStatementThrough(result);
    const QString forward = QStringLiteral("127.0.0.1:%1:").arg(result.port);
    const QList<ProcessInfo> processes = processesMentioning(forward);
    ASSERT_EQ(processes.size(), 2);  // expect and the ssh it spawned
    // Command lines and environments can be read from outside a process, so the password may be in
    // neither.
    for (const ProcessInfo &process : processes) {
        EXPECT_FALSE(process.commandLine.contains(ssh.password.toUtf8()));
        // The test's own environment holds the password under another name.
        EXPECT_FALSE(process.environment.contains("TUNNEL_SSH_PASSWORD"));
    }

    // Longer than any time limit of the password script.
    QThread::sleep(SSHTunnel::passwordPromptLimitSeconds + 1);
    // The same forward must still carry a statement after the idle time.
    expectStatementThrough(result);
    tunnel.stop();
    EXPECT_TRUE(noProcessLeft(forward));
}

TEST_F(SSHTunnelTest, WrongPasswordIsAnAuthenticationFailure)
{
    // A failed open gives no port to search for, so the marker has to be in place before it.
    const QString marker = useMarkerHost();
    config.sshPassword = "not-the-password";
    SSHTunnel tunnel;
    const auto result = tunnel.open(config);
    EXPECT_EQ(result.error, "SSH tunnel failed: SSH authentication failed for " + login() + ".");
    EXPECT_FALSE(tunnel.isRunning());
    EXPECT_TRUE(noProcessLeft(marker));
}

TEST_F(SSHTunnelTest, UnacceptedKeyIsAnAuthenticationFailure)
{
    const QString marker = useMarkerHost();
    const QString key = home.filePath("other_key");
    // The empty passphrase keeps ssh from asking for one. The key is brand new, so the server
    // cannot know it.
    ASSERT_EQ(QProcess::execute("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", key}), 0);
    config.sshIdentityFile = key;
    SSHTunnel tunnel;
    EXPECT_EQ(tunnel.open(config).error, "SSH tunnel failed: SSH authentication failed for " + login() + ".");
    EXPECT_TRUE(noProcessLeft(marker));
}

TEST_F(SSHTunnelTest, ClosedSshPortReportsWhatSshSaid)
{
    const QString marker = useMarkerHost();
    config.sshPort = SilentListener::closedPort();
    // Goes through both ways of starting, ssh alone and ssh under expect, since each must pass on
    // ssh's own words.
    for (const QString &password : {QString(), ssh.password}) {
        config.sshPassword = password;
        SSHTunnel tunnel;
        const auto result = tunnel.open(config);
        EXPECT_TRUE(result.error.startsWith("SSH tunnel failed: ")) << result.error.toStdString();
        EXPECT_TRUE(result.error.contains("Connection refused")) << result.error.toStdString();
    }
    EXPECT_TRUE(noProcessLeft(marker));
}

TEST_F(SSHTunnelTest, SilentSshServerMeansTheForwardIsNotReachable)
{
    // The port takes connections but never answers, so ssh neither logs in nor fails by itself.
    // Only the login limit, cut to 2 seconds here, ends the wait.
    const SilentListener silent;
    const ShortenedLimit<int> loginLimit(SSHTunnel::loginLimitMs, 2000);
    const QString marker = useMarkerHost();
    config.sshPort = silent.port();
    config.sshIdentityFile = ssh.keyPath;
    SSHTunnel tunnel;
    EXPECT_EQ(tunnel.open(config).error, QStringLiteral("SSH tunnel established, but MySQL at %1:%2 is not reachable "
                                                        "through %3.")
                                             .arg(marker)
                                             .arg(config.port)
                                             .arg(login()));
    EXPECT_TRUE(noProcessLeft(marker));
}

TEST_F(SSHTunnelTest, MissingIdentityFileIsNamedExpanded)
{
    // The blanks are trimmed and "~" is expanded before the file is looked up, and the message
    // names the path that results.
    config.sshIdentityFile = " ~/no-such-key ";
    SSHTunnel tunnel;
    EXPECT_EQ(tunnel.open(config).error, "SSH identity file not found at " + QDir::homePath() + "/no-such-key.");
}

TEST_F(SSHTunnelTest, LoginIsCheckedBeforeAnythingStarts)
{
    struct Case {
        QString host;
        QString user;
        QString error;
    };
    // Blank values count as missing, and the host is checked first: with both blank, the message
    // is about the host. The dash is looked for after trimming, so a leading blank does not hide
    // it. ssh would read such a value as an option.
    const QList<Case> cases{
        {" \t", "user", "SSH tunnel host is required."},
        {"", " ", "SSH tunnel host is required."},
        {"host", " \n", "SSH tunnel username is required."},
        {"-oProxyCommand=touch /tmp/x", "user", "SSH tunnel host and username must not begin with \"-\"."},
        {"host", " -oProxyCommand=x", "SSH tunnel host and username must not begin with \"-\"."},
    };
    for (const Case &c : cases) {
        config.sshHost = c.host;
        config.sshUser = c.user;
        SSHTunnel tunnel;
        EXPECT_EQ(tunnel.open(config).error, c.error) << c.host.toStdString() << " / " << c.user.toStdString();
    }
}

TEST_F(SSHTunnelTest, PasswordWithAControlCharacterIsRefusedBeforeAnythingStarts)
{
    const QString marker = useMarkerHost();
    // A terminal acts on these instead of passing them on: U+0003 interrupts, U+0015 erases the
    // line typed so far, and a carriage return ends the input early.
    for (const QString &password : {QStringLiteral("pass\u0003word"), QStringLiteral("a\u0015b"), QStringLiteral("x\ry")}) {
        config.sshPassword = password;
        SSHTunnel tunnel;
        EXPECT_EQ(tunnel.open(config).error, "The SSH password holds a control character, which cannot be typed at "
                                             "ssh's password prompt.");
    }
    // Looks at once rather than waiting for processes to end, since none may have been started.
    EXPECT_TRUE(processesMentioning(marker).isEmpty());
}

TEST_F(SSHTunnelTest, CanceledStartStopsItsProcess)
{
    const QString marker = useMarkerHost();
    config.sshPassword = "not-the-password";  // keeps ssh busy for seconds
    QElapsedTimer clock;
    clock.start();
    SSHTunnel tunnel;
    // The callback starts to answer true after 600 ms. The bound of 2500 ms below shows that
    // open() gives up soon after, without waiting for the login to fail.
    const auto result = tunnel.open(config, [&] { return clock.elapsed() > 600; });
    EXPECT_TRUE(result.canceled);
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_TRUE(noProcessLeft(marker));
}

TEST_F(SSHTunnelTest, DestructionStopsTheTunnel)
{
    config.sshPassword = ssh.password;
    // Declared outside the block, because the search has to run after the tunnel is destroyed.
    // stop() is not called, so the destructor alone must end the processes.
    QString forward;
    {
        SSHTunnel tunnel;
        const auto result = tunnel.open(config);
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        forward = QStringLiteral("127.0.0.1:%1:").arg(result.port);
    }
    EXPECT_TRUE(noProcessLeft(forward));
}

TEST(SSHTunnelArguments, ForwardFromLoopbackAndLoginAfterEndOfOptions)
{
    // The blanks around the SSH host and user are trimmed, giving admin@bastion, but those around
    // the database host are passed on as they are.
    SSHTunnelConfig config{" db.internal ", 3307, " bastion ", 2222, " admin ", {}, {}};
    QString error;
    const QStringList arguments = SSHTunnel::sshArguments(config, 40000, &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(arguments.mid(arguments.indexOf("-L"), 5),
              (QStringList{"-L", "127.0.0.1:40000: db.internal :3307", "-N", "-p", "2222"}));
    EXPECT_EQ(arguments.mid(arguments.size() - 2), (QStringList{"--", "admin@bastion"}));
    // With accept-new, ssh records the key of a host it has not seen but still refuses a changed
    // one.
    EXPECT_TRUE(arguments.contains("StrictHostKeyChecking=accept-new"));
    // An IPv6 address holds colons itself, so it needs brackets to keep the fields of the forward
    // apart.
    config.host = "fd00::17";
    EXPECT_TRUE(SSHTunnel::sshArguments(config, 40000, &error).contains("127.0.0.1:40000:[fd00::17]:3307"));
}

TEST(SSHTunnelArguments, OnlyLoopbackNamesAreTheSshHostItself)
{
    // Upper and lower case do not matter. The match is on whole names, so localhost.example is
    // refused, and so are an empty host and the other loopback address 127.0.0.2.
    for (const char *host : {"127.0.0.1", "::1", "localhost", "LocalHost"})
        EXPECT_TRUE(SSHTunnel::reachesItsOwnHost(QString::fromLatin1(host))) << host;
    for (const char *host : {"127.0.0.2", "db.internal", "localhost.example", "10.0.0.1", ""})
        EXPECT_FALSE(SSHTunnel::reachesItsOwnHost(QString::fromLatin1(host))) << host;
}

TEST(SSHTunnelArguments, ScriptNeverAnswersAHostKeyQuestionNorTimesOutAfterLogin)
{
    const QString script = SSHTunnel::expectScript();
    // The quote in front finds a string in the script that starts with "yes", as an answer to the
    // host key question would.
    EXPECT_FALSE(script.contains("\"yes"));
    // In expect, a timeout of -1 means waiting without limit, so an idle tunnel is not ended by
    // the script.
    EXPECT_TRUE(script.contains("set timeout -1"));
}

}

TEST_F(SSHTunnelTest, ListenerRacingForThePortIsNeverTakenForTheTunnel)
{
    // Another local user listens first on the port ssh was told to use.
    SilentListener racer;
    const QString marker = useMarkerHost();
    for (const QString &password : {QString(), ssh.password}) {
        SCOPED_TRACE(password.isEmpty() ? "key" : "password");
        config.sshPassword = password;
        // Each round sets exactly one login method and clears the other, so both ways of starting
        // are tried against the taken port.
        config.sshIdentityFile = password.isEmpty() ? ssh.keyPath : QString();
        SSHTunnel tunnel;
        // The third argument fixes the local port, which is the one the racer already holds.
        const auto result = tunnel.open(config, {}, racer.port());
        EXPECT_TRUE(result.error.startsWith("SSH tunnel failed: ")) << result.error.toStdString();
        EXPECT_EQ(result.port, 0);
        // Nobody connected to the racer, so nothing meant for the database could reach it. The
        // port of 0 above gives the caller nothing to connect to either.
        EXPECT_EQ(racer.acceptConnection(0), -1);
    }
    EXPECT_TRUE(noProcessLeft(marker));
}

TEST_F(SSHTunnelTest, OwnListenerIsToldApartFromAnyOther)
{
    config.sshIdentityFile = ssh.keyPath;
    SSHTunnel tunnel;
    const auto result = tunnel.open(config);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    const SilentListener other;
    // The added million stands for a process that does not own the listener. The same port must be
    // matched to this process, which does own it, and the tunnel's port must not be matched to the
    // foreign number.
    EXPECT_FALSE(SSHTunnel::listenerBelongsTo(other.port(), QCoreApplication::applicationPid() + 1000000));
    EXPECT_TRUE(SSHTunnel::listenerBelongsTo(other.port(), QCoreApplication::applicationPid()));
    EXPECT_FALSE(SSHTunnel::listenerBelongsTo(result.port, QCoreApplication::applicationPid() + 1000000));
}

// Run only as the child of TunnelDiesWithTheProgramEvenWhenItIsKilled.
TEST_F(SSHTunnelTest, DISABLED_HoldsAPasswordTunnelUntilKilled)
{
    // The parent chooses the marker, so that it can find the processes of this child by it.
    config.host = qEnvironmentVariable("SQLVEXEL_TUNNEL_MARKER");
    config.sshPassword = ssh.password;
    SSHTunnel tunnel;
    const auto result = tunnel.open(config);
    std::printf("TUNNEL %s\n", qPrintable(result.error.isEmpty() ? QStringLiteral("up") : result.error));
    // Standard output is a pipe here and thus buffered; without the flush the parent would not see
    // the line while the tunnel is held.
    std::fflush(stdout);
    // Longer than the 30 seconds the parent waits for the line, yet finite, so a child that is
    // never killed still ends.
    QThread::sleep(60);
}

TEST_F(SSHTunnelTest, TunnelDiesWithTheProgramEvenWhenItIsKilled)
{
    const QString marker = useMarkerHost();
    QProcess child;
    // Starts from the full environment, so that the child sees the same settings as this process,
    // and adds only the marker.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SQLVEXEL_TUNNEL_MARKER", marker);
    child.setProcessEnvironment(environment);
    // Runs this same test program again with just the helper test. Its DISABLED_ prefix keeps it
    // out of normal runs, so the first flag is needed to run it.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=SSHTunnelTest.DISABLED_HoldsAPasswordTunnelUntilKilled"});
    QByteArray output;
    // Output may arrive in pieces, so it is gathered until the line begins. Waiting for "TUNNEL "
    // alone also ends the wait on an error, which the next check then prints.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            child.waitForReadyRead(50);
            output += child.readAllStandardOutput();
            return output.contains("TUNNEL ");
        },
        30000));
    ASSERT_TRUE(output.contains("TUNNEL up")) << output.toStdString();
    EXPECT_EQ(processesMentioning(marker).size(), 2);  // expect and its ssh
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    // A killed program runs no destructors, so expect and ssh have to end without any help from
    // it.
    EXPECT_TRUE(noProcessLeft(marker));
}
