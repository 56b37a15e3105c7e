#include "ClientOptionFile.h"

#include <stdexcept>

ClientOptionFile::ClientOptionFile(const TestServer &server)
{
    if (!m_file.open())
        throw std::runtime_error("cannot write the client option file");
    m_file.write(QStringLiteral("[client]\nhost=%1\nport=%2\nuser=%3\npassword=%4\nprotocol=TCP\n")
                     .arg(server.host)
                     .arg(server.port)
                     .arg(server.user, server.password)
                     .toUtf8());
    m_file.flush();
}
