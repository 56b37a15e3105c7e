/*
 * Makes a short connection to a database server, up to the end of the TLS handshake, to verify its
 * certificate and take its fingerprint. run reads the plain greeting, checks that it offers TLS,
 * sends the SSL request and only then starts encryption; this order is the protocol's. Its waits
 * go through Handshake, which polls for a cancel and leaves by throwing Canceled. A server without
 * TLS is a normal result, while refusals and broken packets are thrown as MySQLError.
 */
#include "service/TlsPreflight.h"

#include "service/DBError.h"
#include "service/MySQLError.h"

#include <QCryptographicHash>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QtEndian>

#include <errmsg.h>
#include <mysql.h>

namespace {

// The longest single wait, and so about how long a cancel can go unseen.
constexpr int sliceMilliseconds = 25;
constexpr int packetHeaderSize = 4;
constexpr quint8 errorPacket = 0xFF;
constexpr quint8 utf8mb4GeneralCi = 45;
constexpr quint32 maxPacketSize = 16 * 1024 * 1024;

// Stays inside run, which turns it into a DBError.
struct Canceled {};

class Handshake
{
public:
    // Both arguments are kept as references and must outlive this object.
    Handshake(QSslSocket &socket, const std::function<bool()> &isCanceled)
        : m_socket(socket), m_isCanceled(isCanceled)
    {
    }

    // Waits in short slices so a cancel is seen; false when the socket gave up.
    template <typename Wait>
    bool waitUntil(Wait wait, const std::function<bool()> &done)
    {
        // done is tested first, so bytes already buffered need no wait. A wait that fails while
        // the socket is not unconnected is only a slice that ran out, and the loop goes on.
        while (!done()) {
            if (m_isCanceled())
                throw Canceled();
            // The last data may have arrived together with the close, so done decides once more.
            if (!wait() && m_socket.state() == QAbstractSocket::UnconnectedState)
                return done();
        }
        return true;
    }

    QByteArray read(qint64 size)
    {
        const bool complete = waitUntil([&] { return m_socket.waitForReadyRead(sliceMilliseconds); },
                                        [&] { return m_socket.bytesAvailable() >= size; });
        if (!complete)
            throw MySQLError(CR_SERVER_LOST, QStringLiteral("Lost connection to server at 'handshake'"));
        return m_socket.read(size);
    }

