// Proves that every real part scripts/test.sh starts is up and behaves as the
// other tests assume.
#include "support/TempDatabase.h"
#include "support/TestConnection.h"
#include "support/TestServers.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <qt6keychain/keychain.h>

#include <gtest/gtest.h>

namespace {

// The name goes into the SQL text as it is, so pass only plain variable names without quotes.
QString sessionStatus(TestConnection &connection, const QString &name)
{
    return connection.value(
        QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = '%1'")
            .arg(name));
}

// Runs a keychain job on the real Secret Service, never the plain-file
// fallback, and waits for it.
void runJob(QKeychain::Job &job)
{
    // The jobs live on the caller's stack and are asked for their error and text after they
    // finish, so they must not delete themselves.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    // Watches from before start(), so a job that finishes inside start() is recorded too. wait()
    // only notices a signal that arrives while it waits, which is why the wait below first looks
    // at what the spy already holds.
    QSignalSpy finished(&job, &QKeychain::Job::finished);
    job.start();
    EXPECT_TRUE(!finished.isEmpty() || finished.wait(10000)) << "keychain job did not finish";
}

}

TEST(TestFixture, PlainServerAnswers)
{
    TestConnection connection(TestServers::plainMariaDb());
    ASSERT_TRUE(connection.isOpen()) << connection.error().toStdString();
    EXPECT_EQ(connection.value(QStringLiteral("SELECT 6 * 7")), QStringLiteral("42"));
    EXPECT_EQ(connection.value(QStringLiteral("SELECT @@character_set_server")), QStringLiteral("utf8mb4"));
    // The table is generated by MariaDB's SEQUENCE engine from its name alone. Naming the mysql
    // schema means no current database is needed.
    EXPECT_EQ(connection.value(QStringLiteral("SELECT COUNT(*) FROM mysql.seq_1_to_1000")), QStringLiteral("1000"));
}

TEST(TestFixture, PlainServerOffersNoTls)
{
    TestConnection connection(TestServers::plainMariaDb());
    ASSERT_TRUE(connection.isOpen()) << connection.error().toStdString();
    // A server built with TLS but not set up for it says DISABLED, so the check is for anything
    // but YES.
    EXPECT_NE(connection.value(QStringLiteral("SELECT @@have_ssl")), QStringLiteral("YES"));
}

TEST(TestFixture, SocketServesRootWithoutPassword)
{
    TestConnection connection(TestServers::plainMariaDbSocketRoot());
    ASSERT_TRUE(connection.isOpen()) << connection.error().toStdString();
    // CURRENT_USER() names the account the server matched, not the name the client sent, so a
    // login that landed on a wildcard account would show here.
    EXPECT_EQ(connection.value(QStringLiteral("SELECT CURRENT_USER()")), QStringLiteral("root@localhost"));
}

TEST(TestFixture, TempDatabaseHoldsFixtureDataAndIsDropped)
{
    // Declared outside the block so that the name outlives the database, whose destructor has to
    // run before the schemas are counted.
    QString name;
    {
        TempDatabase database;
        name = database.name();
        EXPECT_TRUE(name.startsWith(QStringLiteral("vx_test_")));
        database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, label VARCHAR(20));"
                                     "INSERT INTO t VALUES (1, 'één'), (2, NULL)"));
        // rows() gives SQL NULL as the text NULL, so this comparison cannot tell it from a string
        // of those four letters.
        const QList<QStringList> expected{{QStringLiteral("1"), QStringLiteral("één")},
                                          {QStringLiteral("2"), QStringLiteral("NULL")}};
        EXPECT_EQ(database.rows(QStringLiteral("SELECT id, label FROM t ORDER BY id")), expected);
        EXPECT_THROW(database.exec(QStringLiteral("SELECT * FROM missing_table")), std::runtime_error);
    }
    TestConnection connection(TestServers::plainMariaDb());
    ASSERT_TRUE(connection.isOpen()) << connection.error().toStdString();
    EXPECT_EQ(connection.value(
                  QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '%1'").arg(name)),
              QStringLiteral("0"));
}

// One server, how to connect to it, and whether that should work. The server is held as a
// function, so it is looked up when the test runs and not while the table of cases is built.
struct TlsCase {
    const char *name;
    TestServer (*server)();
    bool verify;
    bool opens;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const TlsCase &tlsCase, std::ostream *out)
{
    *out << tlsCase.name;
}

