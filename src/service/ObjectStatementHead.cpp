/*
 * Reads the beginning of a CREATE statement as tokens and records what it creates and where
 * clauses can be inserted. read() goes from left to right, each step handing the next token's
 * index to the following one. A failure up to the name gives no head at all; a trigger head that
 * breaks off later is still returned, with orderClauseAt left at its default.
 */
#include "service/ObjectStatementHead.h"

#include "service/SqlCode.h"

namespace {

using ObjectKind = DatabaseObjectInfo::Kind;

// Tokens a DEFINER clause may take before the kind word: an account such as
// 'a'@'%', root@10.0.0.1 or CURRENT_USER().
constexpr qsizetype longestDefinerClause = 12;

std::optional<ObjectKind> kindAt(const SqlCode &code, qsizetype index)
{
    if (code.isWord(index, u"PROCEDURE"))
        return ObjectKind::procedure;
    if (code.isWord(index, u"FUNCTION"))
        return ObjectKind::function;
    if (code.isWord(index, u"TRIGGER"))
        return ObjectKind::trigger;
    if (code.isWord(index, u"EVENT"))
        return ObjectKind::event;
    return std::nullopt;
}

// The index of the kind word after CREATE [OR REPLACE]; -1 when none.
qsizetype kindIndex(const SqlCode &code, qsizetype index)
{
    if (code.isWord(index, u"DEFINER")) {
        // The limit keeps the search from running on into the body, where a word such as EVENT
        // could pass for the kind. With DEFINER at index 1 it stops at index 13 at the latest.
        const qsizetype last = std::min(code.size(), index + longestDefinerClause);
        for (++index; index < last && !kindAt(code, index) && !code.isWord(index, u"AGGREGATE"); ++index) {
        }
    }
    // Steps over AGGREGATE so that the index returned is that of FUNCTION, which kindAt() knows.
    if (code.isWord(index, u"AGGREGATE") && code.isWord(index + 1, u"FUNCTION"))
        ++index;
    return kindAt(code, index) ? index : -1;
}

// A name bare, in backticks, or in double quotes (ANSI_QUOTES: without that
// mode the server refuses such a name anyway).
std::optional<QString> nameAt(const SqlCode &code, qsizetype index)
{
    if (const std::optional<QString> name = code.identifierAt(index))
        return name;
    if (index >= code.size() || code.tokens()[index].kind != SqlCodeToken::Kind::String)
        return std::nullopt;
    const QStringView quoted = code.tokenText(index);
    if (quoted.size() < 2 || !quoted.startsWith(u'"') || !quoted.endsWith(u'"'))
        return std::nullopt;
    // A doubled quote stands for one: "a""b" gives a"b.
    return quoted.mid(1, quoted.size() - 2).toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// Reads a name, qualified or not, at index; the index after it, or -1.
qsizetype readName(const SqlCode &code, qsizetype index, ObjectStatementHead &head)
{
    const std::optional<QString> first = nameAt(code, index);
    if (!first)
        return -1;
    // A bare name at index 5 returns 6; db.p takes three tokens and returns 8.
    if (!code.isSymbol(index + 1, u'.')) {
        head.name = *first;
        return index + 1;
    }
    const std::optional<QString> second = nameAt(code, index + 2);
    if (!second)
        return -1;
    head.database = *first;
    head.name = *second;
    return index + 3;
}

QString upperWord(const SqlCode &code, qsizetype index)
{
    return index < code.size() ? code.tokenText(index).toString().toUpper() : QString();
}

// BEFORE INSERT ON t FOR EACH ROW [FOLLOWS x | PRECEDES x]
void readTriggerHead(const SqlCode &code, qsizetype index, ObjectStatementHead &head)
{
    head.timing = upperWord(code, index);
    head.event = upperWord(code, index + 1);
    if (!code.isWord(index + 2, u"ON"))
        return;
    // A head of its own, because readName() would otherwise overwrite the trigger's name and
    // database with the table's.
    ObjectStatementHead table;
    const qsizetype afterTable = readName(code, index + 3, table);
    if (afterTable < 0)
        return;
    head.table = table.name;
    if (!code.isWord(afterTable, u"FOR") || !code.isWord(afterTable + 1, u"EACH") ||
        !code.isWord(afterTable + 2, u"ROW"))
        return;
    // The text's own order clause stands: with no position recorded, none is added.
    if (code.isWord(afterTable + 3, u"FOLLOWS") || code.isWord(afterTable + 3, u"PRECEDES"))
        return;
    head.orderClauseAt = code.tokens()[afterTable + 2].end();
}

}

std::optional<ObjectStatementHead> ObjectStatementHead::read(QStringView text, SqlScanner::Options options)
{
    options.clientDirectives = false;
    const SqlCode code(text, options);
    if (!code.isWord(0, u"CREATE"))
        return std::nullopt;
    ObjectStatementHead head;
    head.createEnd = code.tokens()[0].end();
    head.orReplace = code.isWord(1, u"OR") && code.isWord(2, u"REPLACE");
    // In "CREATE OR REPLACE PROCEDURE p" createEnd is 6 and definerAt 17, since a DEFINER clause
    // must follow OR REPLACE.
    head.definerAt = code.tokens()[head.orReplace ? 2 : 0].end();
    head.hasDefiner = code.isWord(head.orReplace ? 3 : 1, u"DEFINER");
    const qsizetype kind = kindIndex(code, head.orReplace ? 3 : 1);
    if (kind < 0)
        return std::nullopt;
    head.kind = *kindAt(code, kind);
    qsizetype name = kind + 1;
    if (code.isWord(name, u"IF") && code.isWord(name + 1, u"NOT") && code.isWord(name + 2, u"EXISTS"))
        name += 3;
    const qsizetype afterName = readName(code, name, head);
    if (afterName < 0)
        return std::nullopt;
    if (head.kind == ObjectKind::trigger)
        readTriggerHead(code, afterName, head);
    return head;
}
