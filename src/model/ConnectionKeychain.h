#pragma once

#include "model/ConnectionKeychainError.h"

#include <QFuture>
#include <QString>
#include <QUuid>

#include <optional>

// The passwords of saved connections in the system keyring (the Secret
// Service), one item per connection and service, the account being the
// connection id's upper-case text. Never falls back to storing a password in
// clear: without a reachable keyring every call fails.
//
// Each call starts a keyring job on the calling (main) thread and returns at
// once: a local event loop waiting for the keyring would run any other event
// meanwhile, a tab closing under its caller say. The future finishes on that
// thread's event loop when the keyring has answered, with a
// ConnectionKeychainError when it refused. Jobs run one at a time in the order
// they were started, so a read started after a write reads what was written.
struct ConnectionKeychain {
    // The service of a connection's database password.
    static QString passwordService();
    // The service of a connection's SSH password.
    static QString sshPasswordService();
};

// The stored password, or none when there is no item (or its bytes are not
// valid UTF-8).
QFuture<std::optional<QString>> readKeychainPassword(const QUuid &connectionId, const QString &service);
// Replaces the item's password, or creates the item.
QFuture<void> saveKeychainPassword(const QString &password, const QUuid &connectionId, const QString &service);
// Removes the item; a missing item is no error.
QFuture<void> deleteKeychainPassword(const QUuid &connectionId, const QString &service);
