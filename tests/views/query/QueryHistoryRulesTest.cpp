/*
 * Checks the rules behind the query history list as plain functions, without a view: filtering,
 * the entry to preview, the selection after upkeep or a delete, the one-line summary and the
 * database badge. The tests share one fixed history and name its entries by index, so its order
 * matters. The rules treat the first entry as the newest.
 */
#include "views/query/QueryHistoryRules.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Each entry gets a fresh random id. No database and an empty database name remain two different
// cases, which the badge test needs.
QueryHistoryEntry entry(const QString &sql, std::optional<QString> database = std::nullopt)
{
    return QueryHistoryEntry{QUuid::createUuid(), sql, std::move(database), QDateTime::currentDateTimeUtc()};
}

// Newest first, as the view model holds it.
const QList<QueryHistoryEntry> history = {
    entry(u"SELECT * FROM Orders"_qs, u"shop"_qs),
    entry(u"select name from customers"_qs, u"CRM_live"_qs),
    entry(u"UPDATE stock SET n = 1"_qs, std::nullopt),
    entry(u"DELETE FROM logs"_qs, u""_qs),
};

// The four statements all differ, so comparing their texts identifies the entries and gives
// readable failures.
QStringList sqlOf(const QList<QueryHistoryEntry> &entries)
{
    QStringList texts;
    for (const QueryHistoryEntry &e : entries)
        texts.append(e.sql);
    return texts;
}

}

