/*
 * Follows whether a session's sql_mode holds NO_BACKSLASH_ESCAPES by reading its SET statements.
 * SetStatement splits the text into assignments, SqlModeReading works out whether a value holds
 * the mode, and afterStatement stores the result as the session's mode or under a user variable.
 * This way SET @old = @@sql_mode followed later by SET sql_mode = @old brings back the saved
 * state. Statements must come in the order they ran, since each is read under the mode the earlier
 * ones left.
 */
#include "service/SqlModeTracker.h"

#include "service/ColumnDefinitionText.h"
#include "service/SqlCode.h"
#include "service/SqlCodeReader.h"
#include "service/SqlModeText.h"

#include <vector>

namespace {

using TokenKind = SqlCodeToken::Kind;

// The code tokens of one SET statement, and readings of them.
class SetStatement {
public:
    SetStatement(QStringView text, SqlScanner::Options options)
        : m_text(text), m_noBackslashEscapes(!options.backslashEscapes)
    {
        // Tokens of every depth are kept, since the arguments of a CONCAT(...) value are needed
        // too.
        SqlCodeReader reader(text, options);
        while (const std::optional<SqlCodeToken> token = reader.next())
            m_tokens.push_back(*token);
    }

    qsizetype size() const { return qsizetype(m_tokens.size()); }
    const SqlCodeToken &token(qsizetype i) const { return m_tokens[size_t(i)]; }
    QStringView text(qsizetype i) const { return m_text.mid(token(i).start, token(i).length); }
    bool isWord(qsizetype i, QStringView word) const
    {
        return i >= 0 && i < size() && token(i).kind == TokenKind::Word && text(i).compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(qsizetype i, QChar symbol) const
    {
        return i >= 0 && i < size() && token(i).kind == TokenKind::Symbol && text(i).front() == symbol;
    }
    // The next token from `from` on, at the depth of `from`, that is a "," or
    // lies outside it; size() when there is none.
    qsizetype listEnd(qsizetype from) const
    {
        // From a in "a = CONCAT(x, y), b = 1" the inner comma is deeper and is passed over, so the
        // second one ends the item. From x, the ")" ends it, being one level further out.
        const int depth = from < size() ? token(from).depth : 0;
        qsizetype i = from;
        while (i < size() && token(i).depth >= depth && !(token(i).depth == depth && isSymbol(i, u',')))
            ++i;
        return i;
    }
    // The text of a string literal, its quotes and escapes resolved.
    QString literal(qsizetype i) const { return ColumnDefinitionText::unquotedString(text(i), !m_noBackslashEscapes); }

private:
    QStringView m_text;
    bool m_noBackslashEscapes;
    std::vector<SqlCodeToken> m_tokens;
};

// Readings of the values of a SET statement.
class SqlModeReading {
public:
    // Keeps references to set and variables, which must outlive it; current is a copy of the mode.
    SqlModeReading(const SetStatement &set, bool current, const QHash<QString, bool> &variables)
        : m_set(set), m_current(current), m_variables(variables)
    {
    }

    // The value of the tokens first..last: whether it holds the mode.
    std::optional<bool> value(qsizetype first, qsizetype last, int nesting = 0) const
    {
        if (last - first == 1 && m_set.token(first).kind == TokenKind::String)
            return sqlModeHasNoBackslashEscapes(m_set.literal(first));
        // A mode as its number, as binary-log output writes it.
        if (const std::optional<qint64> number =
                last - first == 1 && m_set.token(first).kind == TokenKind::Word ? sqlUnsignedNumber(m_set.text(first))
                                                                                 : std::nullopt)
            return (*number & noBackslashEscapesBit) != 0;
        // Counts only when sql_mode ends the value: with anything after it, the value is not
        // simply the current mode.
        if (const std::optional<qsizetype> end = sessionModeEnd(first); end && *end == last)
            return m_current;
        // Looked up in lower case, the form afterStatement stores, because the server ignores the
        // letter case of user variables.
        if (last - first == 2 && m_set.isSymbol(first, u'@') && !m_set.isSymbol(first + 1, u'@'))
            return m_variables.value(m_set.text(first + 1).toString().toLower());
        // The name and both parentheses are cut off before the arguments are read. Four calls may
        // be nested; a fifth inside them counts as unknown.
        if ((m_set.isWord(first, u"CONCAT") || m_set.isWord(first, u"CONCAT_WS")) && m_set.isSymbol(first + 1, u'(')
            && m_set.isSymbol(last - 1, u')') && nesting < maximumNesting)
            return concatenation(first + 2, last - 1, nesting + 1);
        return std::nullopt;
    }

