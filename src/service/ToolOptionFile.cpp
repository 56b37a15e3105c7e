/*
 * Passes a password to a client tool through an option file named by its descriptor, which keeps
 * it off the command line. The object owns that descriptor, so it must live until the tool has
 * opened the file.
 */
#include "service/ToolOptionFile.h"

#include "service/MemoryFile.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// Reads errno, so call it right after the failed step, before another call can change it.
QString systemError(const char *step)
{
    return QStringLiteral("Could not write the option file for the client tool: %1 (%2).")
        .arg(QString::fromLocal8Bit(std::strerror(errno)), QLatin1String(step));
}

bool writeAll(int descriptor, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        // An interrupted write is retried, and a short one resumes at written; zero counts as
        // failure, so the loop cannot spin.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

}

std::unique_ptr<ToolOptionFile> ToolOptionFile::create(const QString &password, QString *error)
{
    // No other child of the app (ssh, a second tool) gets it; private, as
    // the client ignores world-writable option files.
    const int descriptor = MemoryFile::create("sqlvexel-client-options");
    if (descriptor < 0) {
        *error = systemError("create");
        return nullptr;
    }
    // From here the early return closes the descriptor too.
    std::unique_ptr<ToolOptionFile> optionFile(new ToolOptionFile(descriptor));
    const QByteArray contents = "[client]\npassword=" + quotedValue(password).toUtf8() + "\n";
    if (!writeAll(descriptor, contents)) {
        *error = systemError("write");
        return nullptr;
    }
    return optionFile;
}

ToolOptionFile::~ToolOptionFile()
{
    ::close(descriptor_);
}

QString ToolOptionFile::argument() const
{
    // The number is looked up in the process that opens the path, so the tool must hold the
    // descriptor under this same number.
    return QStringLiteral("--defaults-file=/dev/fd/%1").arg(descriptor_);
}

QString ToolOptionFile::quotedValue(const QString &value)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': quoted += QStringLiteral("\\\\"); break;
        case '"': quoted += QStringLiteral("\\\""); break;
        case '\n': quoted += QStringLiteral("\\n"); break;
        case '\r': quoted += QStringLiteral("\\r"); break;
        case '\t': quoted += QStringLiteral("\\t"); break;
        case '\b': quoted += QStringLiteral("\\b"); break;
        default: quoted += c;
        }
    }
    return quoted + QLatin1Char('"');
}
