#pragma once

#include "support/TestConnection.h"

#include <QString>

// Sessions on the test server as its process list shows them, seen and
// ended from a second connection.

// Kills a connection and waits until the server has dropped it.
void killConnection(TestConnection &admin, const QString &id);
// Waits until the server runs the statement on some connection.
void waitUntilRunning(TestConnection &admin, const QString &sql);
// A process-list condition narrowed to the other sessions in the asking
// connection's own database: tests run side by side on one server, and one
// must never wait for, or kill, another's statement.
QString inThisDatabase(const QString &condition);
// Waits until some connection in the server's process list meets the
// condition (SQL on information_schema.PROCESSLIST); false after 3 s.
bool waitForProcess(TestConnection &admin, const QString &condition);
