#pragma once

#include "service/DatabaseService.h"

// Starts build on a pool thread now, with the quoting the connection has as
// of its last reply, and gives the builder executeWrite calls on its worker:
// it takes the finished statement (waiting for it if need be), so the worker
// only sends. A session that quotes otherwise by then (a reconnect under
// another SQL mode) gets the statement built anew with its own quoting.
DatabaseService::WriteBuilder writeBuiltAhead(const DatabaseService::WriteBuilder &build, const SQLQuoting &expected);
