#include "ClientOptionFile.h"

#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

ClientOptionFile::ClientOptionFile(const TestServer &server)
{
    if (!m_file.open())
        throw std::runtime_error("cannot write the client option file");
    // The client takes its character set from the locale unless told; the
    // files it reads here are UTF-8 whatever the locale.
    m_file.write(QStringLiteral("[client]\nhost=%1\nport=%2\nuser=%3\npassword=%4\nprotocol=TCP\n"
                                "default-character-set=utf8mb4\n")
                     .arg(server.host)
                     .arg(server.port)
                     .arg(server.user, server.password)
                     .toUtf8());
    m_file.flush();
}

QString replayWithClient(const TestServer &server, const QString &database, const QString &file)
{
    const ClientOptionFile options(server);
    QProcess client;
    client.setStandardInputFile(file);
    // --comments: the client drops comments from what it sends otherwise.
    client.start(QStandardPaths::findExecutable(QStringLiteral("mysql")),
                 {options.argument(), QStringLiteral("--batch"), QStringLiteral("--comments"), database});
    if (!client.waitForFinished(60'000) || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
        return QStringLiteral("client failed: ") + QString::fromUtf8(client.readAllStandardError()) + client.errorString();
    return QString();
}
