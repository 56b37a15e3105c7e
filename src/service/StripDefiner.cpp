#include "service/StripDefiner.h"

#include "service/SqlScanner.h"

#include <QList>
#include <QStringList>

namespace {

struct Range {
    qsizetype start;
    qsizetype end;
};

// The words a DEFINER clause can directly follow: CREATE, OR REPLACE, ALTER
// and the three ALGORITHM values of views.
bool opensDefinerClause(QStringView word)
{
    static const QStringList words{u"CREATE"_qs, u"REPLACE"_qs, u"ALTER"_qs,
                                   u"UNDEFINED"_qs, u"MERGE"_qs, u"TEMPTABLE"_qs};
    for (const QString &candidate : words) {
        if (word.compare(candidate, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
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

// The DEFINER clauses of the text, each with the whitespace after it.
QList<Range> definerClauses(QStringView text, bool noBackslashEscapes)
{
    QList<Range> ranges;
    // A line of the body that starts with the word DELIMITER (a column of
    // that name) is code: the text is one statement, not a client script.
    SqlScanner scanner(text, SqlScanner::Options{!noBackslashEscapes, false});
    DefinerClauseReader clauses(text);
    QStringView previousWord;
    while (!scanner.atEnd()) {
        const SqlScanner::Token token = scanner.next();
        const QStringView tokenText = text.mid(token.start, token.length);
        switch (token.kind) {
        case SqlScanner::Kind::Whitespace:
        case SqlScanner::Kind::Comment:
        case SqlScanner::Kind::ExecutableCommentStart:
        case SqlScanner::Kind::ExecutableCommentEnd:
            break;
        case SqlScanner::Kind::Word:
            if (tokenText == u"DEFINER" && opensDefinerClause(previousWord)) {
                const qsizetype end = clauses.clauseEnd(token.start + token.length);
                if (end > 0) {
                    ranges.append({token.start, end});
                    scanner.seek(end);
                    previousWord = {};
                    break;
                }
            }
            previousWord = tokenText;
            break;
        case SqlScanner::Kind::Quoted:
        case SqlScanner::Kind::Symbol:
        case SqlScanner::Kind::ClientDirective:
            previousWord = {};
            break;
        }
    }
    return ranges;
}

}

QString stripDefiner(const QString &definition, bool noBackslashEscapes)
{
    const QString text = definition.trimmed();
    const QList<Range> ranges = definerClauses(text, noBackslashEscapes);
    if (ranges.isEmpty())
        return text;
    QString kept;
    kept.reserve(text.size());
    qsizetype pos = 0;
    for (const Range &range : ranges) {
        kept += QStringView(text).mid(pos, range.start - pos);
        pos = range.end;
    }
    kept += QStringView(text).mid(pos);
    return kept.trimmed();
}

QString firstDefiner(const QString &definition, bool noBackslashEscapes)
{
    const QList<Range> ranges = definerClauses(definition, noBackslashEscapes);
    if (ranges.isEmpty())
        return {};
    const QStringView clause = QStringView(definition).mid(ranges[0].start, ranges[0].end - ranges[0].start);
    return clause.mid(clause.indexOf(u'=') + 1).trimmed().toString();
}
