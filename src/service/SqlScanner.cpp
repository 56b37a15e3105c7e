#include "service/SqlScanner.h"

#include <algorithm>

namespace {

bool isSpace(QChar c)
{
    return SqlScanner::isBlank(c);
}

bool isHorizontalSpace(QChar c)
{
    return SqlScanner::isBlank(c) && c != u'\n';
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// Unquoted identifiers may hold any character above U+007F as well.
bool isWordChar(QChar c)
{
    return c.unicode() >= 0x80 || c.isLetterOrNumber() || c == u'_' || c == u'$';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

}

SqlScanner::SqlScanner(QStringView text)
    : m_text(text)
{
}

SqlScanner::SqlScanner(QStringView text, Options options)
    : m_text(text), m_options(options)
{
}

bool SqlScanner::isBlank(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
        return true;
    default:
        return false;
    }
}

bool SqlScanner::atEnd() const
{
    return m_pos >= m_text.size();
}

SqlScanner::Token SqlScanner::next()
{
    const QStringView rest = m_text.mid(m_pos);
    const QChar c = rest.front();
    if (m_options.clientDirectives && atLineStart()) {
        if (const qsizetype end = delimiterDirectiveEnd(); end > m_pos)
            return make(Kind::ClientDirective, end);
    }
    if (isSpace(c))
        return make(Kind::Whitespace, runEnd(m_pos, isSpace));
    if (isWordChar(c))
        return make(Kind::Word, runEnd(m_pos, isWordChar));
    if (c == u'\'' || c == u'"' || c == u'`')
        return make(Kind::Quoted, quotedEnd(m_pos));
    if (c == u'#')
        return make(Kind::Comment, lineEnd(m_pos));
    // "--" opens a comment only when a blank or control character follows.
    if (rest.startsWith(u"--") && (rest.size() == 2 || isBlank(rest[2]) || isControl(rest[2])))
        return make(Kind::Comment, lineEnd(m_pos));
    if (rest.startsWith(u"/*")) {
        if (const qsizetype end = executableCommentStartEnd(); end > m_pos) {
            m_inExecutableComment = true;
            return make(Kind::ExecutableCommentStart, end);
        }
        const qsizetype close = m_text.indexOf(u"*/", m_pos + 2);
        return make(Kind::Comment, close < 0 ? m_text.size() : close + 2);
    }
    // Outside an executable comment "*/" is a "*" and the start of a comment.
    if (m_inExecutableComment && rest.startsWith(u"*/")) {
        m_inExecutableComment = false;
        return make(Kind::ExecutableCommentEnd, m_pos + 2);
    }
    return make(Kind::Symbol, m_pos + 1);
}

void SqlScanner::seek(qsizetype pos)
{
    m_pos = pos;
}

SqlScanner::Token SqlScanner::make(Kind kind, qsizetype end)
{
    const Token token{kind, m_pos, end - m_pos};
    m_pos = end;
    return token;
}

bool SqlScanner::atLineStart() const
{
    return m_pos == 0 || m_text[m_pos - 1] == u'\n';
}

// Backticks are doubled inside identifiers; inside string literals a quote
// is doubled or escaped with a backslash.
qsizetype SqlScanner::quotedEnd(qsizetype from) const
{
    const QChar quote = m_text[from];
    qsizetype i = from + 1;
    while (i < m_text.size()) {
        const QChar c = m_text[i];
        if (c == u'\\' && quote != u'`' && m_options.backslashEscapes) {
            i += 2;
            continue;
        }
        if (c == quote) {
            if (i + 1 < m_text.size() && m_text[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return m_text.size();
}

// Only LF ends a line: the server reads on past a lone CR.
qsizetype SqlScanner::lineEnd(qsizetype from) const
{
    const qsizetype end = m_text.indexOf(u'\n', from);
    return end < 0 ? m_text.size() : end;
}

// "DELIMITER", horizontal space and a new delimiter, all on one line: a
// command of the command-line client, never sent to the server.
qsizetype SqlScanner::delimiterDirectiveEnd() const
{
    static constexpr QStringView keyword = u"DELIMITER";
    if (!m_text.mid(m_pos).startsWith(keyword, Qt::CaseInsensitive))
        return m_pos;
    const qsizetype afterKeyword = m_pos + keyword.size();
    const qsizetype afterSpace = runEnd(afterKeyword, isHorizontalSpace);
    if (afterSpace == afterKeyword)
        return m_pos;
    const qsizetype end = lineEnd(afterSpace);
    if (m_text.mid(afterSpace, end - afterSpace).trimmed().isEmpty())
        return m_pos;
    return end;
}

// "/*!" or "/*M!" with an optional version of five or six digits (fewer
// digits are code): the server runs what follows as code, so it is scanned
// as code.
qsizetype SqlScanner::executableCommentStartEnd() const
{
    const QStringView rest = m_text.mid(m_pos);
    qsizetype prefix = 0;
    if (rest.startsWith(u"/*!"))
        prefix = 3;
    else if (rest.startsWith(u"/*M!"))
        prefix = 4;
    else
        return m_pos;
    const qsizetype versionStart = m_pos + prefix;
    const qsizetype digitsEnd = std::min(runEnd(versionStart, [](QChar c) { return isDigit(c); }), versionStart + 6);
    return digitsEnd - versionStart >= 5 ? digitsEnd : versionStart;
}

qsizetype SqlScanner::runEnd(qsizetype from, bool (*belongs)(QChar)) const
{
    qsizetype i = from;
    while (i < m_text.size() && belongs(m_text[i]))
        ++i;
    return i;
}
