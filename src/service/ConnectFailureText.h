#pragma once

#include <QString>

#include <exception>

// The words a failed connect gives after "Connection failed: ": the cause
// alone, without the prefixes of the layers it passed through, and a refused
// TCP connection said in words rather than as an error number, and a
// certificate from an unknown CA with a hint on trusting a private one.
// `host` and `port` are those the connect tried (the tunnel's local end when
// it went through one).
QString connectFailureText(const std::exception &error, const QString &host, qint64 port);
