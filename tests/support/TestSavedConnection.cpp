/*
 * Copies a test server's host, port and login into a SavedConnection; the socket path is not
 * copied.
 */
#include "TestSavedConnection.h"

SavedConnection savedConnectionTo(const TestServer &server, const QString &database)
{
    SavedConnection connection;
    connection.name = QStringLiteral("test server");
    connection.host = server.host;
    connection.port = server.port;
    connection.user = server.user;
    connection.password = server.password;
    connection.database = database;
    return connection;
}
