#include "ServiceTestSupport.h"

#include "service/DBError.h"
#include "support/OneClientServer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QSignalSpy>

#include <chrono>
#include <thread>

#include <sys/socket.h>

#include <gtest/gtest.h>

using namespace ServiceTest;

namespace {

// A fake server, since no real one answers a list of databases without end:
// it greets, takes any login, and answers the first statement with a result
// set whose rows never stop, one every `pause`.

QByteArray packet(quint8 sequence, const QByteArray &payload)
{
    QByteArray out;
    const auto size = quint32(payload.size());
    out.append(char(size & 0xff)).append(char((size >> 8) & 0xff)).append(char((size >> 16) & 0xff));
    out.append(char(sequence));
    return out + payload;
}

QByteArray lengthEncoded(const QByteArray &text)
{
    return char(text.size()) + text;
}

bool sendAll(int client, const QByteArray &data)
{
    return ::send(client, data.constData(), size_t(data.size()), MSG_NOSIGNAL) == data.size();
}

// Reads one packet of the client's; false when it hung up.
bool readPacket(int client)
{
    char header[4];
    if (::recv(client, header, 4, MSG_WAITALL) != 4)
        return false;
    const int size = quint8(header[0]) | quint8(header[1]) << 8 | quint8(header[2]) << 16;
    QByteArray payload(size, Qt::Uninitialized);
    return size == 0 || ::recv(client, payload.data(), size_t(size), MSG_WAITALL) == size;
}

QByteArray greeting()
{
    // Long password, protocol 4.1, transactions, secure connection, plugin auth.
    const quint32 capabilities = 0x1 | 0x200 | 0x2000 | 0x8000 | 0x80000;
    QByteArray payload;
    payload.append(char(10)).append("5.5.5-10.11.0-fake").append('\0');
    payload.append(QByteArray("\x01\x00\x00\x00", 4));
    payload.append("abcdefgh").append('\0');
    payload.append(char(capabilities & 0xff)).append(char((capabilities >> 8) & 0xff));
    payload.append(char(45)).append(QByteArray("\x02\x00", 2));
    payload.append(char((capabilities >> 16) & 0xff)).append(char((capabilities >> 24) & 0xff));
    payload.append(char(21)).append(QByteArray(10, '\0'));
    payload.append("ijklmnopqrst").append('\0');
    payload.append("mysql_native_password").append('\0');
    return packet(0, payload);
}

QByteArray endOfFields(quint8 sequence)
{
    return packet(sequence, QByteArray("\xfe\x00\x00\x02\x00", 5));
}

void streamDatabaseNames(int client, std::chrono::milliseconds pause)
{
    // OK to the login and to the session setting the connect sends; the
    // next statement gets the endless rows.
    const QByteArray ok("\x00\x00\x00\x02\x00\x00\x00", 7);
    if (!sendAll(client, greeting()) || !readPacket(client) || !sendAll(client, packet(2, ok)) || !readPacket(client)
        || !sendAll(client, packet(1, ok)) || !readPacket(client))
        return;
    QByteArray column = lengthEncoded("def") + lengthEncoded("") + lengthEncoded("") + lengthEncoded("")
        + lengthEncoded("Database") + lengthEncoded("") + char(0x0c) + QByteArray("\x2d\x00\x00\x01\x00\x00\xfd\x00\x00\x00\x00\x00", 12);
    QByteArray start = packet(1, QByteArray(1, char(1))) + packet(2, column) + endOfFields(3);
    if (!sendAll(client, start))
        return;
    // Batches keep a fast stream fast.
    const int batch = pause.count() > 0 ? 1 : 512;
    quint8 sequence = 4;
    for (quint64 n = 0;;) {
        QByteArray rows;
        for (int i = 0; i < batch; ++i)
            rows += packet(sequence++, lengthEncoded("database_" + QByteArray::number(n++)));
        if (!sendAll(client, rows))
            return;
        std::this_thread::sleep_for(pause);
    }
}

DatabaseService::ConnectionConfig fakeConfig(int port)
{
    DatabaseService::ConnectionConfig config = plainConfig();
    config.host = QStringLiteral("127.0.0.1");
    config.port = port;
    return config;
}

}

TEST(DatabaseServiceEndlessRead, CatalogueReadStopsAtASizeNoCatalogueReaches)
{
    OneClientServer server([](int client) { streamDatabaseNames(client, std::chrono::milliseconds(0)); });
    DatabaseService service;
    ASSERT_EQ(failureText(service.connect(fakeConfig(server.port()), QString())).toStdString(), "");
    QString failure;
    try {
        await(service.listDatabases());
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    EXPECT_EQ(failure, QStringLiteral(
        "The server sent more than any catalogue holds (1000000 rows); the read was stopped."));
}

TEST(DatabaseServiceEndlessRead, TimeLimitStopsAReadWhoseRowsKeepComing)
{
    OneClientServer server([](int client) { streamDatabaseNames(client, std::chrono::milliseconds(100)); });
    DatabaseService service;
    ASSERT_EQ(failureText(service.connect(fakeConfig(server.port()), QString())).toStdString(), "");
    QFuture<QStringList> listing = service.listDatabases();
    QFutureWatcher<QStringList> watcher;
    QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
    watcher.setFuture(listing);
    // Rows are arriving: the read is past its first reply byte.
    EXPECT_FALSE(finished.wait(500));
    // What a time limit does when it passes.
    QElapsedTimer timer;
    timer.start();
    listing.cancel();
    EXPECT_TRUE(finished.count() > 0 || finished.wait(5000));
    EXPECT_LT(timer.elapsed(), 2000);
}
