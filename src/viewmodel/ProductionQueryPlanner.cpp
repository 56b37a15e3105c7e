#include "viewmodel/ProductionQueryPlanner.h"

#include "service/SqlCode.h"

namespace {

using Kind = ProductionQueryWarning::Kind;

struct GuardedStatement {
    Kind kind = Kind::update;
    qsizetype keyword = 0;  // the token of DELETE, UPDATE, TRUNCATE or DROP
    bool countable = false;  // a plain statement, not behind WITH or ANALYZE
};

// After ANALYZE [FORMAT = name] or EXPLAIN ANALYZE [FORMAT = name], the
// statement that runs; `index` otherwise.
qsizetype afterAnalyze(const SqlCode &code, qsizetype index)
{
    qsizetype i = index;
    if (code.isWord(i, u"EXPLAIN") && code.isWord(i + 1, u"ANALYZE"))
        ++i;
    if (!code.isWord(i, u"ANALYZE"))
        return index;
    ++i;
    if (code.isWord(i, u"FORMAT") && code.isSymbol(i + 1, u'='))
        i += 3;
    return i;
}

std::optional<GuardedStatement> guardedStatement(const SqlCode &code)
{
    const qsizetype main = code.mainStatementIndex();
    if (main < 0)
        return std::nullopt;
    const qsizetype i = afterAnalyze(code, main);
    const bool countable = i == 0;
    if (code.isWord(i, u"TRUNCATE"))
        return GuardedStatement{Kind::truncate, i, false};
    if (code.isWord(i, u"DELETE"))
        return GuardedStatement{Kind::delete_, i, countable};
    if (code.isWord(i, u"UPDATE"))
        return GuardedStatement{Kind::update, i, countable};
    if (!code.isWord(i, u"DROP"))
        return std::nullopt;
    if (code.isWord(i + 1, u"DATABASE") || code.isWord(i + 1, u"SCHEMA"))
        return GuardedStatement{Kind::dropDatabase, i, false};
    if (code.isWord(i + 1, u"TABLE") || code.isWord(i + 1, u"TABLES"))
        return GuardedStatement{Kind::dropTable, i, false};
    if (code.isWord(i + 1, u"VIEW"))
        return GuardedStatement{Kind::dropView, i, false};
    return std::nullopt;
}

bool isName(const SqlCode &code, qsizetype i)
{
    if (i >= code.size())
        return false;
    const SqlCodeToken::Kind kind = code.tokens()[i].kind;
    if (kind == SqlCodeToken::Kind::Word)
        return true;
    return kind == SqlCodeToken::Kind::QuotedName && isClosedQuote(code.tokenText(i));
}

// The end of "name" or "name.name" at i; -1 when there is none.
qsizetype nameEnd(const SqlCode &code, qsizetype i)
{
    if (!isName(code, i))
        return -1;
    if (code.isSymbol(i + 1, u'.'))
        return isName(code, i + 2) ? i + 3 : -1;
    return i + 1;
}

// The first top-level token from `from` (before `end`) that begins ORDER BY
// or LIMIT; `end` when there is none.
qsizetype tailClauseStart(const SqlCode &code, qsizetype from, qsizetype end)
{
    for (qsizetype i = from; i < end; ++i) {
        if ((code.isWord(i, u"ORDER") && code.isWord(i + 1, u"BY")) || code.isWord(i, u"LIMIT"))
            return i;
    }
    return end;
}

struct DmlShape {
    qsizetype tableStart = 0;
    qsizetype tableEnd = 0;
    qsizetype conditionStart = 0;
    qsizetype conditionEnd = 0;  // equal to the start when there is no WHERE
    std::optional<qint64> limit;
};

// [WHERE condition] [ORDER BY ...] [LIMIT number] from `from` to `end`.
bool readTail(const SqlCode &code, qsizetype from, qsizetype end, DmlShape &shape)
{
    qsizetype i = from;
    shape.conditionStart = shape.conditionEnd = i;
    if (code.isWord(i, u"WHERE") && i < end) {
        shape.conditionStart = i + 1;
        i = shape.conditionEnd = tailClauseStart(code, i + 1, end);
        if (shape.conditionEnd == shape.conditionStart)
            return false;
    }
    if (i < end && code.isWord(i, u"ORDER")) {
        i = tailClauseStart(code, i + 2, end);
        if (i < end && !code.isWord(i, u"LIMIT"))
            return false;
    }
    if (i < end && code.isWord(i, u"LIMIT")) {
        if (i + 2 != end || code.tokens()[i + 1].kind != SqlCodeToken::Kind::Word)
            return false;
        shape.limit = sqlUnsignedNumber(code.tokenText(i + 1));
        if (!shape.limit)
            return false;
        i = end;
    }
    return i == end;
}

// "DELETE FROM name tail" or "UPDATE name SET assignments tail".
std::optional<DmlShape> dmlShape(const SqlCode &code, Kind kind, qsizetype end)
{
    DmlShape shape;
    if (kind == Kind::delete_) {
        if (!code.isWord(1, u"FROM"))
            return std::nullopt;
        shape.tableStart = 2;
        shape.tableEnd = nameEnd(code, 2);
        if (shape.tableEnd < 0 || !readTail(code, shape.tableEnd, end, shape))
            return std::nullopt;
        return shape;
    }
    shape.tableStart = 1;
    shape.tableEnd = nameEnd(code, 1);
    if (shape.tableEnd < 0 || !code.isWord(shape.tableEnd, u"SET"))
        return std::nullopt;
    const qsizetype assignments = shape.tableEnd + 1;
    qsizetype tail = code.findTopLevelWord(u"WHERE", assignments);
    if (tail < 0 || tail >= end)
        tail = tailClauseStart(code, assignments, end);
    if (tail == assignments || !readTail(code, tail, end, shape))
        return std::nullopt;
    return shape;
}

// The plan from one reading of the statement.
ProductionQueryPlan readPlan(const SqlCode &code, Kind kind, bool countable)
{
    qsizetype end = code.size();
    if (end > 0 && code.isSymbol(end - 1, u';'))
        --end;
    ProductionQueryPlan plan;
    plan.kind = kind;
    const bool certain = countable && !code.hasExecutableComment() && !code.hasInnerSemicolon();
    const std::optional<DmlShape> shape = certain ? dmlShape(code, kind, end) : std::nullopt;
    if (!shape) {
        const qsizetype where = code.findTopLevelWord(u"WHERE");
        plan.hasWhereClause = where >= 0 && where < end;
        plan.statementLimit = code.topLevelLimit();
        return plan;
    }
    plan.hasWhereClause = shape->conditionEnd > shape->conditionStart;
    // The condition is read once and copied once: it may be megabytes long.
    static constexpr QStringView countHead = u"SELECT COUNT(*) AS n FROM ";
    const auto span = [&code](qsizetype first, qsizetype last) {
        return first < last ? code.tokens()[last - 1].end() - code.tokens()[first].start : 0;
    };
    QString count;
    count.reserve(countHead.size() + span(shape->tableStart, shape->tableEnd) + 7
                  + span(shape->conditionStart, shape->conditionEnd) + 1);
    count += countHead;
    code.appendCodeText(count, shape->tableStart, shape->tableEnd);
    if (plan.hasWhereClause) {
        count += QStringLiteral(" WHERE ");
        code.appendCodeText(count, shape->conditionStart, shape->conditionEnd);
    }
    const QStringView source = QStringView(count).mid(countHead.size());
    plan.previewSQL = joinedSql({u"SELECT * FROM ", source, u" LIMIT 100;"});
    count += u';';
    plan.countSQL = std::move(count);
    plan.statementLimit = shape->limit;
    return plan;
}

// The plan of an UPDATE or DELETE from its code read with backslash escapes.
ProductionQueryPlan dmlPlan(const SqlCode &code, Kind kind)
{
    ProductionQueryPlan plan = readPlan(code, kind, true);
    if (!code.hasBackslashInString())
        return plan;
    // NO_BACKSLASH_ESCAPES or ANSI_QUOTES, maybe set earlier in the same
    // script, would read the statement without backslash escapes. When that
    // reading gives other clauses, neither is counted.
    SqlScanner::Options plain;
    plain.backslashEscapes = false;
    if (readPlan(SqlCode(code.text(), plain), kind, true) == plan)
        return plan;
    plan.countSQL.reset();
    plan.previewSQL.reset();
    return plan;
}

}

std::optional<ProductionQueryPlan> productionQueryPlan(QStringView statement)
{
    const QStringView text = trimmedSql(statement);
    if (text.isEmpty())
        return std::nullopt;
    const SqlCode code(text);
    const std::optional<GuardedStatement> guarded = guardedStatement(code);
    if (!guarded)
        return std::nullopt;
    if (guarded->kind != Kind::update && guarded->kind != Kind::delete_)
        return ProductionQueryPlan{guarded->kind, false, std::nullopt, std::nullopt, std::nullopt};
    if (!guarded->countable)
        return readPlan(code, guarded->kind, false);
    return dmlPlan(code, guarded->kind);
}

ProductionQueryPlan dmlProductionQueryPlan(QStringView statement, Kind kind)
{
    return dmlPlan(SqlCode(statement), kind);
}