class TestFixtureTls : public testing::TestWithParam<TlsCase> {};

// Only the good server passes verification; the other two are up and speak
// TLS, which is what makes their refusal meaningful.
TEST_P(TestFixtureTls, VerificationMatchesCertificate)
{
    const TlsCase &tlsCase = GetParam();
    const QString caPath = tlsCase.verify ? TestServers::tlsCaPath() : QString();
    TestConnection connection(tlsCase.server(), TestConnection::Tls{caPath, tlsCase.verify});
    // Compared for equality, so a connection that opens against expectation fails just like one
    // that is refused. The wrong-name server, for example, must refuse with verify on and open
    // with it off.
    ASSERT_EQ(connection.isOpen(), tlsCase.opens) << connection.error().toStdString();
    if (tlsCase.opens) {
        // The cipher is empty on a plain-text session, so this also shows that the unverified
        // cases were encrypted.
        EXPECT_FALSE(sessionStatus(connection, QStringLiteral("Ssl_cipher")).isEmpty());
    }
}

// The last argument turns each case's name into the end of the test name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, TestFixtureTls,
                         testing::Values(TlsCase{"GoodVerified", TestServers::tlsMariaDb, true, true},
                                         TlsCase{"WrongNameVerified", TestServers::tlsWrongNameMariaDb, true, false},
                                         TlsCase{"WrongNameUnverified", TestServers::tlsWrongNameMariaDb, false, true},
                                         TlsCase{"UnknownCaVerified", TestServers::tlsUnknownCaMariaDb, true, false},
                                         TlsCase{"UnknownCaUnverified", TestServers::tlsUnknownCaMariaDb, false, true}),
                         [](const testing::TestParamInfo<TlsCase> &info) { return std::string(info.param.name); });

TEST(TestFixture, SshAcceptsTheTestKey)
{
    const TestSshServer ssh = TestServers::sshServer();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess process;
    // Keeps the user's own setup out of the result: no configuration file is read, the host key
    // goes to a throwaway known_hosts, and IdentitiesOnly stops keys held by an agent from being
    // offered in place of the test key. BatchMode makes ssh fail where it would otherwise wait for
    // a prompt.
    process.start(QStringLiteral("ssh"),
                  {QStringLiteral("-F"), QStringLiteral("/dev/null"), QStringLiteral("-o"), QStringLiteral("BatchMode=yes"),
                   QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=accept-new"), QStringLiteral("-o"),
                   QStringLiteral("UserKnownHostsFile=%1").arg(dir.filePath(QStringLiteral("known_hosts"))),
                   QStringLiteral("-o"), QStringLiteral("IdentitiesOnly=yes"), QStringLiteral("-i"), ssh.keyPath,
                   QStringLiteral("-p"), QString::number(ssh.port), QStringLiteral("--"),
                   QStringLiteral("%1@%2").arg(ssh.user, ssh.host), QStringLiteral("true")});
    ASSERT_TRUE(process.waitForFinished(30000)) << process.errorString().toStdString();
    // The exit code means something only after a normal exit. It is then that of the remote
    // command, or 255 if ssh itself failed.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST(TestFixture, KeyringWritesAndReads)
{
    const QString service = QStringLiteral("com.tallowmere.sqlvexel.test");
    // The process id keeps test runs going on at the same time from overwriting each other's
    // entry.
    const QString key = QStringLiteral("fixture-%1").arg(QCoreApplication::applicationPid());
    const QString secret = QStringLiteral("s3cret ✓");

    QKeychain::WritePasswordJob write(service);
    write.setKey(key);
    write.setTextData(secret);
    runJob(write);
    ASSERT_EQ(write.error(), QKeychain::NoError) << write.errorString().toStdString();

    QKeychain::ReadPasswordJob read(service);
    read.setKey(key);
    runJob(read);
    ASSERT_EQ(read.error(), QKeychain::NoError) << read.errorString().toStdString();
    EXPECT_EQ(read.textData(), secret);

    // Takes the entry out again, since the next process would use another key and entries would
    // pile up in the keyring.
    QKeychain::DeletePasswordJob remove(service);
    remove.setKey(key);
    runJob(remove);
    EXPECT_EQ(remove.error(), QKeychain::NoError) << remove.errorString().toStdString();
}
