/*
 * Builds quoted SQL names and string literals by doubling the characters that would otherwise end
 * or alter them, in QString text one character at a time and in UTF-8 bytes run by run.
 */
#include "service/SQLQuoting.h"

QString quoteIdentifier(QStringView name)
{
    QString quoted;
    quoted.reserve(name.size() + 2);
    quoted += u'`';
    for (const QChar c : name) {
        if (c == u'`')
            quoted += u'`';
        quoted += c;
    }
    quoted += u'`';
    return quoted;
}

QString qualifiedTableName(QStringView database, QStringView table)
{
    return quoteIdentifier(database) + u'.' + quoteIdentifier(table);
}

QString SQLQuoting::escaped(QStringView text) const
{
    QString result;
    result.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == u'\'' || (c == u'\\' && !m_noBackslashEscapes))
            result += c;
        result += c;
    }
    return result;
}

QString SQLQuoting::literal(QStringView text) const
{
    return u'\'' + escaped(text) + u'\'';
}

void SQLQuoting::appendLiteral(QByteArray &out, QByteArrayView utf8) const
{
    out += '\'';
    qsizetype start = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\'' || (c == '\\' && !m_noBackslashEscapes)) {
            // The run is copied up to and including c, and start stays on c so that the next run
            // writes it again: a'b goes out as a' and then 'b.
            out += utf8.sliced(start, i + 1 - start);
            start = i;
        }
    }
    out += utf8.sliced(start);
    out += '\'';
}