TEST(QueryHistoryRules, FilterMatchesSQLThenDatabaseIgnoringCaseInStoredOrder)
{
    struct Case {
        QString filter;
        QList<int> expected;
    };
    // The filter is trimmed, so blanks alone show everything and "  FROM  " finds the three
    // statements containing from. Entry 1 holds customers in its SQL and live in its database, yet
    // "live customers" finds nothing, as each field is searched by itself.
    const Case cases[] = {
        {u""_qs, {0, 1, 2, 3}},
        {u"  \n\t \n"_qs, {0, 1, 2, 3}},
        {u"select"_qs, {0, 1}},
        {u"  FROM  "_qs, {0, 1, 3}},
        {u"orders"_qs, {0}},
        {u"crm"_qs, {1}},          // the database only
        {u"shop"_qs, {0}},
        {u"live customers"_qs, {}},  // never across the two fields
        {u"zzz"_qs, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        QList<QueryHistoryEntry> expected;
        for (int i : c.expected)
            expected.append(history.at(i));
        EXPECT_EQ(sqlOf(QueryHistoryRules::filteredEntries(history, c.filter)), sqlOf(expected));
    }
}

TEST(QueryHistoryRules, PreviewIsTheSelectedEntryEvenWhenFilteredAwayElseTheFirstShown)
{
    struct Case {
        const char *name;
        QList<QueryHistoryEntry> entries;
        QString filter;
        std::optional<QUuid> selected;
        std::optional<int> expected;
    };
    // A selection wins and is looked up in the whole history, so the filter cannot hide it. A
    // selection whose entry is gone gives no preview at all; falling back to the first entry is
    // kept for when nothing is selected.
    const Case cases[] = {
        {"no selection: the first entry", history, u""_qs, std::nullopt, 0},
        {"no selection: the first filtered entry", history, u"crm"_qs, std::nullopt, 1},
        {"no selection, nothing shown", history, u"zzz"_qs, std::nullopt, std::nullopt},
        {"the selection", history, u""_qs, history.at(2).id, 2},
        {"the selection hidden by the filter", history, u"zzz"_qs, history.at(3).id, 3},
        {"a selection whose entry is gone", history, u""_qs, QUuid::createUuid(), std::nullopt},
        {"an empty history", {}, u""_qs, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QueryHistoryEntry> preview = QueryHistoryRules::previewEntry(c.entries, c.filter, c.selected);
        // Once both are known to agree, a preview inside the if also means that c.expected holds a
        // value to dereference.
        ASSERT_EQ(preview.has_value(), c.expected.has_value());
        if (preview) {
            EXPECT_EQ(preview->id, history.at(*c.expected).id);
        }
    }
}

TEST(QueryHistoryRules, UpkeepSelectsTheNewestOnlyWhenNothingIsSelected)
{
    const QUuid gone = QUuid::createUuid();
    EXPECT_EQ(QueryHistoryRules::selectionKeptOrNewest(history, std::nullopt), history.at(0).id);
    EXPECT_EQ(QueryHistoryRules::selectionKeptOrNewest(history, history.at(2).id), history.at(2).id);
    // An id that is no longer in the history is kept as it is: upkeep fills a missing selection
    // and does not check an existing one.
    EXPECT_EQ(QueryHistoryRules::selectionKeptOrNewest(history, gone), gone);
    EXPECT_EQ(QueryHistoryRules::selectionKeptOrNewest({}, std::nullopt), std::nullopt);
}

TEST(QueryHistoryRules, DeleteMovesOnlyTheDeletedSelectionToTheNewestRemaining)
{
    // The history as it stands after entry 0 was deleted, so entry 1 is now the newest.
    const QList<QueryHistoryEntry> remaining = history.mid(1);
    // The deleted entry was selected: the newest remaining one.
    EXPECT_EQ(QueryHistoryRules::selectionAfterDelete(remaining, history.at(0).id, history.at(0).id),
              remaining.at(0).id);
    // Another entry was selected, or none: unchanged.
    EXPECT_EQ(QueryHistoryRules::selectionAfterDelete(remaining, history.at(2).id, history.at(0).id),
              history.at(2).id);
    // A delete does not create a selection where there was none, unlike the upkeep above.
    EXPECT_EQ(QueryHistoryRules::selectionAfterDelete(remaining, std::nullopt, history.at(0).id), std::nullopt);
    // The last entry went: no selection.
    EXPECT_EQ(QueryHistoryRules::selectionAfterDelete({}, history.at(0).id, history.at(0).id), std::nullopt);
}

TEST(QueryHistoryRules, SummaryFoldsLineFeedsAndTabsAndNamesBlankSQL)
{
    struct Case {
        QString sql;
        QString expected;
    };
    // Each line feed or tab becomes one space and the ends are trimmed, but runs are not joined:
    // "\n\t" leaves two spaces before WHERE. A carriage return inside the text stays, while a text
    // of blanks alone, carriage returns included, counts as empty.
    const Case cases[] = {
        {u"SELECT 1"_qs, u"SELECT 1"_qs},
        {u"SELECT *\nFROM t\n\tWHERE a = 1\n"_qs, u"SELECT * FROM t  WHERE a = 1"_qs},
        {u"  SELECT   1  "_qs, u"SELECT   1"_qs},
        {u"SELECT 1\r\nFROM t"_qs, u"SELECT 1\r FROM t"_qs},
        {u""_qs, u"Empty query"_qs},
        {u" \n\t\r\n "_qs, u"Empty query"_qs},
        {u"<b>bold</b> 🙂 שלום"_qs, u"<b>bold</b> 🙂 שלום"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_EQ(QueryHistoryRules::summary(c.sql), c.expected);
    }

    // A long text is summed up from its start only, past any leading blanks.
    const QString longSQL = QString(100000, u' ') + u"SELECT "_qs + QString(900000, u'x');
    const QString summary = QueryHistoryRules::summary(longSQL);
    EXPECT_TRUE(summary.startsWith(u"SELECT xxx"_qs));
    EXPECT_LE(summary.size(), 1000);
}

TEST(QueryHistoryRules, BadgeNeedsANonEmptyDatabase)
{
    // Entry 0 names a database, entry 2 has none and entry 3 has an empty name, which must count
    // as none.
    EXPECT_TRUE(QueryHistoryRules::hasDatabaseBadge(history.at(0)));
    EXPECT_FALSE(QueryHistoryRules::hasDatabaseBadge(history.at(2)));
    EXPECT_FALSE(QueryHistoryRules::hasDatabaseBadge(history.at(3)));
}
