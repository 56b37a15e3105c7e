/*
 * Turns the scanner's tokens into code tokens one call at a time, dropping blanks, comments and
 * markers and adding the parenthesis depth. What it drops leaves its trace in the flags, which
 * speak only for the text read so far, so a caller who wants them for the whole text must first
 * call next() until it gives none.
 */
#include "service/SqlCodeReader.h"

SqlCodeReader::SqlCodeReader(QStringView text, SqlScanner::Options options)
    : m_text(text), m_scanner(text, withoutDirectives(options))
{
}

SqlCodeReader::SqlCodeReader(QStringView text, SqlScanner::Options options, const SqlCodeToken &from)
    : m_text(text), m_scanner(text, withoutDirectives(options)), m_depth(from.depth)
{
    m_scanner.seek(from.start, from.inExecutableComment);
}

SqlScanner::Options SqlCodeReader::withoutDirectives(SqlScanner::Options options)
{
    options.clientDirectives = false;
    return options;
}

std::optional<SqlCodeToken> SqlCodeReader::next()
{
    using Kind = SqlCodeToken::Kind;
    while (!m_scanner.atEnd()) {
        // Asked before next(), which moves the scanner on and may change the answer.
        const bool inExecutableComment = m_scanner.inExecutableComment();
        const SqlScanner::Token token = m_scanner.next();
        const char16_t first = m_text[token.start].unicode();
        m_endsInLineComment = false;
        SqlCodeToken code;
        switch (token.kind) {
        case SqlScanner::Kind::Whitespace:
            continue;
        case SqlScanner::Kind::Comment:
            // A comment that begins with "/" is a block comment; the others run to the end of the
            // line. The flag is cleared for each token, so it stays set only when such a comment
            // was the last thing read.
            m_endsInLineComment = first != u'/';
            continue;
        case SqlScanner::Kind::ExecutableCommentStart:
        case SqlScanner::Kind::ExecutableCommentEnd:
            m_sawExecutableComment = true;
            continue;
        case SqlScanner::Kind::Word:
            code.kind = Kind::Word;
            break;
        case SqlScanner::Kind::Quoted:
            code.kind = first == u'`' ? Kind::QuotedName : Kind::String;
            if (code.kind == Kind::String && m_text.mid(token.start, token.length).contains(u'\\'))
                m_sawBackslashInString = true;
            break;
        case SqlScanner::Kind::ClientDirective:
        case SqlScanner::Kind::Symbol:
            code.kind = Kind::Symbol;
            break;
        }
        code.start = token.start;
        code.length = token.length;
        code.inExecutableComment = inExecutableComment;
        // ")" lowers the depth before it is recorded and "(" raises it afterwards: in f(a) the
        // depths are 0, 0, 1, 0. A stray ")" leaves the depth at 0.
        if (code.kind == Kind::Symbol && first == u')' && m_depth > 0)
            --m_depth;
        code.depth = m_depth;
        if (code.kind == Kind::Symbol && first == u'(')
            ++m_depth;
        return code;
    }
    return std::nullopt;
}
