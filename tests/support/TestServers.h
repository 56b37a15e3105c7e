#pragma once

#include <QString>

// Addresses of the real servers that scripts/test.sh starts on loopback.
// A missing variable fails the calling test: under scripts/test.sh every
// server is always there.
struct TestServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
    // When set, the server is reached over this unix socket instead of TCP.
    QString socket;
};

struct TestSshServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
    // A private key without passphrase whose public key the user accepts.
    QString keyPath;
};

namespace TestServers {
// Reads an environment variable the test runner exported; fails the current
// test when it is missing.
QString requiredEnv(const char *name);

// The plain server (no TLS offered) with the all-privileges test user.
TestServer plainMariaDb();
// Root on the plain server over its unix socket, without a password.
TestServer plainMariaDbSocketRoot();
QString mariaDbSocket();

// TLS servers, same user and password as the plain one. Only the first
// presents a certificate that verifies against tlsCaPath() for 127.0.0.1 and
// localhost; the second is from the same CA for "wrong.invalid"; the third has
// the right names but comes from a CA the client does not know.
TestServer tlsMariaDb();
TestServer tlsWrongNameMariaDb();
TestServer tlsUnknownCaMariaDb();
QString tlsCaPath();

TestSshServer sshServer();
}
