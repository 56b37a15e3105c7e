/*
 * Finds the coloured stretches of an SQL text with a fixed table of regular expressions. Each
 * expression runs over the whole text and paints its role into a byte array with one byte per
 * UTF-16 unit; a final walk turns equal neighbouring bytes into runs. The word lists feed the
 * first two expressions, and the order of the table decides which role wins where matches overlap.
 */
#include "views/query/SQLColourRuns.h"

#include <QRegularExpression>

#include <array>

namespace {

// \b, \d and \s follow Unicode, as the patterns are written for.
constexpr QRegularExpression::PatternOptions unicode = QRegularExpression::UseUnicodePropertiesOption;
constexpr QRegularExpression::PatternOptions unicodeIgnoringCase =
    unicode | QRegularExpression::CaseInsensitiveOption;

// Compiles the pattern at once, instead of leaving that work to the first matches.
QRegularExpression compiled(const QString &pattern, QRegularExpression::PatternOptions options)
{
    QRegularExpression expression(pattern, options);
    expression.optimize();
    return expression;
}

struct Pass {
    QRegularExpression expression;
    SQLColourRole role;
};

// Built on the first call and shared by later ones; the static's initialisation runs once even if
// several threads arrive together. The order matters: IF is in both word lists, so "IF (" is first
// painted as a keyword, then its name and blank, three units, become a function. The bracket is
// only looked at and stays uncoloured.
const std::array<Pass, 6> &passes()
{
    static const std::array<Pass, 6> all{{
        {compiled(QStringLiteral("\\b(") + sqlKeywords().join(u'|') + QStringLiteral(")\\b"), unicodeIgnoringCase),
         SQLColourRole::keyword},
        {compiled(QStringLiteral("\\b(") + sqlFunctionNames().join(u'|') + QStringLiteral(")\\s*(?=\\()"),
                  unicodeIgnoringCase),
         SQLColourRole::function},
        // Possessive: the plain form stops matching long literals under
        // PCRE2's JIT. Its two branches never start on one character, so it
        // finds the same matches.
        {compiled(QStringLiteral("'(?:[^'\\\\]++|\\\\.)*+'"), unicode), SQLColourRole::string},
        {compiled(QStringLiteral("\\b\\d+(\\.\\d+)?\\b"), unicode), SQLColourRole::number},
        {compiled(QStringLiteral("(--[^\\n]*)|(\\/\\*[\\s\\S]*?\\*\\/)"), unicode), SQLColourRole::comment},
        {compiled(QStringLiteral("`[^`]+`"), unicode), SQLColourRole::backtickName},
    }};
    return all;
}

}

