#include "service/ToolLoginGuard.h"

#include "service/ChallengeAuthPlugins.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Dumps move hundreds of megabytes: each direction reads and writes in
// pieces this large, through one buffer.
constexpr size_t relayBufferBytes = 256 * 1024;
// Login packets are small; a longer one is no login.
constexpr qsizetype longestLoginPacket = 64 * 1024;

// Capabilities a greeting must have for the client to use the 4.1 scramble,
// the one that makes it name its method, and those that shape the tool's
// handshake response.
constexpr quint32 connectWithDatabase = 0x8;
constexpr quint32 protocol41 = 0x200;
constexpr quint32 tlsRequest = 0x800;
constexpr quint32 secureConnection = 0x8000;
constexpr quint32 pluginAuth = 0x80000;
constexpr quint32 longAuthData = 0x200000;

// What one packet during the login means.
struct Verdict {
    enum Kind { pass, serverOk, refuse } kind = pass;
    QByteArray method;  // the refused method, when it named one
};

bool allowed(const QByteArray &method)
{
    return ChallengeAuthPlugins::allowedMethods(false).split(',').contains(method);
}

Verdict methodVerdict(const QByteArray &method)
{
    return allowed(method) ? Verdict{} : Verdict{Verdict::refuse, method};
}

// The NUL-ended text at offset, moving offset past it; none when the
// packet ends first.
std::optional<QByteArray> endedText(const QByteArray &payload, qsizetype &offset)
{
    const qsizetype end = payload.indexOf('\0', offset);
    if (offset > payload.size() || end < 0)
        return std::nullopt;
    const QByteArray text = payload.mid(offset, end - offset);
    offset = end + 1;
    return text;
}

// A protocol 10 greeting: version, thread id, scramble, capabilities, and
// after the second part of the scramble the method the client is to use.
Verdict judgeGreeting(const QByteArray &payload)
{
    if (payload.startsWith('\xff'))
        return {};
    const qsizetype versionEnd = payload.indexOf('\0', 1);
    const qsizetype lowCapabilities = versionEnd + 1 + 4 + 8 + 1;
    if (!payload.startsWith('\x0a') || versionEnd < 0 || payload.size() < lowCapabilities + 2)
        return {Verdict::refuse, {}};
    quint32 capabilities = qFromLittleEndian<quint16>(payload.constData() + lowCapabilities);
    const qsizetype highCapabilities = lowCapabilities + 2 + 1 + 2;
    if (payload.size() >= highCapabilities + 2 + 1 + 10)
        capabilities |= quint32(qFromLittleEndian<quint16>(payload.constData() + highCapabilities)) << 16;
    if ((capabilities & (protocol41 | secureConnection)) != (protocol41 | secureConnection))
        return {Verdict::refuse, {}};
    if (!(capabilities & pluginAuth))
        return {};
    const int scrambleLength = quint8(payload.at(highCapabilities + 2));
    const qsizetype methodStart = highCapabilities + 2 + 1 + 10 + std::max(13, scrambleLength - 8);
    const QByteArray method = payload.mid(methodStart).split('\0').constFirst();
    // Without a name the library picks a method that takes what the server
    // sends next as its data: no method is one never allowed.
    return method.isEmpty() ? Verdict{Verdict::refuse, {}} : methodVerdict(method);
}

// Any later packet of the server's until the login ends: OK, error, an auth
// switch (the bare 0xfe is the pre-4.1 one) or more data for the method in
// use.
Verdict judgeServerReply(const QByteArray &payload)
{
    if (payload.startsWith('\0'))
        return {Verdict::serverOk, {}};
    if (payload.startsWith('\xff') || payload.startsWith('\x01'))
        return {};
    if (payload == "\xfe")
        return {Verdict::refuse, ChallengeAuthPlugins::oldPasswordMethod};
    if (payload.startsWith('\xfe'))
        return methodVerdict(payload.mid(1).split('\0').constFirst());
    return {Verdict::refuse, {}};
}

// Skips a length-encoded length and the bytes it counts; false when the
// packet ends first.
bool skipCounted(const QByteArray &payload, qsizetype &offset)
{
    if (offset >= payload.size())
        return false;
    const quint8 first = quint8(payload.at(offset));
    const int width = first < 0xfb ? 0 : first == 0xfc ? 2 : first == 0xfd ? 3 : first == 0xfe ? 8 : -1;
    if (width < 0 || offset + 1 + width > payload.size())
        return false;
    quint64 length = first;
    if (width > 0) {
        length = 0;
        std::memcpy(&length, payload.constData() + offset + 1, size_t(width));
        length = qFromLittleEndian(length);
    }
    offset += 1 + width;
    if (length > quint64(payload.size() - offset))
        return false;
    offset += qsizetype(length);
    return true;
}

