// Every statement of the split input through the safeguard planner and the
// automatic row limit: a leading comment, another letter case of the code or
// SET STATEMENT ... FOR in front never changes the kind, the WHERE or the
// table whose triggers a write fires; counts and previews hold no comment
// and no inner ";"; a limited statement is still one statement; a statement
// with INTO or a sequence move is no read.

#include "FuzzInput.h"

#include "service/SqlCode.h"
#include "service/SqlScanner.h"
#include "service/SqlStatementEffects.h"
#include "viewmodel/ProductionQueryPlanner.h"
#include "viewmodel/SQLStatementSplitter.h"
#include "viewmodel/StatementRowLimit.h"

namespace {

struct Reading {
    bool guarded = false;
    ProductionQueryWarning::Kind kind = ProductionQueryWarning::Kind::update;
    bool hasWhereClause = false;

    bool operator==(const Reading &) const = default;
};

Reading readingOf(const std::optional<ProductionQueryPlan> &plan)
{
    if (!plan)
        return {};
    return {true, plan->kind, plan->hasWhereClause};
}

// The statement with the ASCII letters of its words in one case; strings,
// quoted names and comments stay as they are.
QString withWordCase(const QString &statement, bool upper)
{
    QString changed = statement;
    SqlScanner scanner(statement, SqlScanner::Options{true, false});
    while (!scanner.atEnd()) {
        const SqlScanner::Token token = scanner.next();
        if (token.kind != SqlScanner::Kind::Word)
            continue;
        for (qsizetype i = token.start; i < token.start + token.length; ++i) {
            const char16_t c = changed[i].unicode();
            if (upper && c >= u'a' && c <= u'z')
                changed[i] = QChar(c - u'a' + u'A');
            else if (!upper && c >= u'A' && c <= u'Z')
                changed[i] = QChar(c - u'A' + u'a');
        }
    }
    return changed;
}

// No comment, no executable-comment marker, no ";" before the last token.
void checkGeneratedSQL(const std::optional<QString> &sql)
{
    if (!sql)
        return;
    SqlScanner scanner(*sql, SqlScanner::Options{true, false});
    while (!scanner.atEnd()) {
        const SqlScanner::Kind kind = scanner.next().kind;
        FUZZ_CHECK(kind != SqlScanner::Kind::Comment && kind != SqlScanner::Kind::ExecutableCommentStart
                   && kind != SqlScanner::Kind::ExecutableCommentEnd);
    }
    FUZZ_CHECK(!SqlCode(*sql).hasInnerSemicolon());
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString script = fuzzText(data, size, true);
    for (const QString &statement : statementTexts(script)) {
        const std::optional<ProductionQueryPlan> plan = productionQueryPlan(statement);
        const Reading reading = readingOf(plan);
        const std::optional<WrittenTable> written = writtenTable(statement);
        for (const QString &comment : {QStringLiteral("-- x\n"), QStringLiteral("# x\n"), QStringLiteral("/* x */")}) {
            FUZZ_CHECK(readingOf(productionQueryPlan(comment + statement)) == reading);
            FUZZ_CHECK(writtenTable(comment + statement) == written);
        }
        FUZZ_CHECK(readingOf(productionQueryPlan(withWordCase(statement, true))) == reading);
        // SET STATEMENT ... FOR hides nothing.
        const QString behindSetStatement = QStringLiteral("SET STATEMENT max_statement_time=60 FOR ") + statement;
        FUZZ_CHECK(readingOf(productionQueryPlan(behindSetStatement)) == reading);
        FUZZ_CHECK(writtenTable(behindSetStatement) == written);
        // A read that assigns or moves a sequence is no read.
        const SqlStatementEffects effects = statementEffects(statement);
        if (effects.hasInto || effects.movesSequence)
            FUZZ_CHECK(!SqlCode(statement).readsOnly());
        FUZZ_CHECK(readingOf(productionQueryPlan(withWordCase(statement, false))) == reading);
        if (plan) {
            checkGeneratedSQL(plan->countSQL);
            checkGeneratedSQL(plan->previewSQL);
        }

        const bool oneStatement = !SqlCode(statement).hasInnerSemicolon();
        const LimitedStatement limited = applyAutomaticRowLimit(statement, QuerySafetyMode::automatic(), 1000);
        if (limited.appliedLimit)
            FUZZ_CHECK(oneStatement && !SqlCode(limited.sql).hasInnerSemicolon());
        else
            FUZZ_CHECK(limited.sql == statement);
    }
    return 0;
}
