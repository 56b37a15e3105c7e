// The statement splitter on any text: ranges ascend, are disjoint and in
// bounds; every text is non-empty, trimmed and no longer than its range.
// Against a model of the command-line client: each statement the client
// sends lies whole in one statement, a statement of its own; where the client
// runs a command of its own, some statement says it holds one. Without a
// backslash the session's NO_BACKSLASH_ESCAPES changes nothing.

#include "ClientScriptModel.h"
#include "FuzzInput.h"

#include "service/SqlCode.h"
#include "service/SqlScanner.h"
#include "viewmodel/SQLStatementSplitter.h"

#include <algorithm>

namespace {

// The statement whose range holds pos; -1 when none does.
qsizetype statementHolding(const QList<ScriptStatement> &statements, qsizetype pos)
{
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const auto &range = statements[i].range;
        if (pos >= range.location && pos < range.location + range.length)
            return i;
    }
    return -1;
}

// Whether a statement the client sends holds any code for the server: one
// of executable-comment markers alone ("/*!", "*/") runs nothing.
bool holdsCode(QStringView text, bool inExecutableComment)
{
    SqlScanner::Options options;
    options.clientDirectives = false;
    SqlScanner scanner(text, options);
    scanner.seek(0, inExecutableComment);
    while (!scanner.atEnd()) {
        const SqlScanner::Kind kind = scanner.next().kind;
        if (kind != SqlScanner::Kind::Whitespace && kind != SqlScanner::Kind::Comment
            && kind != SqlScanner::Kind::ExecutableCommentStart && kind != SqlScanner::Kind::ExecutableCommentEnd)
            return true;
    }
    return false;
}

// Commands the app need not refuse: those that end, clear or delimit
// statements, USE, which it sends as the statement it is, help, which shows
// text, and an unknown one, an error that ends the client's run.
bool commandRefused(const QString &name)
{
    static const QStringList harmless{QStringLiteral("go"),      QStringLiteral("ego"),  QStringLiteral("clear"),
                                      QStringLiteral("delimiter"), QStringLiteral("sandbox"), QStringLiteral("use"),
                                      QStringLiteral("help"),    QStringLiteral("?"),    QStringLiteral("unknown")};
    return !harmless.contains(name);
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

    const std::optional<ClientScriptModel::Reading> client = ClientScriptModel::read(script);
    if (!client)
        return 0;
    // What the app sends: with no statement found, the whole script.
    const QList<ScriptStatement> read = scriptStatements(script);
    qsizetype previous = -1;
    for (qsizetype i = 0; i < client->sent.size(); ++i) {
        const QList<qsizetype> &sent = client->sent[i];
        if (!holdsCode(client->sentTexts[i], client->sentInExecutableComment[i]))
            continue;
        const qsizetype holding = statementHolding(read, sent.front());
        if (holding <= previous)
            std::fprintf(stderr, "code the client sends at %lld\n", static_cast<long long>(sent.front()));
        FUZZ_CHECK(holding > previous);
        for (const qsizetype pos : sent) {
            if (statementHolding(read, pos) != holding)
                std::fprintf(stderr, "a statement the client sends whole is cut at %lld\n", static_cast<long long>(pos));
            FUZZ_CHECK(statementHolding(read, pos) == holding);
        }
        previous = holding;
    }
    if (std::any_of(client->commands.cbegin(), client->commands.cend(), commandRefused)) {
        FUZZ_CHECK(std::any_of(read.cbegin(), read.cend(), [](const ScriptStatement &statement) {
            return statement.clientCommand;
        }));
    }
    return 0;
}