// The tool's handshake response: capabilities, maximum packet, character
// set, filler, user, its auth data, the database, and the method it uses.
// A request for TLS would hide the rest of the login, so it is refused too.
Verdict judgeHandshakeResponse(const QByteArray &payload)
{
    constexpr qsizetype userStart = 4 + 4 + 1 + 23;
    if (payload.size() < userStart)
        return {Verdict::refuse, {}};
    const quint32 capabilities = qFromLittleEndian<quint32>(payload.constData());
    if (!(capabilities & protocol41) || (capabilities & tlsRequest))
        return {Verdict::refuse, {}};
    qsizetype offset = userStart;
    if (!endedText(payload, offset))
        return {Verdict::refuse, {}};
    if (capabilities & longAuthData) {
        if (!skipCounted(payload, offset))
            return {Verdict::refuse, {}};
    } else if (capabilities & secureConnection) {
        offset += 1 + (offset < payload.size() ? quint8(payload.at(offset)) : 0);
    } else if (!endedText(payload, offset)) {
        return {Verdict::refuse, {}};
    }
    if ((capabilities & connectWithDatabase) && !endedText(payload, offset))
        return {Verdict::refuse, {}};
    if (!(capabilities & pluginAuth))
        return (capabilities & secureConnection) ? Verdict{} : Verdict{Verdict::refuse, {}};
    const std::optional<QByteArray> method = endedText(payload, offset);
    return method ? methodVerdict(*method) : Verdict{Verdict::refuse, {}};
}

// One direction of a relay: bytes read from one side wait in the buffer
// until the other side took them.
struct Flow {
    int from;
    int to;
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(relayBufferBytes);
    size_t start = 0;
    size_t end = 0;
    bool ended = false;  // the reading side closed; passed on

    size_t pending() const { return end - start; }
    bool done() const { return ended && pending() == 0; }

    void arm(pollfd &fromPoll, pollfd &toPoll) const
    {
        if (pending() > 0)
            toPoll.events |= POLLOUT;
        else if (!ended)
            fromPoll.events |= POLLIN;
    }

    // Reads into the empty buffer, at most limit bytes; false on a failure.
    bool read(size_t limit)
    {
        const ssize_t got = ::recv(from, buffer.get(), limit, MSG_DONTWAIT);
        if (got > 0) {
            start = 0;
            end = size_t(got);
        } else if (got == 0) {
            ended = true;
            ::shutdown(to, SHUT_WR);
        }
        return got >= 0 || errno == EAGAIN || errno == EINTR;
    }

    // Puts bytes behind those still to be written; they fit, since all a
    // flow holds back came through its buffer.
    void queue(const QByteArray &bytes)
    {
        std::memmove(buffer.get(), buffer.get() + start, pending());
        end = pending();
        start = 0;
        std::memcpy(buffer.get() + end, bytes.constData(), size_t(bytes.size()));
        end += size_t(bytes.size());
    }

