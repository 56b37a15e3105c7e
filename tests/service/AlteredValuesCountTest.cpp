// The count of the values a type change would alter, stopped by its owner.
#include "ServiceTestSupport.h"

#include "service/AlteredValuesCount.h"
#include "service/DBError.h"
#include "support/QtPrinters.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

using ServiceTest::await;

// Stopped before it starts, the count sends nothing and says so.
TEST(AlteredValuesCountStop, AStoppedCountSendsNothing)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20))"));
    const std::unique_ptr<DatabaseService> service = ServiceTest::connectedService(database.name());
    QStringList sent;
    service->setStatementObserver([&sent](const QString &sql) { sent.append(sql); });
    const auto stop = std::make_shared<std::atomic_bool>(true);
    AlteredValuesCount::Request request{database.name(), QStringLiteral("t"), QStringLiteral("v"),
                                        {QStringLiteral("varchar(2)")}, QString(), QStringLiteral("1")};
    try {
        await(service->countAlteredValues(request, stop));
        ADD_FAILURE() << "counted";
    } catch (const std::exception &error) {
        EXPECT_EQ(errorDescription(error), QStringLiteral("The check was stopped."));
    }
    EXPECT_EQ(sent, QStringList());
}

// The count's copy is a temporary table of the user's session that it drops
// again: a session lost after it held nothing and reconnects silently.
TEST(AlteredValuesCountSession, ACountLeavesNothingTheSessionHolds)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20)); INSERT INTO t VALUES (1, 'long text')"));
    const std::unique_ptr<DatabaseService> service = ServiceTest::connectedService(database.name());
    QStringList sent;
    service->setStatementObserver([&sent](const QString &sql) { sent.append(sql); });
    AlteredValuesCount::Request request{database.name(), QStringLiteral("t"), QStringLiteral("v"),
                                        {QStringLiteral("varchar(2)")}, QString(), QStringLiteral("1")};
    await(service->countAlteredValues(request, std::make_shared<std::atomic_bool>(false)));
    ASSERT_TRUE(sent.join(u'\n').contains(QStringLiteral("TEMPORARY"))) << sent.join(u'\n').toStdString();
    const QString session = ServiceTest::rowsOf(*service, QStringLiteral("SELECT CONNECTION_ID()")).value(0).value(0);
    TestConnection admin(TestServers::plainMariaDb());
    killConnection(admin, session);
    const QueryResult next = await(service->executeQuery(QStringLiteral("SELECT id FROM t")));
    EXPECT_EQ(next.error, std::nullopt);
}

}
