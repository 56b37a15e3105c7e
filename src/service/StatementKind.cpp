#include "service/StatementKind.h"

#include "service/SqlCode.h"
#include "service/SqlScanner.h"

#include <QString>

#include <array>

bool isSelectLike(QStringView sql)
{
    const QString text = sql.trimmed().toString().toUpper();
    static const std::array<QStringView, 5> prefixes{u"SELECT", u"SHOW", u"DESCRIBE", u"EXPLAIN",
                                                     u"DESC"};
    for (const QStringView prefix : prefixes) {
        if (text.startsWith(prefix))
            return true;
    }
    return false;
}

namespace {

// A SET that changes the session: not SET GLOBAL, SET @@global.x, SET
// PASSWORD, nor SET STATEMENT ... FOR, which holds for one statement only.
bool setsSession(const SqlCode &code)
{
    for (const QStringView other : {u"GLOBAL", u"PASSWORD", u"STATEMENT"}) {
        if (code.isWord(1, other))
            return false;
    }
    const bool systemVariable = code.isSymbol(1, u'@') && code.isSymbol(2, u'@');
    return !(systemVariable && code.isWord(3, u"GLOBAL"));
}

// At any depth: an assignment ":=", an INTO @variable, or GET_LOCK.
bool assignsOrLocksInside(QStringView sql)
{
    SqlScanner scanner(sql);
    SqlScanner::Token previous{SqlScanner::Kind::Whitespace, 0, 0};
    while (!scanner.atEnd()) {
        const SqlScanner::Token token = scanner.next();
        if (token.kind != SqlScanner::Kind::Word && token.kind != SqlScanner::Kind::Symbol)
            continue;
        const QStringView text = sql.sliced(token.start, token.length);
        const QStringView before = sql.sliced(previous.start, previous.length);
        if (token.kind == SqlScanner::Kind::Symbol && text == u"=" && before == u":"
            && previous.start + previous.length == token.start)
            return true;
        if (text == u"@" && previous.kind == SqlScanner::Kind::Word && before.compare(u"INTO", Qt::CaseInsensitive) == 0)
            return true;
        if (token.kind == SqlScanner::Kind::Word && text.compare(u"GET_LOCK", Qt::CaseInsensitive) == 0)
            return true;
        previous = token;
    }
    return false;
}

}

bool setsSessionState(QStringView sql)
{
    const SqlCode code(sql);
    if (code.size() == 0)
        return false;
    if (code.hasExecutableComment())
        return true;
    for (const QStringView keyword : {u"LOCK", u"CALL", u"PREPARE", u"HANDLER"}) {
        if (code.isWord(0, keyword))
            return true;
    }
    if (code.isWord(0, u"SET") && setsSession(code))
        return true;
    const qsizetype next = code.isWord(1, u"OR") && code.isWord(2, u"REPLACE") ? 3 : 1;
    if (code.isWord(0, u"CREATE") && code.isWord(next, u"TEMPORARY"))
        return true;
    return assignsOrLocksInside(sql);
}

bool mayCommit(QStringView sql)
{
    static const std::array<QStringView, 15> neverCommit{
        u"SELECT", u"WITH",   u"VALUES", u"TABLE",     u"SHOW",     u"DESCRIBE", u"DESC",    u"EXPLAIN",
        u"INSERT", u"UPDATE", u"DELETE", u"REPLACE",   u"DO",       u"ROLLBACK", u"SAVEPOINT",
    };
    const SqlCode code(sql);
    const QString first = code.firstKeyword();
    if (first.isEmpty())
        return !code.isSymbol(0, u'(');
    for (const QStringView keyword : neverCommit) {
        if (first == keyword)
            return false;
    }
    // RELEASE SAVEPOINT ends no transaction.
    return !(first == u"RELEASE" && code.isWord(1, u"SAVEPOINT"));
}