    bool write()
    {
        const ssize_t sent = ::send(to, buffer.get() + start, pending(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0)
            start += size_t(sent);
        return sent >= 0 || errno == EAGAIN || errno == EINTR;
    }
};

// Closes both directions of both sides: every call still waiting on them
// returns.
void shutBothSides(const Flow &flow)
{
    ::shutdown(flow.from, SHUT_RDWR);
    ::shutdown(flow.to, SHUT_RDWR);
}

// Sends what the flow holds, waiting in send; false on a failure.
bool sendAllBlocking(Flow &flow)
{
    while (flow.pending() > 0) {
        const ssize_t sent = ::send(flow.to, flow.buffer.get() + flow.start, flow.pending(), MSG_NOSIGNAL);
        if (sent > 0)
            flow.start += size_t(sent);
        else if (sent < 0 && errno != EINTR)
            return false;
    }
    return true;
}

// One direction after the login: waits in recv until bytes come and in
// send until the other side took them, so each piece costs one read and one
// write, no poll and no read that finds nothing. Ends when its reading side
// closed (passed on as the end of the other side's input), or on a failure
// or a shutdown by the guard going away (both sides are shut then).
void pumpBlocking(Flow &flow)
{
    while (sendAllBlocking(flow)) {
        const ssize_t got = ::recv(flow.from, flow.buffer.get(), relayBufferBytes, 0);
        if (got > 0) {
            flow.start = 0;
            flow.end = size_t(got);
        } else if (got == 0) {
            flow.ended = true;
            ::shutdown(flow.to, SHUT_WR);
            return;
        } else if (errno != EINTR) {
            break;
        }
    }
    shutBothSides(flow);
}

// Tasks the kernel counts as runnable on the whole machine now, this thread
// included; none when it cannot be read.
std::optional<int> runnableTasks()
{
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read whole: a file under /proc has no size to read up to.
    for (const QByteArray &line : stat.readAll().split('\n')) {
        bool number = false;
        const int count = line.startsWith("procs_running ") ? line.split(' ').constLast().toInt(&number) : 0;
        if (number)
            return count;
    }
    return std::nullopt;
}

// Every request and reply crosses a relay thread that the tool alone would
// not wake. Waking a thread that sleeps on another CPU costs tens of
// microseconds (more in a virtual machine), which a dump of many small
// tables pays on each of its round trips. So where a CPU is free, the tool
// and both relay threads share the one the relay runs on: each hand-over is
// then a switch on one CPU. When more tasks are runnable than the tool has
// CPUs, nothing is placed: the three would then wait behind what else runs
// on that CPU while another frees up. Only within the CPUs the tool may use
// (the relay's CPU outside them places nothing), and with the scheduling
// they had, so a woken thread still takes the CPU from a busy one at once.
// Best effort: where the tool cannot be placed, nothing is placed. None when
// nothing was.
std::optional<cpu_set_t> keepToolBesideRelay(int client)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    const int cpu = ::sched_getcpu();
    cpu_set_t toolCpus;
    CPU_ZERO(&toolCpus);
    if (cpu < 0 || cpu >= CPU_SETSIZE || ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0
        || peer.pid <= 0 || ::sched_getaffinity(peer.pid, sizeof toolCpus, &toolCpus) != 0
        || !CPU_ISSET(cpu, &toolCpus))
        return std::nullopt;
    const std::optional<int> runnable = runnableTasks();
    if (!runnable || *runnable > CPU_COUNT(&toolCpus))
        return std::nullopt;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (::sched_setaffinity(peer.pid, sizeof one, &one) != 0)
        return std::nullopt;
    return one;
}

void placeThisThread(const std::optional<cpu_set_t> &cpus)
{
    if (cpus)
        ::pthread_setaffinity_np(::pthread_self(), sizeof *cpus, &*cpus);
}

// After the login the relay only moves bytes, each direction on a thread of
// its own and both blocking, until both sides have closed, one failed, or
// the guard went away (it shuts both sockets down then).
void relayAfterLogin(Flow &up, Flow &down)
{
    for (const int socket : {up.from, down.from}) {
        const int flags = ::fcntl(socket, F_GETFL);
        if (flags < 0 || ::fcntl(socket, F_SETFL, flags & ~O_NONBLOCK) < 0) {
            shutBothSides(down);
            return;
        }
    }
    const std::optional<cpu_set_t> cpus = keepToolBesideRelay(up.from);
    placeThisThread(cpus);
    std::thread toTool([&down, &cpus] {
        placeThisThread(cpus);
        pumpBlocking(down);
    });
    pumpBlocking(up);
    toTool.join();
}

// Relays one tool connection until both sides have closed, one failed, or
// the guard went away. Until the login is over, both sides' packets are read
// whole and judged before they pass; it is over at the tool's first command
// after the server's OK, not at a packet of the server's that only looks
// like the end.
class Relay {
public:
    Relay(int client, int server, int wake) : m_up{client, server}, m_down{server, client}, m_wake(wake) {}

    // The refusal that ended the login early, if any.
    std::optional<Verdict> run()
    {
        while ((!m_up.done() || !m_down.done()) && !m_refused && m_watching) {
            pollfd polls[3]{{m_up.from, 0, 0}, {m_down.from, 0, 0}, {m_wake, POLLIN, 0}};
            m_up.arm(polls[0], polls[1]);
            m_down.arm(polls[1], polls[0]);
            // A side that closed reports so until the relay ends: not
            // asked, not heard.
            for (pollfd *side : {&polls[0], &polls[1]}) {
                if (side->events == 0)
                    side->fd = -1;
            }
            if ((::poll(polls, 3, -1) < 0 && errno != EINTR) || polls[2].revents)
                break;
            if (!advance(m_up, m_toolHeld) || !advance(m_down, m_serverHeld))
                return m_refused;
        }
        if (!m_watching && !m_refused)
            relayAfterLogin(m_up, m_down);
        return m_refused;
    }

private:
    bool advance(Flow &flow, QByteArray &held) { return m_watching ? watch(flow, held) : step(flow); }

