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
};

namespace TestServers {
// Reads an environment variable the test runner exported; fails the current
// test when it is missing.
QString requiredEnv(const char *name);
TestServer plainMariaDb();
}
