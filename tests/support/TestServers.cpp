#include "TestServers.h"

#include <gtest/gtest.h>

namespace TestServers {

QString requiredEnv(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        ADD_FAILURE() << name << " is not set: run the tests through scripts/test.sh";
    return value;
}

TestServer plainMariaDb()
{
    return TestServer{requiredEnv("SQLVEXEL_TEST_MYSQL_HOST"),
                      requiredEnv("SQLVEXEL_TEST_MYSQL_PORT").toInt(),
                      requiredEnv("SQLVEXEL_TEST_MYSQL_USER"),
                      requiredEnv("SQLVEXEL_TEST_MYSQL_PASSWORD")};
}

}
