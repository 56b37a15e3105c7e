#pragma once

#include "viewmodel/ParsedSQLStatement.h"

#include <QList>
#include <QStringList>
#include <QStringView>

// Cuts a script into statements the way the mysql command-line client does:
// at the current delimiter (";" until a DELIMITER line sets another) outside
// strings, quoted names and comments, with the server's rules for those
// (see SqlScanner). A DELIMITER line counts only while no statement text is
// pending; its value is the first word, and the rest of the line begins the
// next statement. A piece of blanks and comments alone is no statement.
// Linear in the length of the script.
QList<ParsedSQLStatement> splitSQLStatements(QStringView script);

// The texts of splitSQLStatements; when there are none, the whole script
// trimmed as one statement, or nothing when that is empty too.
QStringList statementTexts(QStringView script);
