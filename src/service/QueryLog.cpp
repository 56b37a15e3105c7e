/*
 * Prepares SQL for the log in two independent ways. Masking walks a statement token by token
 * through SqlScanner and rebuilds it with values and comments starred out, while shortening folds
 * whitespace and cuts by what a reader counts as characters. Shortening masks nothing, so text
 * that needs both has to be masked as well.
 */
#include "service/QueryLog.h"

#include "service/SqlScanner.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

Q_LOGGING_CATEGORY(serviceLog, "com.tallowmere.sqlvexel")

namespace {

constexpr qsizetype logLength = 140;

// 0x... and 0b... literals, whose digits are a value.
bool isHexOrBitLiteral(QStringView word)
{
    // A bare 0x has no digits after its prefix and stays as it is; 0x1F is logged as 0x***.
    return word.size() > 2 && word[0] == u'0' && QStringView(u"xXbB").contains(word[1]);
}

QString maskedToken(SqlScanner::Kind kind, QStringView text)
{
    switch (kind) {
    case SqlScanner::Kind::Quoted:
        // A backtick marks an identifier, which is kept. Other quoted text keeps its own quote
        // character around a fixed ***, so not even its length shows.
        if (text.front() != u'`')
            return text.front() + QStringLiteral("***") + text.front();
        break;
    case SqlScanner::Kind::Comment:
        if (text.startsWith(u"/*"))
            return QStringLiteral("/* *** */");
        // The newline that ended the comment is put back, or the code after it would read as part
        // of the comment.
        return text.left(text.startsWith(u'#') ? 1 : 2).toString() + QStringLiteral(" ***")
               + (text.endsWith(u'\n') ? QStringLiteral("\n") : QString());
    case SqlScanner::Kind::Word:
        if (isHexOrBitLiteral(text))
            return text.left(2).toString() + QStringLiteral("***");
        break;
    default:
        break;
    }
    return text.toString();  // identifiers and code stay readable
}

}

QString maskedSQLForLog(QStringView sql, bool noBackslashEscapes)
{
    QString masked;
    masked.reserve(sql.size());
    // The server reads the statement: no client DELIMITER lines in it.
    SqlScanner::Options options;
    options.backslashEscapes = !noBackslashEscapes;
    options.clientDirectives = false;
    SqlScanner scanner(sql, options);
    while (!scanner.atEnd()) {
        const SqlScanner::Token token = scanner.next();
        masked += maskedToken(token.kind, sql.mid(token.start, token.length));
    }
    return masked;
}

QString shortenedSQLForLog(const QString &sql)
{
    return shortenedSQL(sql, logLength);
}

QString shortenedSQL(const QString &sql, qsizetype length)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    QString text = QString(sql).replace(whitespace, QStringLiteral(" ")).trimmed();
    if (text.size() <= length)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() != -1) {
        if (++count == length) {
            // The text has exactly length characters here, so nothing is cut and no dots are
            // added.
            if (graphemes.position() == text.size())
                return text;
            return text.left(graphemes.position()) + QStringLiteral("...");
        }
    }
    return text;
}
