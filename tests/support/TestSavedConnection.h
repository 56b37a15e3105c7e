#pragma once

#include "TestServers.h"

#include "model/SavedConnection.h"

// A saved connection, named "test server", to a real test server as the test
// user; `database` is its default database.
SavedConnection savedConnectionTo(const TestServer &server, const QString &database = QString());
