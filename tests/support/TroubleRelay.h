#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

// A loopback relay in front of a real server, for what a real server cannot
// be made to do at a chosen moment: lose the connection or go silent. It
// forwards every connection made to port() until the client sends a packet
// holding the marker given to troubleOn(); then the trouble happens once.
// Connections after a drop are forwarded as before.
class TroubleRelay {
public:
    enum class Trouble {
        // The packet is not forwarded; both sides are closed.
        drop,
        // The packet reaches the server; its reply is read and thrown away,
        // then both sides are closed.
        dropReply,
        // The packet reaches the server; nothing it sends reaches the client
        // any more, and new connections are accepted but never answered.
        silence,
    };

    TroubleRelay(const QString &serverHost, int serverPort);
    ~TroubleRelay();
    TroubleRelay(const TroubleRelay &) = delete;
    TroubleRelay &operator=(const TroubleRelay &) = delete;

    int port() const { return m_port; }
    void troubleOn(const QByteArray &marker, Trouble trouble);
    // While down, like a server being restarted: the open connections are
    // dropped and new ones closed as soon as they come in.
    void setDown(bool down) { m_down = down; }
    // Whether the silence has begun: the marked packet has gone on.
    bool isSilent() const { return m_silent; }

private:
    void acceptLoop();
    void relay(int client);
    // The trouble for a packet from the client, taken once; none when the
    // packet does not hold the marker.
    bool takeTrouble(const QByteArray &packet, Trouble &trouble);

    const QByteArray m_serverHost;
    const int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping = false;
    std::atomic<bool> m_silent = false;
    std::atomic<bool> m_down = false;
    std::mutex m_mutex;
    QByteArray m_marker;  // under m_mutex; empty once the trouble happened
    Trouble m_trouble = Trouble::drop;
    std::list<std::thread> m_threads;  // under m_mutex
    std::thread m_acceptor;
};