// The words are joined into a pattern unescaped, so an entry has to be free of regular expression
// characters. A shorter word ahead of a longer one does no harm: on INTEGER, the alternative INT
// fails at the closing \b and the search goes on to INTEGER. A repeated word changes nothing.
const QStringList &sqlKeywords()
{
    static const QStringList words{
        u"SELECT"_qs,   u"FROM"_qs,      u"WHERE"_qs,      u"JOIN"_qs,       u"LEFT"_qs,          u"RIGHT"_qs,
        u"INNER"_qs,    u"OUTER"_qs,     u"FULL"_qs,       u"CROSS"_qs,      u"ON"_qs,            u"AND"_qs,
        u"OR"_qs,       u"NOT"_qs,       u"IN"_qs,         u"EXISTS"_qs,     u"LIKE"_qs,          u"BETWEEN"_qs,
        u"IS"_qs,       u"NULL"_qs,      u"AS"_qs,         u"INSERT"_qs,     u"INTO"_qs,          u"VALUES"_qs,
        u"UPDATE"_qs,   u"SET"_qs,       u"DELETE"_qs,     u"TRUNCATE"_qs,   u"CREATE"_qs,        u"TABLE"_qs,
        u"DATABASE"_qs, u"DROP"_qs,      u"ALTER"_qs,      u"ADD"_qs,        u"COLUMN"_qs,        u"INDEX"_qs,
        u"PRIMARY"_qs,  u"KEY"_qs,       u"UNIQUE"_qs,     u"FOREIGN"_qs,    u"REFERENCES"_qs,    u"CONSTRAINT"_qs,
        u"ORDER"_qs,    u"BY"_qs,        u"GROUP"_qs,      u"HAVING"_qs,     u"LIMIT"_qs,         u"OFFSET"_qs,
        u"UNION"_qs,    u"ALL"_qs,       u"DISTINCT"_qs,   u"SHOW"_qs,       u"DESCRIBE"_qs,      u"DESC"_qs,
        u"ASC"_qs,      u"EXPLAIN"_qs,   u"USE"_qs,        u"BEGIN"_qs,      u"COMMIT"_qs,        u"ROLLBACK"_qs,
        u"TRANSACTION"_qs, u"INT"_qs,    u"INTEGER"_qs,    u"BIGINT"_qs,     u"SMALLINT"_qs,      u"TINYINT"_qs,
        u"FLOAT"_qs,    u"DOUBLE"_qs,    u"DECIMAL"_qs,    u"VARCHAR"_qs,    u"CHAR"_qs,          u"TEXT"_qs,
        u"BLOB"_qs,     u"ENUM"_qs,      u"SET"_qs,        u"BOOLEAN"_qs,    u"BOOL"_qs,          u"DATE"_qs,
        u"DATETIME"_qs, u"TIMESTAMP"_qs, u"TIME"_qs,       u"YEAR"_qs,       u"AUTO_INCREMENT"_qs, u"DEFAULT"_qs,
        u"NOT"_qs,      u"NULL"_qs,      u"IF"_qs,         u"THEN"_qs,       u"ELSE"_qs,          u"CASE"_qs,
        u"WHEN"_qs,     u"END"_qs,
    };
    return words;
}

const QStringList &sqlFunctionNames()
{
    static const QStringList names{
        u"COUNT"_qs,    u"SUM"_qs,      u"AVG"_qs,       u"MIN"_qs,        u"MAX"_qs,          u"COALESCE"_qs,
        u"IFNULL"_qs,   u"NULLIF"_qs,   u"CONCAT"_qs,    u"LENGTH"_qs,     u"SUBSTRING"_qs,    u"TRIM"_qs,
        u"UPPER"_qs,    u"LOWER"_qs,    u"REPLACE"_qs,   u"NOW"_qs,        u"CURDATE"_qs,      u"CURTIME"_qs,
        u"DATE_FORMAT"_qs, u"DATEDIFF"_qs, u"TIMESTAMPDIFF"_qs, u"CAST"_qs, u"CONVERT"_qs,     u"IF"_qs,
        u"ISNULL"_qs,   u"ROUND"_qs,    u"FLOOR"_qs,     u"CEIL"_qs,       u"ABS"_qs,          u"GROUP_CONCAT"_qs,
        u"JSON_EXTRACT"_qs, u"JSON_OBJECT"_qs, u"JSON_ARRAY"_qs,
    };
    return names;
}

// For "SELECT 12" the bytes are six keywords, one zero and two numbers, which gives the runs {0,
// 6, keyword} and {7, 2, number}.
QList<SQLColourRun> sqlColourRuns(QStringView text)
{
    // One role per UTF-16 unit (0: none); each pass paints over the last.
    QByteArray roles(text.size(), '\0');
    for (const Pass &pass : passes()) {
        QRegularExpressionMatchIterator matches = pass.expression.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            // Paints the whole match, whatever groups the pattern has. In 'a 1' the string pass
            // fills units 0 to 4 and the number pass then takes unit 3, so the text ends as three
            // runs: string, number, string.
            std::fill_n(roles.begin() + match.capturedStart(), match.capturedLength(), char(pass.role));
        }
    }
    QList<SQLColourRun> runs;
    for (qsizetype i = 0; i < roles.size();) {
        qsizetype end = i + 1;
        while (end < roles.size() && roles[end] == roles[i])
            ++end;
        // Zero can mean "no role" because the roles count from 1.
        if (roles[i] != '\0')
            runs.append({i, end - i, SQLColourRole(roles[i])});
        i = end;
    }
    return runs;
}
