/*
 * Words a keyring error for the user; status 3 without a text gives "Keychain error (3)."
 */
#include "model/ConnectionKeychainError.h"

QString ConnectionKeychainError::errorDescription() const
{
    if (!systemMessage.isEmpty())
        return systemMessage;
    return QStringLiteral("Keychain error (") + QString::number(unexpectedStatus) + QStringLiteral(").");
}
