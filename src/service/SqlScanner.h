#pragma once

#include <QString>
#include <QStringView>

// Splits SQL text into lexical tokens the way the server and its command-line
// client see it, so callers can tell code apart from string literals, quoted
// identifiers and comments. The scanner never fails: an unterminated quote or
// comment runs to the end of the text.
class SqlScanner {
public:
    enum class Kind {
        Whitespace,
        Word,                   // keyword or unquoted identifier
        Quoted,                 // '...', "..." or `...`, quotes included
        Comment,                // -- ..., # ... or /* ... */
        ExecutableCommentStart, // "/*!" or "/*M!" and its version digits; the rest is code
        ExecutableCommentEnd,   // "*/" met in code, the end of an executable comment
        ClientDirective,        // a whole DELIMITER line, its line break excluded
        Symbol,                 // any other single character
    };

    struct Token {
        Kind kind = Kind::Symbol;
        qsizetype start = 0;
        qsizetype length = 0;
    };

    explicit SqlScanner(QStringView text);

    bool atEnd() const;
    Token next();
    // Goes on scanning at a token boundary found by other means.
    void seek(qsizetype pos);

private:
    Token make(Kind kind, qsizetype end);
    bool atLineStart() const;
    qsizetype quotedEnd(qsizetype from) const;
    qsizetype lineEnd(qsizetype from) const;
    qsizetype delimiterDirectiveEnd() const;
    qsizetype executableCommentStartEnd() const;
    qsizetype runEnd(qsizetype from, bool (*belongs)(QChar)) const;

    QStringView m_text;
    qsizetype m_pos = 0;
};
