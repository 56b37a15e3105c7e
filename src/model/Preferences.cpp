#include "model/Preferences.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcPreferences, "com.tallowmere.sqlvexel")

// The file is a fixed header followed by the whole key map as QDataStream
// variants, which carry their type with them (Qt's INI format would turn
// bools and numbers into text).
constexpr char magic[] = "SQLVEXEL-PREFERENCES";
constexpr quint32 formatVersion = 1;
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;

bool readPreferences(QIODevice &device, QSettings::SettingsMap &map)
{
    QDataStream in(&device);
    in.setVersion(streamVersion);
    QByteArray header(sizeof(magic) - 1, Qt::Uninitialized);
    if (in.readRawData(header.data(), header.size()) != header.size() || header != magic)
        return false;
    quint32 version = 0;
    QSettings::SettingsMap read;
    in >> version;
    if (version != formatVersion)
        return false;
    in >> read;
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    map = read;
    return true;
}

bool writePreferences(QIODevice &device, const QSettings::SettingsMap &map)
{
    // Never through a link put in the file's place, which the save file
    // would follow; also not when QSettings writes on its own at the end.
    if (const auto *file = qobject_cast<const QFileDevice *>(&device); file && QFileInfo(file->fileName()).isSymLink())
        return false;
    QDataStream out(&device);
    out.setVersion(streamVersion);
    out.writeRawData(magic, sizeof(magic) - 1);
    out << formatVersion << map;
    return out.status() == QDataStream::Ok;
}

QSettings::Format typedFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("prefs"), readPreferences, writePreferences);
    return format;
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Makes the folder (its parents as the system makes them) and keeps it
// private; the reason it cannot hold the preferences, or empty.
QString preparePrivateFolder(const QString &folder)
{
    QDir().mkpath(QFileInfo(folder).absolutePath());
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return QStringLiteral("The settings folder %1 could not be made: %2").arg(folder, systemReason());
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return QStringLiteral("The settings folder %1 is not a folder.").arg(folder);
    // Another user could swap the file for a link, or plant settings.
    if (status.st_uid != ::geteuid())
        return QStringLiteral("The settings folder %1 belongs to another user, so SQL Vexel neither reads nor "
                              "saves settings there. Changes last until you quit.")
            .arg(folder);
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(name.constData(), S_IRWXU) != 0)
        return QStringLiteral("The settings folder %1 could not be made private: %2").arg(folder, systemReason());
    return QString();
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // QVariant's == converts between numeric types; a change of type is a change.
    return a.isValid() == b.isValid() && a.typeId() == b.typeId() && a == b;
}

}

Preferences &Preferences::shared()
{
    static Preferences *preferences = [] {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               + QStringLiteral("/SQLVexel");
        return new Preferences(folder + QStringLiteral("/sqlvexel.prefs"));
    }();
    return *preferences;
}

Preferences::Preferences(const QString &filePath, QObject *parent)
    : QObject(parent)
{
    QString path = filePath;
    m_problem = preparePrivateFolder(QFileInfo(filePath).absolutePath());
    if (!m_problem.isEmpty()) {
        qCWarning(lcPreferences) << "[preferences]" << m_problem;
        m_standIn = std::make_unique<QTemporaryDir>();
        path = m_standIn->filePath(QFileInfo(filePath).fileName());
    }
    m_settings = std::make_unique<QSettings>(path, typedFormat());
    if (m_settings->status() == QSettings::FormatError)
        keepUnreadableFile();
}

Preferences::~Preferences() = default;

QString Preferences::filePath() const
{
    return m_settings->fileName();
}

QString Preferences::unreadableCopyPath() const
{
    return m_unreadableCopyPath;
}

QString Preferences::problem() const
{
    return m_problem;
}

QVariant Preferences::value(const QString &key) const
{
    return m_settings->value(key);
}

bool Preferences::contains(const QString &key) const
{
    return m_settings->contains(key);
}

void Preferences::modify(const std::function<void()> &change)
{
    if (m_modifyDepth > 0) {
        change();
        return;
    }
    // Not QSettings' own lock file, which its sync() takes.
    QLockFile lock(m_settings->fileName() + QStringLiteral(".modify-lock"));
    if (!lock.tryLock(10000)) {
        // Writing without the lock could undo another copy's change.
        emit saveFailed(QStringLiteral("The change was not saved: another copy of SQL Vexel kept %1 locked.")
                            .arg(m_settings->fileName()));
        return;
    }
    ++m_modifyDepth;
    const auto done = qScopeGuard([this] { --m_modifyDepth; });
    m_settings->sync();
    change();
}

void Preferences::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    if (sameValue(m_settings->value(key), value))
        return;
    m_settings->setValue(key, value);
    flush();
    emit changed(key);
}

void Preferences::remove(const QString &key)
{
    if (!m_settings->contains(key))
        return;
    m_settings->remove(key);
    flush();
    emit changed(key);
}

void Preferences::keepUnreadableFile()
{
    const QString source = m_settings->fileName();
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString copy = source + QStringLiteral(".unreadable-") + stamp;
    if (QFile::copy(source, copy)) {
        m_unreadableCopyPath = copy;
        qCWarning(lcPreferences) << "[preferences] unreadable file kept as" << copy;
    } else {
        qCWarning(lcPreferences) << "[preferences] unreadable file could not be copied:" << source;
    }
}

bool Preferences::writable()
{
    const QString file = m_settings->fileName();
    const QByteArray name = QFile::encodeName(file);
    struct stat status {};
    if (::lstat(name.constData(), &status) == 0) {
        if (!S_ISLNK(status.st_mode))
            return true;
        emit saveFailed(
            QStringLiteral("Settings were not saved: %1 is a symbolic link, which SQL Vexel does not write through.")
                .arg(file));
        return false;
    }
    // The file holds the query history: private from its first write on,
    // and never made through a link. Later writes replace it with a file of
    // the same permissions.
    const int descriptor =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor >= 0)
        ::close(descriptor);
    return true;
}

void Preferences::flush()
{
    if (!writable())
        return;
    m_settings->sync();
    if (m_settings->status() == QSettings::AccessError)
        emit saveFailed(QStringLiteral("Settings could not be saved to %1.").arg(m_settings->fileName()));
}
