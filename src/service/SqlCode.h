#pragma once

#include "service/SqlCodeToken.h"
#include "service/SqlScanner.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// The code of one statement read the way the server reads it (see
// SqlCodeReader), and what the safeguards, the row limit and the run ask of
// it. It keeps the top-level tokens only: a parenthesised part is its "("
// and ")", so a long IN list or subquery costs no memory. It views the text
// it was given, which must outlive it.
class SqlCode {
public:
    explicit SqlCode(QStringView text, SqlScanner::Options options = {});

    QStringView text() const { return m_text; }
    // The tokens at depth 0.
    const std::vector<SqlCodeToken> &tokens() const { return m_tokens; }
    qsizetype size() const { return qsizetype(m_tokens.size()); }
    QStringView tokenText(qsizetype index) const;
    // Whether the token at index is the word `keyword`, in any letter case;
    // false past either end.
    bool isWord(qsizetype index, QStringView keyword) const;
    bool isSymbol(qsizetype index, QChar symbol) const;
    // The first token from `from` on that is the word `keyword`; -1 when none.
    qsizetype findTopLevelWord(QStringView keyword, qsizetype from = 0) const;
    // The number after the first top-level LIMIT; none when there is no
    // such LIMIT or no plain number follows it.
    std::optional<qint64> topLevelLimit() const;
    // A ";" at depth 0 that is not the last token: the server would take
    // the text for two statements.
    bool hasInnerSemicolon() const;

    // "/*!" or "/*M!" occurs in the text.
    bool hasExecutableComment() const { return m_hasExecutableComment; }
    // A versioned comment whose reading depends on a server the options do
    // not name: the code read may not be what the server runs.
    bool hasUnknownVersionGate() const { return m_hasUnknownVersionGate; }
    const SqlScanner::Options &options() const { return m_options; }
    // Some string literal holds a backslash, whose meaning depends on the
    // SQL mode.
    bool hasBackslashInString() const { return m_hasBackslashInString; }
    // The text ends inside a line comment, so whatever is appended must
    // start on a new line.
    bool endsInLineComment() const { return m_endsInLineComment; }

    // The statement's first keyword in capitals, after leading comments;
    // empty when it begins with anything but a word.
    QString firstKeyword() const;
    // Where the statement proper begins: after WITH and its CTE list, the
    // first depth-0 word that follows a closing parenthesis once no comma
    // continues the list; 0 for any other statement; -1 when a WITH has none.
    qsizetype mainStatementIndex() const;
    // The statement only reads: SELECT, SHOW, DESCRIBE, DESC, EXPLAIN
    // without ANALYZE, VALUES, or a WITH whose main statement reads; with no
    // INTO (a variable or a file) and no move of a sequence anywhere in it.
    // Stored functions it calls may still write (statementEffects).
    bool readsOnly() const;
    bool isUse() const;
    // The database a USE names, bare or in backticks; none when this is no
    // USE or its name cannot be read.
    std::optional<QString> usedDatabase() const;
    // The name the token at index spells, bare or in backticks (inner
    // backticks undoubled); none for any other token or an unclosed quote.
    std::optional<QString> identifierAt(qsizetype index) const;

    // The source from token `first` up to, not including, token `last`,
    // with each comment (and executable-comment marker) replaced by one blank.
    QString codeText(qsizetype first, qsizetype last) const;
    // The same, appended to `out`.
    void appendCodeText(QString &out, qsizetype first, qsizetype last) const;

private:
    QStringView m_text;
    SqlScanner::Options m_options;
    std::vector<SqlCodeToken> m_tokens;
    bool m_hasExecutableComment = false;
    bool m_hasBackslashInString = false;
    bool m_hasUnknownVersionGate = false;
    bool m_endsInLineComment = false;
};

// The name a word or a closed backtick-quoted token spells (inner backticks
// undoubled); none for any other token.
std::optional<QString> identifierValue(QStringView token, SqlCodeToken::Kind kind);

// A whole number of ASCII digits that fits 64 bits; none for anything else.
std::optional<qint64> sqlUnsignedNumber(QStringView text);

// A quoted name ends with its closing backtick, not at the end of the text
// (after the opening backtick, the run of backticks at the end is odd: the others
// are doubled inside).
bool isClosedQuote(QStringView quoted);

// The parts as one text, allocated once: a statement may be megabytes long.
QString joinedSql(std::initializer_list<QStringView> parts);

// The text without the server's blanks at either end.
QStringView trimmedSql(QStringView text);
