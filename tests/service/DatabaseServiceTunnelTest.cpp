/*
 * Connects to the test database servers through ssh and checks that TLS, canceling and the dump
 * and import tools work there as they do on a direct connection. The fixture sets a known hosts
 * file and an extra trusted CA, both through static setters, so they reach every service a test
 * creates and must be put back afterwards. Each test then connects with throughTunnel, naming the
 * server and the TLS mode it wants.
 */
#include "ServiceTestSupport.h"
#include "service/SSHTunnel.h"
#include "support/TestKnownHosts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ServiceTest;
using TLSMode = SavedConnection::TLSMode;

namespace {

// Connections to the test servers through an SSH tunnel of the test sshd,
// with the test CA trusted.
class DatabaseServiceTunnel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SSHTunnel::setKnownHostsFile(home.filePath(QStringLiteral("known_hosts")));
        DatabaseService::setExtraTrustedCAFile(TestServers::tlsCaPath());
    }

    // The settings are not tied to one service object, so without this they would carry over into
    // later tests of the same program, pointing at a folder that is gone.
    void TearDown() override
    {
        DatabaseService::setExtraTrustedCAFile(QString());
        TestKnownHosts::restore();
    }

    QTemporaryDir home;
};

}

TEST_F(DatabaseServiceTunnel, CertificateIsCheckedAgainstTheConfiguredHost)
{
    // The field encrypted is read only for cases that connect; a case with an errorStart ends
    // before it is used.
    struct Case {
        const char *name;
        TestServer server;
        TLSMode mode;
        QString errorStart;  // empty: connects
        bool encrypted;
    };
    // Preferred accepts a server that offers no TLS, and the connection then has no cipher. It
    // does not fall back to plain text when the server offers TLS with a certificate from an
    // unknown CA: that fails as it does under required.
    const QList<Case> cases{
        {"required, good certificate", TestServers::tlsMariaDb(), TLSMode::required, {}, true},
        {"preferred, plain server", TestServers::plainMariaDb(), TLSMode::preferred, {}, false},
        {"required, certificate for another name", TestServers::tlsWrongNameMariaDb(), TLSMode::required,
         QStringLiteral("Connection failed: TLS/SSL error: "), false},
        {"preferred, unknown CA", TestServers::tlsUnknownCaMariaDb(), TLSMode::preferred,
         QStringLiteral("Connection failed: TLS/SSL error: "), false},
        {"required, plain server", TestServers::plainMariaDb(), TLSMode::required,
         QStringLiteral("Connection failed: TLS is required, but the server did not "
                        "negotiate TLS."),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseService service;
        const QString failure = failureText(service.connect(throughTunnel(c.server, c.mode), QString()));
        if (!c.errorStart.isEmpty()) {
            EXPECT_TRUE(failure.startsWith(c.errorStart)) << failure.toStdString();
            continue;
        }
        ASSERT_EQ(failure.toStdString(), "");
        EXPECT_EQ(await(service.negotiatedTLSCipher()).isEmpty(), !c.encrypted);
    }
}

TEST_F(DatabaseServiceTunnel, CancelGoesThroughTheSameTunnelAndTls)
{
    TempDatabase temp(TestServers::tlsMariaDb());
    DatabaseService service;
    await(service.connect(throughTunnel(TestServers::tlsMariaDb(), TLSMode::required), temp.name()));
    // The sequence table has two rows, so left alone the statement sleeps 2 x 10 = 20 seconds,
    // long enough to be seen running and then canceled.
    const QString statement = QStringLiteral("SELECT SLEEP(10) FROM seq_1_to_2");
    QFuture<QueryResult> running = service.executeQuery(statement);
    TestConnection admin(TestServers::tlsMariaDb());
    // A cancel sent before the server has begun the statement would find nothing to stop.
    waitUntilRunning(admin, statement);
    EXPECT_TRUE(await(service.cancelRunningQuery()));
    // The canceled statement has to finish with an error, not with a result that looks complete.
    EXPECT_TRUE(await(std::move(running)).error.has_value());
}

// ssh checked the path to the database on its own host; the tools' TLS
// cannot check the name there, and need not.
TEST_F(DatabaseServiceTunnel, ToolsRunOverTlsThroughATunnelToTheDatabasesOwnHost)
{
    TempDatabase temp(TestServers::tlsMariaDb());
    temp.exec(QStringLiteral("CREATE TABLE t (v INT); INSERT INTO t VALUES (7)"));
    DatabaseService service;
    await(service.connect(throughTunnel(TestServers::tlsMariaDb(), TLSMode::required), temp.name()));
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("dump.sql"));
    EXPECT_EQ(failureText(service.dumpDatabase(temp.name(), {{QStringLiteral("t"), DatabaseDumpObject::Kind::table}},
                                               {}, output)),
              QString());
    // With the table gone, the 7 read at the end can only have come from the dump file by way of
    // the import.
    temp.exec(QStringLiteral("DROP TABLE t"));
    EXPECT_EQ(failureText(service.importSQLFile(temp.name(), output)), QString());
    EXPECT_EQ(temp.value(QStringLiteral("SELECT v FROM t")), QStringLiteral("7"));
}
