#include "service/SqlScanner.h"

#include "model/HexDigit.h"

#include <algorithm>

namespace {

bool isHorizontalBlank(char16_t c)
{
    return c != u'\n' && SqlScanner::isBlank(c);
}

bool isControl(char16_t c)
{
    return c < 0x20 || c == 0x7f;
}

// Unquoted identifiers may hold any character above U+007F as well.
bool isWordChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
        || c == u'$' || c >= 0x80;
}

}

SqlScanner::SqlScanner(QStringView text)
    : SqlScanner(text, Options{})
{
}

SqlScanner::SqlScanner(QStringView text, Options options)
    : m_text(text), m_data(text.utf16()), m_size(text.size()), m_options(options)
{
}

bool SqlScanner::isBlank(QChar c)
{
    return isBlank(c.unicode());
}

bool SqlScanner::isSymbol(QStringView text, const Token &token, QChar c)
{
    return token.kind == Kind::Symbol && text[token.start] == c;
}

bool SqlScanner::isOneOf(QStringView word, std::initializer_list<QStringView> keywords)
{
    return std::any_of(keywords.begin(), keywords.end(),
                       [word](QStringView keyword) { return word.compare(keyword, Qt::CaseInsensitive) == 0; });
}

bool SqlScanner::atEnd() const
{
    return m_pos >= m_size;
}

SqlScanner::Token SqlScanner::next()
{
    const char16_t c = m_data[m_pos];
    if (m_options.clientDirectives && atLineStart()) {
        if (const qsizetype end = delimiterDirectiveEnd(); end > m_pos)
            return make(Kind::ClientDirective, end);
    }
    if (isBlank(c))
        return make(Kind::Whitespace, runEnd(m_pos + 1, [](char16_t u) { return isBlank(u); }));
    if (isWordChar(c))
        return make(Kind::Word, runEnd(m_pos + 1, isWordChar));
    switch (c) {
    case u'\'':
    case u'"':
    case u'`':
        return make(Kind::Quoted, quotedEnd(m_pos));
    case u'#':
        return make(Kind::Comment, lineEnd(m_pos));
    case u'-':
        // "--" opens a comment only when a blank or control character follows.
        if (at(m_pos + 1) == u'-' && (m_pos + 2 == m_size || isBlank(m_data[m_pos + 2]) || isControl(m_data[m_pos + 2])))
            return make(Kind::Comment, lineEnd(m_pos));
        break;
    case u'/':
        if (at(m_pos + 1) == u'*') {
            if (const CommentStart start = executableCommentStart(); start.end > m_pos) {
                if (!start.runs)
                    return make(Kind::Comment, start.end);
                m_inExecutableComment = true;
                return make(Kind::ExecutableCommentStart, start.end);
            }
            const qsizetype close = m_text.indexOf(u"*/", m_pos + 2);
            return make(Kind::Comment, close < 0 ? m_size : close + 2);
        }
        break;
    case u'*':
        // Outside an executable comment "*/" is a "*" and the start of a comment.
        if (m_inExecutableComment && at(m_pos + 1) == u'/') {
            m_inExecutableComment = false;
            return make(Kind::ExecutableCommentEnd, m_pos + 2);
        }
        break;
    default:
        break;
    }
    return make(Kind::Symbol, m_pos + 1);
}

void SqlScanner::seek(qsizetype pos)
{
    m_pos = pos;
}

void SqlScanner::seek(qsizetype pos, bool inExecutableComment)
{
    m_pos = pos;
    m_inExecutableComment = inExecutableComment;
}

char16_t SqlScanner::at(qsizetype pos) const
{
    return pos < m_size ? m_data[pos] : u'\0';
}

SqlScanner::Token SqlScanner::make(Kind kind, qsizetype end)
{
    const Token token{kind, m_pos, end - m_pos};
    m_pos = end;
    return token;
}

bool SqlScanner::atLineStart() const
{
    return m_pos == 0 || m_data[m_pos - 1] == u'\n';
}

