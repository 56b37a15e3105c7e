/*
 * Checks the rules behind the saved-query sheets on plain lists, without widgets or a store. They
 * cover grouping into sections, filtering, the choice of the detail query, the folders on offer,
 * the database scope and the one-line SQL of a row. Most tests run a table of named cases through
 * one rule and compare whole lists, so order counts as much as content. Dates are counted back
 * from a fixed day, which keeps the expected texts the same whenever the tests run.
 */
#include "views/query/SavedQueryRules.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Counts back from noon UTC on 1 June 2026, so the default of 1 gives 31 May, 5 gives 27 May and 9
// gives 23 May. The days come before the SQL here, in the reverse order of the fixture's helper of
// the same name.
SavedQuery saved(const QString &name, const QString &group, std::optional<QString> database = std::nullopt,
                 int daysAgo = 1, const QString &sql = u"SELECT 1"_qs)
{
    const QDateTime at = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC).addDays(-daysAgo);
    return SavedQuery{QUuid::createUuid(), name, sql, group, std::move(database), at, at};
}

// Section titles, each with its queries' names.
QStringList layout(const QList<SavedQueryRules::Section> &sections)
{
    QStringList lines;
    for (const SavedQueryRules::Section &section : sections) {
        QStringList names;
        // The day of the month is added to tell apart queries whose names are equal or differ only
        // in case.
        for (const SavedQuery &query : section.queries)
            names.append(query.name + u'@' + QString::number(query.updatedAt.date().day()));
        // A folder Alpha with one query c from the default day becomes "Alpha: c@31".
        lines.append(section.title + u": "_qs + names.join(u", "_qs));
    }
    return lines;
}

}

TEST(SavedQueryRules, SectionsRunByFolderIgnoringCaseWithUngroupedLast)
{
    struct Case {
        const char *name;
        QList<SavedQuery> queries;
        QStringList expected;
    };
    // In the case with equal names, alpha and Alpha count as the same name, so the newer one from
    // day 30 comes before the one from day 23. Beta follows in the same way, day 31 before day 27.
    // A real folder called Ungrouped merges with the queries that have none, and they are sorted
    // together by name.
    const Case cases[] = {
        {"ungrouped last, behind later letters",
         {saved(u"b"_qs, u""_qs), saved(u"a"_qs, u"zebra"_qs), saved(u"c"_qs, u"Alpha"_qs)},
         {u"Alpha: c@31"_qs, u"zebra: a@31"_qs, u"Ungrouped: b@31"_qs}},
        {"a folder named Ungrouped shares the section",
         {saved(u"x"_qs, u"Ungrouped"_qs), saved(u"w"_qs, u""_qs), saved(u"v"_qs, u"Zz"_qs)},
         {u"Zz: v@31"_qs, u"Ungrouped: w@31, x@31"_qs}},
        {"folders differing in case stay apart",
         {saved(u"one"_qs, u"Reports"_qs), saved(u"two"_qs, u"reports"_qs), saved(u"three"_qs, u"Reports"_qs)},
         {u"Reports: one@31, three@31"_qs, u"reports: two@31"_qs}},
        {"names ignoring case, the same name newer first",
         {saved(u"beta"_qs, u"f"_qs, std::nullopt, 5), saved(u"Alpha"_qs, u"f"_qs, std::nullopt, 9),
          saved(u"alpha"_qs, u"f"_qs, std::nullopt, 2), saved(u"Beta"_qs, u"f"_qs, std::nullopt, 1)},
         {u"f: alpha@30, Alpha@23, Beta@31, beta@27"_qs}},
        {"folders kept as stored, spaces and all", {saved(u"q"_qs, u" Ops "_qs), saved(u"r"_qs, u"Ops"_qs)},
         {u" Ops : q@31"_qs, u"Ops: r@31"_qs}},
        {"nothing", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layout(SavedQueryRules::sections(c.queries)), c.expected);
    }
}

