/*
 * Passes bytes between a client and a real server over loopback sockets, one thread per
 * connection, and breaks the exchange once at a marked packet. The acceptor thread takes
 * connections and starts relay() for them; relay() asks takeTrouble() about what the client sent.
 * The marker, the trouble and the thread list are guarded by m_mutex, while the flags are atomics
 * that the loops look at between polls. Those polls time out, so a quiet connection still notices
 * a stop.
 */
#include "TroubleRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often the threads look at the stop flag.
constexpr int pollMilliseconds = 20;

// Takes a numeric IPv4 address, as inet_pton() resolves no names; -1 when the connect fails.
int connectTo(const QByteArray &host, int port)
{
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    ::inet_pton(AF_INET, host.constData(), &address.sin_addr);
    if (::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(server);
        return -1;
    }
    return server;
}

bool sendAll(int socket, const char *data, ssize_t size)
{
    while (size > 0) {
        // send() may take part of the data, hence the loop; MSG_NOSIGNAL turns a closed peer into
        // an error instead of a SIGPIPE that ends the program.
        const ssize_t sent = ::send(socket, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

}

TroubleRelay::TroubleRelay(const QString &serverHost, int serverPort)
    : m_serverHost(serverHost == QStringLiteral("localhost") ? QByteArray("127.0.0.1") : serverHost.toUtf8())
    , m_serverPort(serverPort)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    // Port 0 was bound, so the system chose a free port; this reads back which.
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    ::listen(m_listener, 8);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

TroubleRelay::~TroubleRelay()
{
    m_stopping = true;
    // The acceptor ends first: after that m_threads no longer grows and can be walked without the
    // lock.
    m_acceptor.join();
    for (std::thread &thread : m_threads)
        thread.join();
    ::close(m_listener);
}

void TroubleRelay::troubleOn(const QByteArray &marker, Trouble trouble)
{
    const std::lock_guard lock(m_mutex);
    m_marker = marker;
    m_trouble = trouble;
}

bool TroubleRelay::takeTrouble(const QByteArray &packet, Trouble &trouble)
{
    const std::lock_guard lock(m_mutex);
    if (m_marker.isEmpty() || !packet.contains(m_marker))
        return false;
    // Cleared under the same lock that matched it, so two connections cannot both take the
    // trouble.
    m_marker.clear();
    trouble = m_trouble;
    return true;
}

void TroubleRelay::acceptLoop()
{
    while (!m_stopping) {
        pollfd fd{m_listener, POLLIN, 0};
        if (::poll(&fd, 1, pollMilliseconds) != 1)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        if (m_down) {
            ::close(client);
            continue;
        }
        const std::lock_guard lock(m_mutex);
        m_threads.emplace_back([this, client] { relay(client); });
    }
}

void TroubleRelay::relay(int client)
{
    // Once silent, new clients get no server connection at all; what they send is read and
    // dropped.
    const int server = m_silent ? -1 : connectTo(m_serverHost, m_serverPort);
    bool open = server >= 0 || m_silent;
    char buffer[65536];
    while (open && !m_stopping && !m_down) {
        pollfd fds[2]{{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(fds, server >= 0 ? 2 : 1, pollMilliseconds) <= 0)
            continue;
        if (fds[0].revents) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            if (m_silent)
                continue;
            Trouble trouble{};
            if (!takeTrouble(QByteArray::fromRawData(buffer, got), trouble)) {
                open = sendAll(server, buffer, got);
                continue;
            }
            if (trouble == Trouble::drop)
                break;
            sendAll(server, buffer, got);
            if (trouble == Trouble::silence) {
                m_silent = true;
                continue;
            }
            // dropReply: waits up to 10 s for the reply to arrive, so the server can handle the
            // packet before both sides close.
            pollfd reply{server, POLLIN, 0};
            ::poll(&reply, 1, 10000);
            break;
        }
        if (server >= 0 && fds[1].revents) {
            const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            if (!m_silent)
                open = sendAll(client, buffer, got);
        }
    }
    ::close(client);
    if (server >= 0)
        ::close(server);
}
