/*
 * Builds the address structs from environment variables, read anew on each call. mariaDbOnPort()
 * gives the TCP servers one shared host, user and password, so they differ only in the port
 * variable. A missing variable does not throw: the test is marked failed and goes on with an empty
 * text.
 */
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

static TestServer mariaDbOnPort(const char *portVariable)
{
    // The socket stays empty, which makes TestConnection choose TCP.
    return TestServer{requiredEnv("SQLVEXEL_TEST_MYSQL_HOST"),
                      requiredEnv(portVariable).toInt(),
                      requiredEnv("SQLVEXEL_TEST_MYSQL_USER"),
                      requiredEnv("SQLVEXEL_TEST_MYSQL_PASSWORD"),
                      {}};
}

TestServer plainMariaDb()
{
    return mariaDbOnPort("SQLVEXEL_TEST_MYSQL_PORT");
}

TestServer plainMariaDbSocketRoot()
{
    // With a socket set, TestConnection picks the socket protocol, so port 0 is a mere filler.
    return TestServer{QStringLiteral("localhost"), 0, QStringLiteral("root"), {}, mariaDbSocket()};
}

QString mariaDbSocket()
{
    return requiredEnv("SQLVEXEL_TEST_MYSQL_SOCKET");
}

TestServer tlsMariaDb()
{
    return mariaDbOnPort("SQLVEXEL_TEST_TLS_PORT");
}

TestServer tlsWrongNameMariaDb()
{
    return mariaDbOnPort("SQLVEXEL_TEST_TLS_WRONGNAME_PORT");
}

TestServer tlsUnknownCaMariaDb()
{
    return mariaDbOnPort("SQLVEXEL_TEST_TLS_UNKNOWNCA_PORT");
}

QString tlsCaPath()
{
    return requiredEnv("SQLVEXEL_TEST_TLS_CA");
}

TestSshServer sshServer()
{
    return TestSshServer{requiredEnv("SQLVEXEL_TEST_SSH_HOST"),
                         requiredEnv("SQLVEXEL_TEST_SSH_PORT").toInt(),
                         requiredEnv("SQLVEXEL_TEST_SSH_USER"),
                         requiredEnv("SQLVEXEL_TEST_SSH_PASSWORD"),
                         requiredEnv("SQLVEXEL_TEST_SSH_KEY")};
}

}
