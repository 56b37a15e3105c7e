#pragma once

#include <QString>

// How mysqldump and mysql reach the server: the endpoint the service is
// connected to (the tunnel's local end when there is one) and the TLS the
// service's own connection uses.
struct MySQLToolConnection {
    enum class Tls {
        off,
        // Certificate chain and host name checked, as the service does directly.
        verified,
        // Encrypted without a check of the certificate: only on a verified
        // path (pathVerified).
        unchecked,
    };

    QString host;
    int port = 0;
    QString user;
    QString password;
    Tls tls = Tls::off;
    QString certificateAuthorityFile;  // empty: the system's trust roots
    // An SSH tunnel to the database's own host: the tools may use every
    // authentication method.
    bool pathVerified = false;

    // Neither TLS nor a verified path: the tools reach the server only
    // through a ToolLoginGuard, which holds their login to the methods that
    // never give the password away.
    bool needsLoginGuard() const { return tls == Tls::off && !pathVerified; }
};
