#include "service/ToolLoginGuard.h"

#include "support/TestConnection.h"
#include "support/TestServers.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <sched.h>

namespace {

// The CPUs this process's main thread may run on.
cpu_set_t allowedCpus()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    ::sched_getaffinity(0, sizeof cpus, &cpus);
    return cpus;
}

int allowedCpuCount()
{
    const cpu_set_t cpus = allowedCpus();
    return CPU_COUNT(&cpus);
}

}

// Here the tool is this test process itself, connected through the guard's
// socket the way mysqldump is.
TEST(ToolLoginGuard, PastTheLoginTheToolRunsBesideItsRelayAndGoingAwayEndsTheRelay)
{
    const TestServer plain = TestServers::plainMariaDb();
    QString error;
    std::unique_ptr<ToolLoginGuard> guard = ToolLoginGuard::create({plain.host, plain.port}, &error);
    ASSERT_TRUE(guard) << error.toStdString();
    const QString socketOption = QStringLiteral("--socket=");
    const QStringList arguments = guard->arguments();
    ASSERT_EQ(arguments.size(), 2);
    ASSERT_TRUE(arguments.at(1).startsWith(socketOption));
    TestServer throughGuard = plain;
    throughGuard.host = QStringLiteral("localhost");
    throughGuard.socket = arguments.at(1).mid(socketOption.size());

    // Here the tool is placed beside the relay; the test program gets its
    // CPUs and its scheduling back afterwards.
    const cpu_set_t allowed = allowedCpus();
    const auto restore = qScopeGuard([&allowed] {
        ::sched_setaffinity(0, sizeof allowed, &allowed);
        const sched_param other{};
        ::sched_setscheduler(0, SCHED_OTHER, &other);
    });
    TestConnection tool(throughGuard);
    ASSERT_TRUE(tool.isOpen()) << tool.error().toStdString();
    // The first command ends the login; its reply comes through the relay
    // that only moves bytes.
    EXPECT_EQ(tool.value(QStringLiteral("SELECT 6 * 7")), QStringLiteral("42"));
    // Once the relay has begun, the tool shares one CPU with it: one of
    // those it was allowed, and as batch work.
    QTRY_COMPARE_WITH_TIMEOUT(allowedCpuCount(), 1, 10000);
    cpu_set_t placed = allowedCpus();
    CPU_AND(&placed, &placed, &allowed);
    EXPECT_EQ(CPU_COUNT(&placed), 1);
    EXPECT_EQ(::sched_getscheduler(0), SCHED_BATCH);

    // The tool keeps its connection open, both relay threads wait in recv:
    // going away still ends them, and the tool finds its connection gone.
    QElapsedTimer clock;
    clock.start();
    guard.reset();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(tool.exec(QStringLiteral("SELECT 1")));
}
