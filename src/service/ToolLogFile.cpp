/*
 * Holds a client tool's error output in a memory file that the tool opens by path and readNew
 * reads from a saved position. The object owns the descriptor, so the path is good only while it
 * lives.
 */
#include "service/ToolLogFile.h"

#include "service/MemoryFile.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

std::unique_ptr<ToolLogFile> ToolLogFile::create(QString *error)
{
    const int descriptor = MemoryFile::create("sqlvexel-tool-log");
    if (descriptor < 0) {
        *error = QStringLiteral("Could not make the log file for the client tool: %1.")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    return std::unique_ptr<ToolLogFile>(new ToolLogFile(descriptor));
}

ToolLogFile::~ToolLogFile()
{
    ::close(m_descriptor);
}

QString ToolLogFile::path() const
{
    return QStringLiteral("/dev/fd/%1").arg(m_descriptor);
}

QByteArray ToolLogFile::readNew()
{
    QByteArray bytes;
    char chunk[16384];
    for (;;) {
        // pread takes its own position and moves no file offset. At the end or on an error, what
        // was read so far is returned, and the next call goes on from there.
        const ssize_t n = ::pread(m_descriptor, chunk, sizeof chunk, m_readUpTo);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(chunk, n);
        m_readUpTo += n;
    }
}
