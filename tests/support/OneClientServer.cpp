#include "OneClientServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

OneClientServer::OneClientServer(std::function<void(int client)> talk, int connections)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    ::listen(m_listener, 1);
    m_thread = std::thread([this, talk = std::move(talk), connections] {
        for (int i = 0; i < connections; ++i) {
            pollfd fd{m_listener, POLLIN, 0};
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
    m_thread.join();
    ::close(m_listener);
}
