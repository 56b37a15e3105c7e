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

private:
    int m_socket = -1;
    int m_port = 0;
};
