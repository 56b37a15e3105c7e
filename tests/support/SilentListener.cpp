/*
 * Listens on a loopback port chosen by the system and leaves the rest to the kernel, which
 * completes handshakes from the backlog without an accept. Tests that need the server's end of a
 * connection take it with acceptConnection() and can then watch it for the client's close.
 */
#include "SilentListener.h"

#include <QDeadlineTimer>

#include <cerrno>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SilentListener::SilentListener()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(m_socket, 8);
    socklen_t length = sizeof address;
    ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
}

SilentListener::~SilentListener()
{
    ::close(m_socket);
}

int SilentListener::closedPort()
{
    const SilentListener listener;
    // The port is read before the listener is destroyed and its socket closed, so the number
    // returned was free a moment ago.
    return listener.port();
}

int SilentListener::acceptConnection(int waitMilliseconds)
{
    pollfd ready{m_socket, POLLIN, 0};
    if (::poll(&ready, 1, waitMilliseconds) <= 0)
        return -1;
    // The caller owns the returned descriptor and has to close it; the destructor closes only the
    // listening socket.
    return ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
}

bool SilentListener::peerClosed(int connection, int waitMilliseconds)
{
    // Whatever the client says on its way out (a quit command) is read
    // past; an orderly close then reads as end of file, an aborted one as a
    // reset.
    QDeadlineTimer deadline(waitMilliseconds);
    while (!deadline.hasExpired()) {
        pollfd ready{connection, POLLIN, 0};
        // Waiting only for the time left keeps the whole call within the limit, however many
        // pieces the client sends.
        if (::poll(&ready, 1, int(deadline.remainingTime())) <= 0)
            return false;
        char buffer[256];
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return true;
    }
    return false;
}
