#pragma once

#include "TestServers.h"

#include <QString>
#include <QTemporaryFile>

// The command-line client's connection options for a test server in a
// private file (--defaults-file=path()), so the password is on no command
// line. Throws std::runtime_error when the file cannot be written.
class ClientOptionFile {
public:
    explicit ClientOptionFile(const TestServer &server);

    QString path() const { return m_file.fileName(); }
    // The client's first argument.
    QString argument() const { return QStringLiteral("--defaults-file=") + path(); }

private:
    QTemporaryFile m_file;
};

// Replays an SQL file with the command-line client in database, as a user
// would (comments kept); the client's error output, empty on success.
QString replayWithClient(const TestServer &server, const QString &database, const QString &file);
