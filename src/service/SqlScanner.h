#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>

// Splits SQL text into lexical tokens the way the server and its command-line
// client see it, so callers can tell code apart from string literals, quoted
// identifiers and comments. The scanner never fails: an unterminated quote or
// comment runs to the end of the text.
//
// The rules are the server's (checked on MariaDB 10.11): blanks are space,
// tab, LF, VT, FF and CR only (other Unicode spaces belong to identifiers);
// "#", and "--" before a blank, a control character or the end, open a line
// comment that only LF ends; "/* ... */" does not nest; "/*!", "/*M!" and an
// optional five- or six-digit version open an executable comment whose content
// is code when the server runs it, and is a comment when it does not.
class SqlScanner {
public:
    // The server a text is read for: which versioned comments it runs.
    struct ServerVersion {
        bool mariaDB = true;
        unsigned long number = 0;  // 101119 for 10.11.19

        friend bool operator==(const ServerVersion &, const ServerVersion &) = default;
    };

    struct Options {
        Options() = default;
        Options(bool backslashEscapes, bool clientDirectives)
            : backslashEscapes(backslashEscapes), clientDirectives(clientDirectives)
        {
        }

        // Off for NO_BACKSLASH_ESCAPES (and ANSI_QUOTES, whose "..." is a
        // name): a backslash inside quotes is then a plain character.
        bool backslashEscapes = true;
        // Whether DELIMITER lines at a line start are told apart.
        bool clientDirectives = true;
        // The server whose reading of versioned comments the scan follows.
        // MariaDB runs "/*!NNNNN" and "/*M!NNNNNN" up to its own version,
        // but skips "/*!" between 50700 and 99999 (MySQL's 5.7 and 8.0);
        // MySQL reads five digits and takes "/*M!" for a comment. None: every
        // versioned comment is read as code, and sawUnknownVersionGate()
        // tells a reader for whom that reading is not good enough.
        std::optional<ServerVersion> server;
    };

    enum class Kind {
        Whitespace,
        Word,                   // keyword or unquoted identifier
        Quoted,                 // '...', "..." or `...`, quotes included
        Comment,                // -- ..., # ... or /* ... */
        ExecutableCommentStart, // "/*!" or "/*M!" and its version digits; the rest is code
        ExecutableCommentEnd,   // "*/" that ends an executable comment
        ClientDirective,        // a whole DELIMITER line, its line break excluded
        Symbol,                 // any other single character
    };

    struct Token {
        Kind kind = Kind::Symbol;
        qsizetype start = 0;
        qsizetype length = 0;
    };

    explicit SqlScanner(QStringView text);
    SqlScanner(QStringView text, Options options);

    // One of the six characters the server takes for a blank.
    static bool isBlank(QChar c);
    static constexpr bool isBlank(char16_t c)
    {
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    }

    // Whether token is the symbol c of text.
    static bool isSymbol(QStringView text, const Token &token, QChar c);
    // Whether word is one of keywords, in any letter case.
    static bool isOneOf(QStringView word, std::initializer_list<QStringView> keywords);

    bool atEnd() const;
    Token next();
    // Goes on scanning at a token boundary found by other means.
    void seek(qsizetype pos);
    // The same, inside an executable comment or not.
    void seek(qsizetype pos, bool inExecutableComment);
    // Whether the scan stands inside an executable comment.
    bool inExecutableComment() const { return m_inExecutableComment; }
    // A versioned comment was read whose reading depends on a server the
    // options do not name (or MySQL's reading of six digits, which its
    // releases differ on).
    bool sawUnknownVersionGate() const { return m_sawUnknownVersionGate; }

private:
    char16_t at(qsizetype pos) const;  // U+0000 past the end
    Token make(Kind kind, qsizetype end);
    bool atLineStart() const;
    qsizetype quotedEnd(qsizetype from) const;
    qsizetype lineEnd(qsizetype from) const;
    qsizetype delimiterDirectiveEnd() const;
    // What "/*" at m_pos opens: the end of an executable comment's start
    // marker, or of a whole comment the server skips; m_pos for a plain
    // comment.
    struct CommentStart {
        qsizetype end;
        bool runs;
    };
    CommentStart executableCommentStart();
    bool runsVersion(unsigned long version, bool mariaDBMarker);
    qsizetype skippedCommentEnd(qsizetype from) const;
    template <typename Belongs>
    qsizetype runEnd(qsizetype from, Belongs belongs) const
    {
        qsizetype i = from;
        while (i < m_size && belongs(m_data[i]))
            ++i;
        return i;
    }

    QStringView m_text;
    const char16_t *m_data = nullptr;
    qsizetype m_size = 0;
    Options m_options;
    qsizetype m_pos = 0;
    bool m_inExecutableComment = false;
    bool m_sawUnknownVersionGate = false;
};
