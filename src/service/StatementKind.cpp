#include "service/StatementKind.h"

#include "service/SqlCode.h"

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

bool setsSessionState(QStringView sql)
{
    const SqlCode code(sql);
    if (code.size() == 0)
        return false;
    if (code.hasExecutableComment() || code.isWord(0, u"LOCK"))
        return true;
    if (code.isWord(0, u"SET")) {
        // "@name" is a user variable, "@@name" a setting.
        return code.isSymbol(1, u'@') && !(code.isSymbol(2, u'@') && code.tokens()[2].start == code.tokens()[1].end());
    }
    if (!code.isWord(0, u"CREATE"))
        return false;
    const qsizetype next = code.isWord(1, u"OR") && code.isWord(2, u"REPLACE") ? 3 : 1;
    return code.isWord(next, u"TEMPORARY");
}
