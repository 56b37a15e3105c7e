#pragma once

#include "model/ConnectionKeychainError.h"

#include <QString>
#include <QUuid>

#include <optional>

// The passwords of saved connections in the system keyring (the Secret
// Service), one item per connection and service, the account being the
// connection id's upper-case text. Never falls back to storing a password in
// clear: without a reachable keyring every call fails.
//
// The calls are synchronous: each waits for the keyring in a local event
// loop. They throw ConnectionKeychainError when the keyring refuses.
struct ConnectionKeychain {
    // The service of a connection's database password.
    static QString passwordService();
    // The service of a connection's SSH password.
    static QString sshPasswordService();
};

// The stored password, or none when there is no item (or its bytes are not
// valid UTF-8).
std::optional<QString> readKeychainPassword(const QUuid &connectionId, const QString &service);
// Replaces the item's password, or creates the item.
void saveKeychainPassword(const QString &password, const QUuid &connectionId, const QString &service);
// Removes the item; a missing item is no error.
void deleteKeychainPassword(const QUuid &connectionId, const QString &service);
