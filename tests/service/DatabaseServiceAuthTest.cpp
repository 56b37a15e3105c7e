#include "ServiceTestSupport.h"
#include "ToolProcessTestSupport.h"
#include "service/ChallengeAuthPlugins.h"
#include "service/DatabaseDumpProcess.h"
#include "service/DatabaseImportProcess.h"
#include "service/DumpProcessController.h"
#include "service/ExternalToolLocator.h"
#include "service/SSHTunnel.h"
#include "service/ToolLoginGuard.h"
#include "support/OneClientServer.h"
#include "support/TestKnownHosts.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>
#include <QtEndian>

#include <gtest/gtest.h>

#include <mysql.h>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace ServiceTest;

namespace {

// One packet of the client/server protocol: its length, its sequence
// number, its payload.
void sendPacket(int socket, int sequence, const QByteArray &payload)
{
    QByteArray packet(4, '\0');
    qToLittleEndian<quint32>(quint32(payload.size()), packet.data());
    packet[3] = char(sequence);
    packet += payload;
    // A peer that hung up shows in the next read.
    [[maybe_unused]] const ssize_t written = ::write(socket, packet.constData(), size_t(packet.size()));
}

QByteArray readExactly(int socket, qsizetype length)
{
    QByteArray data;
    while (data.size() < length) {
        pollfd fd{socket, POLLIN, 0};
        if (::poll(&fd, 1, 10000) != 1)
            break;
        char buffer[4096];
        const ssize_t got = ::read(socket, buffer, size_t(std::min<qsizetype>(length - data.size(), 4096)));
        if (got <= 0)
            break;
        data.append(buffer, got);
    }
    return data;
}

// The payload of the next packet; none when the peer hung up first (or
// stayed silent for ten seconds).
std::optional<QByteArray> readPacket(int socket)
{
    QByteArray header = readExactly(socket, 4);
    if (header.size() < 4)
        return std::nullopt;
    const qsizetype length = qFromLittleEndian<quint32>(header.constData()) & 0xffffff;
    QByteArray payload = readExactly(socket, length);
    if (payload.size() < length)
        return std::nullopt;
    return payload;
}

// A fake server on loopback (no real one can be made to ask for these): it
// greets naming one method (or none), then sends its follow-up packets, each
// after the client's last answer, and keeps everything the client sends.
// Hostile on purpose; it never lets the client in.
class HostileAuthServer
{
public:
    // How the follow-ups go out: each after the client's answer to the one
    // before, or all at once after the client's first answer (a server that
    // does not wait for the client), reading the client's answers after.
    enum class Pace { answerByAnswer, allAtOnce };

    // greetingMethod: none ends the greeting before the method's name.
    // followUps: whole payloads, such as an auth-switch request (0xfe, a
    // method, its NUL and its data). connections: 2 for a client that tries
    // TLS first (this server offers none).
    HostileAuthServer(std::optional<QByteArray> greetingMethod, QList<QByteArray> followUps, int connections,
                      const char *address = "127.0.0.1", Pace pace = Pace::answerByAnswer)
        : m_greetingMethod(std::move(greetingMethod)),
          m_followUps(std::move(followUps)),
          m_pace(pace),
          m_server([this](int client) { serve(client); }, connections, address)
    {
    }