    static bool step(Flow &flow)
    {
        if (flow.pending() == 0 && !flow.ended && !flow.read(relayBufferBytes))
            return false;
        return flow.pending() == 0 || flow.write();
    }

    // Reads what one side sent and passes on each whole packet once judged.
    // False ends the relay.
    bool watch(Flow &flow, QByteArray &held)
    {
        if (flow.pending() == 0 && !flow.ended) {
            if (!flow.read(relayBufferBytes - size_t(held.size())))
                return false;
            held.append(flow.buffer.get(), qsizetype(flow.pending()));
            flow.start = flow.end = 0;
            judgeWholePackets(flow, held);
            // A side that ended inside a packet.
            if (m_refused || (flow.ended && !held.isEmpty()))
                return false;
        }
        return flow.pending() == 0 || flow.write();
    }

    void judgeWholePackets(Flow &flow, QByteArray &held)
    {
        while (m_watching && held.size() >= 4) {
            // The tool's first command after the server's OK (a new count
            // of packets) ends the login, however long it is.
            if (&flow == &m_up && !m_toolResponds && held.at(3) == 0 && m_serverSaidOk) {
                m_watching = false;
                break;
            }
            const qsizetype length = qFromLittleEndian<quint32>(held.constData()) & 0xffffff;
            if (length > longestLoginPacket) {
                m_refused = Verdict{Verdict::refuse, {}};
                return;
            }
            if (held.size() < 4 + length)
                return;
            const QByteArray payload = held.mid(4, length);
            const Verdict verdict = &flow == &m_down ? judgeServerPacket(payload) : judgeToolPacket(payload);
            if (verdict.kind == Verdict::refuse) {
                m_refused = verdict;
                return;
            }
            flow.queue(held.first(4 + length));
            held.remove(0, 4 + length);
        }
        if (!m_watching) {
            // From here on only bytes move, those held back included.
            m_up.queue(std::exchange(m_toolHeld, {}));
            m_down.queue(std::exchange(m_serverHeld, {}));
        }
    }

    Verdict judgeServerPacket(const QByteArray &payload)
    {
        const Verdict verdict = std::exchange(m_serverGreets, false) ? judgeGreeting(payload)
                                                                      : judgeServerReply(payload);
        m_serverSaidOk = verdict.kind == Verdict::serverOk;
        return verdict;
    }

    // The handshake response names the tool's method; later auth data
    // passes.
    Verdict judgeToolPacket(const QByteArray &payload)
    {
        return std::exchange(m_toolResponds, false) ? judgeHandshakeResponse(payload) : Verdict{};
    }

    Flow m_up;
    Flow m_down;
    const int m_wake;
    bool m_watching = true;
    bool m_serverGreets = true;
    bool m_toolResponds = true;
    // The server's last packet was an OK: the tool's next command ends the
    // login.
    bool m_serverSaidOk = false;
    std::optional<Verdict> m_refused;
    // Each side's bytes not yet judged; never more than its buffer holds.
    QByteArray m_toolHeld;
    QByteArray m_serverHeld;
};

// A connection to the server; -1 when none could be made (failure then says
// why) or the guard went away meanwhile.
int connectToServer(const ToolLoginGuard::Server &server, int wake, QString *failure)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *addresses = nullptr;
    const int looked = ::getaddrinfo(server.host.toUtf8().constData(), QByteArray::number(server.port).constData(),
                                     &hints, &addresses);
    if (looked != 0) {
        *failure = QStringLiteral("Could not resolve host '%1': %2")
                       .arg(server.host, QString::fromLocal8Bit(::gai_strerror(looked)));
        return -1;
    }
    int connected = -1;
    int error = ECONNREFUSED;
    bool woken = false;
    for (addrinfo *address = addresses; address && connected < 0; address = address->ai_next) {
        const int socket = ::socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket < 0)
            continue;
        if (::connect(socket, address->ai_addr, address->ai_addrlen) != 0 && errno != EINPROGRESS) {
            error = errno;
            ::close(socket);
            continue;
        }
        pollfd polls[2]{{socket, POLLOUT, 0}, {wake, POLLIN, 0}};
        while (::poll(polls, 2, -1) < 0 && errno == EINTR) {
        }
        woken = polls[1].revents != 0;
        socklen_t length = sizeof error;
        if (woken || ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            ::close(socket);
            if (woken)
                break;
            continue;
        }
        // As the tools' own library does: a query goes out at once, never
        // held back for the acknowledgement of the one before.
        const int noDelay = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        connected = socket;
    }
    ::freeaddrinfo(addresses);
    if (connected < 0 && !woken)
        *failure = QStringLiteral("Could not connect to the server at %1:%2: %3")
                       .arg(server.host)
                       .arg(server.port)
                       .arg(QString::fromLocal8Bit(std::strerror(error)));
    return connected;
}

}

