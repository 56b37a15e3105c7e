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
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    m_settings = std::make_unique<QSettings>(filePath, typedFormat());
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
    if (!lock.tryLock(10000))
        qCWarning(lcPreferences) << "[preferences] could not lock" << lock.error() << m_settings->fileName();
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

void Preferences::flush()
{
    // The file holds the query history: private from its first write on.
    // Later writes replace it with a file of the same permissions.
    if (QFile file(m_settings->fileName()); !file.exists() && file.open(QIODevice::WriteOnly))
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    m_settings->sync();
    if (m_settings->status() == QSettings::AccessError)
        qCWarning(lcPreferences) << "[preferences] could not write" << m_settings->fileName();
}
