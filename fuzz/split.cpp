// The statement splitter on any text: ranges ascend, are disjoint and in
// bounds; every text is non-empty, trimmed and no longer than its range; every
// unit of code outside all ranges belongs to a delimiter, to a line of a
// client command that sets one, or to what the client drops. Without a
// backslash the session's NO_BACKSLASH_ESCAPES changes nothing.

#include "FuzzInput.h"

#include "service/SqlCode.h"
#include "service/SqlScanner.h"
#include "viewmodel/SQLStatementSplitter.h"

#include <algorithm>

namespace {

qsizetype lineStartOf(QStringView script, qsizetype pos)
{
    return pos == 0 ? 0 : script.lastIndexOf(u'\n', pos - 1) + 1;
}

// The line around pos sets the delimiter: it begins with DELIMITER, or a
// \d comes at or before pos on it.
bool onDelimiterLine(QStringView script, qsizetype pos)
{
    const qsizetype start = lineStartOf(script, pos);
    const qsizetype end = script.indexOf(u'\n', pos);
    const QStringView line = script.mid(start, (end < 0 ? script.size() : end) - start);
    const qsizetype backslashD = line.indexOf(u"\\d");
    return trimmedSql(line).startsWith(u"DELIMITER", Qt::CaseInsensitive)
        || (backslashD >= 0 && start + backslashD <= pos);
}

// Every word that follows DELIMITER or \d anywhere, with and without
// quotes, ";", "\g" and "\G": what may end a statement.
QStringList possibleDelimiters(QStringView script)
{
    // "*/" may close an executable comment opened by a statement before.
    QStringList delimiters{QStringLiteral(";"), QStringLiteral("\\g"), QStringLiteral("\\G"), QStringLiteral("*/")};
    for (const QStringView keyword : {QStringView(u"DELIMITER"), QStringView(u"\\d")}) {
        for (qsizetype at = script.indexOf(keyword, 0, Qt::CaseInsensitive); at >= 0;
             at = script.indexOf(keyword, at + 1, Qt::CaseInsensitive)) {
            qsizetype i = at + keyword.size();
            while (i < script.size() && SqlScanner::isBlank(script[i]) && script[i] != u'\n')
                ++i;
            const qsizetype start = i;
            while (i < script.size() && !SqlScanner::isBlank(script[i]))
                ++i;
            if (i > start)
                delimiters.append(script.mid(start, i - start).toString());
        }
    }
    return delimiters;
}

// A "\d" with more than its argument on the line: the client reads on after
// the next occurrence of the new delimiter there, so a quote or comment can
// open on that line. Not modelled by the line rule below.
bool readsOnAfterBackslashD(QStringView script)
{
    for (qsizetype at = script.indexOf(u"\\d"); at >= 0; at = script.indexOf(u"\\d", at + 1)) {
        const qsizetype end = script.indexOf(u'\n', at);
        const QStringView rest = trimmedSql(script.mid(at + 2, (end < 0 ? script.size() : end) - at - 2));
        if (std::any_of(rest.begin(), rest.end(), [](QChar c) { return SqlScanner::isBlank(c); }))
            return true;
    }
    return false;
}

// What the client drops outside any statement: "\-" (sandbox mode, which
// only forbids what the app never runs), and "\c" (the last of the gap at
// lastClear, -1 when none) or a CLEAR statement or line with the statement
// before it.
bool droppedByTheClient(QStringView script, qsizetype pos, qsizetype lastClear)
{
    if (pos > 0 && script[pos - 1] == u'\\' && (script[pos] == u'-' || script[pos] == u'c'))
        return true;
    if (pos < lastClear)
        return true;
    const qsizetype from = std::max<qsizetype>(pos - 4, 0);
    return script.mid(from, pos + 5 - from).contains(u"clear", Qt::CaseInsensitive);
}

// The length of a possible delimiter that begins at pos; 0 when none does.
qsizetype delimiterAt(QStringView script, qsizetype pos, const QStringList &delimiters)
{
    for (const QString &delimiter : delimiters) {
        if (script.mid(pos).startsWith(delimiter))
            return delimiter.size();
    }
    return 0;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString script = fuzzText(data, size, true);
    const QList<ParsedSQLStatement> statements = splitSQLStatements(script);

    qsizetype previousEnd = 0;
    for (const ParsedSQLStatement &statement : statements) {
        const qsizetype start = statement.range.location;
        const qsizetype end = start + statement.range.length;
        FUZZ_CHECK(start >= previousEnd && end > start && end <= script.size());
        previousEnd = end;
        FUZZ_CHECK(!statement.text.isEmpty());
        FUZZ_CHECK(trimmedSql(statement.text).size() == statement.text.size());
        FUZZ_CHECK(statement.text.size() <= end - start);
    }
    if (!script.contains(u'\\'))
        FUZZ_CHECK(statementTexts(script, true) == statementTexts(script, false));

    if (readsOnAfterBackslashD(script))
        return 0;

    // What lies between the ranges is read on its own: only blanks,
    // comments (executable-comment markers too), delimiters and lines that
    // set a delimiter may be there.
    const QStringList delimiters = possibleDelimiters(script);
    SqlScanner::Options options;
    options.clientDirectives = false;
    qsizetype gapStart = 0;
    for (qsizetype i = 0; i <= statements.size(); ++i) {
        const qsizetype gapEnd = i < statements.size() ? statements[i].range.location : script.size();
        SqlScanner scanner(QStringView(script).left(gapEnd), options);
        scanner.seek(gapStart);
        const qsizetype clearInGap = QStringView(script).mid(gapStart, gapEnd - gapStart).lastIndexOf(u"\\c");
        const qsizetype lastClear = clearInGap < 0 ? -1 : gapStart + clearInGap;
        while (!scanner.atEnd()) {
            const SqlScanner::Token token = scanner.next();
            // The client looks for the delimiter before a quote: a quote in
            // a gap began one ("DELIMITER '"). A delimiter that begins with
            // a comment opener ("/*!*/;", "#") reads here as that comment,
            // which explains as much or more.
            if (const qsizetype length = delimiterAt(script, token.start, delimiters);
                token.kind == SqlScanner::Kind::Quoted && length > 0 && token.start + length <= gapEnd) {
                scanner.seek(token.start + length, false);
                continue;
            }
            if (token.kind != SqlScanner::Kind::Word && token.kind != SqlScanner::Kind::Quoted
                && token.kind != SqlScanner::Kind::Symbol)
                continue;
            // A line that sets the delimiter goes whole, whatever quote or
            // comment seems to open on it; so does the rest of a line after
            // "--", a comment where no statement is pending.
            const bool dashes =
                script[token.start] == u'-' && token.start + 1 < gapEnd && script[token.start + 1] == u'-';
            if (dashes || onDelimiterLine(script, token.start)) {
                const qsizetype lineEnd = script.indexOf(u'\n', token.start);
                scanner.seek(lineEnd < 0 || lineEnd >= gapEnd ? gapEnd : lineEnd);
                continue;
            }
            // Outside strings a backslash takes the character after it along:
            // "\'" opens no string.
            qsizetype tokenEnd = token.start + token.length;
            if (SqlScanner::isSymbol(script, token, u'\\') && tokenEnd < gapEnd && script[tokenEnd] != u'\n') {
                ++tokenEnd;
                scanner.seek(tokenEnd, scanner.inExecutableComment());
            }
            for (qsizetype pos = token.start; pos < tokenEnd; ++pos) {
                // "--" before any code is a comment to the client.
                const qsizetype from = std::max(lineStartOf(script, pos), gapStart);
                const qsizetype dashes = script.indexOf(u"--", from);
                bool explained = onDelimiterLine(script, pos) || (dashes >= 0 && dashes <= pos)
                    || droppedByTheClient(script, pos, lastClear);
                for (const QString &delimiter : delimiters)
                    explained = explained || delimiter.contains(script[pos]);
                if (!explained)
                    std::fprintf(stderr, "lost code at %lld\n", static_cast<long long>(pos));
                FUZZ_CHECK(explained);
            }
        }
        if (i < statements.size())
            gapStart = statements[i].range.location + statements[i].range.length;
    }
    return 0;
}
