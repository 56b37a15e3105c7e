#pragma once

#include "model/SavedConnection.h"

#include <QString>

// The passwords the connection screen asks for before it opens or tests a
// connection whose own cannot be had: one that keeps none (its keychain
// option off, so a password lasts only until the app quits), or one whose
// keyring could not be read. Nothing is sent without them.
struct PasswordRequest {
    enum class Purpose { connect, test };

    SavedConnection connection;
    Purpose purpose = Purpose::connect;
    // Why the keyring could not be read; empty when the connection keeps no
    // password.
    QString keyringProblem;

    bool keyringUnreadable() const { return !keyringProblem.isEmpty(); }
    // The SSH password is asked for too when the tunnel logs in with one
    // (no key file) and none is at hand.
    bool asksSshPassword() const
    {
        return connection.usesSSHTunnel && connection.sshIdentityFile.isEmpty()
            && (keyringUnreadable() || connection.sshPassword.isEmpty());
    }
};
