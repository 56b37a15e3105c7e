#include "service/StatementKind.h"

#include <QString>

#include <array>

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Position after leading whitespace and comments.
qsizetype skipSpaceAndComments(QStringView sql, qsizetype i)
{
    while (i < sql.size()) {
        if (sql[i].isSpace()) {
            ++i;
        } else if (sql.mid(i).startsWith(u"/*")) {
            const qsizetype end = sql.indexOf(u"*/", i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else if (sql.mid(i).startsWith(u"--") || sql[i] == u'#') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end + 1;
        } else {
            break;
        }
    }
    return i;
}

// The word at position i (letters, digits, _ and $).
QStringView wordAt(QStringView sql, qsizetype i)
{
    qsizetype end = i;
    while (end < sql.size() && isWordCharacter(sql[end]))
        ++end;
    return sql.mid(i, end - i);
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

bool isReadOnlyStatement(QStringView sql)
{
    const qsizetype start = skipSpaceAndComments(sql, 0);
    const QStringView word = wordAt(sql, start);
    static const std::array<QStringView, 5> reading{u"SELECT", u"SHOW", u"DESCRIBE", u"DESC",
                                                    u"USE"};
    for (const QStringView keyword : reading) {
        if (word.compare(keyword, Qt::CaseInsensitive) == 0)
            return true;
    }
    if (word.compare(u"EXPLAIN", Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype next = skipSpaceAndComments(sql, start + word.size());
    return wordAt(sql, next).compare(u"ANALYZE", Qt::CaseInsensitive) != 0;
}