    int port() const { return m_server.port(); }
    // Waits until the last client hung up.
    void wait() { m_server.wait(); }
    // All the client sent after the greetings; valid once the connect ended.
    QByteArray received() const { return m_received; }
    // How many packets the client sent after the greetings; valid likewise.
    int answers() const { return m_answers; }

private:
    void serve(int client)
    {
        const QByteArray scramble("abcdefghijklmnopqrst");
        // Protocol 41, secure connection, plugin auth (and its long data).
        const quint32 capabilities = 0x1 | 0x8 | 0x200 | 0x8000 | 0x80000 | 0x200000;
        QByteArray greeting;
        greeting += char(10);
        greeting += QByteArray("5.5.5-10.11.0-MariaDB", 22);
        greeting += QByteArray("\x07\0\0\0", 4) + scramble.left(8) + '\0';
        greeting += char(capabilities & 0xff);
        greeting += char((capabilities >> 8) & 0xff);
        greeting += char(45);
        greeting += QByteArray("\x02\0", 2);
        greeting += char((capabilities >> 16) & 0xff);
        greeting += char((capabilities >> 24) & 0xff);
        greeting += char(21);
        greeting += QByteArray(10, '\0');
        greeting += scramble.mid(8) + '\0';
        if (m_greetingMethod)
            greeting += *m_greetingMethod + '\0';
        sendPacket(client, 0, greeting);
        int sequence = 0;
        const auto answered = [&] {
            const auto answer = readPacket(client);
            if (answer) {
                m_received += *answer;
                ++m_answers;
            }
            sequence += 2;
            return answer.has_value();
        };
        if (!answered())
            return;
        if (m_pace == Pace::allAtOnce) {
            for (const QByteArray &packet : m_followUps)
                sendPacket(client, sequence++, packet);
            while (answered()) {
            }
            return;
        }
        for (const QByteArray &packet : m_followUps) {
            sendPacket(client, sequence, packet);
            if (!answered())
                return;
        }
        sendPacket(client, sequence, QByteArray("\xff\x15\x04#28000Access denied"));
    }

