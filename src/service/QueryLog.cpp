#include "service/QueryLog.h"

#include "service/SqlScanner.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

Q_LOGGING_CATEGORY(serviceLog, "com.tallowmere.sqlvexel")

namespace {

constexpr qsizetype logLength = 140;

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
        const QStringView text = sql.mid(token.start, token.length);
        const QChar quote = text.front();
        if (token.kind == SqlScanner::Kind::Quoted && quote != u'`')
            masked += quote + QStringLiteral("***") + quote;
        else
            masked += text;  // identifiers and code stay readable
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
            if (graphemes.position() == text.size())
                return text;
            return text.left(graphemes.position()) + QStringLiteral("...");
        }
    }
    return text;
}