// Backticks are doubled inside identifiers; inside string literals a quote
// is doubled or escaped with a backslash.
qsizetype SqlScanner::quotedEnd(qsizetype from) const
{
    const char16_t quote = m_data[from];
    const bool escapes = quote != u'`' && m_options.backslashEscapes;
    qsizetype i = from + 1;
    while (i < m_size) {
        const char16_t c = m_data[i];
        if (c == quote) {
            if (i + 1 < m_size && m_data[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        i += c == u'\\' && escapes ? 2 : 1;
    }
    return m_size;
}

// Only LF ends a line: the server reads on past a lone CR.
qsizetype SqlScanner::lineEnd(qsizetype from) const
{
    const qsizetype end = m_text.indexOf(u'\n', from);
    return end < 0 ? m_size : end;
}

// "DELIMITER", horizontal space and a new delimiter, all on one line: a
// command of the command-line client, never sent to the server.
qsizetype SqlScanner::delimiterDirectiveEnd() const
{
    static constexpr QStringView keyword = u"DELIMITER";
    if (!m_text.mid(m_pos).startsWith(keyword, Qt::CaseInsensitive))
        return m_pos;
    const qsizetype afterKeyword = m_pos + keyword.size();
    const qsizetype afterSpace = runEnd(afterKeyword, isHorizontalBlank);
    if (afterSpace == afterKeyword)
        return m_pos;
    const qsizetype end = lineEnd(afterSpace);
    if (m_text.mid(afterSpace, end - afterSpace).trimmed().isEmpty())
        return m_pos;
    return end;
}

// "/*!" or "/*M!" with an optional version of five or six digits (fewer
// digits are code). A version the server runs is read as code; one it does
// not, with the comment, which may hold comments of its own.
SqlScanner::CommentStart SqlScanner::executableCommentStart()
{
    const bool mariaDBMarker = at(m_pos + 2) == u'M' && at(m_pos + 3) == u'!';
    if (at(m_pos + 2) != u'!' && !mariaDBMarker)
        return {m_pos, false};
    if (mariaDBMarker && !m_options.server)
        m_sawUnknownVersionGate = true;
    const bool mySQL = m_options.server && !m_options.server->mariaDB;
    // MySQL takes "/*M!" for a plain comment.
    if (mariaDBMarker && mySQL)
        return {m_pos, false};
    const qsizetype versionStart = m_pos + (mariaDBMarker ? 4 : 3);
    const qsizetype digits = runEnd(versionStart, isDecimalDigit) - versionStart;
    if (digits < 5)
        return {versionStart, true};
    const qsizetype length = mySQL ? 5 : std::min<qsizetype>(digits, 6);
    if (mySQL && digits > 5)
        m_sawUnknownVersionGate = true;
    const unsigned long version = m_text.mid(versionStart, length).toULong();
    if (runsVersion(version, mariaDBMarker))
        return {versionStart + length, true};
    return {skippedCommentEnd(versionStart + length), false};
}

bool SqlScanner::runsVersion(unsigned long version, bool mariaDBMarker)
{
    if (!m_options.server) {
        m_sawUnknownVersionGate = true;
        return true;
    }
    if (version > m_options.server->number)
        return false;
    return !m_options.server->mariaDB || mariaDBMarker || version < 50700 || version > 99999;
}

// The server skips a versioned comment it does not run up to its "*/", past
// any "/* ... */" inside it.
qsizetype SqlScanner::skippedCommentEnd(qsizetype from) const
{
    qsizetype i = from;
    while (i < m_size) {
        if (m_data[i] == u'/' && at(i + 1) == u'*') {
            const qsizetype close = m_text.indexOf(u"*/", i + 2);
            if (close < 0)
                return m_size;
            i = close + 2;
        } else if (m_data[i] == u'*' && at(i + 1) == u'/') {
            return i + 2;
        } else {
            ++i;
        }
    }
    return m_size;
}
