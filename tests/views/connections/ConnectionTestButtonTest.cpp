/*
 * Drives a shown connection screen with typed text and clicks, and checks what a connection test
 * or a login leaves in the result line, the view state and the view model. A login runs as a task
 * beside the event loop, so most tests start one, look at the state while it runs, then keep the
 * loop turning until the testing flag falls or the expected text appears. Logins that must reach
 * an answer use the real MariaDB server; those that must hang use a local listener, in one case
 * behind an ssh tunnel.
 */
#include "ConnectionViewFixture.h"

#include "support/ShortenedLimit.h"
#include "support/SilentListener.h"
#include "viewmodel/WithTimeout.h"
#include "views/connections/TestResultLine.h"
#include "support/TaskWait.h"

#include <QDir>
#include <QThread>

#include <unistd.h>

namespace {

using ConnectionViewTest = ConnectionViewFixture;

// Gives an empty string for a missing or hidden line too, so callers can read empty as "no verdict
// on screen". The text includes the leading mark, which shownText() leaves out.
QString resultText(const ConnectionView &view)
{
    const auto *line = view.findChild<TestResultLine *>(QStringLiteral("testResultLine"));
    return line && line->isVisible() ? line->text() : QString();
}

// A failure's message may begin with anything the server wrote: the line's
// verdict comes from the test's outcome alone.
TEST(TestResultLine, ShowsTheOutcomeItIsGivenWhateverTheMessageSays)
{
    // The first case is a failure whose message itself starts with a tick: text() puts the cross
    // in front of it, giving "✗ ✓ …", while shownText() returns the message unchanged.
    const struct {
        bool success;
        QString message;
        QString line;
    } cases[] = {
        {false, QStringLiteral("✓ Connection successful"), QStringLiteral("✗ ✓ Connection successful")},
        {true, QStringLiteral("Connection successful"), QStringLiteral("✓ Connection successful")},
    };
    for (const auto &c : cases) {
        TestResultLine line;
        line.setResult(c.success, c.message);
        EXPECT_EQ(line.isSuccess(), c.success);
        EXPECT_EQ(line.shownText(), c.message);
        EXPECT_EQ(line.text(), c.line);
    }
}

TEST_F(ConnectionViewTest, TestConnectionOfFilledFormSucceeds)
{
    fillServer(TestServers::plainMariaDb().password);
    click(QStringLiteral("testConnectionButton"));
    // Read before any waiting: the flag, the disabled Connect button and the spinner must be in
    // place by the time the click returns.
    EXPECT_TRUE(state().isTestingConnection());
    EXPECT_FALSE(child<QAbstractButton>(QStringLiteral("connectButton"))->isEnabled());
    EXPECT_TRUE(child(QStringLiteral("testSpinner"))->isVisible());

    QTRY_COMPARE_WITH_TIMEOUT(resultText(*m_view), QStringLiteral("✓ Connection successful"), 15000);
    EXPECT_TRUE(m_view->findChild<TestResultLine *>()->isSuccess());
    // The icon is the tick: the words stand alone next to it.
    EXPECT_EQ(m_view->findChild<TestResultLine *>()->shownText(), QStringLiteral("Connection successful"));
    EXPECT_FALSE(state().isTestingConnection());
    EXPECT_FALSE(child(QStringLiteral("testSpinner"))->isVisible());
    EXPECT_TRUE(child<QAbstractButton>(QStringLiteral("testConnectionButton"))->isEnabled());
    // A test touches neither the saved list nor the tab's own state.
    EXPECT_TRUE(m_vm->savedConnections().isEmpty());
    EXPECT_FALSE(m_vm->errorMessage().has_value());
    EXPECT_FALSE(m_vm->isConnected());
}

TEST_F(ConnectionViewTest, WrongPasswordShowsTheServersMessage)
{
    fillServer(QStringLiteral("not the password"));
    click(QStringLiteral("testConnectionButton"));
    // Waits on the flag, not on the text, because part of the wording comes from the server. Once
    // the flag is down the line holds its final text.
    QTRY_VERIFY_WITH_TIMEOUT(!state().isTestingConnection(), 15000);
    const QString text = resultText(*m_view);
    EXPECT_TRUE(text.startsWith(QStringLiteral("✗ Connection failed: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Access denied"))) << text.toStdString();
    EXPECT_FALSE(m_view->findChild<TestResultLine *>()->isSuccess());
    EXPECT_TRUE(m_view->findChild<TestResultLine *>()->shownText().startsWith(QStringLiteral("Connection failed: ")));
    // A refused password typed into the form stays in the draft, so the user can correct it there.
    EXPECT_EQ(state().draft().password, QStringLiteral("not the password"));
}

TEST_F(ConnectionViewTest, UnknownDefaultDatabaseFailsAfterLogin)
{
    fillServer(TestServers::plainMariaDb().password);
    // Two spaces count as a database name. Were they dropped as blank, this login would succeed,
    // since the password is the right one.
    type(QStringLiteral("databaseField"), QStringLiteral("  "));
    click(QStringLiteral("testConnectionButton"));
    QTRY_VERIFY_WITH_TIMEOUT(!state().isTestingConnection(), 15000);
    EXPECT_TRUE(resultText(*m_view).startsWith(QStringLiteral("✗ Connection failed: ")))
        << resultText(*m_view).toStdString();
}

TEST_F(ConnectionViewTest, ResultStaysThroughEditsAndGoesWithANewConnection)
{
    fillServer(QStringLiteral("wrong"));
    click(QStringLiteral("testConnectionButton"));
    QTRY_VERIFY_WITH_TIMEOUT(!state().isTestingConnection(), 15000);
    // An edit alone must not remove the verdict; the new draft further down clears both the line
    // and the stored result.
    type(QStringLiteral("nameField"), QStringLiteral("Edited"));
    EXPECT_FALSE(resultText(*m_view).isEmpty());
    click(QStringLiteral("newConnectionButton"));
    EXPECT_TRUE(resultText(*m_view).isEmpty());
    EXPECT_FALSE(state().testResult().has_value());
}

TEST_F(ConnectionViewTest, TestIsIgnoredWhileTheTabIsLoading)
{
    fillServer(TestServers::plainMariaDb().password);
    m_vm->setIsLoading(true);
    EXPECT_FALSE(child<QAbstractButton>(QStringLiteral("testConnectionButton"))->isEnabled());
    // Called on the state directly, since click() insists on an enabled button. This checks the
    // guard inside testConnection() itself: the task ends with no result stored.
    waitForTask(state().testConnection());
    EXPECT_FALSE(state().isTestingConnection());
    EXPECT_FALSE(state().testResult().has_value());
}

// A server that accepts the connection and never greets: the test ends in
// the time-limit line and the late connection is closed.
TEST_F(ConnectionViewTest, SilentServerEndsInTheTimeLimitLine)
{
    // The 2.0 set here is the 2 in the expected line, so the two change together. The waits below
    // must stay longer than this limit.
    const ShortenedLimit<double> limit(testConnectionTimeLimit.seconds, 2.0);
    SilentListener listener;
    type(QStringLiteral("hostField"), QStringLiteral("127.0.0.1"));
    type(QStringLiteral("portField"), QString::number(listener.port()));
    type(QStringLiteral("userField"), QStringLiteral("root"));
    click(QStringLiteral("testConnectionButton"));
    const int connection = listener.acceptConnection(5000);
    ASSERT_GE(connection, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!state().isTestingConnection(), 20000);
    EXPECT_EQ(resultText(*m_view), QStringLiteral("✗ Test connection timed out after 2 seconds."));
    // Needs our end still open: it watches the descriptor for the other side's close, so it comes
    // before our own close.
    EXPECT_TRUE(SilentListener::peerClosed(connection, 5000));
    ::close(connection);
}

// The ssh and expect processes this process started that are still there.
int tunnelProcesses()
{
    int count = 0;
    const QString self = QString::number(::getpid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // Skips entries of /proc that are not processes and processes that ended since the
        // listing. The "self" entry does open, but it describes this process, which is not its own
        // parent.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromUtf8(stat.readAll());
        // The name stands in parentheses and may itself hold a parenthesis, hence the last one.
        // For "812 (ssh) S 700 …" the name is "ssh" and the rest starts "S 700", so index 1 is the
        // parent's id. Only direct children match: an ssh started by expect has expect as its
        // parent.
        const qsizetype close = line.lastIndexOf(u')');
        const QString name = line.mid(line.indexOf(u'(') + 1, close - line.indexOf(u'(') - 1);
        const QStringList rest = line.mid(close + 2).split(u' ');
        if (rest.size() > 1 && rest.at(1) == self && (name == QLatin1String("ssh") || name == QLatin1String("expect")))
            ++count;
    }
    return count;
}

// Leaving the screen while a test waits in a tunnel ends the test at once:
// the server connection is closed and no ssh process stays behind.
TEST_F(ConnectionViewTest, LeavingDuringATunnelledTestLeavesNothingBehind)
{
    SilentListener listener;
    const TestSshServer ssh = TestServers::sshServer();
    type(QStringLiteral("hostField"), QStringLiteral("127.0.0.1"));
    type(QStringLiteral("portField"), QString::number(listener.port()));
    type(QStringLiteral("userField"), QStringLiteral("root"));
    QTest::mouseClick(child<QAbstractButton>(QStringLiteral("sshCheckbox")), Qt::LeftButton);
    type(QStringLiteral("sshHostField"), ssh.host);
    type(QStringLiteral("sshPortField"), QString::number(ssh.port));
    type(QStringLiteral("sshUserField"), ssh.user);
    type(QStringLiteral("sshIdentityFileField"), ssh.keyPath);
    click(QStringLiteral("testConnectionButton"));

    // A connection arriving here shows that the tunnel is up and the test is now waiting for a
    // greeting that never comes.
    const int connection = listener.acceptConnection(10000);
    ASSERT_GE(connection, 0);
    // Without this check the final count of zero would also pass if no tunnel process had ever
    // been seen.
    EXPECT_GT(tunnelProcesses(), 0);
    // Destroys the screen while the view model lives on, as leaving it does. TearDown then resets
    // an already empty pointer, which does nothing.
    m_view.reset();

    EXPECT_TRUE(SilentListener::peerClosed(connection, 8000));
    ::close(connection);
    QTRY_COMPARE_WITH_TIMEOUT(tunnelProcesses(), 0, 8000);
}

}