    // After "@@", "@@SESSION." or "@@LOCAL." at i, sql_mode: the end of it.
    std::optional<qsizetype> sessionModeEnd(qsizetype i) const
    {
        if (!m_set.isSymbol(i, u'@') || !m_set.isSymbol(i + 1, u'@'))
            return std::nullopt;
        i += 2;
        if ((m_set.isWord(i, u"SESSION") || m_set.isWord(i, u"LOCAL")) && m_set.isSymbol(i + 1, u'.'))
            i += 2;
        if (!m_set.isWord(i, u"sql_mode"))
            return std::nullopt;
        return i + 1;
    }

private:
    static constexpr int maximumNesting = 4;
    // Bit 20 is worth 1048576: the mode 1048577 holds it, 1048575 does not.
    static constexpr qint64 noBackslashEscapesBit = qint64(1) << 20;

    // Any part that holds the mode gives it; otherwise every part must be known.
    std::optional<bool> concatenation(qsizetype first, qsizetype last, int nesting) const
    {
        // CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES') is true through its second part whatever the
        // first gives. With an unreadable part and no part that holds the mode, the result is
        // unknown. The separator of CONCAT_WS is read as one more part; a plain ',' names no mode
        // and changes nothing.
        bool known = true;
        for (qsizetype part = first; part < last;) {
            const qsizetype end = std::min(m_set.listEnd(part), last);
            const std::optional<bool> holds = value(part, end, nesting);
            if (holds == true)
                return true;
            known = known && holds.has_value();
            part = end + 1;
        }
        return known ? std::optional<bool>(false) : std::nullopt;
    }

    const SetStatement &m_set;
    bool m_current;
    const QHash<QString, bool> &m_variables;
};

}

void SqlModeTracker::afterStatement(QStringView statement)
{
    SqlScanner::Options options;
    // The server read this statement under the mode in force before it, so its strings are split
    // by that mode, not by the one it sets.
    options.backslashEscapes = !m_noBackslashEscapes;
    options.server = m_server;
    // Most statements are no SET: one token tells.
    SqlCodeReader first(statement, options);
    const std::optional<SqlCodeToken> keyword = first.next();
    if (!keyword || statement.mid(keyword->start, keyword->length).compare(u"SET", Qt::CaseInsensitive) != 0)
        return;
    const SetStatement set(statement, options);
    // SET STATEMENT ... FOR changes variables only while the statement after FOR runs, so the
    // session's mode stays as it was.
    if (!set.isWord(0, u"SET") || set.isWord(1, u"STATEMENT"))
        return;
    const SqlModeReading reading(set, m_noBackslashEscapes, m_variables);
    bool global = false;  // the last scope named holds for what follows
    for (qsizetype i = 1; i < set.size();) {
        const qsizetype end = set.listEnd(i);
        if (set.isWord(i, u"GLOBAL") || set.isWord(i, u"SESSION") || set.isWord(i, u"LOCAL")) {
            global = set.isWord(i, u"GLOBAL");
            ++i;
        }
        // An item without "=", such as NAMES utf8, takes assign to end and is skipped below.
        qsizetype assign = i;
        while (assign < end && !set.isSymbol(assign, u'='))
            ++assign;
        const qsizetype valueStart = assign + 1;
        // For ":=" the target stops before the colon. In SET @old := @@sql_mode the tokens @ and
        // old are the target, and the value begins after the "=".
        const qsizetype targetEnd = set.isSymbol(assign - 1, u':') ? assign - 1 : assign;
        if (assign < end) {
            const std::optional<bool> value = reading.value(valueStart, end);
            // A bare sql_mode follows the scope named before it, while @@sql_mode or
            // @@SESSION.sql_mode means the session even after GLOBAL.
            const bool sessionMode = (!global && targetEnd == i + 1 && set.isWord(i, u"sql_mode"))
                || reading.sessionModeEnd(i) == targetEnd;
            // A value that cannot be read leaves the mode as last known.
            if (sessionMode && value) {
                m_noBackslashEscapes = *value;
            } else if (targetEnd == i + 2 && set.isSymbol(i, u'@') && !set.isSymbol(i + 1, u'@')) {
                const QString name = set.text(i + 1).toString().toLower();
                // An unreadable value removes the entry; otherwise what an earlier SET stored
                // would still be taken for the variable's value.
                if (value)
                    m_variables.insert(name, *value);
                else
                    m_variables.remove(name);
            }
        }
        i = end + 1;
    }
}
