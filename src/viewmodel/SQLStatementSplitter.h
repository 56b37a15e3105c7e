#pragma once

#include "service/SqlScanner.h"
#include "viewmodel/ParsedSQLStatement.h"

#include <QList>
#include <QStringList>
#include <QStringView>

// A statement of a script and how the client reads it.
struct ScriptStatement : ParsedSQLStatement {
    // Read with a backslash in strings as a plain character: the session's
    // NO_BACKSLASH_ESCAPES as the script had left it by then.
    bool noBackslashEscapes = false;
    // A command of the command-line client (source, system, connect, \c...)
    // or a statement that holds one: it is not for the server.
    bool clientCommand = false;
    // The server the script was read for (see SqlScanner::Options::server).
    std::optional<SqlScanner::ServerVersion> server;

    // How the statement's code reads in that mode, on that server.
    SqlScanner::Options scanOptions() const;
};

// Cuts a script into statements the way the mariadb command-line client
// does: at the current delimiter (";" until a DELIMITER line or "\d" sets
// another; quotes around the value are dropped) and at "\g" or "\G", outside
// strings, quoted names and comments, with the server's rules for those (see
// SqlScanner). Like the client, the splitter looks for the delimiter before
// it looks for a comment or a quote, so a delimiter that begins with "/*",
// "#" or "--" ("/*!*/;" in binary-log output) ends statements where it
// begins. Inside strings a backslash escapes the next character unless
// NO_BACKSLASH_ESCAPES is on: the session's mode when the script starts,
// changed by the SET sql_mode statements of the script (SqlModeTracker).
// Before any code of a statement, "--" opens a comment whether a blank
// follows or not; that comment is left out of the statement's text.
// Client commands are read where the client reads them: a whole line that
// names one while no statement is pending (DELIMITER sets the delimiter and
// the rest of its line goes; a DELIMITER without a value changes nothing;
// USE is a statement like any other), a backslash form anywhere in code, or
// a statement that names one when it ends. "\d" and "\-" (sandbox) leave
// the statement's text as the client does; "\c" and CLEAR drop the pending
// statement; any other command marks its statement clientCommand. Outside
// strings a backslash and the character after it are one unit of code:
// "\'" opens no string. A piece of blanks and comments alone is no
// statement.
// Versioned comments read as server reads them (as code when it is none):
// a ";" in one it skips ends no statement.
// Linear in the length of the script.
QList<ScriptStatement> readScript(QStringView script, bool noBackslashEscapes = false,
                                  std::optional<SqlScanner::ServerVersion> server = std::nullopt);
// The same, reading from position on (the start of a statement) in the
// NO_BACKSLASH_ESCAPES the session reports there: after a change of
// sql_mode the script's text does not tell, what follows reads as the
// server will read it.
struct ModeFrom {
    qsizetype position = 0;
    bool noBackslashEscapes = false;
};
QList<ScriptStatement> readScriptFrom(QStringView script, bool noBackslashEscapes,
                                      std::optional<SqlScanner::ServerVersion> server, ModeFrom modeFrom);
// The same without how each was read.
QList<ParsedSQLStatement> splitSQLStatements(QStringView script, bool noBackslashEscapes = false);

// The statements of readScript; when there are none, the whole script
// trimmed as one statement, or nothing when that is empty too.
QList<ScriptStatement> scriptStatements(QStringView script, bool noBackslashEscapes = false,
                                       std::optional<SqlScanner::ServerVersion> server = std::nullopt);
// Their texts.
QStringList statementTexts(QStringView script, bool noBackslashEscapes = false);
