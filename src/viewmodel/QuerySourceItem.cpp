/*
 * Finds the single table a statement names by scanning its tokens, not by parsing its grammar,
 * then matches it against a list of base tables. queryNamedTable collects the tokens first, since
 * it looks both behind and ahead of a keyword, and gives up at the first sign of a second table.
 * querySourceItem hands its result to listedTable, which swaps the written spelling for the listed
 * one.
 */
#include "viewmodel/QuerySourceItem.h"

#include "service/SqlCode.h"
#include "service/SqlCodeReader.h"

#include <algorithm>
#include <vector>

namespace {

using TokenKind = SqlCodeToken::Kind;

struct Reading {
    QStringView text;
    std::vector<SqlCodeToken> tokens;

    // An index of -1 or one past the end is allowed and simply matches nothing; the looking around
    // in namesTable and queryNamedTable relies on this.
    bool isWord(qsizetype i, QStringView word) const
    {
        return i >= 0 && i < qsizetype(tokens.size()) && tokens[i].kind == TokenKind::Word
            && tokenText(i).compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(qsizetype i, QChar symbol) const
    {
        return i >= 0 && i < qsizetype(tokens.size()) && tokens[i].kind == TokenKind::Symbol && text[tokens[i].start] == symbol;
    }
    bool isName(qsizetype i) const
    {
        if (i < 0 || i >= qsizetype(tokens.size()))
            return false;
        return tokens[i].kind == TokenKind::Word || (tokens[i].kind == TokenKind::QuotedName && isClosedQuote(tokenText(i)));
    }
    QStringView tokenText(qsizetype i) const { return text.mid(tokens[i].start, tokens[i].length); }
    // Call only where isName(i) holds: it has checked the bounds and the closing backtick, which
    // cutting one character off each end relies on. A doubled backtick inside the quotes is one
    // character of the name.
    QString name(qsizetype i) const
    {
        const QStringView raw = tokenText(i);
        if (tokens[i].kind == TokenKind::Word)
            return raw.toString();
        return raw.mid(1, raw.size() - 2).toString().replace(QStringLiteral("``"), QStringLiteral("`"));
    }
};

// Whether the keyword at i is followed by a table name: UPDATE of FOR UPDATE
// and ON DUPLICATE KEY UPDATE is not.
bool namesTable(const Reading &reading, qsizetype i)
{
    if (reading.isWord(i, u"FROM") || reading.isWord(i, u"JOIN") || reading.isWord(i, u"INTO"))
        return true;
    return reading.isWord(i, u"UPDATE") && !reading.isWord(i - 1, u"FOR") && !reading.isWord(i - 1, u"KEY");
}

}

std::optional<SidebarItem> queryNamedTable(QStringView statement, const std::optional<QString> &selectedDatabase)
{
    Reading reading{statement, {}};
    SqlCodeReader reader(statement);
    while (const std::optional<SqlCodeToken> token = reader.next())
        reading.tokens.push_back(*token);

    std::optional<SidebarItem> found;
    for (qsizetype i = 0; i < qsizetype(reading.tokens.size()); ++i) {
        // A parenthesis after FROM is no name, so a subquery is passed over here and its own FROM
        // is met later in the same loop.
        if (!namesTable(reading, i) || !reading.isName(i + 1))
            continue;
        QString database;
        QString table;
        qsizetype after = i + 2;
        if (reading.isSymbol(i + 2, u'.')) {
            if (!reading.isName(i + 3))
                return std::nullopt;
            database = reading.name(i + 1);
            table = reading.name(i + 3);
            after = i + 4;
        } else {
            if (!selectedDatabase || selectedDatabase->isEmpty())
                return std::nullopt;
            database = *selectedDatabase;
            table = reading.name(i + 1);
        }
        // "FROM a, b" and "FROM a AS x, b": more than one table.
        if (reading.isWord(after, u"AS"))
            ++after;
        // In FROM a AS x, b with FROM at 0, after starts at 2 (AS) and moves to 3; x is a name and
        // the comma follows at 4, so there is no single table.
        if (reading.isSymbol(after, u',') || (reading.isName(after) && reading.isSymbol(after + 1, u',')))
            return std::nullopt;
        // A join reads two tables, or one twice (a self-join shows a row's
        // values in several rows): no row of it is the table's one row.
        const bool another = found
            && (found->database != database || found->name.compare(table, Qt::CaseInsensitive) != 0);
        if (reading.isWord(i, u"JOIN") || another)
            return std::nullopt;
        // The same table named again, as in a subquery, gets here too, and its last spelling
        // replaces the earlier one.
        found = SidebarItem{database, table, SidebarItem::Kind::table};
    }
    return found;
}

std::optional<SidebarItem> listedTable(const SidebarItem &named, const QStringList &tables)
{
    const auto listed = std::find_if(tables.cbegin(), tables.cend(), [&named](const QString &candidate) {
        return candidate.compare(named.name, Qt::CaseInsensitive) == 0;
    });
    if (listed == tables.cend())
        return std::nullopt;
    return SidebarItem{named.database, *listed, SidebarItem::Kind::table};
}

std::optional<SidebarItem> querySourceItem(QStringView statement, const std::optional<QString> &selectedDatabase,
                                           const QHash<QString, QStringList> &tablesForDatabase)
{
    const std::optional<SidebarItem> named = queryNamedTable(statement, selectedDatabase);
    return named ? listedTable(*named, tablesForDatabase.value(named->database)) : std::nullopt;
}
