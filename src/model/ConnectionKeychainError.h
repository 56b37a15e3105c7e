#pragma once

#include <QString>

// A keychain operation the system keyring refused. Thrown by value by the
// keychain store (see ConnectionKeychain.h).
struct ConnectionKeychainError {
    // The keyring's status code (QKeychain::Error) and its own text for it,
    // empty when it gave none.
    qint32 unexpectedStatus = 0;
    QString systemMessage;

    // The keyring's text, or "Keychain error (<status>)." when it has none.
    QString errorDescription() const;
};
