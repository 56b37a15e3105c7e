/*
 * Checks small value types and map filters that need neither a server nor a view model. Records
 * for export progress and production query warnings are filled in by helpers or by hand, then
 * compared for equality or turned into display text. Texts with grouped numbers depend on the
 * default QLocale, so those tests set it for their duration. The filter tests pass in a small hash
 * and compare exactly which entries remain.
 */
#include "viewmodel/MapFilters.h"
#include "viewmodel/ProductionQueryPlan.h"
#include "viewmodel/ProductionQueryWarning.h"
#include "viewmodel/TableExportProgress.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Sets the process-wide default locale for one scope. The end of the scope sets the C locale, not
// the one active before, so an inner scope would not bring back an outer one.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

// Table and file name are fixed, so two results differ only in phase, loaded rows and total. An
// empty total means that the number of rows is unknown.
TableExportProgress progress(TableExportProgress::Phase phase, qint64 loaded, std::optional<qint64> total)
{
    TableExportProgress value;
    value.tableName = "orders";
    value.outputFileName = "orders.csv";
    value.phase = phase;
    value.loadedRows = loaded;
    value.totalRows = total;
    return value;
}

ProductionQueryWarning warning(ProductionQueryWarning::Kind kind, ProductionQueryWarning::Reason reason)
{
    ProductionQueryWarning value;
    value.kind = kind;
    value.reason = reason;
    return value;
}

}  // namespace

TEST(TableExportProgress, EqualityOverEveryFieldAndOneIdentity)
{
    using Phase = TableExportProgress::Phase;
    EXPECT_EQ(progress(Phase::loadingRows, 5, 10), progress(Phase::loadingRows, 5, 10));
    // An unknown total and a total of 0 must stay distinct, as they lead to different texts.
    EXPECT_NE(progress(Phase::loadingRows, 5, std::nullopt), progress(Phase::loadingRows, 5, 0));
    EXPECT_NE(progress(Phase::loadingRows, 5, 10), progress(Phase::writingFile, 5, 10));
    // The expected id is a constant that contains no table name, although the record is for
    // "orders".
    EXPECT_EQ(progress(Phase::preparing, 0, {}).id(), "table-export-progress");
}

TEST(TableExportProgress, DisplayTextPerPhaseWithGroupedNumbers)
{
    // Must stay alive until the last check: the separator in "1,200" comes from this locale.
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    using Phase = TableExportProgress::Phase;
    EXPECT_EQ(progress(Phase::preparing, 0, {}).displayText(), QString::fromUtf8("Preparing export from orders…"));
    EXPECT_EQ(progress(Phase::loadingRows, 1200, 5000).displayText(), "Loaded 1,200 of 5,000 rows");
    // Without a total the "of" part is dropped. The word "rows" does not change for 1.
    EXPECT_EQ(progress(Phase::loadingRows, 1, std::nullopt).displayText(), "Loaded 1 rows");
    EXPECT_EQ(progress(Phase::writingFile, 9, 9).displayText(), QString::fromUtf8("Writing orders.csv…"));
}

TEST(ProductionQueryPlan, EqualityTellsNoneFromEmpty)
{
    ProductionQueryPlan a;
    a.kind = ProductionQueryWarning::Kind::delete_;
    a.countSQL = std::nullopt;
    ProductionQueryPlan b = a;
    EXPECT_EQ(a, b);
    // An absent count query and an empty one are different plans, even though a null QString
    // equals an empty one.
    b.countSQL = QString();
    EXPECT_NE(a, b);
    // Starts again from the equal copy, so that the limit is the only field that differs.
    b = a;
    b.statementLimit = 20;
    EXPECT_NE(a, b);
}

