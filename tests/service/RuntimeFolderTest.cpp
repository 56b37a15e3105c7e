/*
 * Checks the folders that login guards make for their sockets under XDG_RUNTIME_DIR. Forked
 * children play other runs of the program: the folder of a killed one must go when the next guard
 * is made, that of a live one must stay. A root folder with the wrong owner, mode or type must be
 * refused with a reason. Each test points the variable at a temporary folder before making a guard
 * and sets it back at the end.
 */
#include "service/ToolLoginGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The folder of a guard's socket.
QString guardFolderOf(const ToolLoginGuard &guard)
{
    for (const QString &argument : guard.arguments()) {
        // "--socket=" has nine characters, so mid(9) leaves the path of the socket.
        if (argument.startsWith(QStringLiteral("--socket=")))
            return QFileInfo(argument.mid(9)).path();
    }
    return QString();
}

// The endpoint is only a placeholder, as these tests look at the folder and connect to nothing.
// The error is dropped; a null result tells of a failure.
std::unique_ptr<ToolLoginGuard> anyGuard()
{
    QString error;
    return ToolLoginGuard::create({QStringLiteral("127.0.0.1"), 1}, &error);
}

// A child of this process that made a login guard, as the app does for a
// dump, and then waits to be killed. (The tools' plugin folder is made the
// same way, once per process.)
struct RunWithFolders {
    // Returns in the parent only once the child has sent its line, so the folder exists, or has
    // failed to be made, before the test goes on.
    RunWithFolders()
    {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const auto guard = anyGuard();
            // A failed guard still sends the newline, so the parent does not hang. It then finds
            // no folder, which the size checks in the test report.
            const QByteArray made = QFile::encodeName(guard ? guardFolderOf(*guard) : QString()) + '\n';
            [[maybe_unused]] const ssize_t written = ::write(fds[1], made.constData(), size_t(made.size()));
            // The child must never leave this constructor: it would run the rest of the tests a
            // second time, and its guard would be destroyed in the normal way.
            for (;;)
                ::pause();
        }
        ::close(fds[1]);
        // The parent's own write end is closed by now, so the read also ends if the child dies
        // without a word.
        QByteArray made;
        char buffer[512];
        ssize_t got = 0;
        // The child keeps its end open: its line is all it sends.
        while (!made.contains('\n') && (got = ::read(fds[0], buffer, sizeof buffer)) > 0)
            made.append(buffer, got);
        ::close(fds[0]);
        for (const QByteArray &line : made.split('\n')) {
            if (!line.isEmpty())
                folders.append(QFile::decodeName(line));
        }
    }
    ~RunWithFolders() { kill(); }

    // SIGKILL leaves the child no chance to clean up. waitpid then collects it, so that it is gone
    // for good when the next guard is made. Resetting pid makes the later call from the destructor
    // do nothing.
    void kill()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    pid_t pid = -1;
    QStringList folders;
};

}

TEST(RuntimeFolder, FoldersOfAKilledRunAreRemovedByTheNextWhileLiveOnesStay)
{
    QTemporaryDir runtime;
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    // Set before the forks, since the children inherit the environment as it is then.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    RunWithFolders killed;
    RunWithFolders live;
    ASSERT_EQ(killed.folders.size(), 1);
    ASSERT_EQ(live.folders.size(), 1);
    killed.kill();
    // Killing alone removes nothing. Without this check, the folder's absence later would not show
    // that the new guard removed it.
    for (const QString &folder : killed.folders + live.folders)
        EXPECT_TRUE(QFileInfo::exists(folder)) << folder.toStdString();

    const auto guard = anyGuard();
    ASSERT_TRUE(guard);
    for (const QString &folder : killed.folders)
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    for (const QString &folder : live.folders)
        EXPECT_TRUE(QFileInfo::exists(folder)) << folder.toStdString();
    EXPECT_TRUE(QFileInfo::exists(guardFolderOf(*guard)));
    previous.isEmpty() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", previous);
}

TEST(RuntimeFolder, AFolderThatIsNotTheUsersOwnIsNamedWithTheReason)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QString root = runtime.filePath(QStringLiteral("sqlvexel"));
    const QByteArray rootName = QFile::encodeName(root);
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // A destructor puts the variable back even when an ASSERT leaves the test early.
    const struct Restore {
        QByteArray value;
        ~Restore() { qputenv("XDG_RUNTIME_DIR", value); }
    } restore{previous};
    // Keeps the parent folder private, so that a refusal can only concern the folder inside it.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    ASSERT_TRUE(QDir().mkdir(root));
    // What another local user, or a careless one, may have left there.
    const QList<std::pair<std::function<void()>, QString>> cases{
        {[&] { ASSERT_EQ(::chown(rootName.constData(), 65534, 65534), 0); },
         QStringLiteral("the folder %1 belongs to another user.")},
        {[&] {
             // Undoes the case before, so that the mode is the only thing left to object to.
             ASSERT_EQ(::chown(rootName.constData(), ::getuid(), ::getgid()), 0);
             ASSERT_EQ(::chmod(rootName.constData(), 0755), 0);
         },
         QStringLiteral("other users may enter the folder %1.")},
        {[&] {
             ASSERT_TRUE(QDir(root).removeRecursively());
             QFile file(root);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         QStringLiteral("%1 is not a folder.")},
    };
    // The cases build on each other and must run in this order. The first needs the right to give
    // a folder away, as root has. An ASSERT inside leave() only ends that lambda; the checks below
    // still run.
    for (const auto &[leave, reason] : cases) {
        leave();
        QString error;
        EXPECT_EQ(ToolLoginGuard::create({QStringLiteral("127.0.0.1"), 1}, &error), nullptr);
        EXPECT_EQ(error, QStringLiteral("Could not make the socket the client tool connects to: ") + reason.arg(root));
    }
}
