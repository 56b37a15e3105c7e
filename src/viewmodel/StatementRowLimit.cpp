#include "viewmodel/StatementRowLimit.h"

#include "service/SqlCode.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

constexpr qint64 maximumRowLimit = 100000;

// A keyword at i, not a name after "." (t.lock, t.for).
bool isKeyword(const SqlCode &code, qsizetype i, QStringView keyword)
{
    return code.isWord(i, keyword) && !code.isSymbol(i - 1, u'.');
}

// The first token of a top-level FOR UPDATE, FOR SHARE or LOCK IN SHARE
// MODE; -1 when there is none.
qsizetype lockingClauseIndex(const SqlCode &code)
{
    for (qsizetype i = 0; i + 1 < code.size(); ++i) {
        if (isKeyword(code, i, u"FOR") && (code.isWord(i + 1, u"UPDATE") || code.isWord(i + 1, u"SHARE")))
            return i;
        if (isKeyword(code, i, u"LOCK") && code.isWord(i + 1, u"IN") && code.isWord(i + 2, u"SHARE")
            && code.isWord(i + 3, u"MODE"))
            return i;
    }
    return -1;
}

// OFFSET n ROW[S] or FETCH FIRST|NEXT at the top level: the statement
// limits its rows the standard way, and a LIMIT beside that is an error.
bool hasStandardRowLimit(const SqlCode &code)
{
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (isKeyword(code, i, u"FETCH") && (code.isWord(i + 1, u"FIRST") || code.isWord(i + 1, u"NEXT")))
            return true;
        if (isKeyword(code, i, u"OFFSET") && (code.isWord(i + 2, u"ROWS") || code.isWord(i + 2, u"ROW")))
            return true;
    }
    return false;
}

// A SELECT that yields one row whatever its tables hold: its select list
// aggregates and it has no GROUP BY. A LIMIT would change nothing there, so
// none is added or reported. Sets of queries and window functions may
// yield more.
bool yieldsAtMostOneRow(const SqlCode &code)
{
    for (const QStringView word : {u"UNION", u"EXCEPT", u"INTERSECT", u"GROUP", u"OVER", u"WINDOW"}) {
        if (code.findTopLevelWord(word) >= 0)
            return false;
    }
    const qsizetype from = code.findTopLevelWord(u"FROM");
    const qsizetype selectListEnd = from < 0 ? code.size() : from;
    static const QStringView aggregates[] = {u"COUNT", u"SUM", u"AVG", u"MIN", u"MAX", u"GROUP_CONCAT",
                                             u"BIT_AND", u"BIT_OR", u"BIT_XOR", u"STD", u"STDDEV",
                                             u"STDDEV_POP", u"STDDEV_SAMP", u"VARIANCE", u"VAR_POP", u"VAR_SAMP",
                                             u"JSON_ARRAYAGG", u"JSON_OBJECTAGG"};
    for (qsizetype i = 1; i + 1 < selectListEnd; ++i) {
        if (!code.isSymbol(i + 1, u'(') || code.isSymbol(i - 1, u'.'))
            continue;
        for (const QStringView aggregate : aggregates) {
            if (code.isWord(i, aggregate))
                return true;
        }
    }
    return false;
}

}

QString normalizedSQL(QStringView text)
{
    const QStringView trimmed = trimmedSql(text);
    QString normal;
    normal.reserve(trimmed.size());
    bool inBlanks = false;
    for (const QChar c : trimmed) {
        if (SqlScanner::isBlank(c)) {
            if (!inBlanks)
                normal += u' ';
            inBlanks = true;
        } else {
            normal += c;
            inBlanks = false;
        }
    }
    return normal.toUpper();
}

QString dropSuffixCharacters(QStringView text, qsizetype count)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.constData(), text.size());
    graphemes.toEnd();
    qsizetype end = text.size();
    for (qsizetype dropped = 0; dropped < count && end > 0; ++dropped)
        end = graphemes.toPreviousBoundary();
    return text.left(std::max<qsizetype>(end, 0)).toString();
}

std::optional<qint64> statementLimitValue(QStringView text)
{
    return SqlCode(text).topLevelLimit();
}

qint64 automaticRowLimit(qint64 setting)
{
    if (setting == 0)
        return 1000;
    return std::clamp<qint64>(setting, 50, maximumRowLimit);
}

LimitedStatement applyAutomaticRowLimit(const QString &statement, const QuerySafetyMode &mode,
                                        qint64 automaticLimit, const SqlScanner::Options &options)
{
    const LimitedStatement unchanged{statement, std::nullopt};
    const QStringView trimmed = trimmedSql(statement);
    if (trimmed.isEmpty() || mode.kind() == QuerySafetyMode::Case::unlimited)
        return unchanged;
    const SqlCode code(trimmed, options);
    if (code.firstKeyword() != u"SELECT" || code.findTopLevelWord(u"LIMIT") >= 0
        || code.findTopLevelWord(u"INTO") >= 0 || code.hasInnerSemicolon() || hasStandardRowLimit(code)
        || yieldsAtMostOneRow(code))
        return unchanged;
    const qint64 limit = mode.kind() == QuerySafetyMode::Case::custom
        ? std::clamp<qint64>(mode.customLimit(), 1, maximumRowLimit)
        : automaticLimit;
    const QString clause = QStringLiteral("LIMIT ") + QString::number(limit);

    // A closing ";" goes, with any comment after it: the clause must not
    // follow it as a second statement.
    QStringView body = trimmed;
    const qsizetype last = code.size() - 1;
    if (code.isSymbol(last, u';'))
        body = trimmed.left(code.tokens()[last].start);
    // A LIMIT after a locking clause is a syntax error.
    if (const qsizetype lock = lockingClauseIndex(code); lock >= 0) {
        const QStringView before = body.left(code.tokens()[lock].start);
        const bool separated = before.isEmpty() || SqlScanner::isBlank(before.back());
        return {joinedSql({before, separated ? QStringView() : u" ", clause, u" ", body.mid(before.size()), u";"}), limit};
    }
    // After a trailing line comment the clause goes on a line of its own.
    const QStringView separator = body.size() == trimmed.size() && code.endsInLineComment() ? u"\n" : u" ";
    return {joinedSql({body, separator, clause, u";"}), limit};
}
