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
