/*
 * Judges a statement by its leading keyword, plus the second word for RELEASE. A keyword that is
 * not listed answers true, so an unfamiliar statement counts as one that may commit.
 */
#include "service/StatementKind.h"

#include "service/SqlCode.h"

#include <QString>

#include <array>

bool mayCommit(QStringView sql, const SqlScanner::Options &options)
{
    static const std::array<QStringView, 15> neverCommit{
        u"SELECT", u"WITH",   u"VALUES", u"TABLE",     u"SHOW",     u"DESCRIBE", u"DESC",    u"EXPLAIN",
        u"INSERT", u"UPDATE", u"DELETE", u"REPLACE",   u"DO",       u"ROLLBACK", u"SAVEPOINT",
    };
    const SqlCode code(sql, options);
    const QString first = code.firstKeyword();
    // Without a leading keyword, an opening parenthesis says false, as in (SELECT 1).
    if (first.isEmpty())
        return !code.isSymbol(0, u'(');
    for (const QStringView keyword : neverCommit) {
        if (first == keyword)
            return false;
    }
    // RELEASE SAVEPOINT ends no transaction.
    return !(first == u"RELEASE" && code.isWord(1, u"SAVEPOINT"));
}
