#include "service/ConnectFailureText.h"

#include "service/DBError.h"
#include "service/MySQLError.h"

#include <errmsg.h>

namespace {

bool isRefused(const MySQLError &error)
{
    // The client library ends its text with the system's error number;
    // the tunnel's own handshake with the system's words.
    return (error.code() == CR_CONNECTION_ERROR || error.code() == CR_CONN_HOST_ERROR)
        && (error.message().endsWith(QStringLiteral("(111)"))
            || error.message().endsWith(QStringLiteral("(Connection refused)")));
}

// The chain did not lead to a trusted root: the words of OpenSSL (through the
// client library) and of Qt (the tunnel's own handshake) for it.
bool isUntrustedChain(const MySQLError &error)
{
    if (error.code() != CR_SSL_CONNECTION_ERROR)
        return false;
    for (const char *words : {"self-signed", "self signed", "local issuer", "issuer certificate", "not trusted",
                              "untrusted", "unable to verify"}) {
        if (error.message().contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

const QString privateCAHint = QStringLiteral(
    " The server's certificate does not lead to a certificate authority this computer trusts. To trust a "
    "private CA, add its certificate to the system's trusted certificates (for example, copy it to "
    "/usr/local/share/ca-certificates/ as a .crt file and run update-ca-certificates).");

}

QString connectFailureText(const std::exception &error, const QString &host, qint64 port)
{
    if (const auto *failure = dynamic_cast<const DBError *>(&error))
        return failure->kind() == DBError::Kind::notConnected ? failure->description() : failure->message();
    if (const auto *mysql = dynamic_cast<const MySQLError *>(&error)) {
        if (isRefused(*mysql))
            return QStringLiteral("Connection refused (is the server running on %1:%2?)").arg(host).arg(port);
        if (isUntrustedChain(*mysql))
            return mysql->message() + privateCAHint;
        return mysql->message();
    }
    return errorDescription(error);
}
