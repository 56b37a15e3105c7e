#pragma once

#include "model/SavedConnection.h"

#include <QList>
#include <QString>

#include <optional>

// The rules of the connection screen that depend on a draft alone: when it can
// be tested or connected, how it is named and shown, how its port fields read
// and take typed text, and the texts that describe its TLS and SSH settings.
//
// "Blank" tests trim white space and line breaks at both ends first; "empty"
// tests do not, so a text of blanks is not empty.
struct ConnectionDraftRules {
    // A new connection: fresh id, port 3306, SSH port 22, blue, TLS off,
    // row limit 100, every text empty.
    static SavedConnection freshDraft();

    // Host, user and a positive port; with a tunnel also SSH host, SSH user
    // and a positive SSH port. Nothing else counts.
    static bool canSubmitDraft(const SavedConnection &draft);
    // Why the draft cannot be tested or connected, naming the first missing
    // field ("Enter a host."); none when it can.
    static std::optional<QString> submitBlocker(const SavedConnection &draft);
    // Save needs a host, nothing more.
    static bool canSaveDraft(const SavedConnection &draft);
    static std::optional<QString> saveBlocker(const SavedConnection &draft);
    // Why Save refuses the draft: a port, or with a tunnel an SSH port,
    // outside 1...65535. The words a connection attempt uses for it.
    static std::optional<QString> portRangeProblem(const SavedConnection &draft);
    // Whether connecting asks for the password first: the connection keeps
    // none (its keychain option off, so a password lasts only until the app
    // quits) and holds none now.
    static bool needsPasswordPrompt(const SavedConnection &connection);
    // Whether the two differ in a field that a connection test uses.
    static bool testedSettingsDiffer(const SavedConnection &a, const SavedConnection &b);

    // The name, or user@host when the name is empty (not trimmed).
    static QString displayTitle(const SavedConnection &connection);
    // The draft as Save stores it: an empty name becomes user@host as typed.
    static SavedConnection namedForSave(SavedConnection draft);
    // "<base> Copy", or "<base> Copy N" with the first N from 2 that no saved
    // connection's trimmed name takes. Case-sensitive.
    static QString uniqueDuplicateName(const SavedConnection &source, const QList<SavedConnection> &saved);

    // Empty for port 0 (the placeholder shows), else the decimal number.
    static QString portFieldText(qint64 port);
    // The port a typed text gives: the text's Unicode numeric characters
    // read as an ASCII decimal number, 0 when none is left. None (the port
    // stays as it was) when a kept character is not an ASCII digit or the
    // number is above the highest port, 65535.
    static std::optional<qint64> portFromText(const QString &text);

    static QString tlsModeLabel(SavedConnection::TLSMode mode);
    static QString tlsModeDescription(SavedConnection::TLSMode mode);

    static QString sshAuthenticationLabel(const SavedConnection &draft);
    static QString sshTunnelHelpText(const SavedConnection &draft);
};
