/*
 * Checks the search for client programs, which goes through a tool's fixed folders and then the
 * folders of a PATH-like string. Most tests build small folder trees under a temporary root and
 * pass both places in explicitly, so programs installed on the machine do not affect them. The
 * last test does the opposite and looks for the real tools.
 */
#include "service/ExternalToolLocator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Folders holding stand-in programs: only their being executable files
// matters to the lookup.
class ExternalToolLocatorTest : public ::testing::Test {
protected:
    // Creates the folder as well as naming it, so a name that is only mentioned, such as "none",
    // becomes an empty folder and not a missing one.
    QString folder(const QString &name)
    {
        const QString path = root.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // Writes a tiny script and returns its full path, which is what locate is expected to give
    // back. Without the executable flag the owner may only read the file.
    QString program(const QString &folderName, const QString &name, bool executable = true)
    {
        const QString path = QDir(folder(folderName)).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(executable ? QFileDevice::ReadOwner | QFileDevice::ExeOwner : QFileDevice::ReadOwner);
        return path;
    }

    ExternalToolLocator::Tool dumpTool(const QStringList &fixedFolders)
    {
        // Changes a copy of the real description: the program names stay, while the usual install
        // folders give way to the test's own.
        ExternalToolLocator::Tool tool = ExternalToolLocator::mysqldump();
        tool.fixedDirectories.clear();
        for (const QString &name : fixedFolders)
            tool.fixedDirectories << folder(name);
        return tool;
    }

    QTemporaryDir root;
};

TEST_F(ExternalToolLocatorTest, FixedLocationWinsOverOneEarlierInPath)
{
    const QString fixed = program("fixed", "mysqldump");
    program("onpath", "mysqldump");
    EXPECT_EQ(ExternalToolLocator::locate(dumpTool({"fixed"}), folder("onpath")), fixed);
}

TEST_F(ExternalToolLocatorTest, FixedLocationsAreTriedInOrder)
{
    // The second folder is filled first, so the order of creation cannot be what decides.
    program("second", "mysqldump");
    const QString first = program("first", "mysqldump");
    EXPECT_EQ(ExternalToolLocator::locate(dumpTool({"first", "second"}), QString()), first);
}

TEST_F(ExternalToolLocatorTest, PathIsSearchedInOrderSkippingEmptyParts)
{
    const QString second = program("b", "mysqldump");
    program("c", "mysqldump");
    // Holds empty parts at the start and between a and b. Folder a exists but has no program, so
    // the search has to pass it and stop at b, before c.
    const QString path = QStringLiteral("::%1::%2:%3").arg(folder("a"), folder("b"), folder("c"));
    EXPECT_EQ(ExternalToolLocator::locate(dumpTool({"none"}), path), second);
}

TEST_F(ExternalToolLocatorTest, NonExecutableFilesAndFoldersDoNotCount)
{
    program("fixed", "mysqldump", false);
    // A folder usually carries the execute permission too, so that bit alone must not make it a
    // program.
    folder("onpath/mysqldump");
    EXPECT_EQ(ExternalToolLocator::locate(dumpTool({"fixed"}), folder("onpath")), std::nullopt);
}

TEST_F(ExternalToolLocatorTest, MariaDbNameIsTheFallback)
{
    const QString mariadb = program("fixed", "mariadb-dump");
    EXPECT_EQ(ExternalToolLocator::locate(dumpTool({"fixed"}), QString()), mariadb);
    const QString mysql = program("onpath", "mysqldump");
    // The name weighs more than the place: mysqldump on the path now wins over mariadb-dump in a
    // fixed folder, although fixed folders come first for one and the same name.
    EXPECT_EQ(ExternalToolLocator::locate(dumpTool({"fixed"}), folder("onpath")), mysql);
}

TEST_F(ExternalToolLocatorTest, EmptyPathLimitsTheSearchToFixedLocations)
{
    EXPECT_EQ(ExternalToolLocator::locate(dumpTool({"none"}), QString()), std::nullopt);
}

TEST(ExternalToolLocator, NotFoundTextsNameThisComputer)
{
    EXPECT_EQ(ExternalToolLocator::mysqldump().notFoundMessage,
              "Could not find `mysqldump` on this computer. Install MySQL client tools or add `mysqldump` to PATH.");
    EXPECT_EQ(ExternalToolLocator::mysql().notFoundMessage,
              "Could not find `mysql` on this computer. Install MySQL client tools or add `mysql` to PATH.");
    EXPECT_EQ(ExternalToolLocator::ssh().notFoundMessage, "Could not find `ssh` on this computer.");
}

TEST(ExternalToolLocator, FindsTheInstalledClientTools)
{
    // Uses the unchanged descriptions and the default path, so it passes only where the client
    // tools and ssh are installed.
    for (const auto *tool : {&ExternalToolLocator::mysqldump(), &ExternalToolLocator::mysql(),
                             &ExternalToolLocator::ssh()})
        EXPECT_TRUE(ExternalToolLocator::locate(*tool).has_value()) << tool->names.first().toStdString();
}

}
