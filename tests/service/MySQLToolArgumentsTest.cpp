/*
 * Compares the argument lists built for the MySQL dump and import tools with the lists expected
 * for given connections and options. A fixed connection, a database name, table names and dump
 * options go into the MySQLToolArguments builders, and the returned list is checked as a whole
 * where order matters, or by its tail and single entries. The part that comes from the connection
 * is shared by dump and import, so a change there shows up in the tests of both.
 */
#include "service/MySQLToolArguments.h"
#include "service/ChallengeAuthPlugins.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// TLS is off and pathVerified stays false here; tests that need another case change their own
// copy. The password is a distinct word, so that a search for it in the arguments can find a leak.
MySQLToolConnection plainConnection()
{
    return MySQLToolConnection{"127.0.0.1", 4406, "app", "secret", MySQLToolConnection::Tls::off, {}};
}

// A plain connection reaches the server through the login guard, whose
// socket the process adds: no endpoint here.
const QStringList connectionPart{"--user=app", "--skip-ssl", "--plugin-dir=" + ChallengeAuthPlugins::folder()};

// expectedMiddle holds only the arguments that depend on the options. The test puts the fixed
// parts before and after it.
struct DumpCase {
    const char *name;
    DatabaseDumpOptions options;
    QStringList expectedMiddle;
};

class MySQLToolDumpArguments : public ::testing::TestWithParam<DumpCase> {};

TEST_P(MySQLToolDumpArguments, FollowTheOptions)
{
    const DumpCase &c = GetParam();
    const QStringList arguments =
        MySQLToolArguments::dump(plainConnection(), "shop", {"orders", "items"}, c.options, QString("/tmp/d.sql"));
    // The whole list is compared, so an extra, missing or moved argument fails. Everything after
    // "--" is a name: first the database, then the tables in the order given.
    const QStringList expected = connectionPart + QStringList{"--skip-comments", "--verbose"} + c.expectedMiddle
                                 + QStringList{"--result-file=/tmp/d.sql", "--", "shop", "orders", "items"};
    EXPECT_EQ(arguments, expected);
}

// The flags are plain positional bools, so keep their order in mind when adding a case: create,
// data, triggers, routines, events. Other options, such as includeCreateDatabase, keep their
// defaults.
DatabaseDumpOptions options(bool create, bool data, bool triggers, bool routines, bool events)
{
    DatabaseDumpOptions o;
    o.includeCreateStatements = create;
    o.includeData = data;
    o.includeTriggers = triggers;
    o.includeRoutines = routines;
    o.includeEvents = events;
    return o;
}

