#pragma once

#include <QString>

#include <functional>

// Looks a host name up with the system resolver on a thread of its own, so
// the caller can give up: returns when the lookup is done or isCanceled()
// turns true (the lookup then finishes unobserved). Throws DBError
// connectionFailed "Could not resolve host '<host>': <resolver's text>".
// Returns false when canceled.
bool resolveHost(const QString &host, qint64 port, const std::function<bool()> &isCanceled);
