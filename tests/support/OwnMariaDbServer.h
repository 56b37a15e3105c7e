#pragma once

#include "support/TestServers.h"

#include <QProcess>
#include <QTemporaryDir>

// A MariaDB server of the test's own, in its own temporary folder on a free
// loopback port, for what the shared server must never do: stop and start
// again under its clients. Its test user has every privilege over TCP, as
// on the shared server. Setup faults throw std::runtime_error.
class OwnMariaDbServer {
public:
    // extraOptions go to mariadbd (--wait-timeout=2, say).
    explicit OwnMariaDbServer(QStringList extraOptions = {});
    ~OwnMariaDbServer();
    OwnMariaDbServer(const OwnMariaDbServer &) = delete;
    OwnMariaDbServer &operator=(const OwnMariaDbServer &) = delete;

    TestServer server() const;
    // Stops the server as an administrator's restart does (every session
    // ends) and starts it again on the same port and data; returns once it
    // takes connections.
    void restart();

private:
    void start();
    void stop();

    QTemporaryDir m_folder;
    QStringList m_extraOptions;
    int m_port = 0;
    QProcess m_server;
};
