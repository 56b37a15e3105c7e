#pragma once

// A loopback port with a listener that completes TCP handshakes but never
// says a word, like a server that hangs. Closed again when it goes.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;

    int port() const { return m_port; }

    // A loopback port nothing listens on (for now).
    static int closedPort();

    // The next connection made to the port, or -1 when none came in time.
    int acceptConnection(int waitMilliseconds);
    // Whether the client closed that connection within the time given.
    static bool peerClosed(int connection, int waitMilliseconds);

private:
    int m_socket = -1;
    int m_port = 0;
};
