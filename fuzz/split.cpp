// The statement splitter on any text: ranges ascend, are disjoint and in
// bounds; every text is non-empty, trimmed and lies inside its range; every
// unit of code outside all ranges belongs to a delimiter or a DELIMITER line.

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

// When the line around pos begins with DELIMITER after blanks, where its
// value word ends; -1 otherwise.
qsizetype directiveEnd(QStringView script, qsizetype pos)
{
    qsizetype i = lineStartOf(script, pos);
    while (i < script.size() && script[i] != u'\n' && SqlScanner::isBlank(script[i]))
        ++i;
    if (!script.mid(i).startsWith(u"DELIMITER", Qt::CaseInsensitive))
        return -1;
    i += 9;
    const qsizetype afterKeyword = i;
    while (i < script.size() && script[i] != u'\n' && SqlScanner::isBlank(script[i]))
        ++i;
    const qsizetype valueStart = i;
    while (i < script.size() && !SqlScanner::isBlank(script[i]) && !script[i].isSurrogate())
        ++i;
    return valueStart > afterKeyword && i > valueStart ? i : -1;
}

// Every word that follows DELIMITER anywhere, and ";": what a delimiter may be.
QStringList possibleDelimiters(QStringView script)
{
    QStringList delimiters{QStringLiteral(";")};
    for (qsizetype at = script.indexOf(u"DELIMITER", 0, Qt::CaseInsensitive); at >= 0;
         at = script.indexOf(u"DELIMITER", at + 1, Qt::CaseInsensitive)) {
        qsizetype i = at + 9;
        while (i < script.size() && SqlScanner::isBlank(script[i]) && script[i] != u'\n')
            ++i;
        const qsizetype start = i;
        while (i < script.size() && !SqlScanner::isBlank(script[i]) && !script[i].isSurrogate())
            ++i;
        if (i > start)
            delimiters.append(script.mid(start, i - start).toString());
    }
    return delimiters;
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
        FUZZ_CHECK(QStringView(script).mid(start, end - start).indexOf(statement.text) >= 0);
    }

    const QStringList delimiters = possibleDelimiters(script);
    const auto covered = [&statements](qsizetype pos) {
        const auto after = std::upper_bound(
            statements.begin(), statements.end(), pos,
            [](qsizetype at, const ParsedSQLStatement &statement) { return at < statement.range.location; });
        return after != statements.begin()
            && pos < std::prev(after)->range.location + std::prev(after)->range.length;
    };
    SqlScanner::Options options;
    options.clientDirectives = false;
    SqlScanner scanner(script, options);
    while (!scanner.atEnd()) {
        const SqlScanner::Token token = scanner.next();
        qsizetype end = token.start + token.length;
        // A directive's value ends at a blank even where a quote or comment
        // would run on; a DELIMITER line counts only where no statement was
        // pending at its start (inside a statement it is SQL).
        const auto directiveAt = [&](qsizetype pos) {
            return covered(lineStartOf(script, pos)) ? -1 : directiveEnd(script, pos);
        };
        // Reading starts afresh after a delimiter, also one that ends where
        // this reading is inside a quote or comment.
        const auto ending = std::upper_bound(
            statements.begin(), statements.end(), token.start, [](qsizetype at, const ParsedSQLStatement &statement) {
                return at < statement.range.location + statement.range.length;
            });
        if (ending != statements.end() && ending->range.location + ending->range.length < end) {
            end = ending->range.location + ending->range.length;
            scanner.seek(end);
        }
        if (!covered(token.start)) {
            if (const qsizetype directive = directiveAt(token.start); directive > token.start && directive < end) {
                end = directive;
                scanner.seek(directive);
            }
        }
        if (token.kind != SqlScanner::Kind::Word && token.kind != SqlScanner::Kind::Quoted
            && token.kind != SqlScanner::Kind::Symbol)
            continue;
        for (qsizetype pos = token.start; pos < end; ++pos) {
            if (covered(pos))
                continue;
            bool explained = false;
            for (const QString &delimiter : delimiters)
                explained = explained || delimiter.contains(script[pos]);
            explained = explained || directiveAt(pos) > pos;
            if (!explained)
                std::fprintf(stderr, "lost code at %lld\n", static_cast<long long>(pos));
            FUZZ_CHECK(explained);
        }
    }
    return 0;
}
