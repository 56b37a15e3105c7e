#pragma once

#include <QFile>
#include <QString>

#include <memory>

class BackgroundFileSync;

// A private (0600) file written in full before it takes its destination's
// place. The bytes go to an unnamed file in the destination's folder
// (O_TMPFILE); commit() links it in under a fresh name and renames that over
// the destination. So a symlink at the destination is replaced, never
// followed, and a crash (even SIGKILL) leaves nothing beside the destination.
// On a file system without unnamed files a fresh name, created exclusively,
// stands in; a crash can then leave it behind.
//
// One thread at a time.
class PrivateSaveFile {
public:
    explicit PrivateSaveFile(const QString &path);
    // Without a commit the bytes are dropped and the destination stays as
    // it was.
    ~PrivateSaveFile();
    PrivateSaveFile(const PrivateSaveFile &) = delete;
    PrivateSaveFile &operator=(const PrivateSaveFile &) = delete;

    bool open();
    // Buffered; the count written, or -1.
    qint64 write(const QByteArray &bytes);
    bool flush();
    // From now until commit, syncs what the file holds to disk as it grows,
    // on a thread of its own, so that commit's sync finds little left to
    // do: for a large file written over seconds, by this thread or another
    // process.
    void syncWhileWriting();
    // The syncs made while writing so far.
    qint64 syncsWhileWriting() const;
    // Syncs the file to disk and puts it in the destination's place.
    bool commit();
    QString errorString() const;

    // For a child process that writes the file itself: a path that opens
    // this file for whoever inherits descriptor() under the same number.
    QString writePath() const;
    int descriptor() const;
    // Bytes in the file now, whoever wrote them.
    qint64 size() const;

private:
    QByteArray folder() const;
    QByteArray freshName() const;
    int openNamed();
    bool linkUnnamed(QByteArray *name);
    // Keeps errno's text; false.
    bool fail();

    QString m_path;
    QFile m_file;
    // Stopped before the file is committed or closed.
    std::unique_ptr<BackgroundFileSync> m_sync;
    // The stand-in's name; empty for an unnamed file.
    QByteArray m_namedPath;
    QString m_error;
};
