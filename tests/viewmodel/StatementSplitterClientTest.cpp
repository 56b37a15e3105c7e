// The splitter held against the mariadb command-line client itself: both read
// the same scripts, and the client's --verbose echo says what it sent.

#include "viewmodel/SQLStatementSplitter.h"

#include "support/ClientOptionFile.h"
#include "support/TempDatabase.h"
#include "service/SqlCode.h"
#include "service/SqlScanner.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs a client program on the test server; its standard output.
QByteArray runClient(const QString &program, QStringList arguments, const QString &input = QString())
{
    const ClientOptionFile options(TestServers::plainMariaDb());
    arguments.prepend(options.argument());
    QProcess process;
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    process.start(QStandardPaths::findExecutable(program), arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " did not finish: " << process.errorString().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

// The statements the client sent for a script, in database, from the
// blocks it echoes between lines of dashes (--force: on past errors).
QStringList clientStatements(const QString &script, const QString &database, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("script.sql"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        return {QStringLiteral("<cannot write the script>")};
    file.close();
    const QByteArray output =
        runClient(QStringLiteral("mariadb"), {QStringLiteral("--verbose"), QStringLiteral("--force"), database}, path);
    QStringList statements;
    std::optional<QStringList> block;
    for (const QString &line : QString::fromUtf8(output).split(u'\n')) {
        if (line != u"--------------"_qs) {
            if (block)
                block->append(line);
            continue;
        }
        if (block)
            statements.append(block->join(u'\n'));
        block = block ? std::nullopt : std::optional<QStringList>(QStringList());
    }
    return statements;
}

// A statement without its comments (the client drops them; executable ones
// stay) and without any blank, so both sides compare alike.
QString comparable(const QString &statement, bool noBackslashEscapes)
{
    SqlScanner::Options options;
    options.backslashEscapes = !noBackslashEscapes;
    options.clientDirectives = false;
    SqlScanner scanner(statement, options);
    QString code;
    while (!scanner.atEnd()) {
        const SqlScanner::Token token = scanner.next();
        if (token.kind == SqlScanner::Kind::Comment || token.kind == SqlScanner::Kind::Whitespace)
            continue;
        code += QStringView(statement).mid(token.start, token.length);
    }
    return code;
}

QStringList withoutBlanks(const QStringList &statements)
{
    QStringList stripped;
    for (QString statement : statements)
        stripped.append(statement.remove(QRegularExpression(QStringLiteral("\\s"))));
    return stripped;
}

// What the splitter sends of a script read from a session without
// NO_BACKSLASH_ESCAPES, in the same form. USE is left out: the client runs
// it as its own command and does not echo it.
QStringList ourStatements(const QString &script)
{
    QStringList statements;
    for (const ScriptStatement &statement : readScript(script)) {
        if (!statement.clientCommand && !SqlCode(statement.text).isUse())
            statements.append(comparable(statement.text, statement.noBackslashEscapes));
    }
    return withoutBlanks(statements);
}

}

TEST(StatementSplitterClient, SendsWhatTheClientSendsForAHandWrittenScript)
{
    TempDatabase database;
    const QTemporaryDir dir;
    const QString script = QStringLiteral(
        "--note\nSELECT 1;\n---\nSELECT 'a;b' AS x; SELECT 2 -- c\n;\n# hash\nSELECT 3\\g\nSELECT 4\\G\n"
        "SELECT 5--1; SELECT 'a\\';b';\n"
        "\\d $$\nSELECT 6; SELECT 7$$\ndelimiter 'XY'\nSELECT 8XY\ndelimiter \"//\"\n"
        "CREATE PROCEDURE p1() BEGIN SELECT 1; SELECT 'x;y'; END//\nuse %1\nSELECT 9//\ndelimiter\nSELECT 10//\n"
        "DELIMITER ;\nSET sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES');\n"
        "SELECT 'C:\\' AS p; SELECT 11;\nSET @saved = @@sql_mode;\nSET sql_mode = '';\n"
        "SELECT 'a\\';b' AS q; SELECT 12;\nSET sql_mode = @saved;\nSELECT 'D:\\'; SELECT 13;\n")
                               .arg(database.name());
    const QStringList expected = withoutBlanks(clientStatements(script, database.name(), dir));
    ASSERT_GE(expected.size(), 20);
    EXPECT_EQ(ourStatements(script), expected);
}

TEST(StatementSplitterClient, SendsWhatTheClientSendsForADumpOfRoutinesMadeWithoutBackslashEscapes)
{
    TempDatabase source;
    source.exec(QStringLiteral(
        "SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES');"
        "CREATE TABLE t (id INT PRIMARY KEY, path TEXT);"
        "INSERT INTO t VALUES (1, 'C:\\'), (2, 'a;b'), (3, 'it''s');"
        "CREATE PROCEDURE p() BEGIN SELECT 'C:\\' AS p; SELECT 'a;b'; END;"
        "CREATE FUNCTION f() RETURNS TEXT DETERMINISTIC RETURN 'x\\';"
        "CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW SET NEW.path = CONCAT(NEW.path, '\\');"
        "CREATE PROCEDURE q(x TEXT) BEGIN IF x = '\\' THEN SELECT 1; ELSE SELECT 'y\\'; END IF; END"));
    const QTemporaryDir dir;
    const QString dump = QString::fromUtf8(runClient(
        QStringLiteral("mariadb-dump"), {QStringLiteral("--routines"), QStringLiteral("--triggers"), source.name()}));
    ASSERT_TRUE(dump.contains(u"NO_BACKSLASH_ESCAPES"_qs));

    TempDatabase target;
    const QStringList expected = withoutBlanks(clientStatements(dump, target.name(), dir));
    ASSERT_GE(expected.size(), 20);
    EXPECT_EQ(ourStatements(dump), expected);
    EXPECT_EQ(target.value(QStringLiteral("SELECT f()")), u"x\\"_qs);
}

// Output of mariadb-binlog for binary logs of a MariaDB 10.11 server (statement and row events, a routine, a
// trigger, an event, user variables, NO_BACKSLASH_ESCAPES set by number): it sets the delimiter to "/*!*/;",
// which begins like a comment, and holds it inside strings as well.
TEST(StatementSplitterClient, SendsWhatTheClientSendsForBinaryLogOutput)
{
    for (const QString &fixture : {u"binlog-output.sql"_qs, u"binlog-output-decoded-rows.sql"_qs,
                                  u"binlog-output-routines.sql"_qs}) {
        QFile file(QStringLiteral(SQLVEXEL_VIEWMODEL_TEST_DATA "/") + fixture);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << fixture.toStdString();
        TempDatabase database;
        const QTemporaryDir dir;
        // The logged database becomes the test's own.
        const QString script = QString::fromUtf8(file.readAll()).replace(u"binlogsrc"_qs, database.name());
        ASSERT_TRUE(script.contains(u"DELIMITER /*!*/;"_qs));
        // What the client leaves of "/*!\C utf8mb3 */" is an empty executable
        // comment, which the server takes as a statement that does nothing.
        QStringList expected = withoutBlanks(clientStatements(script, database.name(), dir));
        expected.removeAll(u"/*!*/"_qs);
        ASSERT_GE(expected.size(), 30) << fixture.toStdString();
        EXPECT_EQ(ourStatements(script), expected) << fixture.toStdString();
    }
}
