#include "ServiceTestSupport.h"
#include "support/OneClientServer.h"

#include <QByteArray>
#include <QUuid>
#include <QtEndian>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

using namespace ServiceTest;

namespace {

// A fake server on loopback (no real one can be made to ask for these): it
// greets with the native password method, then asks the client to switch to
// the method under test and keeps whatever the client answers. Hostile on
// purpose; it never lets the client in.
class SwitchingAuthServer
{
public:
    // connections: 2 for a client that tries TLS first (this server offers none).
    SwitchingAuthServer(QByteArray method, int connections)
        : m_method(std::move(method)), m_server([this](int client) { serve(client); }, connections)
    {
    }

    int port() const { return m_server.port(); }
    // What the client sent after the switch; valid once the connect ended.
    QByteArray answer() const { return m_answer; }

private:
    void serve(int client)
    {
        const QByteArray scramble("abcdefghijklmnopqrst");
        // Protocol 41, secure connection, plugin auth (and its long data).
        const quint32 capabilities = 0x1 | 0x8 | 0x200 | 0x8000 | 0x80000 | 0x200000;
        QByteArray greeting;
        greeting += char(10);
        greeting += QByteArray("5.5.5-10.11.0-MariaDB", 22);
        greeting += QByteArray("\x07\0\0\0", 4) + scramble.left(8) + '\0';
        greeting += char(capabilities & 0xff);
        greeting += char((capabilities >> 8) & 0xff);
        greeting += char(45);
        greeting += QByteArray("\x02\0", 2);
        greeting += char((capabilities >> 16) & 0xff);
        greeting += char((capabilities >> 24) & 0xff);
        greeting += char(21);
        greeting += QByteArray(10, '\0');
        greeting += scramble.mid(8) + '\0' + QByteArray("mysql_native_password") + '\0';
        send(client, 0, greeting);
        if (read(client)) {
            send(client, 2, '\xfe' + m_method + '\0' + scramble + '\0');
            if (const auto answer = read(client))
                m_answer = *answer;
        }
    }

    static void send(int client, int sequence, const QByteArray &payload)
    {
        QByteArray packet(4, '\0');
        qToLittleEndian<quint32>(quint32(payload.size()), packet.data());
        packet[3] = char(sequence);
        packet += payload;
        // A client that hung up shows in the next read.
        [[maybe_unused]] const ssize_t written = ::write(client, packet.constData(), size_t(packet.size()));
    }

    static std::optional<QByteArray> read(int client)
    {
        QByteArray header = readExactly(client, 4);
        if (header.size() < 4)
            return std::nullopt;
        const qsizetype length = qFromLittleEndian<quint32>(header.constData()) & 0xffffff;
        QByteArray payload = readExactly(client, length);
        if (payload.size() < length)
            return std::nullopt;
        return payload;
    }

    static QByteArray readExactly(int client, qsizetype length)
    {
        QByteArray data;
        while (data.size() < length) {
            pollfd fd{client, POLLIN, 0};
            if (::poll(&fd, 1, 10000) != 1)
                break;
            char buffer[4096];
            const ssize_t got = ::read(client, buffer, size_t(std::min<qsizetype>(length - data.size(), 4096)));
            if (got <= 0)
                break;
            data.append(buffer, got);
        }
        return data;
    }

    QByteArray m_method;
    QByteArray m_answer;
    // Last: its thread ends before the members it uses go.
    OneClientServer m_server;
};

}

TEST(DatabaseServiceAuth, UnverifiedServerGetsNoMethodThatHandsItThePassword)
{
    const QString password = QStringLiteral("secret-for-the-fake");
    // Clear text, the PAM dialog, and the two that send the password under
    // the server's own RSA key.
    for (const QByteArray &method : {QByteArray("mysql_clear_password"), QByteArray("dialog"),
                                    QByteArray("sha256_password"), QByteArray("caching_sha2_password")}) {
        SCOPED_TRACE(method.toStdString());
        for (const auto mode : {SavedConnection::TLSMode::disabled, SavedConnection::TLSMode::preferred}) {
            SwitchingAuthServer server(method, mode == SavedConnection::TLSMode::preferred ? 2 : 1);
            DatabaseService::ConnectionConfig config = plainConfig();
            config.port = server.port();
            config.password = password;
            config.tlsMode = mode;
            DatabaseService service;
            const QString failure = failureText(service.connect(config, QString()));
            EXPECT_TRUE(failure.contains(QStringLiteral("The server asked for the authentication method ")
                                         + QString::fromLatin1(method)))
                << failure.toStdString();
            EXPECT_FALSE(server.answer().contains(password.toUtf8()));
            EXPECT_TRUE(server.answer().isEmpty()) << server.answer().toHex().toStdString();
        }
    }
}

TEST(DatabaseServiceAuth, Ed25519LoginWorksWithoutTls)
{
    TestConnection root(TestServers::plainMariaDbSocketRoot());
    // Loaded once per server; a second INSTALL reports it is there already.
    root.exec(QStringLiteral("INSTALL SONAME 'auth_ed25519'"));
    const QString user = QStringLiteral("vx_ed_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    ASSERT_TRUE(root.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED VIA ed25519 USING PASSWORD('edpass')")
                              .arg(user)))
        << root.error().toStdString();
    DatabaseService::ConnectionConfig config = plainConfig();
    config.user = user;
    config.password = QStringLiteral("edpass");
    DatabaseService service;
    EXPECT_EQ(failureText(service.connect(config, QString())), QString());
    EXPECT_EQ(rowsOf(service, QStringLiteral("SELECT CURRENT_USER() LIKE 'vx_ed_%'")), QList<QStringList>{{"1"}});
    root.exec(QStringLiteral("DROP USER '%1'@'%'").arg(user));
}
