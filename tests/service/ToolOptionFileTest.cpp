#include "service/ExternalToolLocator.h"
#include "service/MySQLToolArguments.h"
#include "service/ToolOptionFile.h"
#include "support/TempDatabase.h"
#include "ToolProcessTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(ToolOptionFile, IsPrivateAndRemovedWithItsOwner)
{
    QString error;
    auto file = ToolOptionFile::create("pw", &error);
    ASSERT_TRUE(file) << error.toStdString();
    const QString path = file->argument().mid(QStringLiteral("--defaults-file=").size());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    file.reset();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The client reads back exactly the password written, whatever it holds.
TEST(ToolOptionFile, PasswordWithOptionFileSyntaxLogsIn)
{
    TempDatabase database;
    const QString user = QStringLiteral("vx_pw_%1").arg(QRandomGenerator::global()->generate() % 1000000);
    const QString password = QStringLiteral(" a\"b\\c#d'e;\\n f\tg ");
    QString sqlPassword = password;
    sqlPassword.replace("\\", "\\\\").replace("'", "''");
    database.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'").arg(user, sqlPassword));

    QString error;
    const auto file = ToolOptionFile::create(password, &error);
    ASSERT_TRUE(file) << error.toStdString();
    MySQLToolConnection connection = toolConnection(TestServers::plainMariaDb());
    connection.user = user;
    QProcess mysql;
    mysql.start(*ExternalToolLocator::locate(ExternalToolLocator::mysql()),
                QStringList{file->argument()} + MySQLToolArguments::connection(connection)
                    + QStringList{"--batch", "--skip-column-names", "-e", "SELECT CURRENT_USER()"});
    ASSERT_TRUE(mysql.waitForFinished(30000));
    const QString output = QString::fromUtf8(mysql.readAllStandardOutput()).trimmed();
    const QString errorOutput = QString::fromUtf8(mysql.readAllStandardError());
    database.exec(QStringLiteral("DROP USER '%1'@'%'").arg(user));
    EXPECT_EQ(output, user + "@%") << errorOutput.toStdString();
}

}
