#pragma once

#include "service/MySQLToolConnection.h"
#include "service/RuntimeFolder.h"

#include <QString>
#include <QStringList>

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Stands between mysqldump or mysql and a server reached without TLS or a
// verified path, where the tools could not be held to the methods that never
// give the password away (they take no restricted-auth option, and the
// pre-4.1 method is built into their library). The tool connects to a Unix
// socket in a private 0700 RuntimeFolder, so no other local user can reach it
// first; each connection there is relayed to the server. Until the login is
// over (the tool's first command after the server's OK), every packet of
// either side is read whole before the other sees it: a greeting that is not
// protocol 10, names no method or one outside
// ChallengeAuthPlugins::allowedMethods(false), an auth switch to such a
// method, the bare pre-4.1 switch, or a tool answering with such a method or
// asking for TLS closes both sides, so the tool never answers it. After the
// login the relay only moves bytes.
// Made and destroyed on any one thread; the relays run on threads of their
// own, which the destructor stops and joins.
class ToolLoginGuard {
public:
    struct Server {
        QString host;
        int port = 0;
    };

    // The server a tool's connection reaches through a guard; none when it
    // needs none (MySQLToolConnection::needsLoginGuard).
    static std::optional<Server> serverFor(const MySQLToolConnection &connection);

    // Null when the socket cannot be made; error then says why.
    static std::unique_ptr<ToolLoginGuard> create(const Server &server, QString *error);
    ~ToolLoginGuard();
    ToolLoginGuard(const ToolLoginGuard &) = delete;
    ToolLoginGuard &operator=(const ToolLoginGuard &) = delete;

    // The tool's connection options: in place of its host, port and protocol.
    QStringList arguments() const;

    // Any thread. What the user reads when a login was stopped, or the
    // server could not be reached (set before the tool's side is closed, so
    // a tool that ended has it); none otherwise.
    std::optional<QString> failure() const;

private:
    ToolLoginGuard(const Server &server, int listener, int wake);

    void acceptLoop();
    void relay(int client);
    void fail(const QString &text);
    // False when the guard is already going away.
    bool addLiveRelay(int client, int server);
    void removeLiveRelay(int client);

    const Server m_server;
    RuntimeFolder m_folder{QStringLiteral("tool")};
    int m_listener = -1;
    // Readable once the guard is going away: wakes every waiting thread.
    int m_wake = -1;
    mutable std::mutex m_mutex;
    std::optional<QString> m_failure;  // under m_mutex
    // The two sockets of each relay that is moving bytes, by the tool's
    // socket; under m_mutex. Past the login the relay threads wait in recv,
    // so going away shuts these down to end the waits.
    std::map<int, int> m_liveRelays;
    bool m_closing = false;  // under m_mutex
    // Added by the acceptor only; joined once it has ended.
    std::list<std::thread> m_relays;
    std::thread m_acceptor;
};
