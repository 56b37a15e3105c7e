#pragma once

#include <functional>
#include <thread>

// A fake server on a free loopback port (of 127.0.0.1 unless another
// loopback address is given), for a hostile peer no real server can play: on
// its own thread it accepts up to `connections` connections one after the
// other, hands each socket to talk, and closes it when talk returns. Gives up
// when nobody connects within ten seconds. The destructor waits for the last
// talk to end.
class OneClientServer {
public:
    explicit OneClientServer(std::function<void(int client)> talk, int connections = 1,
                             const char *address = "127.0.0.1");
    ~OneClientServer();
    OneClientServer(const OneClientServer &) = delete;
    OneClientServer &operator=(const OneClientServer &) = delete;

    int port() const { return m_port; }
    // Waits until the last talk has ended (or nobody connected in time).
    void wait();

private:
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};
