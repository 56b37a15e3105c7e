/*
 * Plays a server that greets the client with an error packet ending right after its marker byte,
 * and expects the preflight to throw a malformed-packet error rather than take an error code from
 * bytes that never came.
 */
#include "service/MySQLError.h"
#include "service/TlsPreflight.h"
#include "support/OneClientServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(TlsPreflight, ErrorPacketTooShortForItsCodeIsMalformed)
{
    // Length 1, sequence 0, then only the error marker.
    OneClientServer server([](int client) {
        [[maybe_unused]] const ssize_t written = ::write(client, "\x01\x00\x00\x00\xff", 5);
    });
    const TlsPreflight preflight{QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("localhost"), QString()};
    try {
        preflight.run([] { return false; });
        ADD_FAILURE() << "no error";
    } catch (const MySQLError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Malformed packet"));
    }
}
