/*
 * Opens a listening socket in the constructor and serves it from one thread, which runs the
 * caller's talk on each accepted connection in turn. The port is known and listening before the
 * thread starts, so a client may connect at once.
 */
#include "OneClientServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

OneClientServer::OneClientServer(std::function<void(int client)> talk, int connections, const char *address)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &local.sin_addr);
    ::bind(m_listener, reinterpret_cast<sockaddr *>(&local), sizeof local);
    socklen_t length = sizeof local;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&local), &length);
    m_port = ntohs(local.sin_port);
    ::listen(m_listener, 1);
    m_thread = std::thread([this, talk = std::move(talk), connections] {
        for (int i = 0; i < connections; ++i) {
            pollfd fd{m_listener, POLLIN, 0};
            // The ten seconds start anew for each connection; a timeout also gives up the
            // connections still to come.
            if (::poll(&fd, 1, 10000) != 1)
                return;
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            talk(client);
            ::close(client);
        }
    });
}

OneClientServer::~OneClientServer()
{
    wait();
    ::close(m_listener);
}

void OneClientServer::wait()
{
    // A joined thread is no longer joinable, so the destructor may follow an explicit wait().
    if (m_thread.joinable())
        m_thread.join();
}
