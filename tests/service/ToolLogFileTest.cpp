#include "service/ToolLogFile.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs a shell command whose error output goes to the log, as the dump's
// tool runs.
void runIntoLog(const ToolLogFile &log, const QString &script)
{
    QProcess tool;
    tool.setStandardErrorFile(log.path(), QIODevice::Append);
    tool.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);
}

TEST(ToolLogFile, ReadsWhatEachRunAddedOnceAndNothingWhileNothingIsNew)
{
    QString error;
    const auto log = ToolLogFile::create(&error);
    ASSERT_TRUE(log) << error.toStdString();
    EXPECT_EQ(log->readNew(), QByteArray());

    runIntoLog(*log, QStringLiteral("echo first >&2; printf 'half a li' >&2"));
    EXPECT_EQ(log->readNew(), QByteArray("first\nhalf a li"));
    EXPECT_EQ(log->readNew(), QByteArray());

    // A second run adds to the end; more than one read's worth arrives whole.
    runIntoLog(*log, QStringLiteral("printf 'ne\\n' >&2; head -c 100000 /dev/zero | tr '\\0' x >&2"));
    EXPECT_EQ(log->readNew(), QByteArray("ne\n") + QByteArray(100000, 'x'));
}

// Nothing on disk, and private: the log holds whatever a tool says, which may
// name the user's objects.
TEST(ToolLogFile, LivesInMemoryAndIsPrivate)
{
    QString error;
    const auto log = ToolLogFile::create(&error);
    ASSERT_TRUE(log) << error.toStdString();
    const QString descriptor = QStringLiteral("/proc/self/fd/") + QFileInfo(log->path()).fileName();
    EXPECT_TRUE(QFileInfo(descriptor).symLinkTarget().startsWith(QStringLiteral("/memfd:")))
        << QFileInfo(descriptor).symLinkTarget().toStdString();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(descriptor).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

}
