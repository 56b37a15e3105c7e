/*
 * Reads the code tokens of a statement once and notes what it does beyond returning rows:
 * assignments, INTO, sequence moves and calls. Each token goes into a window of the last four
 * before any test runs, and the tests match backwards from the newest one. No grammar is parsed,
 * so a pattern counts at any depth, in a subquery as well.
 */
#include "service/SqlStatementEffects.h"

#include "service/SqlCode.h"
#include "service/SqlCodeReader.h"

#include <QSet>

#include <array>

namespace {

using TokenKind = SqlCodeToken::Kind;

// The last few code tokens read, newest last.
class RecentTokens {
public:
    explicit RecentTokens(QStringView text) : m_text(text) {}

    void push(const SqlCodeToken &token)
    {
        // Drops the oldest token. Four are enough for the longest pattern, a qualified call: in
        // db.f( the "(" is at 0, f at 1, the dot at 2 and db at 3.
        m_tokens = {m_tokens[1], m_tokens[2], m_tokens[3], token};
        m_count = std::min(m_count + 1, qsizetype(m_tokens.size()));
    }
    // The token `back` places before the newest (0 is the newest).
    const SqlCodeToken *at(qsizetype back) const
    {
        // The array fills from its end: after two pushes, back 1 is index 2, while back 2 gives
        // null instead of a slot that still holds a default token.
        return back < m_count ? &m_tokens[m_tokens.size() - 1 - back] : nullptr;
    }
    bool isWord(qsizetype back, QStringView word) const
    {
        const SqlCodeToken *token = at(back);
        return token && token->kind == TokenKind::Word
            && m_text.mid(token->start, token->length).compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(qsizetype back, QChar symbol) const
    {
        const SqlCodeToken *token = at(back);
        return token && token->kind == TokenKind::Symbol && m_text[token->start] == symbol;
    }
    // The name a word or a closed quoted name spells.
    std::optional<QString> name(qsizetype back) const
    {
        const SqlCodeToken *token = at(back);
        if (!token)
            return std::nullopt;
        return identifierValue(m_text.mid(token->start, token->length), token->kind);
    }

private:
    QStringView m_text;
    std::array<SqlCodeToken, 4> m_tokens{};
    qsizetype m_count = 0;
};

// The call whose "(" is the newest token; none when no name precedes it.
std::optional<SqlFunctionCall> callBefore(const RecentTokens &recent)
{
    const std::optional<QString> name = recent.name(1);
    if (!name)
        return std::nullopt;
    if (!recent.isSymbol(2, u'.'))
        return SqlFunctionCall{std::nullopt, *name};
    // A dot without a readable name before it gives no call at all, since a bare name would be
    // taken for one in the statement's own database.
    const std::optional<QString> database = recent.name(3);
    if (!database)
        return std::nullopt;
    return SqlFunctionCall{database, *name};
}

}

SqlStatementEffects statementEffects(QStringView text, SqlScanner::Options options)
{
    SqlStatementEffects effects;
    SqlCodeReader reader(text, options);
    RecentTokens recent(text);
    QSet<QString> seen;  // database and name, the name in lower case
    while (const std::optional<SqlCodeToken> token = reader.next()) {
        recent.push(*token);
        if (recent.isWord(0, u"INTO")) {
            effects.hasInto = true;
        } else if (recent.isSymbol(0, u'=') && recent.isSymbol(1, u':')
                   && recent.at(1)->end() == token->start) {
            // The two symbols must touch: a colon and an equals sign with a space between them do
            // not count.
            effects.assignsVariable = true;
        } else if ((recent.isWord(0, u"FOR") && recent.isWord(1, u"VALUE") && recent.isWord(2, u"NEXT"))
                   || (recent.isWord(0, u"NEXTVAL") && recent.isSymbol(1, u'.'))) {
            effects.movesSequence = true;
        } else if (recent.isSymbol(0, u'(')) {
            if (recent.isWord(1, u"NEXTVAL") || recent.isWord(1, u"SETVAL"))
                effects.movesSequence = true;
            if (recent.isWord(1, u"SETVAL"))
                effects.setsSequence = true;
            const std::optional<SqlFunctionCall> call = callBefore(recent);
            if (!call)
                continue;
            // The NUL keeps ab.c and a.bc apart. f(1) and F(2) give one entry, spelled as first
            // met; the database keeps its letter case.
            const QString key = call->database.value_or(QString()) + u'\0' + call->name.toLower();
            if (!seen.contains(key)) {
                seen.insert(key);
                effects.functionCalls.append(*call);
            }
        }
    }
    return effects;
}
