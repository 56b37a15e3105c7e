#include "ClientOptionFile.h"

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
