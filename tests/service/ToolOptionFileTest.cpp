/*
 * Checks the in-memory password file from both sides: what a child process can read through it,
 * and whether the real mysql client logs in with it. A child opens the file by a /dev/fd path, so
 * its descriptor has to go through ChildProcess::prepare before start(), and the file object has
 * to live until the child ends. The login also runs through a ToolLoginGuard, which supplies
 * arguments of its own.
 */
#include "service/ChildProcess.h"
#include "service/ExternalToolLocator.h"
#include "service/MySQLToolArguments.h"
#include "service/ToolLoginGuard.h"
#include "service/ToolOptionFile.h"
#include "support/TempDatabase.h"
#include "ToolProcessTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Nothing on disk: the descriptor names a memfd, private to its owner, that
// a tool gets only when handed it.
TEST(ToolOptionFile, LivesInMemoryAndReachesOnlyTheToolHandedIt)
{
    QString error;
    auto file = ToolOptionFile::create("pw", &error);
    ASSERT_TRUE(file) << error.toStdString();
    const QString prefix = QStringLiteral("--defaults-file=/dev/fd/");
    ASSERT_TRUE(file->argument().startsWith(prefix)) << file->argument().toStdString();
    // Takes the number off the end of the argument: /dev/fd/7 becomes /proc/self/fd/7, this
    // process's link to the same open file.
    const QString descriptor = QStringLiteral("/proc/self/fd/") + file->argument().mid(prefix.size());
    EXPECT_TRUE(QFileInfo(descriptor).symLinkTarget().startsWith(QStringLiteral("/memfd:")))
        << QFileInfo(descriptor).symLinkTarget().toStdString();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(descriptor).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    const QString path = file->argument().mid(QStringLiteral("--defaults-file=").size());
    for (const bool handed : {false, true}) {
        QProcess cat;
        if (handed)
            ChildProcess::prepare(cat, {file->descriptor()});
        // On Linux, opening the path of a memfd starts again at offset zero, so the second read
        // gets the whole content too. Without the descriptor cat finds nothing to open, prints
        // nothing and exits with an error.
        cat.start(QStringLiteral("cat"), {path, path});
        ASSERT_TRUE(cat.waitForFinished(30000));
        // Read twice: the dump launches its tool twice on one file.
        EXPECT_EQ(cat.readAllStandardOutput(), handed ? QByteArray("[client]\npassword=\"pw\"\n").repeated(2) : QByteArray())
            << handed;
        EXPECT_EQ(cat.exitCode() == 0, handed);
    }
}

// The client reads back exactly the password written, whatever it holds.
TEST(ToolOptionFile, PasswordWithOptionFileSyntaxLogsIn)
{
    TempDatabase database;
    const QString user = QStringLiteral("vx_pw_%1").arg(QRandomGenerator::global()->generate() % 1000000);
    const QString password = QStringLiteral(" a\"b\\c#d'e;\\n f\tg ");
    QString sqlPassword = password;
    // The server undoes this doubling when it reads the literal, so the account gets the password
    // exactly as it stands above.
    sqlPassword.replace("\\", "\\\\").replace("'", "''");
    database.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'").arg(user, sqlPassword));

    QString error;
    const auto file = ToolOptionFile::create(password, &error);
    ASSERT_TRUE(file) << error.toStdString();
    MySQLToolConnection connection = toolConnection(TestServers::plainMariaDb());
    connection.user = user;
    const auto guard = ToolLoginGuard::create(*ToolLoginGuard::serverFor(connection), &error);
    ASSERT_TRUE(guard) << error.toStdString();
    QProcess mysql;
    ChildProcess::prepare(mysql, {file->descriptor()});
    // The option file comes first because the client accepts --defaults-file only as its first
    // argument.
    mysql.start(*ExternalToolLocator::locate(ExternalToolLocator::mysql()),
                QStringList{file->argument()} + guard->arguments() + MySQLToolArguments::connection(connection)
                    + QStringList{"--batch", "--skip-column-names", "-e", "SELECT CURRENT_USER()"});
    ASSERT_TRUE(mysql.waitForFinished(30000));
    const QString output = QString::fromUtf8(mysql.readAllStandardOutput()).trimmed();
    const QString errorOutput = QString::fromUtf8(mysql.readAllStandardError());
    // An account belongs to the server and not to the temporary database, so it would outlive that
    // one.
    database.exec(QStringLiteral("DROP USER '%1'@'%'").arg(user));
    EXPECT_EQ(output, user + "@%") << errorOutput.toStdString();
}

}
