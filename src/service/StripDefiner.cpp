#include "service/StripDefiner.h"

#include "service/SqlScanner.h"

#include <optional>

namespace {

struct Range {
    qsizetype start;
    qsizetype end;
};

// The words of a statement's head that may stand before its DEFINER clause:
// CREATE, OR REPLACE, ALTER and ALGORITHM with the three values of views.
bool mayPrecedeDefiner(QStringView word)
{
    return SqlScanner::isOneOf(word, {u"CREATE", u"OR", u"REPLACE", u"ALTER", u"ALGORITHM", u"UNDEFINED", u"MERGE",
                                      u"TEMPTABLE"});
}

// Reads the account of a DEFINER clause from character positions, since its
// unquoted form (root@localhost, 10.0.0.1, %) is no single token.
class DefinerClauseReader {
public:
    explicit DefinerClauseReader(QStringView text)
        : m_text(text)
    {
    }

    // From just after the word DEFINER; the end of the clause with the
    // whitespace after it, or -1 when no account follows.
    qsizetype clauseEnd(qsizetype pos) const
    {
        pos = skipSpace(pos);
        if (pos >= m_text.size() || m_text[pos] != u'=')
            return -1;
        pos = skipSpace(pos + 1);
        pos = accountPartEnd(pos, true);
        if (pos < 0)
            return -1;
        if (pos < m_text.size() && m_text[pos] == u'@') {
            pos = accountPartEnd(pos + 1, false);
            if (pos < 0)
                return -1;
        }
        return skipSpace(pos);
    }

private:
    qsizetype skipSpace(qsizetype pos) const
    {
        while (pos < m_text.size() && m_text[pos].isSpace())
            ++pos;
        return pos;
    }

    // A quoted name, or an unquoted run that ends at whitespace (and, for
    // the user part, at the "@" before the host).
    qsizetype accountPartEnd(qsizetype pos, bool stopAtAt) const
    {
        if (pos >= m_text.size())
            return -1;
        if (m_text[pos] == u'\'' || m_text[pos] == u'"' || m_text[pos] == u'`') {
            SqlScanner scanner(m_text.mid(pos));
            const SqlScanner::Token quoted = scanner.next();
            const qsizetype end = pos + quoted.length;
            const bool closed = quoted.length >= 2 && m_text[end - 1] == m_text[pos];
            return closed ? end : -1;
        }
        const qsizetype start = pos;
        while (pos < m_text.size() && !m_text[pos].isSpace() && !(stopAtAt && m_text[pos] == u'@'))
            ++pos;
        return pos > start ? pos : -1;
    }

    QStringView m_text;
};

// The statement's own DEFINER clause, with the whitespace after it: the one
// in its head, after CREATE [OR REPLACE] [ALGORITHM = ...] or ALTER. Any
// later one (a CREATE DEFINER=... VIEW inside a routine body) belongs to
// another statement and stays.
std::optional<Range> headDefinerClause(QStringView text, bool noBackslashEscapes)
{
    // A DELIMITER line before the head is a client's; the scan ends before
    // the body, where such a line is code.
    SqlScanner scanner(text, SqlScanner::Options{!noBackslashEscapes, true});
    DefinerClauseReader clauses(text);
    bool inHead = false;
    while (!scanner.atEnd()) {
        const SqlScanner::Token token = scanner.next();
        const QStringView tokenText = text.mid(token.start, token.length);
        switch (token.kind) {
        case SqlScanner::Kind::Whitespace:
        case SqlScanner::Kind::Comment:
        case SqlScanner::Kind::ExecutableCommentStart:
        case SqlScanner::Kind::ExecutableCommentEnd:
        case SqlScanner::Kind::ClientDirective:
            break;
        case SqlScanner::Kind::Word:
            if (inHead && tokenText == u"DEFINER") {
                const qsizetype end = clauses.clauseEnd(token.start + token.length);
                return end > 0 ? std::optional<Range>(Range{token.start, end}) : std::nullopt;
            }
            if (!inHead && !SqlScanner::isOneOf(tokenText, {u"CREATE", u"ALTER"}))
                return std::nullopt;
            if (!mayPrecedeDefiner(tokenText))
                return std::nullopt;
            inHead = true;
            break;
        case SqlScanner::Kind::Symbol:
            // ALGORITHM = MERGE
            if (inHead && SqlScanner::isSymbol(text, token, u'='))
                break;
            return std::nullopt;
        case SqlScanner::Kind::Quoted:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}

QString stripDefiner(const QString &definition, bool noBackslashEscapes)
{
    const QString text = definition.trimmed();
    const std::optional<Range> clause = headDefinerClause(text, noBackslashEscapes);
    if (!clause)
        return text;
    return (text.left(clause->start) + text.mid(clause->end)).trimmed();
}

QString firstDefiner(const QString &definition, bool noBackslashEscapes)
{
    const std::optional<Range> found = headDefinerClause(definition, noBackslashEscapes);
    if (!found)
        return {};
    const QStringView clause = QStringView(definition).mid(found->start, found->end - found->start);
    return clause.mid(clause.indexOf(u'=') + 1).trimmed().toString();
}
