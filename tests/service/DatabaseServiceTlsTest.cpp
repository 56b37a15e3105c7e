/*
 * Checks which MariaDB servers a DatabaseService agrees to talk to in each TLS mode, and how it
 * fails when it refuses. The fixture registers the test CA before each test and clears it
 * afterwards, and testServer() picks a server without TLS, with a good certificate, with a wrong
 * name or with an unknown CA. The matrix test connects once per accepted pair and looks at the
 * negotiated cipher; for refused pairs it offers a wrong password and watches the server's
 * failed-login counter to show that no password was sent. The remaining tests confirm that the
 * counter moves, that the CA setting matters and that host names are compared.
 */
#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

using namespace ServiceTest;
using TLSMode = SavedConnection::TLSMode;

namespace {

enum class Server { plain, good, wrongName, unknownCA };

TestServer testServer(Server server)
{
    switch (server) {
    case Server::good:
        return TestServers::tlsMariaDb();
    case Server::wrongName:
        return TestServers::tlsWrongNameMariaDb();
    case Server::unknownCA:
        return TestServers::tlsUnknownCaMariaDb();
    case Server::plain:
        // Leaves the switch for the return below it, so the function gives a value on every path.
        break;
    }
    return TestServers::plainMariaDb();
}

enum class Outcome { tls, plain, refused };

struct Cell {
    TLSMode mode;
    Server server;
    Outcome outcome;
    QString errorStart;  // for refused
};

// Only the beginning is fixed, as the rest of the message comes from the TLS library and depends
// on the certificate's fault.
const QString verificationFailed = QStringLiteral("Connection failed: TLS/SSL error: ");
const QString tlsRequired = QStringLiteral(
    "Connection failed: TLS is required, but the server did not negotiate TLS.");

// Failed logins counted by the server the config points at.
qint64 accessDeniedCount(Server server)
{
    TestConnection admin(testServer(server));
    const auto rows = admin.rows(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Access_denied_errors'"));
    EXPECT_TRUE(rows.has_value()) << admin.error().toStdString();
    // The status row is a name and a value, so the number is in column 1. The value() calls turn a
    // missing row into 0 instead of reading out of range.
    return rows.value_or(QList<QStringList>()).value(0).value(1).toLongLong();
}

class DatabaseServiceTls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A static setting shared by all services in the process, which is why TearDown() has to
        // clear it.
        DatabaseService::setExtraTrustedCAFile(TestServers::tlsCaPath());
    }
    void TearDown() override { DatabaseService::setExtraTrustedCAFile(QString()); }
};

}

TEST_F(DatabaseServiceTls, ModesAgainstEveryKindOfServer)
{
    // Preferred mode falls back to plain text only when the server offers no TLS. A certificate
    // that fails verification is refused just as in required mode, never downgraded. Disabled mode
    // ignores certificates altogether.
    const QList<Cell> matrix{
        {TLSMode::disabled, Server::plain, Outcome::plain, {}},
        {TLSMode::disabled, Server::good, Outcome::plain, {}},
        {TLSMode::disabled, Server::wrongName, Outcome::plain, {}},
        {TLSMode::disabled, Server::unknownCA, Outcome::plain, {}},
        {TLSMode::preferred, Server::plain, Outcome::plain, {}},
        {TLSMode::preferred, Server::good, Outcome::tls, {}},
        {TLSMode::preferred, Server::wrongName, Outcome::refused, verificationFailed},
        {TLSMode::preferred, Server::unknownCA, Outcome::refused, verificationFailed},
        {TLSMode::required, Server::plain, Outcome::refused, tlsRequired},
        {TLSMode::required, Server::good, Outcome::tls, {}},
        {TLSMode::required, Server::wrongName, Outcome::refused, verificationFailed},
        {TLSMode::required, Server::unknownCA, Outcome::refused, verificationFailed},
    };
    for (const Cell &cell : matrix) {
        SCOPED_TRACE("server " + std::to_string(int(cell.server)) + " in mode " + std::to_string(int(cell.mode)));
        DatabaseService service;
        DatabaseService::ConnectionConfig config = configFor(testServer(cell.server), cell.mode);
        if (cell.outcome != Outcome::refused) {
            await(service.connect(config, QString()));
            const QString cipher = await(service.negotiatedTLSCipher());
            // An empty cipher name means that the connection is not encrypted.
            EXPECT_EQ(cipher.isEmpty(), cell.outcome == Outcome::plain) << cipher.toStdString();
            continue;
        }
        // A wrong password: had it been sent, the server would count a
        // failed login and answer "Access denied" instead. The counter is
        // server-wide, so another test's failed login may move it: a client
        // that sends the password moves it on every try, so one unchanged
        // try of three proves none was sent.
        config.password = QStringLiteral("wrong password");
        bool counterUnchanged = false;
        for (int attempt = 0; attempt < 3 && !counterUnchanged; ++attempt) {
            const qint64 deniedBefore = accessDeniedCount(cell.server);
            const QString failure = failureText(service.connect(config, QString()));
            // Checked on every attempt, so repeating for the counter's sake cannot hide a wrong
            // error.
            EXPECT_TRUE(failure.startsWith(cell.errorStart)) << failure.toStdString();
            counterUnchanged = accessDeniedCount(cell.server) == deniedBefore;
        }
        EXPECT_TRUE(counterUnchanged);
    }
}

TEST_F(DatabaseServiceTls, WrongPasswordOverVerifiedTlsReachesTheServer)
{
    // The counter the matrix relies on does count a login that was sent.
    DatabaseService service;
    DatabaseService::ConnectionConfig config = configFor(TestServers::tlsMariaDb(), TLSMode::required);
    config.password = QStringLiteral("wrong password");
    const qint64 deniedBefore = accessDeniedCount(Server::good);
    const QString failure = failureText(service.connect(config, QString()));
    EXPECT_TRUE(failure.contains(QStringLiteral("Access denied"))) << failure.toStdString();
    // At least one more, not exactly one, since other tests may add failed logins to the same
    // counter.
    EXPECT_GE(accessDeniedCount(Server::good), deniedBefore + 1);
}

TEST_F(DatabaseServiceTls, WithoutTheTestCAThePrivateCertificateIsRefused)
{
    // Undoes what SetUp() registered. The server is the one the matrix accepts, so the missing CA
    // is the only difference.
    DatabaseService::setExtraTrustedCAFile(QString());
    DatabaseService service;
    const QString failure =
        failureText(service.connect(configFor(TestServers::tlsMariaDb(), TLSMode::required), QString()));
    EXPECT_TRUE(failure.startsWith(verificationFailed)) << failure.toStdString();
}

TEST_F(DatabaseServiceTls, HostNameIsVerifiedForSingleLabelNames)
{
    // "localhost" is in the good certificate, not in the wrong-name one.
    for (const auto &[server, connects] : {std::pair{Server::good, true}, std::pair{Server::wrongName, false}}) {
        DatabaseService service;
        DatabaseService::ConnectionConfig config = configFor(testServer(server), TLSMode::required);
        // Replaces only the host to be verified and keeps the rest of the configuration, so the
        // two rounds differ just in the certificate they meet.
        config.host = QStringLiteral("localhost");
        const QString failure = failureText(service.connect(config, QString()));
        EXPECT_EQ(failure.isEmpty(), connects) << failure.toStdString();
    }
}
