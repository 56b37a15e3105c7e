#include "service/RuntimeFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder is made under this name, locked, then renamed to its own: a
// folder under its own name is locked from the start.
const QString runtimeStagingPrefix = QStringLiteral(".new-");
// A staged folder older than this was left by a process killed while it
// made one.
constexpr qint64 staleStagingSeconds = 60;

QString systemErrorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The user's folder of these folders: made 0700 if missing; none when it is
// not a folder of this user's that only they can enter, and *failure says
// why.
QString userRuntimeRoot(QString *failure)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString root = base + QStringLiteral("/sqlvexel");
    const QByteArray encoded = QFile::encodeName(root);
    struct stat status {};
    if ((::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) || ::lstat(encoded.constData(), &status) != 0)
        *failure = QStringLiteral("the folder %1 could not be made (%2).").arg(root, systemErrorText());
    else if (!S_ISDIR(status.st_mode))
        *failure = QStringLiteral("%1 is not a folder.").arg(root);
    else if (status.st_uid != ::getuid())
        *failure = QStringLiteral("the folder %1 belongs to another user.").arg(root);
    else if ((status.st_mode & 077) != 0)
        *failure = QStringLiteral("other users may enter the folder %1.").arg(root);
    else
        return root;
    return QString();
}

// Locks the folder for as long as the descriptor is open; -1 when another
// process holds it.
int lockRuntimeFolder(const QByteArray &path)
{
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return -1;
    if (::flock(folder, LOCK_EX | LOCK_NB) != 0) {
        ::close(folder);
        return -1;
    }
    return folder;
}

bool isStaleRuntimeFolder(const QString &root, const QString &name)
{
    if (name.startsWith(runtimeStagingPrefix)) {
        const QDateTime changed = QFileInfo(root + u'/' + name).lastModified();
        return changed.secsTo(QDateTime::currentDateTime()) > staleStagingSeconds;
    }
    const int lock = lockRuntimeFolder(QFile::encodeName(root + u'/' + name));
    if (lock < 0)
        return false;
    ::close(lock);
    return true;
}

void removeStaleRuntimeFolders(const QString &root)
{
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (isStaleRuntimeFolder(root, name))
            QDir(root + u'/' + name).removeRecursively();
    }
}

}

RuntimeFolder::RuntimeFolder(const QString &kind)
{
    const QString root = userRuntimeRoot(&m_failure);
    if (root.isEmpty())
        return;
    removeStaleRuntimeFolders(root);
    QByteArray staged = QFile::encodeName(root + u'/' + runtimeStagingPrefix + QStringLiteral("XXXXXX"));
    const auto fail = [&] { m_failure = QStringLiteral("no folder could be made in %1 (%2).").arg(root, systemErrorText()); };
    if (!::mkdtemp(staged.data())) {
        fail();
        return;
    }
    const int lock = lockRuntimeFolder(staged);
    const QByteArray suffix = staged.right(6);
    const QByteArray named = QFile::encodeName(root + u'/' + kind + u'-') + suffix;
    if (lock < 0 || ::renameat2(AT_FDCWD, staged.constData(), AT_FDCWD, named.constData(), RENAME_NOREPLACE) != 0) {
        fail();
        if (lock >= 0)
            ::close(lock);
        ::rmdir(staged.constData());
        return;
    }
    m_lock = lock;
    m_path = QFile::decodeName(named);
}

RuntimeFolder::~RuntimeFolder()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
    if (m_lock >= 0)
        ::close(m_lock);
}
