#include "service/QueryLog.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

Q_LOGGING_CATEGORY(serviceLog, "com.tallowmere.sqlvexel")

namespace {

constexpr qsizetype logLength = 140;

// The end of the quoted run that starts at position start (on its opening
// quote): just past the closing quote, or the end of the text.
qsizetype quotedRunEnd(QStringView sql, qsizetype start)
{
    const QChar quote = sql[start];
    const bool backslashEscapes = quote != u'`';
    for (qsizetype i = start + 1; i < sql.size(); ++i) {
        if (backslashEscapes && sql[i] == u'\\') {
            ++i;
        } else if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote)
                ++i;  // a doubled quote stays inside
            else
                return i + 1;
        }
    }
    return sql.size();
}

}

QString maskedSQLForLog(QStringView sql)
{
    QString masked;
    masked.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c != u'\'' && c != u'"' && c != u'`') {
            masked += c;
            ++i;
            continue;
        }
        const qsizetype end = quotedRunEnd(sql, i);
        if (c == u'`')
            masked += sql.mid(i, end - i);  // identifiers stay readable
        else
            masked += QString(c) + QStringLiteral("***") + c;
        i = end;
    }
    return masked;
}

QString shortenedSQLForLog(const QString &sql)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    QString text = QString(sql).replace(whitespace, QStringLiteral(" ")).trimmed();
    if (text.size() <= logLength)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() != -1) {
        if (++count == logLength) {
            if (graphemes.position() == text.size())
                return text;
            return text.left(graphemes.position()) + QStringLiteral("...");
        }
    }
    return text;
}
