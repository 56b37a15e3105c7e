#include "service/ToolLoginGuard.h"

#include "support/TestConnection.h"
#include "support/TestServers.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <sched.h>

namespace {

// The CPUs this process's main thread may run on, as the kernel lists them.
QString allowedCpus()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("Cpus_allowed_list:"))
            return QString::fromLatin1(line.mid(line.indexOf(':') + 1).trimmed());
    }
    return {};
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

    TestConnection tool(throughGuard);
    ASSERT_TRUE(tool.isOpen()) << tool.error().toStdString();
    // The first command ends the login; its reply comes through the relay
    // that only moves bytes.
    EXPECT_EQ(tool.value(QStringLiteral("SELECT 6 * 7")), QStringLiteral("42"));
    const QString cpus = allowedCpus();
    EXPECT_FALSE(cpus.isEmpty());
    EXPECT_FALSE(cpus.contains(u',') || cpus.contains(u'-')) << cpus.toStdString();
    EXPECT_EQ(::sched_getscheduler(0), SCHED_BATCH);

    // The tool keeps its connection open, both relay threads wait in recv:
    // going away still ends them, and the tool finds its connection gone.
    QElapsedTimer clock;
    clock.start();
    guard.reset();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(tool.exec(QStringLiteral("SELECT 1")));
}
