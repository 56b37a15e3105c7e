#include "service/RuntimeFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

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

// The user's folder of these folders: made 0700 if missing; none when it is
// not a folder of this user's that only they can enter.
QString userRuntimeRoot()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString root = base + QStringLiteral("/sqlvexel");
    const QByteArray encoded = QFile::encodeName(root);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat status {};
    if (::lstat(encoded.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()
        || (status.st_mode & 077) != 0)
        return QString();
    return root;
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
    const QString root = userRuntimeRoot();
    if (root.isEmpty())
        return;
    removeStaleRuntimeFolders(root);
    QByteArray staged = QFile::encodeName(root + u'/' + runtimeStagingPrefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(staged.data()))
        return;
    const int lock = lockRuntimeFolder(staged);
    const QByteArray suffix = staged.right(6);
    const QByteArray named = QFile::encodeName(root + u'/' + kind + u'-') + suffix;
    if (lock < 0 || ::renameat2(AT_FDCWD, staged.constData(), AT_FDCWD, named.constData(), RENAME_NOREPLACE) != 0) {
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
