#include "model/PrivateSaveFile.h"

#include "model/BackgroundFileSync.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t privateMode = S_IRUSR | S_IWUSR;
// Fresh names tried before giving up; a clash is already unlikely.
constexpr int nameAttempts = 16;
// How often a file written over a long time is looked at, and how much it
// grows before it is synced again.
constexpr std::chrono::milliseconds syncInterval{100};
constexpr qint64 syncGrowth = 8 * 1024 * 1024;

}

PrivateSaveFile::PrivateSaveFile(const QString &path)
    : m_path(path)
{
}

PrivateSaveFile::~PrivateSaveFile()
{
    m_sync.reset();  // before the descriptor closes
    m_file.close();
    if (!m_namedPath.isEmpty())
        ::unlink(m_namedPath.constData());
}

bool PrivateSaveFile::open()
{
    // Opened in the destination's folder because neither a link nor a rename can cross file
    // systems. O_EXCL is left out, since with O_TMPFILE it would forbid linking the file in later.
    int descriptor = ::open(folder().constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, privateMode);
    // Only a file system without unnamed files gets the stand-in.
    if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR))
        descriptor = openNamed();
    if (descriptor < 0)
        return fail();
    if (!m_file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        m_error = m_file.errorString();
        ::close(descriptor);
        return false;
    }
    return true;
}

qint64 PrivateSaveFile::write(const QByteArray &bytes)
{
    const qint64 written = m_file.write(bytes);
    // Since writes are buffered, a full disk may show up only in flush() or commit().
    if (written != bytes.size())
        m_error = m_file.errorString();
    return written;
}

bool PrivateSaveFile::flush()
{
    if (m_file.flush())
        return true;
    m_error = m_file.errorString();
    return false;
}

void PrivateSaveFile::syncWhileWriting()
{
    if (!m_sync && m_file.isOpen())
        m_sync = std::make_unique<BackgroundFileSync>(m_file.handle(), syncInterval, syncGrowth);
}

qint64 PrivateSaveFile::syncsWhileWriting() const
{
    return m_sync ? m_sync->syncs() : 0;
}

bool PrivateSaveFile::commit()
{
    // Also drops the count, so syncsWhileWriting() gives 0 from here on.
    m_sync.reset();
    if (!flush())
        return false;
    // Synced before the rename, so that after a crash the destination's name does not lead to
    // unwritten data.
    if (::fsync(m_file.handle()) != 0)
        return fail();
    QByteArray name = m_namedPath;
    if (name.isEmpty() && !linkUnnamed(&name))
        return false;
    // Replaces whatever the destination is, a symlink included, as a whole.
    if (::rename(name.constData(), QFile::encodeName(m_path).constData()) != 0) {
        // Called before unlink, which could overwrite errno.
        fail();
        ::unlink(name.constData());
        m_namedPath.clear();
        return false;
    }
    // The name is gone after the rename; left set, the destructor would try to unlink it.
    m_namedPath.clear();
    m_file.close();
    return true;
}

QString PrivateSaveFile::errorString() const
{
    return m_error;
}

QString PrivateSaveFile::writePath() const
{
    return QStringLiteral("/dev/fd/%1").arg(descriptor());
}

int PrivateSaveFile::descriptor() const
{
    return m_file.handle();
}

qint64 PrivateSaveFile::size() const
{
    // Asks the kernel, so bytes still in QFile's buffer are not counted until flushed.
    struct stat status {};
    return ::fstat(m_file.handle(), &status) == 0 ? qint64(status.st_size) : 0;
}

QByteArray PrivateSaveFile::folder() const
{
    return QFile::encodeName(QFileInfo(m_path).absolutePath());
}

QByteArray PrivateSaveFile::freshName() const
{
    const quint32 random = QRandomGenerator::global()->generate();
    // For "/a/notes.txt" and the random number 255 this gives "/a/.notes.txt.ff".
    return folder() + "/." + QFile::encodeName(QFileInfo(m_path).fileName()) + '.'
           + QByteArray::number(random, 16);
}

int PrivateSaveFile::openNamed()
{
    for (int i = 0; i < nameAttempts; ++i) {
        const QByteArray name = freshName();
        // Exclusive: never a file or a link that was there before.
        const int descriptor =
            ::open(name.constData(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, privateMode);
        if (descriptor >= 0)
            m_namedPath = name;
        // Only a name clash is worth another try; any other error returns with errno intact for
        // open() to report.
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

bool PrivateSaveFile::linkUnnamed(QByteArray *name)
{
    // An unnamed file has no path to link from, so its /proc entry stands in, and
    // AT_SYMLINK_FOLLOW makes linkat link the file behind it.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_file.handle());
    for (int i = 0; i < nameAttempts; ++i) {
        *name = freshName();
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name->constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    return fail();
}

bool PrivateSaveFile::fail()
{
    m_error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}
