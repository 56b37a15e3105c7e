#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Where a client tool writes its error output: a private in-memory file (a
// memfd, 0600, gone with its last descriptor) instead of a pipe. The tool
// never waits on a reader, and whoever watches it is not woken for every
// line it writes (mysqldump --verbose writes several per table), but reads
// what is new when it chooses (readNew). One thread at a time.
class ToolLogFile {
public:
    // Null when the file cannot be made; error then says why.
    static std::unique_ptr<ToolLogFile> create(QString *error);
    ~ToolLogFile();
    ToolLogFile(const ToolLogFile &) = delete;
    ToolLogFile &operator=(const ToolLogFile &) = delete;

    // For QProcess::setStandardErrorFile, opened in append mode: every tool
    // run on this file adds to the end.
    QString path() const;
    // The bytes written since the previous call (all of them at the first).
    QByteArray readNew();

private:
    explicit ToolLogFile(int descriptor) : m_descriptor(descriptor) {}
    int m_descriptor;
    qint64 m_readUpTo = 0;
};
