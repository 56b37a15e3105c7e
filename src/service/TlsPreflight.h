#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Through an SSH tunnel the client library reaches the server at 127.0.0.1
// and could only check the certificate against that address. This opens a
// connection of its own to the endpoint, asks for TLS as a client would,
// checks the certificate chain and the configured host name, and hands
// back the certificate's fingerprint to pin for the real connection. No
// credentials are sent.
struct TlsPreflight {
    struct Result {
        bool tlsOffered = false;
        QByteArray sha1Fingerprint;  // hex, when TLS was offered and verified
    };

    QString endpointHost;
    int endpointPort = 0;
    QString expectedHost;  // the name the certificate must carry
    QString extraCAFile;   // trusted next to the system's roots

    // Throws MySQLError when the server or the certificate is refused, or
    // DBError when canceled.
    Result run(const std::function<bool()> &isCanceled) const;
};