namespace {

using ConnectionViewConnectTest = ConnectionViewFixture;

// Return connects: the draft is saved under user@host first, then the tab
// connects with that record.
TEST_F(ConnectionViewConnectTest, ReturnSavesTheDraftAndConnectsTheTab)
{
    fillServer(TestServers::plainMariaDb().password);
    QTest::keyClick(child<QLineEdit>(QStringLiteral("passwordField")), Qt::Key_Return);
    const TestServer server = TestServers::plainMariaDb();
    // No wait comes before this: the record must be in the list as soon as the key press returns,
    // before the login has finished.
    ASSERT_EQ(m_vm->savedConnections().size(), 1);
    EXPECT_EQ(m_vm->savedConnections().first().name, server.user + QLatin1Char('@') + server.host);
    EXPECT_EQ(state().selectedSaved()->id, m_vm->savedConnections().first().id);
    QTRY_VERIFY_WITH_TIMEOUT(m_vm->isConnected(), 15000);
    EXPECT_EQ(m_vm->connectedHost(), server.user + QLatin1Char('@') + server.host);
    run(m_vm->disconnect());
}

TEST_F(ConnectionViewConnectTest, DoubleClickConnectsTheRowUnlessATestRuns)
{
    SavedConnection connection = serverConnection();
    m_vm->saveConnection(connection);
    QTRY_VERIFY(m_view->findChild<QWidget *>(QStringLiteral("savedConnectionRow")) != nullptr);
    QWidget *row = child(QStringLiteral("savedConnectionRow"));

    // Fills the draft without selecting the row, so the selection checked below can come only from
    // the double click.
    state().setDraft(connection);
    // The task starts running at the call and is held here, so the double click lands in the
    // middle of the test. The click may select the row but must not start loading; after the task
    // has ended, the same click connects.
    QCoro::Task<> test = state().testConnection();
    QTest::mouseDClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(40, row->height() / 2));
    EXPECT_EQ(state().selectedSaved()->id, connection.id);
    EXPECT_FALSE(m_vm->isLoading());
    waitForTask(std::move(test));

    QTest::mouseDClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(40, row->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(m_vm->isConnected(), 15000);
    run(m_vm->disconnect());
}

}
