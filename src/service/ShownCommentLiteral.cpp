/*
 * Rewrites one COMMENT literal of a statement and copies everything around it unchanged. The
 * comment is spelled as the server spells it, that spelling is searched for among the top-level
 * tokens, and the first match gives way to a literal in the other mode.
 */
#include "service/ShownCommentLiteral.h"

#include "service/SQLQuoting.h"
#include "service/SqlCode.h"

namespace {

// The literal as the server writes a comment into SHOW CREATE.
QString serverEscapedComment(const QString &comment)
{
    QString literal = QStringLiteral("'");
    for (const QChar c : comment) {
        switch (c.unicode()) {
        case u'\0':
            literal += QStringLiteral("\\0");
            break;
        case u'\n':
            literal += QStringLiteral("\\n");
            break;
        case u'\r':
            literal += QStringLiteral("\\r");
            break;
        case u'\\':
            literal += QStringLiteral("\\\\");
            break;
        // A doubled quote reads the same in both modes, so the scan of the statement still finds
        // where the literal ends.
        case u'\'':
            literal += QStringLiteral("''");
            break;
        default:
            literal += c;
        }
    }
    return literal + u'\'';
}

}

QString commentWrittenWithoutBackslashEscapes(const QString &statement, const QString &comment)
{
    if (comment.isEmpty())
        return statement;
    const QString shown = serverEscapedComment(comment);
    const SqlCode code(statement, SqlScanner::Options{false, false});
    for (qsizetype i = 0; i + 1 < code.size(); ++i) {
        const SqlCodeToken &literal = code.tokens()[size_t(i + 1)];
        // The whole token is compared, quotes included: the comment a\b matches only 'a\\b'.
        if (code.isWord(i, u"COMMENT") && literal.kind == SqlCodeToken::Kind::String && code.tokenText(i + 1) == shown)
            return statement.left(literal.start) + SQLQuoting(true).literal(comment) + statement.mid(literal.end());
    }
    return statement;
}
