/*
 * Sets up a private MariaDB data folder, runs mariadbd on it and ends it with the object. The
 * constructor installs the system tables, picks a port, starts the server and then creates the
 * test user as root over the socket. Starting and stopping are separate steps that restart()
 * chains, while folder, port and options stay the same between them. Tests connect over TCP with
 * what server() returns; only the setup and the readiness check use the socket.
 */
#include "support/OwnMariaDbServer.h"

#include "support/TestConnection.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <stdexcept>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Bounds the install, the wait for the first login and the orderly shutdown, each on its own.
constexpr int startSeconds = 60;

std::runtime_error setupFault(const QString &what)
{
    return std::runtime_error(what.toStdString());
}

// A port the system has just handed out and taken back.
int freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw setupFault(QStringLiteral("no free loopback port"));
    return probe.serverPort();
}

QString executable(const QString &name)
{
    // With folders given, findExecutable searches only these and not PATH, which often lacks
    // /usr/sbin for ordinary users.
    const QString path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    if (path.isEmpty())
        throw setupFault(name + QStringLiteral(" is not installed"));
    return path;
}

// mariadbd refuses to run as root unless told to.
QStringList asRunningUser()
{
    return geteuid() == 0 ? QStringList{QStringLiteral("--user=root")} : QStringList{};
}

TestServer rootOnSocket(const QString &socket)
{
    // The client library takes the socket for the host name localhost, so port 0 is never dialled.
    // The password is empty because the install leaves root without one.
    return TestServer{QStringLiteral("localhost"), 0, QStringLiteral("root"), {}, socket};
}

}

OwnMariaDbServer::OwnMariaDbServer(QStringList extraOptions)
    : m_extraOptions(std::move(extraOptions))
{
    if (!m_folder.isValid())
        throw setupFault(QStringLiteral("no temporary folder for the server"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    // The authentication method "normal" lets root log in without a password whatever system user
    // runs the tests; socket authentication would tie the login to the system's root.
    install.start(executable(QStringLiteral("mariadb-install-db")),
                  QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--force"),
                              QStringLiteral("--datadir=") + m_folder.filePath(QStringLiteral("data")),
                              QStringLiteral("--auth-root-authentication-method=normal"),
                              QStringLiteral("--skip-test-db"), QStringLiteral("--skip-name-resolve")}
                      + asRunningUser());
    if (!install.waitForFinished(startSeconds * 1000) || install.exitCode() != 0)
        throw setupFault(QStringLiteral("mariadb-install-db failed: ") + QString::fromUtf8(install.readAll()));
    // Chosen once and kept, so clients find the server on the same port after restart().
    m_port = freeLoopbackPort();
    start();
    const TestServer shared = TestServers::plainMariaDb();
    TestConnection root(rootOnSocket(m_folder.filePath(QStringLiteral("sock"))));
    // The account copies the shared server's user and password, so tests can use either server
    // with the same login. It is stored in the data folder and outlives a restart, which is why it
    // is made here and not in start().
    if (!root.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'; GRANT ALL ON *.* TO '%1'@'%'")
                       .arg(shared.user, shared.password)))
        throw setupFault(QStringLiteral("the test user could not be made: ") + root.error());
}

OwnMariaDbServer::~OwnMariaDbServer()
{
    // Members are destroyed after this body, so the server has ended before its data folder is
    // removed.
    stop();
}

TestServer OwnMariaDbServer::server() const
{
    const TestServer shared = TestServers::plainMariaDb();
    return TestServer{QStringLiteral("127.0.0.1"), m_port, shared.user, shared.password, {}};
}

void OwnMariaDbServer::restart()
{
    stop();
    start();
}

void OwnMariaDbServer::start()
{
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes takes its server along.
    m_server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // The caller's options come last because mariadbd lets a later option override an earlier one:
    // an extra --innodb-buffer-pool-size=64M wins over the 32M here.
    m_server.start(executable(QStringLiteral("mariadbd")),
                   QStringList{QStringLiteral("--no-defaults"),
                               QStringLiteral("--datadir=") + m_folder.filePath(QStringLiteral("data")),
                               QStringLiteral("--socket=") + m_folder.filePath(QStringLiteral("sock")),
                               QStringLiteral("--port=%1").arg(m_port), QStringLiteral("--bind-address=127.0.0.1"),
                               QStringLiteral("--log-error=") + m_folder.filePath(QStringLiteral("mariadbd.log")),
                               QStringLiteral("--pid-file=") + m_folder.filePath(QStringLiteral("mariadbd.pid")),
                               QStringLiteral("--character-set-server=utf8mb4"), QStringLiteral("--skip-name-resolve"),
                               QStringLiteral("--performance-schema=OFF"), QStringLiteral("--innodb-buffer-pool-size=32M")}
                       + asRunningUser() + m_extraOptions);
    if (!m_server.waitForStarted())
        throw setupFault(QStringLiteral("mariadbd did not start"));
    // Ready once it takes a login on its socket.
    const QDeadlineTimer deadline(startSeconds * 1000);
    while (!deadline.hasExpired()) {
        // Checked on every turn so that a server that exits, over an unknown option for example,
        // fails the setup at once and not after the full minute.
        if (m_server.state() != QProcess::Running)
            throw setupFault(QStringLiteral("mariadbd ended while starting; see its log in ") + m_folder.path());
        if (TestConnection(rootOnSocket(m_folder.filePath(QStringLiteral("sock")))).isOpen())
            return;
        QThread::msleep(50);
    }
    throw setupFault(QStringLiteral("mariadbd did not take connections in time"));
}

void OwnMariaDbServer::stop()
{
    // A server that has already ended needs no stopping, so restart() can also bring back one that
    // died.
    if (m_server.state() == QProcess::NotRunning)
        return;
    // SIGTERM asks mariadbd for an orderly shutdown; it is killed only if that takes longer than a
    // minute.
    m_server.terminate();
    if (!m_server.waitForFinished(startSeconds * 1000)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}
