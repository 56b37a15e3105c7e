#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

using namespace ServiceTest;
using TLSMode = SavedConnection::TLSMode;

namespace {

const char plainPort[] = "SQLVEXEL_TEST_MYSQL_PORT";
const char goodPort[] = "SQLVEXEL_TEST_TLS_PORT";
const char wrongNamePort[] = "SQLVEXEL_TEST_TLS_WRONGNAME_PORT";
const char unknownCAPort[] = "SQLVEXEL_TEST_TLS_UNKNOWNCA_PORT";

enum class Outcome { tls, plain, refused };

struct Cell {
    TLSMode mode;
    const char *server;
    Outcome outcome;
    QString errorStart;  // for refused
};

const QString verificationFailed = QStringLiteral("Connection failed: MySQL error: TLS/SSL error: ");
const QString tlsRequired = QStringLiteral(
    "Connection failed: Connection failed: TLS is required, but the server did not negotiate TLS.");

// Failed logins counted by the server the config points at.
qint64 accessDeniedCount(const char *server)
{
    DatabaseService admin;
    DatabaseService::ConnectionConfig config = tlsConfig(server, TLSMode::disabled);
    await(admin.connect(config, QString()));
    const QList<QStringList> rows =
        rowsOf(admin, QStringLiteral("SHOW GLOBAL STATUS LIKE 'Access_denied_errors'"));
    return rows.value(0).value(1).toLongLong();
}

class DatabaseServiceTls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DatabaseService::setExtraTrustedCAFile(TestServers::requiredEnv("SQLVEXEL_TEST_TLS_CA"));
    }
    void TearDown() override { DatabaseService::setExtraTrustedCAFile(QString()); }
};

}

TEST_F(DatabaseServiceTls, ModesAgainstEveryKindOfServer)
{
    const QList<Cell> matrix{
        {TLSMode::disabled, plainPort, Outcome::plain, {}},
        {TLSMode::disabled, goodPort, Outcome::plain, {}},
        {TLSMode::disabled, wrongNamePort, Outcome::plain, {}},
        {TLSMode::disabled, unknownCAPort, Outcome::plain, {}},
        {TLSMode::preferred, plainPort, Outcome::plain, {}},
        {TLSMode::preferred, goodPort, Outcome::tls, {}},
        {TLSMode::preferred, wrongNamePort, Outcome::refused, verificationFailed},
        {TLSMode::preferred, unknownCAPort, Outcome::refused, verificationFailed},
        {TLSMode::required, plainPort, Outcome::refused, tlsRequired},
        {TLSMode::required, goodPort, Outcome::tls, {}},
        {TLSMode::required, wrongNamePort, Outcome::refused, verificationFailed},
        {TLSMode::required, unknownCAPort, Outcome::refused, verificationFailed},
    };
    for (const Cell &cell : matrix) {
        SCOPED_TRACE(std::string(cell.server) + " in mode " + std::to_string(int(cell.mode)));
        DatabaseService service;
        DatabaseService::ConnectionConfig config = tlsConfig(cell.server, cell.mode);
        if (cell.outcome != Outcome::refused) {
            await(service.connect(config, QString()));
            const QString cipher = await(service.negotiatedTLSCipher());
            EXPECT_EQ(cipher.isEmpty(), cell.outcome == Outcome::plain) << cipher.toStdString();
            continue;
        }
        // A wrong password: had it been sent, the server would count a
        // failed login and answer "Access denied" instead.
        config.password = QStringLiteral("wrong password");
        const qint64 deniedBefore = accessDeniedCount(cell.server);
        const QString failure = failureText(service.connect(config, QString()));
        EXPECT_TRUE(failure.startsWith(cell.errorStart)) << failure.toStdString();
        EXPECT_EQ(accessDeniedCount(cell.server), deniedBefore);
    }
}

TEST_F(DatabaseServiceTls, WrongPasswordOverVerifiedTlsReachesTheServer)
{
    // The counter the matrix relies on does count a login that was sent.
    DatabaseService service;
    DatabaseService::ConnectionConfig config = tlsConfig(goodPort, TLSMode::required);
    config.password = QStringLiteral("wrong password");
    const qint64 deniedBefore = accessDeniedCount(goodPort);
    const QString failure = failureText(service.connect(config, QString()));
    EXPECT_TRUE(failure.contains(QStringLiteral("Access denied"))) << failure.toStdString();
    EXPECT_EQ(accessDeniedCount(goodPort), deniedBefore + 1);
}

TEST_F(DatabaseServiceTls, WithoutTheTestCAThePrivateCertificateIsRefused)
{
    DatabaseService::setExtraTrustedCAFile(QString());
    DatabaseService service;
    const QString failure =
        failureText(service.connect(tlsConfig(goodPort, TLSMode::required), QString()));
    EXPECT_TRUE(failure.startsWith(verificationFailed)) << failure.toStdString();
}

TEST_F(DatabaseServiceTls, HostNameIsVerifiedForSingleLabelNames)
{
    // "localhost" is in the good certificate, not in the wrong-name one.
    for (const auto &[server, connects] : {std::pair{goodPort, true}, std::pair{wrongNamePort, false}}) {
        DatabaseService service;
        DatabaseService::ConnectionConfig config = tlsConfig(server, TLSMode::required);
        config.host = QStringLiteral("localhost");
        const QString failure = failureText(service.connect(config, QString()));
        EXPECT_EQ(failure.isEmpty(), connects) << failure.toStdString();
    }
}
