#pragma once

#include "service/SqlScanner.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// A stored function a statement may call: a name followed by "(", bare or
// qualified by its database. Built-in functions and keywords before "(" are
// among them too; only the server can tell them apart.
struct SqlFunctionCall {
    std::optional<QString> database;  // none: the statement's database
    QString name;

    friend bool operator==(const SqlFunctionCall &, const SqlFunctionCall &) = default;
};

// What a statement does besides reading rows, found in its code at any depth
// (never in strings, quoted names or comments). One pass over the text.
struct SqlStatementEffects {
    bool assignsVariable = false;  // ":=" anywhere
    bool hasInto = false;          // INTO: a variable, OUTFILE or DUMPFILE
    // NEXTVAL(), SETVAL(), NEXT VALUE FOR, or name.NEXTVAL: a sequence moves.
    bool movesSequence = false;
    bool setsSequence = false;  // SETVAL(): to any value, back or forth
    QList<SqlFunctionCall> functionCalls;  // each once, in order of appearance
};

SqlStatementEffects statementEffects(QStringView text, SqlScanner::Options options = {});
