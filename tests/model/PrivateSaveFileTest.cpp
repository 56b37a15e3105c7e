#include "model/BackgroundFileSync.h"
#include "model/PrivateSaveFile.h"
#include "model/PrivateTextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned modeOf(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

enum class Destination { absent, file, linkToFile, danglingLink };

struct Case {
    const char *name;
    Destination destination;
};

// Lays out the folder: a target file of another mode, and the destination.
void prepare(const QTemporaryDir &folder, Destination destination)
{
    const QString target = folder.filePath("target");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("target");
    file.close();
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString path = folder.filePath("out");
    switch (destination) {
    case Destination::absent: break;
    case Destination::file: ASSERT_TRUE(QFile::copy(target, path)); break;
    case Destination::linkToFile: ASSERT_TRUE(QFile::link(target, path)); break;
    case Destination::danglingLink: ASSERT_TRUE(QFile::link(folder.filePath("absent"), path)); break;
    }
}

const Case cases[] = {
    {"absent", Destination::absent},
    {"file", Destination::file},
    {"link to a file", Destination::linkToFile},
    {"dangling link", Destination::danglingLink},
};

}

TEST(PrivateSaveFile, CommitReplacesTheDestinationItselfAndNeverItsLinkTarget)
{
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        QTemporaryDir folder;
        prepare(folder, each.destination);
        writePrivateTextFile(folder.filePath("out"), QStringLiteral("new"));
        EXPECT_FALSE(QFileInfo(folder.filePath("out")).isSymLink());
        EXPECT_EQ(contents(folder.filePath("out")), "new");
        EXPECT_EQ(modeOf(folder.filePath("out")), 0600u);
        EXPECT_EQ(contents(folder.filePath("target")), "target");
        EXPECT_EQ(modeOf(folder.filePath("target")), 0644u);
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("absent")));
        QStringList expected{"out", "target"};
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
    }
}

// Written but not committed, as when the program is killed: nothing is left
// beside the destination, even while it is being written and sent to disk.
TEST(PrivateSaveFile, UncommittedBytesLeaveNothingBehind)
{
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        QTemporaryDir folder;
        prepare(folder, each.destination);
        const QStringList before = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        {
            PrivateSaveFile file(folder.filePath("out"));
            ASSERT_TRUE(file.open()) << file.errorString().toStdString();
            ASSERT_EQ(file.write("partial"), 7);
            ASSERT_TRUE(file.flush());
            file.syncWhileWriting();
            EXPECT_EQ(file.size(), 7);
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), before);
        }
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), before);
        EXPECT_EQ(contents(folder.filePath("target")), "target");
    }
}

// A file written by this thread and another process while it is synced
// behind them, past the growth that starts a sync, is committed whole.
// The file is synced each time it grew by 8 MiB, not before, and commits
// whole, also with bytes written through the path a tool is handed.
TEST(PrivateSaveFile, AFileSyncedWhileWrittenIsSyncedAsItGrowsAndCommitsWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("out");
    PrivateSaveFile file(path);
    ASSERT_TRUE(file.open()) << file.errorString().toStdString();
    file.syncWhileWriting();
    const QByteArray piece(64 * 1024, 'x');
    QByteArray expected;
    const auto writeUpTo = [&](qsizetype size) {
        while (expected.size() + piece.size() <= size) {
            ASSERT_EQ(file.write(piece), piece.size());
            ASSERT_TRUE(file.flush());
            expected += piece;
        }
    };
    const qsizetype growth = 8 * 1024 * 1024;
    writeUpTo(growth - piece.size());
    // Several looks of the sync go by without one.
    QTest::qWait(500);
    EXPECT_EQ(file.syncsWhileWriting(), 0);
    writeUpTo(growth);
    QTRY_COMPARE_WITH_TIMEOUT(file.syncsWhileWriting(), qint64(1), 10000);
    writeUpTo(2 * growth - piece.size());
    QTest::qWait(500);
    EXPECT_EQ(file.syncsWhileWriting(), 1);
    // As the dump's tool does: through the path it is handed.
    QFile other(file.writePath());
    ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Append));
    ASSERT_EQ(other.write(piece), piece.size());
    other.close();
    expected += piece;
    QTRY_COMPARE_WITH_TIMEOUT(file.syncsWhileWriting(), qint64(2), 10000);
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(contents(path), expected);
}

TEST(BackgroundFileSync, StoppingDoesNotWaitOutTheInterval)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("synced"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Would hold the test until its time limit if the stop waited.
    { BackgroundFileSync sync(file.handle(), std::chrono::hours(1), 1); }
    SUCCEED();
}