TEST(SavedQueryRules, FilterMatchesNameFolderSQLOrDatabaseIgnoringCase)
{
    // The order here is deliberately not alphabetical, as the filtered names are expected in the
    // order of the input.
    const QList<SavedQuery> library = {
        saved(u"weekly revenue"_qs, u"Reporting"_qs, u"shop"_qs, 1, u"SELECT SUM(total) FROM orders"_qs),
        saved(u"Stock"_qs, u""_qs, std::nullopt, 1, u"SELECT * FROM stock\nWHERE n < 5"_qs),
        saved(u"Customers"_qs, u"CRM"_qs, u"crm_live"_qs, 1, u"SELECT name FROM customers"_qs),
    };
    struct Case {
        QString filter;
        QStringList expected;
    };
    // A filter of blanks alone trims to nothing and matches the whole library. Otherwise any part
    // of a field is enough: "live" finds crm_live, and "where n" finds SQL that has WHERE in
    // capitals.
    const Case cases[] = {
        {u""_qs, {u"weekly revenue"_qs, u"Stock"_qs, u"Customers"_qs}},
        {u" \n \t"_qs, {u"weekly revenue"_qs, u"Stock"_qs, u"Customers"_qs}},
        {u"WEEKLY"_qs, {u"weekly revenue"_qs}},
        {u"  reporting  "_qs, {u"weekly revenue"_qs}},  // the folder only
        {u"shop"_qs, {u"weekly revenue"_qs}},           // the database only
        {u"live"_qs, {u"Customers"_qs}},
        {u"where n"_qs, {u"Stock"_qs}},
        {u"from"_qs, {u"weekly revenue"_qs, u"Stock"_qs, u"Customers"_qs}},
        {u"nothing at all"_qs, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        QStringList names;
        for (const SavedQuery &query : SavedQueryRules::filteredQueries(library, c.filter))
            names.append(query.name);
        EXPECT_EQ(names, c.expected);
    }
    // The detail follows the selection through any filter, else the first shown.
    EXPECT_EQ(SavedQueryRules::detailQuery(library, u"zzz"_qs, library.at(1).id), library.at(1));
    // With nothing selected, the first query that passes the filter is used, here Customers.
    EXPECT_EQ(SavedQueryRules::detailQuery(library, u"crm"_qs, std::nullopt), library.at(2));
    // An id that is not in the library gives no query at all, even though the empty filter would
    // show all three.
    EXPECT_EQ(SavedQueryRules::detailQuery(library, u""_qs, QUuid::createUuid()), std::nullopt);
}

TEST(SavedQueryRules, FoldersOfferedOnceEachAsStoredIgnoringCaseInOrder)
{
    // The folder reports occurs twice and must be offered once, while Reports counts as a folder
    // of its own. Empty and blank folders are left out.
    const QList<SavedQuery> library = {
        saved(u"a"_qs, u"reports"_qs), saved(u"b"_qs, u"Reports"_qs), saved(u"c"_qs, u"  "_qs),
        saved(u"d"_qs, u""_qs),        saved(u"e"_qs, u"Admin"_qs),   saved(u"f"_qs, u"reports"_qs),
        saved(u"g"_qs, u"Zoo 🙂"_qs),
    };
    // Sorting ignores case, so the two spellings tie, and here the one met first in the library
    // comes first.
    EXPECT_EQ(SavedQueryRules::existingFolders(library),
              (QStringList{u"Admin"_qs, u"reports"_qs, u"Reports"_qs, u"Zoo 🙂"_qs}));
    EXPECT_TRUE(SavedQueryRules::existingFolders({saved(u"x"_qs, u""_qs)}).isEmpty());
}

TEST(SavedQueryRules, ScopeStartsOnWithADatabaseToScopeTo)
{
    const SavedQuery scopedToA = saved(u"q"_qs, u""_qs, u"A"_qs);
    const SavedQuery unscoped = saved(u"q"_qs, u""_qs);
    struct Case {
        const char *name;
        // Filled with the selected database first and then the query being edited. Either may be
        // missing.
        SavedQueryRules::Scope scope;
        bool startsOn;
        std::optional<QString> database;  // with the toggle on
    };
    // The selected database comes first and the edited query's own is the fallback. The scope
    // starts off only when neither gives one, as in the first and last cases.
    const Case cases[] = {
        {"new, nothing selected", {std::nullopt, std::nullopt}, false, std::nullopt},
        {"new, A selected", {u"A"_qs, std::nullopt}, true, u"A"_qs},
        {"edit of A while B is selected", {u"B"_qs, scopedToA}, true, u"B"_qs},
        {"edit of A with nothing selected", {std::nullopt, scopedToA}, true, u"A"_qs},
        {"edit without a database while B is selected", {u"B"_qs, unscoped}, true, u"B"_qs},
        {"edit without a database, nothing selected", {std::nullopt, unscoped}, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.scope.startsOn(), c.startsOn);
        // In each of these cases the toggle can be used exactly when it starts on, that is, when
        // there is a database to scope to.
        EXPECT_EQ(c.scope.isEnabled(), c.startsOn);
        EXPECT_EQ(c.scope.effectiveDatabase(true), c.database);
        // With the toggle off no database is used, even if one is selected or the edited query has
        // one.
        EXPECT_EQ(c.scope.effectiveDatabase(false), std::nullopt);
    }
}

TEST(SavedQueryRules, RowSQLIsOneLineFromTheStart)
{
    // Each line break becomes a blank, including the last one, so the result ends in a blank and
    // is not trimmed.
    EXPECT_EQ(SavedQueryRules::oneLineSQL(u"SELECT *\nFROM t\n"_qs), u"SELECT * FROM t "_qs);
    // A million characters come back as at most 1000, so a huge query cannot produce a huge row
    // text.
    EXPECT_LE(SavedQueryRules::oneLineSQL(QString(1000000, u'x')).size(), 1000);
    EXPECT_TRUE(SavedQueryRules::isBlank(u" \n\t"_qs));
    EXPECT_TRUE(SavedQueryRules::isBlank(u""_qs));
    EXPECT_FALSE(SavedQueryRules::isBlank(u" x "_qs));
}