    QByteArray readPacket()
    {
        const QByteArray header = read(packetHeaderSize);
        // The length is three bytes, lowest first: 4A 00 00 is 74. The fourth header byte is the
        // sequence number and is not checked. The casts keep a byte above 7F from turning negative
        // where char is signed.
        const quint32 length = quint8(header[0]) | quint8(header[1]) << 8 | quint8(header[2]) << 16;
        return read(length);
    }

private:
    QSslSocket &m_socket;
    const std::function<bool()> &m_isCanceled;
};

MySQLError serverError(const QByteArray &packet)
{
    // A packet too short to hold its code is no server's error.
    if (packet.size() < 3)
        return MySQLError(CR_MALFORMED_PACKET, QStringLiteral("Malformed packet"));
    // The code follows the one-byte error marker.
    const quint16 code = qFromLittleEndian<quint16>(packet.constData() + 1);
    // After the code may come "#" and a five-character SQL state.
    const qsizetype messageStart = packet.size() > 3 && packet[3] == '#' ? 9 : 3;
    // With a state the text starts at 3 + 1 + 5 = 9. A packet that ends before that gives an empty
    // message.
    return MySQLError(code, QString::fromUtf8(packet.mid(messageStart)));
}

// The server's capability flags from its greeting.
quint32 greetingCapabilities(const QByteArray &greeting)
{
    // The search starts after the protocol version byte. A six-character version has its NUL at 7,
    // which puts the flags at 7 + 1 + 4 + 8 + 1 = 21.
    const qsizetype versionEnd = greeting.indexOf('\0', 1);
    // protocol version, server version, connection id, first scramble part, filler
    const qsizetype flags = versionEnd + 1 + 4 + 8 + 1;
    if (versionEnd < 0 || greeting.size() < flags + 2)
        throw MySQLError(CR_MALFORMED_PACKET, QStringLiteral("Malformed packet"));
    // These are only the low 16 bits of the flags, which is where CLIENT_SSL lies.
    return qFromLittleEndian<quint16>(greeting.constData() + flags);
}

QByteArray sslRequest()
{
    // The payload is 4 bytes of flags, 4 of packet size, 1 of character set and 23 zeros. It ends
    // where a full login would go on with the user name.
    QByteArray packet(packetHeaderSize + 32, '\0');
    packet[0] = 32;  // payload length, then sequence number 1
    packet[3] = 1;
    char *payload = packet.data() + packetHeaderSize;
    qToLittleEndian<quint32>(CLIENT_MYSQL | CLIENT_PROTOCOL_41 | CLIENT_SSL
                                 | CLIENT_SECURE_CONNECTION,
                             payload);
    qToLittleEndian<quint32>(maxPacketSize, payload + 4);
    payload[8] = char(utf8mb4GeneralCi);
    return packet;
}

QSslConfiguration verifyingConfiguration(const QString &extraCAFile)
{
    // Starting from the default configuration keeps the system's roots; the extra file only adds
    // to them.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (!extraCAFile.isEmpty())
        configuration.addCaCertificates(extraCAFile);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return configuration;
}

QString handshakeErrors(const QSslSocket &socket)
{
    QStringList texts;
    for (const QSslError &error : socket.sslHandshakeErrors())
        texts.append(error.errorString());
    // A handshake can fail without a certificate error, for instance when the connection drops;
    // then the socket's own error is the reason.
    if (texts.isEmpty())
        texts.append(socket.errorString());
    return texts.join(QStringLiteral("; "));
}

}

TlsPreflight::Result TlsPreflight::run(const std::function<bool()> &isCanceled) const
{
    QSslSocket socket;
    socket.setSslConfiguration(verifyingConfiguration(extraCAFile));
    // Without this name Qt would check the certificate against endpointHost, which may be only the
    // tunnel's local end.
    socket.setPeerVerifyName(expectedHost);
    Handshake handshake(socket, isCanceled);
    try {
        socket.connectToHost(endpointHost, quint16(endpointPort));
        if (!handshake.waitUntil([&] { return socket.waitForConnected(sliceMilliseconds); },
                                 [&] { return socket.state() == QAbstractSocket::ConnectedState; }))
            throw MySQLError(CR_CONN_HOST_ERROR,
                             QStringLiteral("Can't connect to server on '%1' (%2)")
                                 .arg(endpointHost, socket.errorString()));
        const QByteArray greeting = handshake.readPacket();
        // A server that refuses the client outright sends an error packet in place of the
        // greeting.
        if (!greeting.isEmpty() && quint8(greeting[0]) == errorPacket)
            throw serverError(greeting);
        if (!(greetingCapabilities(greeting) & CLIENT_SSL))
            return Result{};
        // The request must go out unencrypted, before the handshake starts, since it is what makes
        // the server switch to TLS.
        socket.write(sslRequest());
        socket.startClientEncryption();
        if (!handshake.waitUntil([&] { return socket.waitForEncrypted(sliceMilliseconds); },
                                 [&] { return socket.isEncrypted(); }))
            throw MySQLError(CR_SSL_CONNECTION_ERROR,
                             QStringLiteral("TLS/SSL error: ") + handshakeErrors(socket));
    } catch (const Canceled &) {
        throw DBError::queryFailed(QStringLiteral("The connection attempt was canceled."));
    }
    Result result;
    result.tlsOffered = true;
    // Reached only once the socket is encrypted, so the certificate has passed the checks.
    result.sha1Fingerprint = socket.peerCertificate().digest(QCryptographicHash::Sha1).toHex();
    socket.abort();
    return result;
}
