#pragma once

#include "model/QueryResult.h"
#include "model/WriteResult.h"
#include "viewmodel/Attempt.h"

#include <QString>

#include <optional>

// Why a statement failed: the description of an error that kept it from
// running (a failed reconnect, say), or the server's error; none when it ran.
std::optional<QString> statementFailure(const Attempt<QueryResult> &ran);
// The same for a write: what the server or the connection said; none when
// it succeeded.
std::optional<QString> statementFailure(const WriteResult &write);
std::optional<QString> statementFailure(const Attempt<WriteResult> &ran);
