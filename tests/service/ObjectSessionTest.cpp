#include "service/ObjectSession.h"
#include "service/SQLQuoting.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

DatabaseObjectDecoding::ShownObject shown(const QString &client, const QString &timeZone = QString())
{
    DatabaseObjectDecoding::ShownObject object;
    object.statement = QStringLiteral("CREATE PROCEDURE p() SELECT 1");
    object.sqlMode = QStringLiteral("ANSI_QUOTES");
    object.characterSetClient = client;
    object.collationConnection = client + QStringLiteral("_bin");
    object.timeZone = timeZone;
    return object;
}

// The object's client character set is set only where the UTF-8 bytes sent
// read as the same text in it; its collation and time zone always.
TEST(ObjectSession, KeepsTheClientSetOnlyWhereTheBytesReadTheSame)
{
    const struct {
        const char *client;
        const char *statement;
        const char *expected;
    } cases[] = {
        {"latin1", "CREATE PROCEDURE p() SELECT 'plain'", "latin1"},
        {"latin1", "CREATE PROCEDURE p() SELECT 'caf\xC3\xA9'", ""},
        {"utf8mb3", "CREATE PROCEDURE p() SELECT 'caf\xC3\xA9'", "utf8mb3"},
        {"utf8mb4", "CREATE PROCEDURE p() SELECT '\xF0\x9F\x98\x80'", "utf8mb4"},
    };
    for (const auto &c : cases) {
        const ObjectSession session = ObjectSession::of(shown(QString::fromUtf8(c.client)), QString::fromUtf8(c.statement));
        EXPECT_EQ(session.characterSetClient, QString::fromUtf8(c.expected)) << c.statement;
        EXPECT_EQ(session.collationConnection, QString::fromUtf8(c.client) + QStringLiteral("_bin"));
        EXPECT_EQ(session.sqlMode, QStringLiteral("ANSI_QUOTES"));
    }
}

// Empty settings are left as the session has them, except sql_mode, whose
// empty value is a mode of its own.
TEST(ObjectSession, AssignsEverySettingItHolds)
{
    const SQLQuoting quoting(false);
    EXPECT_EQ(ObjectSession::of(shown(QStringLiteral("latin1"), QStringLiteral("+05:00")), QStringLiteral("x")).assignment(quoting),
              QStringLiteral("SET SESSION sql_mode = 'ANSI_QUOTES', character_set_client = 'latin1',"
                             " collation_connection = 'latin1_bin', time_zone = '+05:00'"));
    EXPECT_EQ((ObjectSession{QString(), QString(), QStringLiteral("utf8mb4_bin"), QString()}).assignment(quoting),
              QStringLiteral("SET SESSION sql_mode = '', collation_connection = 'utf8mb4_bin'"));
}

}
