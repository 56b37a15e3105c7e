#include "service/SqlScanner.h"

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool isSpace(QChar c)
{
    return c.isSpace();
}

bool isHorizontalSpace(QChar c)
{
    return c.isSpace() && !isLineBreak(c);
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

bool SqlScanner::atEnd() const
{
    return m_pos >= m_text.size();
}

SqlScanner::Token SqlScanner::next()
{
    const QStringView rest = m_text.mid(m_pos);
    const QChar c = rest.front();
    if (atLineStart()) {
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
    // "--" opens a comment only when a space or control character follows.
    if (rest.startsWith(u"--") && (rest.size() == 2 || rest[2].isSpace() || rest[2].category() == QChar::Other_Control))
        return make(Kind::Comment, lineEnd(m_pos));
    if (rest.startsWith(u"/*")) {
        if (const qsizetype end = executableCommentStartEnd(); end > m_pos)
            return make(Kind::ExecutableCommentStart, end);
        const qsizetype close = m_text.indexOf(u"*/", m_pos + 2);
        return make(Kind::Comment, close < 0 ? m_text.size() : close + 2);
    }
    if (rest.startsWith(u"*/"))
        return make(Kind::ExecutableCommentEnd, m_pos + 2);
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
    return m_pos == 0 || isLineBreak(m_text[m_pos - 1]);
}

// Backticks are doubled inside identifiers; inside string literals a quote
// is doubled or escaped with a backslash.
qsizetype SqlScanner::quotedEnd(qsizetype from) const
{
    const QChar quote = m_text[from];
    qsizetype i = from + 1;
    while (i < m_text.size()) {
        const QChar c = m_text[i];
        if (c == u'\\' && quote != u'`') {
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

qsizetype SqlScanner::lineEnd(qsizetype from) const
{
    qsizetype i = from;
    while (i < m_text.size() && !isLineBreak(m_text[i]))
        ++i;
    return i;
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

// "/*!" or "/*M!" with optional version digits: the server runs what follows
// as code, so it is scanned as code.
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
    return runEnd(m_pos + prefix, [](QChar c) { return isDigit(c); });
}

qsizetype SqlScanner::runEnd(qsizetype from, bool (*belongs)(QChar)) const
{
    qsizetype i = from;
    while (i < m_text.size() && belongs(m_text[i]))
        ++i;
    return i;
}