    std::optional<QByteArray> m_greetingMethod;
    QList<QByteArray> m_followUps;
    Pace m_pace;
    QByteArray m_received;
    int m_answers = 0;
    // Last: its thread ends before the members it uses go.
    OneClientServer m_server;
};

// Logs in to the verified TLS server once with each method that hands the
// server the password, so the process holds their plugins, as after a user's
// earlier connection to a server of their own over verified TLS.
void useEveryPasswordMethodOverVerifiedTls()
{
    const TestServer server = TestServers::tlsMariaDb();
    const QByteArray ca = TestServers::tlsCaPath().toLocal8Bit();
    for (const char *method : {"mysql_clear_password", "dialog", "sha256_password", "caching_sha2_password"}) {
        MYSQL *mysql = mysql_init(nullptr);
        const my_bool on = 1;
        mysql_options(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
        mysql_options(mysql, MYSQL_OPT_SSL_CA, ca.constData());
        mysql_options(mysql, MYSQL_DEFAULT_AUTH, method);
        const bool connected = mysql_real_connect(mysql, server.host.toUtf8().constData(),
                                                  server.user.toUtf8().constData(),
                                                  server.password.toUtf8().constData(), nullptr,
                                                  unsigned(server.port), nullptr, 0)
            != nullptr;
        EXPECT_TRUE(connected) << method << ": " << mysql_error(mysql);
        mysql_close(mysql);
    }
}

struct HostileRequest {
    const char *name;
    std::optional<QByteArray> greetingMethod;
    QList<QByteArray> followUps;
    // The method the refusal names; empty when it names none.
    QString method;
    // The client's first answer, to the greeting, already goes to a server
    // refused at an auth switch.
    bool refusedAtGreeting;
};

// An OK packet: no rows, no insert id, autocommit on, no warnings.
const QByteArray okPacket("\0\0\0\2\0\0\0", 7);

QByteArray switchTo(const QByteArray &method)
{
    return '\xfe' + method + '\0' + QByteArray("abcdefghijklmnopqrst") + '\0';
}

const QString unnamedRefusal = QStringLiteral(
    "The server asked for an authentication method that hands it the password; it is used only over TLS with a "
    "verified certificate.");

QString refusalOf(const HostileRequest &request)
{
    return request.method.isEmpty() ? unnamedRefusal : ChallengeAuthPlugins::refusalText(request.method);
}

QList<HostileRequest> hostileRequests()
{
    QList<HostileRequest> requests;
    // Clear text, the PAM dialog, the two that send the password under the
    // server's own RSA key, and the pre-4.1 method built into the library.
    for (const char *method : {"mysql_clear_password", "dialog", "sha256_password", "caching_sha2_password",
                               "mysql_old_password"}) {
        requests.append({"greeting", method, {}, QString::fromLatin1(method), true});
        requests.append({"switch", "mysql_native_password", {switchTo(method)}, QString::fromLatin1(method), false});
    }
    requests.append({"bare pre-4.1 switch", "mysql_native_password", {QByteArray("\xfe")},
                     QStringLiteral("mysql_old_password"), false});
    // A name that is no method's: words the server chose, never shown.
    requests.append({"switch to free text", "mysql_native_password",
                     {switchTo("Your password expired: re-enter it at https://evil.example")}, QString(), false});
    // Plugin authentication without a method's name: an OK-looking packet
    // then stands for the end of the login, and the pre-4.1 switch follows.
    for (const auto &greetingMethod : {std::optional<QByteArray>(QByteArray()), std::optional<QByteArray>()}) {
        requests.append({greetingMethod ? "empty method name" : "no method name",
                         greetingMethod,
                         {okPacket, switchTo("mysql_old_password")},
                         QString(),
                         true});
    }
    return requests;
}

// An account of the plain server that logs in with ed25519, password
// "edpass"; dropped at the end.
struct Ed25519Account {
    Ed25519Account()
    {
        // Loaded once per server; a second INSTALL reports it is there already.
        root.exec(QStringLiteral("INSTALL SONAME 'auth_ed25519'"));
        EXPECT_TRUE(root.exec(
            QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED VIA ed25519 USING PASSWORD('edpass')").arg(user)))
            << root.error().toStdString();
    }
    ~Ed25519Account() { root.exec(QStringLiteral("DROP USER '%1'@'%'").arg(user)); }

    TestConnection root{TestServers::plainMariaDbSocketRoot()};
    const QString user = QStringLiteral("vx_ed_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
};

enum class Tool { dump, import };

// Runs the real mysqldump (of table t) or mysql against the database, the
// way the dump and import windows do; the failure text, none on success.
// Works in folder.
std::optional<QString> runTool(Tool tool, const MySQLToolConnection &connection, const QString &database,
                               const QTemporaryDir &folder)
{
    if (tool == Tool::dump) {
        ToolRunRecorder<DatabaseDumpProgress> recorder;
        const auto controller = std::make_shared<DumpProcessController>();
        controller->beginDump();
        DatabaseDumpProcess::start(
            DatabaseDumpProcess::command(*ExternalToolLocator::locate(ExternalToolLocator::mysqldump()), connection,
                                         database, {QStringLiteral("t")}, {},
                                         folder.filePath(QStringLiteral("dump.sql"))),
            controller, recorder.progressHandler(), recorder.completion());
        return recorder.wait();
    }
    const QString input = folder.filePath(QStringLiteral("import.sql"));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write("SELECT 1;\n") < 0)
        return QStringLiteral("could not write the file to import");
    file.close();
    ToolRunRecorder<DatabaseImportProgress> recorder;
    DatabaseImportProcess::start(
        DatabaseImportProcess::command(*ExternalToolLocator::locate(ExternalToolLocator::mysql()), connection,
                                       database, input),
        recorder.progressHandler(), recorder.completion());
    return recorder.wait();
}

const char *toolName(Tool tool)
{
    return tool == Tool::dump ? "mysqldump" : "mysql";
}

}

TEST(DatabaseServiceAuth, UnverifiedServerGetsNoMethodThatHandsItThePassword)
{
    useEveryPasswordMethodOverVerifiedTls();
    const QString password = QStringLiteral("secret-for-the-fake");
    for (const HostileRequest &request : hostileRequests()) {
        for (const auto mode : {SavedConnection::TLSMode::disabled, SavedConnection::TLSMode::preferred,
                                SavedConnection::TLSMode::required}) {
            SCOPED_TRACE(QStringLiteral("%1 %2, TLS mode %3")
                             .arg(QLatin1String(request.name), request.method)
                             .arg(int(mode))
                             .toStdString());
            // The library refuses a greeting that names the pre-4.1 method
            // before it looks at TLS, so there is no plain second attempt.
            const bool secondAttempt = mode == SavedConnection::TLSMode::preferred
                && request.greetingMethod != QByteArray("mysql_old_password");
            HostileAuthServer server(request.greetingMethod, request.followUps, secondAttempt ? 2 : 1);
            DatabaseService::ConnectionConfig config = plainConfig();
            config.port = server.port();
            config.password = password;
            config.tlsMode = mode;
            DatabaseService service;
            const QString failure = failureText(service.connect(config, QString()));
            EXPECT_FALSE(server.received().contains(password.toUtf8())) << server.received().toHex().toStdString();
            // A greeting that names a refused method stops the connect
            // before TLS is even tried.
            const bool refused = failure.contains(QStringLiteral("The server asked for "));
            if (mode == SavedConnection::TLSMode::required) {
                EXPECT_TRUE(failure.contains(QStringLiteral("TLS is required")) || refused) << failure.toStdString();
                EXPECT_TRUE(server.received().isEmpty());
            } else {
                EXPECT_TRUE(refused) << failure.toStdString();
            }
            // After a switch the library's message may garble the name:
            // the refusal names the right method or none.
            if (refused) {
                EXPECT_TRUE(failure.endsWith(refusalOf(request))
                            || (!request.refusedAtGreeting && failure.endsWith(unnamedRefusal)))
                    << failure.toStdString();
            }
            EXPECT_FALSE(failure.contains(QStringLiteral("evil"))) << failure.toStdString();
        }
    }
}

TEST(DatabaseServiceAuth, Ed25519LoginWorksWithoutTls)
{
    const Ed25519Account account;
    DatabaseService::ConnectionConfig config = plainConfig();
    config.user = account.user;
    config.password = QStringLiteral("edpass");
    DatabaseService service;
    EXPECT_EQ(failureText(service.connect(config, QString())), QString());
    EXPECT_EQ(rowsOf(service, QStringLiteral("SELECT CURRENT_USER() LIKE 'vx_ed_%'")), QList<QStringList>{{"1"}});
}

// ssh checked the host key, so a database on the SSH host itself is reached
// over an authenticated path; one elsewhere behind the tunnel is not.
TEST(DatabaseServiceAuth, TunnelToTheDatabasesOwnHostAllowsEveryMethod)
{
    QTemporaryDir home;
    SSHTunnel::setKnownHostsFile(home.filePath(QStringLiteral("known_hosts")));
    const auto forget = qScopeGuard([] { TestKnownHosts::restore(); });
    const QString password = QStringLiteral("secret-for-the-fake");
    const struct {
        const char *address;
        bool getsPassword;
    } cases[] = {{"127.0.0.1", true}, {"127.0.0.2", false}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.address);
        HostileAuthServer server("mysql_native_password", {switchTo("mysql_clear_password")}, 1, each.address);
        TestServer fake = TestServers::plainMariaDb();
        fake.host = QString::fromLatin1(each.address);
        fake.port = server.port();
        DatabaseService::ConnectionConfig config = throughTunnel(fake);
        config.password = password;
        DatabaseService service;
        const QString failure = failureText(service.connect(config, QString()));
        EXPECT_EQ(server.received().contains(password.toUtf8()), each.getsPassword) << failure.toStdString();
        EXPECT_EQ(failure.contains(QStringLiteral("The server asked for ")), !each.getsPassword)
            << failure.toStdString();
    }
}

// mysqldump and mysql take no limit on the login methods (the pre-4.1 one is
// built into their library): without TLS they reach the server only through
// the login guard, which stops a request before the tool sees it.
TEST(DatabaseServiceAuth, ToolsNeverAnswerAMethodThatGivesThePasswordAway)
{
    QTemporaryDir folder;
    for (const HostileRequest &request : hostileRequests()) {
        for (const Tool tool : {Tool::dump, Tool::import}) {
            SCOPED_TRACE(QStringLiteral("%1, %2 %3")
                             .arg(QLatin1String(toolName(tool)), QLatin1String(request.name), request.method)
                             .toStdString());
            HostileAuthServer server(request.greetingMethod, request.followUps, 1);
            const MySQLToolConnection connection{QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("app"),
                                                 QStringLiteral("secret-for-the-fake"), MySQLToolConnection::Tls::off,
                                                 {}};
            const std::optional<QString> failure = runTool(tool, connection, QStringLiteral("db"), folder);
            // A refused greeting never reaches the tool; a refused switch
            // comes after its first answer and gets none.
            EXPECT_EQ(server.answers(), request.refusedAtGreeting ? 0 : 1) << server.received().toHex().toStdString();
            EXPECT_EQ(failure, refusalOf(request));
        }
    }
}

// The command-line client through the guard to the fake server, naming
// method in its first answer whatever the greeting named; its exit status.
int clientThroughGuard(const HostileAuthServer &server, const QString &password, const QString &method)
{
    QString error;
    const std::unique_ptr<ToolLoginGuard> guard =
        ToolLoginGuard::create({QStringLiteral("127.0.0.1"), server.port()}, &error);
    if (!guard) {
        ADD_FAILURE() << error.toStdString();
        return -1;
    }
    QProcess client;
    client.start(*ExternalToolLocator::locate(ExternalToolLocator::mysql()),
                 QStringList{QStringLiteral("--no-defaults")} + guard->arguments()
                     + QStringList{QStringLiteral("--user=app"), QStringLiteral("--password=") + password,
                                   QStringLiteral("--default-auth=") + method, QStringLiteral("--batch"),
                                   QStringLiteral("-e"), QStringLiteral("SELECT 1")});
    return client.waitForFinished(60000) ? client.exitCode() : -1;
}

// The guard judges the greeting's method and the method the tool names in
// its answer: each of these cases passes all but the one check it names.
TEST(DatabaseServiceAuth, TheGuardsGreetingAndAnswerChecksEachAloneKeepThePasswordFromTheServer)
{
    const QString password = QStringLiteral("secret-for-the-fake");
    const struct {
        const char *name;
        QByteArray greetingMethod;
        QString answerMethod;
    } cases[] = {
        {"the greeting names no method; the tool answers with one it may use", QByteArray(),
         QStringLiteral("mysql_native_password")},
        {"a clean greeting; the tool answers with a method that hands over the password",
         QByteArray("mysql_native_password"), QStringLiteral("mysql_clear_password")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HostileAuthServer server(c.greetingMethod, {}, 1);
        EXPECT_NE(clientThroughGuard(server, password, c.answerMethod), 0);
        EXPECT_EQ(server.answers(), 0);
        EXPECT_FALSE(server.received().contains(password.toUtf8()));
    }
}

// A tool whose login is not over at the server's OK (its method may take an
// OK-looking packet for its data), played by a fake: the tools' methods that
// the guard allows send their first command at once after the OK, so with
// them whether the guard judged what the server sent after the OK would hang
// on which side's bytes came first. It answers the greeting naming
// mysql_native_password, reads on past every OK, and answers an auth switch
// with the password in the clear (as the clear-text method does), then hangs
// up. Connects to the guard's socket, given as the tool's --socket= option.
void fakeToolReadingPastTheOk(const QStringList &guardArguments, const QByteArray &password)
{
    const QString socketOption = QStringLiteral("--socket=");
    const QByteArray path = QFile::encodeName(guardArguments.constLast().mid(socketOption.size()));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int tool = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(tool, 0);
    const auto hangUp = qScopeGuard([tool] { ::close(tool); });
    ASSERT_EQ(::connect(tool, reinterpret_cast<sockaddr *>(&address), sizeof address), 0) << std::strerror(errno);
    ASSERT_TRUE(readPacket(tool)) << "no greeting";
    // Protocol 41, secure connection, plugin auth: user, 20 bytes of
    // scramble answer, the method.
    const quint32 capabilities = 0x200 | 0x8000 | 0x80000;
    QByteArray response(4, '\0');
    qToLittleEndian<quint32>(capabilities, response.data());
    response += QByteArray("\0\0\0\1", 4) + char(45) + QByteArray(23, '\0');
    response += QByteArray("app", 4) + char(20) + QByteArray(20, 'x') + QByteArray("mysql_native_password", 22);
    sendPacket(tool, 1, response);
    int sequence = 1;
    while (const std::optional<QByteArray> packet = readPacket(tool)) {
        sequence += 2;
        if (packet->startsWith('\xfe')) {
            sendPacket(tool, sequence, password + '\0');
            return;
        }
    }
}

// The guard judges every packet of the server's until the tool's first
// command, not only until an OK: each of these cases passes the greeting and
// answer checks and needs that one alone.
TEST(DatabaseServiceAuth, TheGuardJudgesTheServersPacketsUntilTheToolsFirstCommandAlone)
{
    const QByteArray password("secret-for-the-fake");
    const struct {
        const char *name;
        QList<QByteArray> followUps;
        QString refusedMethod;
    } cases[] = {
        {"an OK, then a switch to the clear-text method", {okPacket, switchTo("mysql_clear_password")},
         QStringLiteral("mysql_clear_password")},
        {"an OK, then the bare pre-4.1 switch", {okPacket, QByteArray("\xfe")}, QStringLiteral("mysql_old_password")},
        {"two OKs, then a switch to the PAM dialog", {okPacket, okPacket, switchTo("dialog")},
         QStringLiteral("dialog")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HostileAuthServer server("mysql_native_password", c.followUps, 1, "127.0.0.1",
                                 HostileAuthServer::Pace::allAtOnce);
        QString error;
        const std::unique_ptr<ToolLoginGuard> guard =
            ToolLoginGuard::create({QStringLiteral("127.0.0.1"), server.port()}, &error);
        ASSERT_TRUE(guard) << error.toStdString();
        fakeToolReadingPastTheOk(guard->arguments(), password);
        server.wait();
        EXPECT_EQ(guard->failure(), ChallengeAuthPlugins::refusalText(c.refusedMethod));
        // The tool's handshake response alone reached the server.
        EXPECT_EQ(server.answers(), 1);
        EXPECT_FALSE(server.received().contains(password));
    }
}

// The guard lets through what the tools may use: native password (the test
// server's accounts) and ed25519, a switch the server asks for.
TEST(DatabaseServiceAuth, ToolsLogInThroughTheGuardWithChallengeMethods)
{
    Ed25519Account account;
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE t (a INT)"));
    ASSERT_TRUE(
        account.root.exec(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'%'").arg(database.name(), account.user)));
    MySQLToolConnection ed25519 = toolConnection(TestServers::plainMariaDb());
    ed25519.user = account.user;
    ed25519.password = QStringLiteral("edpass");
    QTemporaryDir folder;
    for (const MySQLToolConnection &connection : {toolConnection(TestServers::plainMariaDb()), ed25519}) {
        for (const Tool tool : {Tool::dump, Tool::import}) {
            SCOPED_TRACE(QStringLiteral("%1 as %2").arg(QLatin1String(toolName(tool)), connection.user).toStdString());
            EXPECT_EQ(runTool(tool, connection, database.name(), folder), std::nullopt);
        }
    }
}