// The dump tool writes triggers by default but not routines or events. So triggers add an argument
// only when left out, the other two only when wanted: the first case yields just --routines. In
// the data-only case triggers, routines and events are all true, yet the triggers are skipped and
// nothing is passed for the other two. The lambda names each test after its case, so the names
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MySQLToolDumpArguments,
    ::testing::Values(DumpCase{"AllButEvents", options(true, true, true, true, false), {"--routines"}},
                      DumpCase{"DataOnlyIgnoresRoutinesAndEvents",
                               options(false, true, true, true, true),
                               {"--no-create-info", "--skip-triggers"}},
                      DumpCase{"SchemaWithoutTriggers",
                               options(true, false, false, false, true),
                               {"--no-data", "--skip-triggers", "--events"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MySQLToolArguments, CreateDatabaseIsNotPassedAsDatabasesToTheMainDump)
{
    DatabaseDumpOptions o;
    o.includeCreateDatabase = true;
    const QStringList arguments = MySQLToolArguments::dump(plainConnection(), "shop", {"orders"}, o, std::nullopt);
    // With --databases the dump tool takes every name that follows as a database, so "orders"
    // would no longer be a table. The CREATE DATABASE statement therefore has an argument list of
    // its own, checked below.
    EXPECT_FALSE(arguments.contains("--databases"));
    // No result file was given, so no such argument may appear and the dump goes to standard
    // output.
    EXPECT_FALSE(arguments.filter("--result-file").size());
    EXPECT_EQ(arguments.mid(arguments.size() - 3), (QStringList{"--", "shop", "orders"}));
    const QStringList header = MySQLToolArguments::createDatabaseHeader(plainConnection(), "shop");
    EXPECT_TRUE(header.contains("--databases"));
    EXPECT_EQ(header.mid(header.size() - 2), (QStringList{"--", "shop"}));
}

TEST(MySQLToolArguments, NamesLikeOptionsComeAfterTheEndOfOptions)
{
    const QStringList arguments = MySQLToolArguments::dump(plainConnection(), "--help", {"--result-file=/tmp/x"},
                                                           DatabaseDumpOptions{}, QString("/tmp/d.sql"));
    // The list ends with "--", "--help", "--result-file=/tmp/x", which puts "--" third from the
    // end. The real result file, /tmp/d.sql, is an argument before it.
    EXPECT_EQ(arguments.indexOf("--"), arguments.size() - 3);
    EXPECT_EQ(arguments.indexOf("--result-file=/tmp/x"), arguments.size() - 1);
}

TEST(MySQLToolArguments, PasswordIsNeverOnTheCommandLine)
{
    const QStringList all = MySQLToolArguments::dump(plainConnection(), "shop", {"orders"}, {}, QString("/tmp/d"))
                            + MySQLToolArguments::import(plainConnection(), "shop");
    // filter() matches parts of an argument, so a form like --password=secret would be found too.
    EXPECT_TRUE(all.filter("secret").isEmpty());
}

TEST(MySQLToolArguments, ImportRunsSandboxed)
{
    // The imported file is run by the command-line client, which has commands of its own.
    // --sandbox keeps those from reaching the file system, and --local-infile=0 turns off LOAD
    // DATA LOCAL, which reads files on the client's side.
    const QStringList expected = connectionPart
        + QStringList{"--default-character-set=utf8mb4", "--batch", "--binary-mode", "--sandbox",
                      "--local-infile=0", "--", "shop"};
    EXPECT_EQ(MySQLToolArguments::import(plainConnection(), "shop"), expected);
}

TEST(MySQLToolArguments, TlsFollowsTheConnection)
{
    MySQLToolConnection connection = plainConnection();
    connection.tls = MySQLToolConnection::Tls::verified;
    connection.certificateAuthorityFile = "/etc/ca.pem";
    // mid(4) drops the arguments ahead of the TLS part: host, port, user and protocol, as the next
    // test spells them out.
    EXPECT_EQ(MySQLToolArguments::connection(connection).mid(4),
              (QStringList{"--ssl", "--ssl-verify-server-cert", "--ssl-ca=/etc/ca.pem"}));
}

// ssh authenticated the path to a database on its own host: no certificate
// check and no limit on the login methods.
TEST(MySQLToolArguments, TunnelToTheDatabasesOwnHostTakesEveryLoginMethod)
{
    MySQLToolConnection connection = plainConnection();
    connection.pathVerified = true;
    EXPECT_EQ(MySQLToolArguments::connection(connection),
              (QStringList{"--host=127.0.0.1", "--port=4406", "--user=app", "--protocol=TCP", "--skip-ssl"}));
    // Unchecked TLS still encrypts, but passes no --ssl-verify-server-cert and no certificate
    // file.
    connection.tls = MySQLToolConnection::Tls::unchecked;
    EXPECT_EQ(MySQLToolArguments::connection(connection).mid(4), QStringList{"--ssl"});
}

TEST(MySQLToolArguments, PlainConnectionsTakeOnlyChallengeLoginMethods)
{
    const QString folder = ChallengeAuthPlugins::folder();
    // An empty folder would make the later checks meaningless: QDir("") is the working directory.
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(MySQLToolArguments::connection(plainConnection()).contains("--plugin-dir=" + folder));
    EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    // QDir::System also lists sockets, devices and broken links, so the plugin must be the only
    // such entry in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System), QStringList{"client_ed25519.so"});
}

}
