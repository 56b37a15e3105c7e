#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>

// The user's preferences: one key-value store that keeps every value's type
// across restarts (a bool stays a bool, a one-item list stays a list, a
// dictionary stays a dictionary), announcing each key whose value changes.
//
// Every write is flushed to disk at once. A file that cannot be read is copied
// aside (next to it, named "<file>.unreadable-<timestamp>") before anything can
// overwrite it, and the store then starts empty.
//
// The folder is private: made 0700, or narrowed to 0700 when it is the
// user's. A folder of another user is refused (problem()): nothing is read
// from or written to it, and the values live for this run only. A file that
// is a symlink is never written through. A write that fails says why through
// saveFailed.
//
// Main thread only.
class Preferences : public QObject {
    Q_OBJECT

public:
    // The application's preferences, in the standard configuration location.
    static Preferences &shared();

    explicit Preferences(const QString &filePath, QObject *parent = nullptr);
    ~Preferences() override;

    QString filePath() const;
    // Where the unreadable file found at start-up was copied; empty when the
    // file was readable (or absent).
    QString unreadableCopyPath() const;
    // Why the preferences cannot be kept in their folder; empty when they can.
    QString problem() const;

    // The stored value, or an invalid QVariant when the key is absent.
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Runs change on the values as stored right now, another running copy of
    // the program's writes included, and writes its result at once: under a
    // lock file, the file is read again before change and written after it.
    // A nested call runs inside the outer one's lock. When the lock cannot be
    // had within its wait, change does not run and saveFailed says so.
    void modify(const std::function<void()> &change);

signals:
    // The value of `key` was set to something else or removed.
    void changed(const QString &key);
    // A change could not be written; message says why, for the user.
    void saveFailed(const QString &message);

private:
    void keepUnreadableFile();
    void flush();
    bool writable();

    std::unique_ptr<QSettings> m_settings;
    QString m_unreadableCopyPath;
    QString m_problem;
    // Holds the values of a run whose folder was refused.
    std::unique_ptr<QTemporaryDir> m_standIn;
    int m_modifyDepth = 0;
};
