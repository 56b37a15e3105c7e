#include "service/ToolLoginGuard.h"

#include "support/TestConnection.h"
#include "support/TestServers.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <sched.h>

namespace {

// The CPUs the calling thread may run on.
cpu_set_t allowedCpus()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    ::sched_getaffinity(0, sizeof cpus, &cpus);
    return cpus;
}

bool within(const cpu_set_t &inner, const cpu_set_t &outer)
{
    cpu_set_t both;
    CPU_AND(&both, &inner, &outer);
    return CPU_EQUAL(&both, &inner);
}

}

// Here the tool is this test process itself (its main thread), connected
// through the guard's socket the way mysqldump is. The guard may place the
// tool beside its relay after the login, but only on a CPU both may use, and
// leaves its scheduling as it was.
TEST(ToolLoginGuard, PastTheLoginTheToolRunsBesideItsRelayAndGoingAwayEndsTheRelay)
{
    const cpu_set_t allowed = allowedCpus();
    ASSERT_GE(CPU_COUNT(&allowed), 2) << "the tool cannot be kept from its relay's CPUs on one CPU";
    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t firstAlone;
    CPU_ZERO(&firstAlone);
    CPU_SET(first, &firstAlone);
    cpu_set_t allButFirst = allowed;
    CPU_CLR(first, &allButFirst);
    const struct {
        const char *name;
        cpu_set_t relayCpus;
        cpu_set_t toolCpus;
    } cases[] = {
        {"the tool may use every CPU its relay may", allowed, allowed},
        {"the tool may use none of its relay's CPUs", allButFirst, firstAlone},
    };
    // The test program gets its CPUs back afterwards.
    const auto restore = qScopeGuard([&allowed] { ::sched_setaffinity(0, sizeof allowed, &allowed); });
    const int policy = ::sched_getscheduler(0);
    const TestServer plain = TestServers::plainMariaDb();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The guard's threads may use what the thread that makes it may.
        ASSERT_EQ(::sched_setaffinity(0, sizeof c.relayCpus, &c.relayCpus), 0);
        QString error;
        std::unique_ptr<ToolLoginGuard> guard = ToolLoginGuard::create({plain.host, plain.port}, &error);
        ASSERT_TRUE(guard) << error.toStdString();
        ASSERT_EQ(::sched_setaffinity(0, sizeof c.toolCpus, &c.toolCpus), 0);
        const QString socketOption = QStringLiteral("--socket=");
        const QStringList arguments = guard->arguments();
        ASSERT_EQ(arguments.size(), 2);
        ASSERT_TRUE(arguments.at(1).startsWith(socketOption));
        TestServer throughGuard = plain;
        throughGuard.host = QStringLiteral("localhost");
        throughGuard.socket = arguments.at(1).mid(socketOption.size());

        TestConnection tool(throughGuard);
        ASSERT_TRUE(tool.isOpen()) << tool.error().toStdString();
        // The first command ends the login; the relay places the threads
        // before it moves a byte of the second.
        EXPECT_EQ(tool.value(QStringLiteral("SELECT 6 * 7")), QStringLiteral("42"));
        EXPECT_EQ(tool.value(QStringLiteral("SELECT 7 * 8")), QStringLiteral("56"));
        // Placed or not, the tool runs only where it was allowed to; placed,
        // on one CPU its relay may use too.
        const cpu_set_t placed = allowedCpus();
        EXPECT_GE(CPU_COUNT(&placed), 1);
        EXPECT_TRUE(within(placed, c.toolCpus));
        EXPECT_TRUE(CPU_EQUAL(&placed, &c.toolCpus) || within(placed, c.relayCpus));
        EXPECT_EQ(::sched_getscheduler(0), policy);

        // The tool keeps its connection open, both relay threads wait in
        // recv: going away still ends them, and the tool finds its
        // connection gone.
        QElapsedTimer clock;
        clock.start();
        guard.reset();
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_FALSE(tool.exec(QStringLiteral("SELECT 1")));
    }
}