TEST(ProductionQueryWarning, Titles)
{
    using Kind = ProductionQueryWarning::Kind;
    using Reason = ProductionQueryWarning::Reason;
    // Only a missing WHERE puts the statement kind into the title. In the other rows the title
    // follows from the reason.
    const struct {
        Kind kind;
        Reason reason;
        const char *title;
    } cases[] = {
        {Kind::delete_, Reason::missingWhere, "DELETE Missing WHERE"},
        {Kind::update, Reason::missingWhere, "UPDATE Missing WHERE"},
        {Kind::update, Reason::exceedsLimit, "Destructive Query Exceeds Safety Limit"},
        {Kind::delete_, Reason::estimateUnavailable, "Unable to Verify Destructive Query"},
        {Kind::dropTable, Reason::destructiveDDL, "High-Risk Production Query"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(warning(c.kind, c.reason).title(), c.title);
    }
    EXPECT_EQ(ProductionQueryWarning::kindLabel(Kind::truncate), "TRUNCATE");
    EXPECT_EQ(ProductionQueryWarning::kindLabel(Kind::dropDatabase), "DROP DATABASE");
    EXPECT_EQ(ProductionQueryWarning::kindLabel(Kind::dropView), "DROP VIEW");
}

TEST(ProductionQueryWarning, PositionEstimateAndLimitTexts)
{
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    // A new record has neither position nor estimate, so positionText() gives no value until the
    // fields are set. The index counts from 1: index 2 of 3 reads "Statement 2 of 3".
    ProductionQueryWarning value;
    EXPECT_EQ(value.positionText(), std::nullopt);
    value.statementIndex = 2;
    value.totalStatements = 3;
    EXPECT_EQ(value.positionText(), "Statement 2 of 3");

    EXPECT_EQ(value.estimateText(), "SQL Vexel could not safely estimate the affected row count for this query.");
    // The singular is used for exactly 1; 0 takes the plural, and 12345 is grouped as 12,345.
    value.estimatedAffectedRows = 1;
    EXPECT_EQ(value.estimateText(), "Query will affect 1 row.");
    value.estimatedAffectedRows = 0;
    EXPECT_EQ(value.estimateText(), "Query will affect 0 rows.");
    value.estimatedAffectedRows = 12345;
    EXPECT_EQ(value.estimateText(), "Query will affect 12,345 rows.");


    // Unlike the estimate, the limit text keeps "rows" for 1.
    value.rowLimit = 1;
    EXPECT_EQ(value.limitText(), "Production safety limit is 1 rows.");
    value.rowLimit = 5000;
    EXPECT_EQ(value.limitText(), "Production safety limit is 5,000 rows.");
}

TEST(ProductionQueryWarning, AlreadyRunTextCountsWhatRan)
{
    // Resuming at statement n means that n - 1 have run: 1 gives no text, 2 names a single
    // statement, and 11 gives the range 1–10.
    const std::vector<std::pair<qint64, std::optional<QString>>> cases{
        {1, std::nullopt},
        {2, u"Statement 1 has already run."_qs},
        {3, u"Statements 1–2 have already run."_qs},
        {11, u"Statements 1–10 have already run."_qs},
    };
    for (const auto &[resumeAt, text] : cases) {
        ProductionQueryWarning value;
        value.resumeAtStatement = resumeAt;
        EXPECT_EQ(value.alreadyRunText(), text) << resumeAt;
    }
}

TEST(MapFilters, RepeatedAndNonBlankValues)
{
    const QHash<QString, QStringList> targets{{"empty", {}}, {"one", {"a"}}, {"twice", {"b", "b"}}};
    // The empty list and the list with one value are dropped; the key with "b" twice stays with
    // its list unchanged.
    EXPECT_EQ(hasRepeatedValues(targets), (QHash<QString, QStringList>{{"twice", {"b", "b"}}}));

    const QHash<QString, QString> mapping{{"blank", "\t\n"}, {"letter", " a "}, {"empty", ""}};
    // Tabs and line breaks count as blank. A value that is kept is not trimmed, so " a " retains
    // its blanks.
    EXPECT_EQ(hasNonBlankValue(mapping), (QHash<QString, QString>{{"letter", " a "}}));
}

TEST(MapFilters, ItemKeysAgainstADatabase)
{
    using Key = SidebarItemKey;
    const Key orders{"shop", "orders"};
    const Key shopping{"shopping", "orders"};
    const Key otherShop{"other", "shop"};
    // Database "shop.x" is not database "shop", though its joined id begins so.
    const Key dotted{"shop.x", "orders"};
    const QHash<Key, int> columns{{orders, 1}, {shopping, 2}, {otherShop, 3}, {dotted, 4}};
    // The database part is compared whole: "shopping" merely begins with "shop", and in the third
    // key "shop" is the table, so both count as outside.
    EXPECT_EQ(isItemIDOutsideDatabase(columns, "shop"), (QHash<Key, int>{{shopping, 2}, {otherShop, 3}, {dotted, 4}}));
    EXPECT_TRUE(isItemIDOutsideDatabase(QHash<Key, int>(), "shop").isEmpty());

    struct Case {
        Key key;
        const char *database;
        bool outside;
    };
    // Keys {"a", "b.c"} and {"a.b", "c"} both join to "a.b.c", yet only the second belongs to
    // database "a.b". An empty database name matches a key whose database is empty.
    const Case cases[] = {
        {orders, "shop", false},       {shopping, "shop", true}, {dotted, "shop", true},
        {Key{"a", "b.c"}, "a.b", true}, {Key{"a.b", "c"}, "a.b", false}, {Key{"", "t"}, "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isItemIDOutsideDatabase(c.key, c.database), c.outside) << c.key.database.toStdString() << " / " << c.database;

    const Key old{"shop", "old"};
    const Key items{"other", "items"};
    const QHash<Key, int> cached{{orders, 1}, {items, 2}, {old, 3}};
    // Within "shop" only keys in the given set remain, so "old" goes. The "items" entry belongs to
    // another database and stays although the set does not list it.
    EXPECT_EQ(isItemIDStillValid(cached, QSet<Key>{orders}, "shop"), (QHash<Key, int>{{orders, 1}, {items, 2}}));
}
