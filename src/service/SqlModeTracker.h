#pragma once

#include "service/SqlScanner.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

// Follows a session's NO_BACKSLASH_ESCAPES through the statements of a
// script as far as their text tells, so the script can be read as the
// server will read it. Understood: SET [SESSION | LOCAL] sql_mode, or
// @@[SESSION. | LOCAL.]sql_mode, set to a string literal, to a number (the
// mode's bits, as binary-log output writes it), to @@sql_mode, to a user
// variable the script set to one of these, or to CONCAT of them. A value it
// cannot tell (DEFAULT, another function) leaves the mode
// as it was: whoever runs the statements checks the session's own flag.
class SqlModeTracker {
public:
    // server: whose versioned comments the statements are read for.
    explicit SqlModeTracker(bool noBackslashEscapes, std::optional<SqlScanner::ServerVersion> server = std::nullopt)
        : m_noBackslashEscapes(noBackslashEscapes), m_server(server)
    {
    }

    bool noBackslashEscapes() const { return m_noBackslashEscapes; }
    // The mode as the session reports it, where the text could not tell.
    void setNoBackslashEscapes(bool on) { m_noBackslashEscapes = on; }
    // Takes in the effect of one statement (read under the current mode).
    void afterStatement(QStringView statement);

private:
    bool m_noBackslashEscapes;
    std::optional<SqlScanner::ServerVersion> m_server;
    // User variables holding a mode, by lower-case name: whether it has
    // NO_BACKSLASH_ESCAPES.
    QHash<QString, bool> m_variables;
};