std::optional<ToolLoginGuard::Server> ToolLoginGuard::serverFor(const MySQLToolConnection &connection)
{
    if (!connection.needsLoginGuard())
        return std::nullopt;
    return Server{connection.host, connection.port};
}

std::unique_ptr<ToolLoginGuard> ToolLoginGuard::create(const Server &server, QString *error)
{
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::unique_ptr<ToolLoginGuard> guard(new ToolLoginGuard(server, listener, wake));
    const QByteArray path = QFile::encodeName(guard->m_folder.filePath(QStringLiteral("mysql.sock")));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const bool made = wake >= 0 && listener >= 0 && guard->m_folder.isValid()
        && size_t(path.size()) < sizeof address.sun_path;
    if (made)
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (!guard->m_folder.isValid()) {
        *error = QStringLiteral("Could not make the socket the client tool connects to: ") + guard->m_folder.failure();
        return nullptr;
    }
    if (!made || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(listener, 4) != 0) {
        *error = QStringLiteral("Could not make the socket the client tool connects to: %1 (%2).")
                     .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    guard->m_acceptor = std::thread([raw = guard.get()] { raw->acceptLoop(); });
    return guard;
}

ToolLoginGuard::ToolLoginGuard(const Server &server, int listener, int wake)
    : m_server(server),
      m_listener(listener),
      m_wake(wake)
{
}

ToolLoginGuard::~ToolLoginGuard()
{
    if (m_wake >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }
    if (m_acceptor.joinable())
        m_acceptor.join();
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        for (const auto &[client, server] : m_liveRelays) {
            ::shutdown(client, SHUT_RDWR);
            ::shutdown(server, SHUT_RDWR);
        }
    }
    // Only the acceptor adds relays, and it has ended.
    for (std::thread &relay : m_relays)
        relay.join();
    for (const int descriptor : {m_listener, m_wake}) {
        if (descriptor >= 0)
            ::close(descriptor);
    }
}

QStringList ToolLoginGuard::arguments() const
{
    return {QStringLiteral("--protocol=SOCKET"),
            QStringLiteral("--socket=") + m_folder.filePath(QStringLiteral("mysql.sock"))};
}

std::optional<QString> ToolLoginGuard::failure() const
{
    const std::lock_guard lock(m_mutex);
    return m_failure;
}

void ToolLoginGuard::fail(const QString &text)
{
    const std::lock_guard lock(m_mutex);
    if (!m_failure)
        m_failure = text;
}

void ToolLoginGuard::acceptLoop()
{
    for (;;) {
        pollfd polls[2]{{m_listener, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::poll(polls, 2, -1) < 0 && errno != EINTR)
            return;
        if (polls[1].revents)
            return;
        if (!polls[0].revents)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0)
            m_relays.emplace_back([this, client] { relay(client); });
    }
}

void ToolLoginGuard::relay(int client)
{
    QString failure;
    const int server = connectToServer(m_server, m_wake, &failure);
    if (server < 0) {
        if (!failure.isEmpty())
            fail(failure);
        ::close(client);
        return;
    }
    std::optional<Verdict> verdict;
    if (addLiveRelay(client, server)) {
        verdict = Relay(client, server, m_wake).run();
        removeLiveRelay(client);
    }
    // Recorded before the tool's side closes, so the tool's end finds it.
    if (verdict && verdict->kind == Verdict::refuse)
        fail(ChallengeAuthPlugins::refusalText(QString::fromLatin1(verdict->method)));
    ::close(server);
    ::close(client);
}

bool ToolLoginGuard::addLiveRelay(int client, int server)
{
    const std::lock_guard lock(m_mutex);
    if (m_closing)
        return false;
    m_liveRelays.emplace(client, server);
    return true;
}

// Before the sockets close, so the destructor never shuts down a number
// that has been given to another file meanwhile.
void ToolLoginGuard::removeLiveRelay(int client)
{
    const std::lock_guard lock(m_mutex);
    m_liveRelays.erase(client);
}
