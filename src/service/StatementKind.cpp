#include "service/StatementKind.h"

#include "service/SqlScanner.h"

#include <QString>

#include <array>

namespace {

// The next token that is neither whitespace nor a comment.
SqlScanner::Token nextCodeToken(SqlScanner &scanner)
{
    while (!scanner.atEnd()) {
        const SqlScanner::Token token = scanner.next();
        if (token.kind != SqlScanner::Kind::Whitespace && token.kind != SqlScanner::Kind::Comment)
            return token;
    }
    return SqlScanner::Token{SqlScanner::Kind::Whitespace, 0, 0};
}

// The word the next code token spells; empty for anything else (an
// executable comment included, whose content is not looked into).
QStringView nextWord(QStringView sql, SqlScanner &scanner)
{
    const SqlScanner::Token token = nextCodeToken(scanner);
    if (token.kind != SqlScanner::Kind::Word)
        return QStringView();
    return sql.mid(token.start, token.length);
}

}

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

bool setsSessionState(QStringView sql)
{
    SqlScanner scanner(sql);
    const SqlScanner::Token first = nextCodeToken(scanner);
    if (first.kind == SqlScanner::Kind::ExecutableCommentStart)
        return true;
    if (first.kind != SqlScanner::Kind::Word)
        return false;
    const QStringView word = sql.mid(first.start, first.length);
    const auto is = [](QStringView found, QStringView keyword) {
        return found.compare(keyword, Qt::CaseInsensitive) == 0;
    };
    if (is(word, u"LOCK"))
        return true;
    if (is(word, u"SET")) {
        // "@name" is a user variable, "@@name" a setting.
        const SqlScanner::Token at = nextCodeToken(scanner);
        return at.kind == SqlScanner::Kind::Symbol && sql.mid(at.start, at.length) == u"@"
            && !(scanner.atEnd() || sql.mid(scanner.next().start, 1) == u"@");
    }
    if (!is(word, u"CREATE"))
        return false;
    QStringView next = nextWord(sql, scanner);
    if (is(next, u"OR")) {
        nextWord(sql, scanner);  // REPLACE
        next = nextWord(sql, scanner);
    }
    return is(next, u"TEMPORARY");
}
