#include "viewmodel/ProductionQueryPlanner.h"

#include "model/HexDigit.h"
#include "service/SqlCode.h"
#include "service/SqlCodeReader.h"

#include <QSet>

namespace {

using WarningKind = ProductionQueryWarning::Kind;

struct GuardedStatement {
    WarningKind kind = WarningKind::update;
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

// BEGIN [WORK] alone, at i past BEGIN: the start of a transaction.
bool endsTransactionStart(const SqlCode &code, qsizetype i)
{
    if (code.isWord(i, u"WORK"))
        ++i;
    return i == code.size() || (code.isSymbol(i, u';') && i + 1 == code.size());
}

// A compound statement run outside a stored program, labelled or not:
// BEGIN NOT ATOMIC, IF, CASE, LOOP, REPEAT, WHILE or FOR; and under
// sql_mode=ORACLE an anonymous block (BEGIN ... END, DECLARE ... BEGIN ...
// END, a "<<label>>"). Any BEGIN but a transaction's is read as a block:
// the mode that makes one was not read.
bool isCompoundStatement(const SqlCode &code, qsizetype i)
{
    if (code.isSymbol(i, u'<') && code.isSymbol(i + 1, u'<'))
        return true;
    if (code.isSymbol(i + 1, u':'))
        i += 2;
    if (code.isWord(i, u"BEGIN"))
        return !endsTransactionStart(code, i + 1);
    for (const QStringView keyword : {u"IF", u"CASE", u"LOOP", u"REPEAT", u"WHILE", u"FOR", u"DECLARE"}) {
        if (code.isWord(i, keyword))
            return true;
    }
    return false;
}

// Whether a CREATE or ALTER defines an object of the kind `kind`: the word
// comes before the body (ON, DO, AS or a parenthesis) and before TABLE (a
// column of that name).
bool definesKind(const SqlCode &code, qsizetype i, QStringView kind)
{
    if (!code.isWord(i, u"CREATE") && !code.isWord(i, u"ALTER"))
        return false;
    for (qsizetype j = i + 1; j < code.size(); ++j) {
        if (code.isWord(j, kind))
            return true;
        if (code.isWord(j, u"ON") || code.isWord(j, u"DO") || code.isWord(j, u"AS") || code.isSymbol(j, u'(')
            || code.isWord(j, u"TABLE"))
            return false;
    }
    return false;
}

// CREATE or ALTER [DEFINER = ...] EVENT: with the event scheduler on, its
// body runs on its own, maybe at once, and an ALTER may enable one.
bool definesEvent(const SqlCode &code, qsizetype i)
{
    return definesKind(code, i, u"EVENT");
}

// RENAME TABLE moves tables, data and all, away from their names, and may
// put others (an empty one) in their place.
bool renamesTables(const SqlCode &code, qsizetype i)
{
    return code.isWord(i, u"RENAME") && (code.isWord(i + 1, u"TABLE") || code.isWord(i + 1, u"TABLES"));
}

// CREATE OR REPLACE TABLE or SEQUENCE (not TEMPORARY): the table of that
// name goes first, rows and all. The index of the name; -1 for any other
// statement.
qsizetype replacedTableIndex(const SqlCode &code, qsizetype i)
{
    if (code.isWord(i, u"CREATE") && code.isWord(i + 1, u"OR") && code.isWord(i + 2, u"REPLACE")
        && (code.isWord(i + 3, u"TABLE") || code.isWord(i + 3, u"SEQUENCE")))
        return i + 4;
    return -1;
}

// CREATE OR REPLACE DATABASE or SCHEMA drops the database first.
bool replacesDatabase(const SqlCode &code, qsizetype i)
{
    return code.isWord(i, u"CREATE") && code.isWord(i + 1, u"OR") && code.isWord(i + 2, u"REPLACE")
        && (code.isWord(i + 3, u"DATABASE") || code.isWord(i + 3, u"SCHEMA"));
}

// A definition that takes the place of the one there now, which is lost:
// CREATE OR REPLACE of anything but a temporary table (a view, a stored
// program, a trigger, an event, an account...; tables, sequences and
// databases are read apart), and ALTER VIEW.
bool replacesDefinition(const SqlCode &code, qsizetype i)
{
    if (code.isWord(i, u"ALTER"))
        return definesKind(code, i, u"VIEW");
    return code.isWord(i, u"CREATE") && code.isWord(i + 1, u"OR") && code.isWord(i + 2, u"REPLACE")
        && !code.isWord(i + 3, u"TEMPORARY") && replacedTableIndex(code, i) < 0 && !replacesDatabase(code, i);
}

// DROP of a stored program, trigger, event, package, server, account or
// role: code and rights that other statements and sessions run by. Tables,
// sequences, views and databases are guarded apart; a temporary table, a
// prepared statement and an index hold no data of their own.
bool dropsStoredObject(const SqlCode &code, qsizetype i)
{
    if (!code.isWord(i, u"DROP"))
        return false;
    for (const QStringView other : {u"TEMPORARY", u"PREPARE", u"INDEX", u"TABLE", u"TABLES", u"SEQUENCE",
                                    u"DATABASE", u"SCHEMA", u"VIEW"}) {
        if (code.isWord(i + 1, other))
            return false;
    }
    return true;
}

// A change of accounts or their rights: GRANT, REVOKE, RENAME USER, ALTER
// USER, SET PASSWORD.
bool changesAccounts(const SqlCode &code, qsizetype i)
{
    return code.isWord(i, u"GRANT") || code.isWord(i, u"REVOKE")
        || (code.isWord(i, u"RENAME") && code.isWord(i + 1, u"USER"))
        || (code.isWord(i, u"ALTER") && code.isWord(i + 1, u"USER"))
        || (code.isWord(i, u"SET") && code.isWord(i + 1, u"PASSWORD"));
}

// Code the server takes from outside its catalogue or starts on its own: a
// loadable function (CREATE FUNCTION ... SONAME loads a library into the
// server), or a change of the event scheduler, which starts or stops the
// bodies of every event.
bool startsOutsideCode(const SqlCode &code, qsizetype i)
{
    if (code.isWord(i, u"CREATE"))
        return definesKind(code, i, u"FUNCTION") && code.findTopLevelWord(u"SONAME", i) >= 0;
    return code.isWord(i, u"SET") && code.findTopLevelWord(u"EVENT_SCHEDULER", i) >= 0;
}

// A sequence set to another value: ALTER SEQUENCE, or SETVAL() anywhere.
bool setsSequence(const SqlCode &code, qsizetype i)
{
    return (code.isWord(i, u"ALTER") && code.isWord(i + 1, u"SEQUENCE"))
        || statementEffects(code.text(), code.options()).setsSequence;
}

// The index of TABLE in ALTER [ONLINE] [IGNORE] TABLE; -1 for any other
// statement. ignore tells whether IGNORE was among the modifiers.
qsizetype alterTableIndex(const SqlCode &code, qsizetype i, bool &ignore)
{
    ignore = false;
    if (!code.isWord(i, u"ALTER"))
        return -1;
    qsizetype j = i + 1;
    for (; code.isWord(j, u"ONLINE") || code.isWord(j, u"IGNORE"); ++j)
        ignore = ignore || code.isWord(j, u"IGNORE");
    return code.isWord(j, u"TABLE") ? j : -1;
}

// An ALTER TABLE that throws the table's data away as a whole: DISCARD
// [PARTITION ...] TABLESPACE, or a move to the BLACKHOLE engine.
bool alterDiscardsData(const SqlCode &code, qsizetype i)
{
    bool ignore = false;
    qsizetype j = alterTableIndex(code, i, ignore);
    if (j < 0)
        return false;
    for (; j < code.size(); ++j) {
        if (code.isWord(j, u"DISCARD"))
            return true;
        const qsizetype value = code.isSymbol(j + 1, u'=') ? j + 2 : j + 1;
        if (code.isWord(j, u"ENGINE") && value < code.size()) {
            QStringView engine = code.tokenText(value);
            if (code.tokens()[value].kind != SqlCodeToken::Kind::Word)
                engine = engine.mid(1, engine.size() - 2);
            if (engine.compare(u"BLACKHOLE", Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// An ALTER TABLE that may lose rows: with IGNORE, the copy drops every row
// that fails (a duplicate of a new or a narrowed unique key, a row no new
// partition takes, one a new CHECK refuses), which no count can tell
// beforehand; without it, a DROP of a column or a partition, or a TRUNCATE
// PARTITION. Dropping an index, a key, a constraint or a period loses none.
bool alterDropsData(const SqlCode &code, qsizetype i)
{
    bool ignore = false;
    qsizetype j = alterTableIndex(code, i, ignore);
    if (j < 0)
        return false;
    if (ignore)
        return true;
    for (; j < code.size(); ++j) {
        if (code.isWord(j, u"TRUNCATE") && code.isWord(j + 1, u"PARTITION"))
            return true;
        if (!code.isWord(j, u"DROP"))
            continue;
        bool keepsData = false;
        for (const QStringView what : {u"INDEX", u"KEY", u"PRIMARY", u"FOREIGN", u"CONSTRAINT", u"CHECK", u"PERIOD"})
            keepsData = keepsData || code.isWord(j + 1, what);
        if (!keepsData)
            return true;
    }
    return false;
}

// An ALTER TABLE that changes values or swaps the table's data away: a
// MODIFY or CHANGE of a column, which a lenient sql_mode lets truncate or
// round every value; a CONVERT TO another character set; an EXCHANGE
// PARTITION; a RENAME of the table (not of a column, an index or a key).
bool alterRewritesData(const SqlCode &code, qsizetype i)
{
    bool ignore = false;
    qsizetype j = alterTableIndex(code, i, ignore);
    if (j < 0)
        return false;
    for (; j < code.size(); ++j) {
        for (const QStringView clause : {u"MODIFY", u"CHANGE", u"CONVERT", u"EXCHANGE"}) {
            if (code.isWord(j, clause))
                return true;
        }
        // Renaming a column, an index or a key keeps every value.
        if (code.isWord(j, u"RENAME") && !code.isWord(j + 1, u"COLUMN") && !code.isWord(j + 1, u"INDEX")
            && !code.isWord(j + 1, u"KEY"))
            return true;
    }
    return false;
}

// Statements whose effect on rows no count can tell beforehand.
bool isUnverifiable(const SqlCode &code, qsizetype i)
{
    return code.isWord(i, u"EXECUTE") || code.isWord(i, u"CALL") || isCompoundStatement(code, i)
        || replacedTableIndex(code, i) >= 0 || (alterDropsData(code, i) && !alterDiscardsData(code, i))
        || alterRewritesData(code, i) || definesEvent(code, i) || renamesTables(code, i)
        || replacesDefinition(code, i) || dropsStoredObject(code, i) || changesAccounts(code, i)
        || startsOutsideCode(code, i) || setsSequence(code, i);
}

std::optional<GuardedStatement> guardedStatement(const SqlCode &code)
{
    const qsizetype main = code.mainStatementIndex();
    if (main < 0)
        return std::nullopt;
    const qsizetype i = afterAnalyze(code, main);
    const bool countable = i == 0;
    if (code.isWord(i, u"TRUNCATE"))
        return GuardedStatement{WarningKind::truncate, i, false};
    if (code.isWord(i, u"DELETE"))
        return GuardedStatement{WarningKind::delete_, i, countable};
    if (code.isWord(i, u"UPDATE"))
        return GuardedStatement{WarningKind::update, i, countable};
    if (replacesDatabase(code, i))
        return GuardedStatement{WarningKind::dropDatabase, i, false};
    if (alterDiscardsData(code, i))
        return GuardedStatement{WarningKind::dropTable, i, false};
    if (!code.isWord(i, u"DROP"))
        return std::nullopt;
    if (code.isWord(i + 1, u"DATABASE") || code.isWord(i + 1, u"SCHEMA"))
        return GuardedStatement{WarningKind::dropDatabase, i, false};
    // A sequence is a table of one row.
    if (code.isWord(i + 1, u"TABLE") || code.isWord(i + 1, u"TABLES") || code.isWord(i + 1, u"SEQUENCE"))
        return GuardedStatement{WarningKind::dropTable, i, false};
    if (code.isWord(i + 1, u"VIEW"))
        return GuardedStatement{WarningKind::dropView, i, false};
    return std::nullopt;
}

// SET STATEMENT name = value [, ...] FOR statement, nested or not: the
// index of the statement that runs; 0 for any other statement.
qsizetype setStatementTarget(const SqlCode &code)
{
    qsizetype target = 0;
    while (code.isWord(target, u"SET") && code.isWord(target + 1, u"STATEMENT")) {
        const qsizetype forWord = code.findTopLevelWord(u"FOR", target + 2);
        if (forWord < 0 || forWord + 1 >= code.size())
            break;
        target = forWord + 1;
    }
    return target;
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
        // A condition ending in "-" would make "--" and a comment of what the
        // count or the preview appends to it.
        if (shape.conditionEnd == shape.conditionStart || code.isSymbol(shape.conditionEnd - 1, u'-'))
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

// "DELETE FROM name tail [RETURNING ...]" or "UPDATE name SET assignments
// tail".
std::optional<DmlShape> dmlShape(const SqlCode &code, WarningKind kind, qsizetype end)
{
    DmlShape shape;
    if (kind == WarningKind::delete_) {
        if (!code.isWord(1, u"FROM"))
            return std::nullopt;
        shape.tableStart = 2;
        shape.tableEnd = nameEnd(code, 2);
        // RETURNING only reads the rows the DELETE takes.
        const qsizetype returning = code.findTopLevelWord(u"RETURNING", 2);
        const qsizetype tailEnd = returning >= 0 && returning < end ? returning : end;
        if (shape.tableEnd < 0 || !readTail(code, shape.tableEnd, tailEnd, shape))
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
ProductionQueryPlan readPlan(const SqlCode &code, WarningKind kind, bool countable)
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
ProductionQueryPlan dmlPlan(const SqlCode &code, WarningKind kind)
{
    ProductionQueryPlan plan = readPlan(code, kind, true);
    if (!code.hasBackslashInString())
        return plan;
    // NO_BACKSLASH_ESCAPES or ANSI_QUOTES, maybe set earlier in the same
    // script, would read the statement without backslash escapes. When that
    // reading gives other clauses, neither is counted.
    SqlScanner::Options plain = code.options();
    plain.backslashEscapes = false;
    if (readPlan(SqlCode(code.text(), plain), kind, true) == plan)
        return plan;
    plan.countSQL.reset();
    plan.previewSQL.reset();
    return plan;
}

}

namespace {

// Planned as a change with a condition and no count: the preflight holds it
// as unverifiable.
ProductionQueryPlan unverifiablePlan()
{
    return ProductionQueryPlan{WarningKind::update, true, std::nullopt, std::nullopt, std::nullopt};
}

std::optional<ProductionQueryPlan> planOf(const SqlCode &code)
{
    const QStringView text = code.text();
    if (const qsizetype target = setStatementTarget(code); target > 0) {
        std::optional<ProductionQueryPlan> plan =
            productionQueryPlan(text.mid(code.tokens()[target].start), code.options());
        // The count and the preview run under the statement's own settings,
        // which may change what it touches.
        const QString settings = code.codeText(0, target) + u' ';
        if (plan && plan->countSQL)
            plan->countSQL = settings + *plan->countSQL;
        if (plan && plan->previewSQL)
            plan->previewSQL = settings + *plan->previewSQL;
        return plan;
    }
    if (const qsizetype main = code.mainStatementIndex(); main >= 0 && isUnverifiable(code, main))
        return unverifiablePlan();
    const std::optional<GuardedStatement> guarded = guardedStatement(code);
    if (!guarded)
        return std::nullopt;
    if (guarded->kind != WarningKind::update && guarded->kind != WarningKind::delete_)
        return ProductionQueryPlan{guarded->kind, false, std::nullopt, std::nullopt, std::nullopt};
    if (!guarded->countable)
        return readPlan(code, guarded->kind, false);
    return dmlPlan(code, guarded->kind);
}

}

std::optional<ProductionQueryPlan> productionQueryPlan(QStringView statement, const SqlScanner::Options &options)
{
    const QStringView text = trimmedSql(statement);
    if (text.isEmpty())
        return std::nullopt;
    const SqlCode code(text, options);
    const std::optional<ProductionQueryPlan> plan = planOf(code);
    if (!plan && code.hasUnknownVersionGate())
        return unverifiablePlan();
    return plan;
}

ProductionQueryPlan dmlProductionQueryPlan(QStringView statement, WarningKind kind)
{
    return dmlPlan(SqlCode(statement), kind);
}

std::optional<ReplacedTable> replacedTable(QStringView statement, const SqlScanner::Options &options)
{
    const SqlCode code(trimmedSql(statement), options);
    const qsizetype main = code.mainStatementIndex();
    const qsizetype name = main < 0 || code.hasExecutableComment() ? -1 : replacedTableIndex(code, main);
    if (name < 0)
        return std::nullopt;
    const std::optional<QString> first = code.identifierAt(name);
    if (!first)
        return std::nullopt;
    if (!code.isSymbol(name + 1, u'.'))
        return ReplacedTable{std::nullopt, *first};
    const std::optional<QString> second = code.identifierAt(name + 2);
    if (!second)
        return std::nullopt;
    return ReplacedTable{first, *second};
}

namespace {

// [database.]name at i into table; the index after it, -1 when there is none.
qsizetype readTableName(const SqlCode &code, qsizetype i, WrittenTable &table)
{
    const std::optional<QString> first = code.identifierAt(i);
    if (!first)
        return -1;
    if (!code.isSymbol(i + 1, u'.')) {
        table.name = *first;
        return i + 1;
    }
    const std::optional<QString> second = code.identifierAt(i + 2);
    if (!second)
        return -1;
    table.database = first;
    table.name = *second;
    return i + 3;
}

// INSERT or REPLACE, its modifiers and INTO: the index of the table name.
qsizetype insertTargetIndex(const SqlCode &code)
{
    qsizetype i = 1;
    while (code.isWord(i, u"LOW_PRIORITY") || code.isWord(i, u"DELAYED") || code.isWord(i, u"HIGH_PRIORITY")
           || code.isWord(i, u"IGNORE"))
        ++i;
    return code.isWord(i, u"INTO") ? i + 1 : i;
}

std::optional<WrittenTable> writtenTableOf(const SqlCode &code)
{
    WrittenTable table;
    qsizetype name = -1;
    if (code.isWord(0, u"INSERT") || code.isWord(0, u"REPLACE")) {
        name = insertTargetIndex(code);
        table.inserts = true;
        table.deletes = code.isWord(0, u"REPLACE");
        const qsizetype on = code.findTopLevelWord(u"DUPLICATE");
        table.updates = on > 0 && code.isWord(on - 1, u"ON");
    } else if (code.isWord(0, u"LOAD")) {
        const qsizetype into = code.findTopLevelWord(u"INTO");
        if (into < 0 || !code.isWord(into + 1, u"TABLE"))
            return std::nullopt;
        name = into + 2;
        table.inserts = true;
        table.deletes = code.isWord(into - 1, u"REPLACE");
    } else if (code.isWord(0, u"DELETE") && code.isWord(1, u"FROM")) {
        name = 2;
        table.deletes = true;
    } else if (code.isWord(0, u"UPDATE")) {
        name = 1;
        table.updates = true;
    } else {
        return std::nullopt;
    }
    const qsizetype after = readTableName(code, name, table);
    if (after < 0 || (table.updates && code.isWord(0, u"UPDATE") && !code.isWord(after, u"SET")))
        return std::nullopt;
    return table;
}

// CREATE or ALTER of a stored program, a trigger, an event or a view: the
// kind of object comes before any parenthesis, AS or SELECT.
bool definesProgram(const SqlCode &code)
{
    if (!code.isWord(0, u"CREATE") && !code.isWord(0, u"ALTER"))
        return false;
    for (qsizetype i = 1; i < code.size(); ++i) {
        if (code.isSymbol(i, u'(') || code.isWord(i, u"AS") || code.isWord(i, u"SELECT"))
            return false;
        for (const QStringView kind : {u"FUNCTION", u"PROCEDURE", u"TRIGGER", u"EVENT", u"VIEW", u"PACKAGE"}) {
            if (code.isWord(i, kind))
                return true;
        }
    }
    return false;
}

}

std::optional<WrittenTable> writtenTable(QStringView statement, const SqlScanner::Options &options)
{
    const QStringView text = trimmedSql(statement);
    const SqlCode code(text, options);
    if (const qsizetype target = setStatementTarget(code); target > 0)
        return writtenTable(text.mid(code.tokens()[target].start), options);
    // ANALYZE runs the statement it explains.
    if (const qsizetype target = afterAnalyze(code, 0); target > 0 && target < code.size())
        return writtenTable(text.mid(code.tokens()[target].start), options);
    return writtenTableOf(code);
}

QList<SqlFunctionCall> calledFunctions(QStringView statement, const SqlScanner::Options &options)
{
    if (definesProgram(SqlCode(statement, options)))
        return {};
    return statementEffects(statement, options).functionCalls;
}

namespace {

// The rows of "VALUES (...), (...)" or "SET ..." from `from`; none for a
// query or anything else.
std::optional<qint64> insertedRows(const SqlCode &code, qsizetype from)
{
    qsizetype i = from;
    if (code.isSymbol(i, u'(') && code.isSymbol(i + 1, u')') && !code.isWord(i + 2, u"SELECT"))
        i += 2;  // the column list
    if (code.isWord(i, u"SET"))
        return 1;
    if (!code.isWord(i, u"VALUES") && !code.isWord(i, u"VALUE"))
        return std::nullopt;
    qint64 rows = 0;
    for (++i; code.isSymbol(i, u'(') && code.isSymbol(i + 1, u')'); i += code.isSymbol(i + 2, u',') ? 3 : 2)
        ++rows;
    return rows > 0 ? std::optional<qint64>(rows) : std::nullopt;
}

}

std::optional<RowRewrite> rowRewrite(QStringView statement, const SqlScanner::Options &options)
{
    const QStringView text = trimmedSql(statement);
    const SqlCode code(text, options);
    qsizetype target = setStatementTarget(code);
    if (target == 0)
        target = afterAnalyze(code, 0);
    if (target > 0 && target < code.size())
        return rowRewrite(text.mid(code.tokens()[target].start), options);
    const std::optional<WrittenTable> table = writtenTableOf(code);
    if (!table || !table->inserts || (!table->deletes && !table->updates))
        return std::nullopt;
    if (code.isWord(0, u"LOAD"))
        return RowRewrite{*table, std::nullopt};
    qsizetype source = insertTargetIndex(code) + (table->database ? 3 : 1);
    if (code.isWord(source, u"PARTITION"))
        source += 3;
    return RowRewrite{*table, insertedRows(code, source)};
}

namespace {

// Reserved words, which never name a table or view unquoted.
bool isReservedWord(QStringView word)
{
    return SqlScanner::isOneOf(word, {u"SELECT", u"FROM",   u"WHERE",  u"AND",    u"OR",     u"NOT",    u"NULL",
                                      u"SET",    u"AS",     u"ON",     u"JOIN",   u"LEFT",   u"RIGHT",  u"INNER",
                                      u"OUTER",  u"CROSS",  u"BY",     u"ORDER",  u"GROUP",  u"HAVING", u"LIMIT",
                                      u"UNION",  u"ALL",    u"DISTINCT", u"INSERT", u"INTO", u"VALUES", u"UPDATE",
                                      u"DELETE", u"REPLACE", u"IN",    u"IS",     u"LIKE",   u"BETWEEN", u"CASE",
                                      u"WHEN",   u"THEN",   u"ELSE",   u"EXISTS", u"WITH",   u"USE",    u"DESC",
                                      u"ASC",    u"TRUE",   u"FALSE",  u"CALL",   u"TABLE",  u"DEFAULT", u"KEY",
                                      u"PRIMARY", u"INTERVAL", u"FOR",  u"USING",  u"DUPLICATE"});
}

}

QList<SqlFunctionCall> readNames(QStringView statement, const SqlScanner::Options &options)
{
    if (definesProgram(SqlCode(statement, options)))
        return {};
    QList<SqlFunctionCall> names;
    QSet<QString> seen;
    SqlCodeReader reader(statement, options);
    std::optional<QString> qualifier;  // a name just followed by "."
    std::optional<QString> last;
    while (const std::optional<SqlCodeToken> token = reader.next()) {
        const QStringView text = statement.mid(token->start, token->length);
        if (token->kind == SqlCodeToken::Kind::Symbol) {
            qualifier = text == u"." ? last : std::nullopt;
            last.reset();
            continue;
        }
        const bool word = token->kind == SqlCodeToken::Kind::Word;
        std::optional<QString> name = identifierValue(text, token->kind);
        if (word && (isDecimalDigit(text.front().unicode()) || (!qualifier && isReservedWord(text))))
            name.reset();
        if (name) {
            const SqlFunctionCall found{qualifier, *name};
            const QString key = qualifier.value_or(QString()) + u'\0' + name->toLower();
            if (!seen.contains(key)) {
                seen.insert(key);
                names.append(found);
            }
        }
        qualifier.reset();
        last = name;
    }
    return names;
}

bool storedCodeMayWrite(QStringView body, const SqlScanner::Options &options)
{
    SqlCodeReader reader(body, options);
    while (const std::optional<SqlCodeToken> token = reader.next()) {
        if (token->kind == SqlCodeToken::Kind::Word
            && SqlScanner::isOneOf(body.mid(token->start, token->length),
                                   {u"INSERT", u"UPDATE", u"DELETE", u"REPLACE", u"TRUNCATE", u"DROP", u"CREATE",
                                    u"ALTER", u"RENAME", u"LOAD", u"HANDLER", u"GRANT", u"REVOKE", u"CALL",
                                    u"PREPARE", u"EXECUTE"}))
            return true;
    }
    return statementEffects(body, options).movesSequence;
}

bool mayReachOtherRows(QStringView statement, const SqlScanner::Options &options)
{
    return writtenTable(statement, options) || !calledFunctions(statement, options).isEmpty()
        || !readNames(statement, options).isEmpty();
}
