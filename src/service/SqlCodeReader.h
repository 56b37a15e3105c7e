#pragma once

#include "service/SqlCodeToken.h"
#include "service/SqlScanner.h"

#include <QStringView>

#include <optional>

// Reads the code tokens of SQL text one after another, the way the server
// reads them (see SqlScanner): comments are skipped, executable-comment
// markers too while their content is code, and every token carries its
// parenthesis depth. It keeps nothing but its position, so any text is read
// in one pass and constant memory. It views the text, which must outlive it.
class SqlCodeReader {
public:
    explicit SqlCodeReader(QStringView text, SqlScanner::Options options = {});
    // Reads on from a token an earlier reader of the same text gave: that
    // token comes next.
    SqlCodeReader(QStringView text, SqlScanner::Options options, const SqlCodeToken &from);

    // The next code token; none at the end of the text.
    std::optional<SqlCodeToken> next();

    // What the tokens read so far passed over.
    bool sawExecutableComment() const { return m_sawExecutableComment; }
    bool sawBackslashInString() const { return m_sawBackslashInString; }
    // A versioned comment whose reading the options could not tell (see
    // SqlScanner::Options::server).
    bool sawUnknownVersionGate() const { return m_scanner.sawUnknownVersionGate(); }
    // The text read so far ends inside a line comment.
    bool endsInLineComment() const { return m_endsInLineComment; }

private:
    static SqlScanner::Options withoutDirectives(SqlScanner::Options options);

    QStringView m_text;
    SqlScanner m_scanner;
    int m_depth = 0;
    bool m_sawExecutableComment = false;
    bool m_sawBackslashInString = false;
    bool m_endsInLineComment = false;
};
