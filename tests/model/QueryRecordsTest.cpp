/*
 * Pins down the small value types around a query: the summary line of a result, the paging
 * arithmetic of a table page, the equality and hashing of safety modes, and the JSON form of a
 * history entry. Most tests run a table of cases through one function, with SCOPED_TRACE naming
 * the case that failed. The types are independent of each other here; only rowsOf is shared, to
 * give a result or a page a chosen number of rows.
 */
#include "model/QueryHistoryEntry.h"
#include "model/QueryResult.h"
#include "model/QuerySafetyMode.h"
#include "model/TableData.h"

#include <QJsonDocument>
#include <QSet>
#include <QTimeZone>

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Builds one-column rows holding "0", "1" and so on; only their number matters to the callers. A
// count of zero gives an empty result.
ResultRows rowsOf(qint64 count)
{
    ResultRows rows;
    for (qint64 i = 0; i < count; ++i)
        rows.appendRow({QString::number(i)});
    return rows;
}

}  // namespace

TEST(QueryResult, SummaryText)
{
    // The columns that should have no influence are filled on purpose: a select with 7 affected
    // rows still reports its 1 row, and a statement with 5 rows reports its 1 affected row. An
    // error replaces the whole text, including the note on result sets that were not shown. Times
    // have four decimals, so 0.00004 gives 0.0000 and 0.00005001 gives 0.0001.
    const struct {
        const char *name;
        bool isSelect;
        qint64 rowCount;
        qint64 affectedRows;
        double executionTime;
        std::optional<QString> error;
        const char *summary;
        qint64 unshown;
    } cases[] = {
        {"rows", true, 3, 0, 0.0123, {}, "3 rows in 0.0123s", 0},
        {"one row", true, 1, 7, 0.5, {}, "1 row in 0.5000s", 0},
        {"no rows", true, 0, 0, 0.00004, {}, "0 rows in 0.0000s", 0},
        {"rounds to nearest", true, 2, 0, 0.00005001, {}, "2 rows in 0.0001s", 0},
        {"affected one", false, 5, 1, 1.23456, {}, "1 row affected in 1.2346s", 0},
        {"affected none", false, 0, 0, 0.5, {}, "0 rows affected in 0.5000s", 0},
        {"no grouping", false, 0, 1234567, 2, {}, "1234567 rows affected in 2.0000s", 0},
        {"error wins over rows", true, 4, 0, 1, QString("Duplicate entry: x"), "Error: Duplicate entry: x", 0},
        {"one more set unshown", true, 1, 0, 0.5, {}, "1 row in 0.5000s · 1 more result set was not shown", 1},
        {"more sets unshown", false, 0, 1, 0.5, {}, "1 row affected in 0.5000s · 2 more result sets were not shown", 2},
        {"error says no more", true, 0, 0, 1, QString("x"), "Error: x", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QueryResult result;
        result.isSelect = c.isSelect;
        result.rows = rowsOf(c.rowCount);
        result.affectedRows = c.affectedRows;
        result.executionTime = c.executionTime;
        result.error = c.error;
        result.unshownResultSets = c.unshown;
        // The expected texts contain a middle dot outside ASCII, hence the explicit decoding from
        // UTF-8.
        EXPECT_EQ(result.summaryText(), QString::fromUtf8(c.summary));
    }
}

TEST(QueryResult, SummaryUsesFullStopWhateverTheLocale)
{
    // German writes a decimal comma, so formatting through the default locale would give "1,5000s"
    // here.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QueryResult result;
    result.isSelect = true;
    result.executionTime = 1.5;
    EXPECT_EQ(result.summaryText(), "0 rows in 1.5000s");
    // The default locale belongs to the whole process, so it has to be put back for the tests that
    // run after this one.
    QLocale::setDefault(QLocale::c());
}

TEST(QueryResult, EveryResultValueGetsItsOwnRefreshID)
{
    // Two default results are alike in everything else, so only an id made anew for each object
    // can tell them apart.
    EXPECT_NE(QueryResult{}.refreshID, QueryResult{}.refreshID);
}

namespace {

// One page as the table view would hold it, with the two values derived from it. The page number
// counts from zero, while the label counts rows from one.
struct PageCase {
    const char *name;
    qint64 totalRows;
    bool exact;
    qint64 page;
    qint64 pageSize;
    qint64 rowsOnPage;
    bool hint;
    bool hasNextPage;
    const char *rangeLabel;
};

}  // namespace

TEST(TableData, PagingValues)
{
    // With an exact total, the total alone decides on a next page: page 11 of size 100 ends at row
    // 1200 of 1234, so there is one, and the hint is ignored for the empty table. With an estimate
    // only the hint decides, even if the estimate is 5000, and the label leaves the total out. The
    // label starts at page * pageSize + 1, so page 2 starts at 201, and its end is capped by an
    // exact total. A page size below one counts as one, and a product too large for qint64 stays
    // at the maximum instead of wrapping.
    const PageCase cases[] = {
        {"first of 13 pages", 1234, true, 0, 100, 100, false, true, "Rows 1 - 100 of 1234"},
        {"second to last page", 1234, true, 11, 100, 100, false, true, "Rows 1101 - 1200 of 1234"},
        {"last page", 1234, true, 12, 100, 34, false, false, "Rows 1201 - 1234 of 1234"},
        {"empty table", 0, true, 0, 100, 0, true, false, "Rows 0 - 0 of 0"},
        {"exactly one page", 100, true, 0, 100, 100, false, false, "Rows 1 - 100 of 100"},
        {"one row over a page", 101, true, 0, 100, 100, false, true, "Rows 1 - 100 of 101"},
        {"total below rows on page", 10, true, 0, 100, 50, false, false, "Rows 1 - 10 of 10"},
        {"page past the total", 10, true, 3, 100, 5, false, false, "Rows 0 - 0 of 0"},
        {"estimate with hint", 300, false, 2, 100, 100, true, true, "Rows 201 - 300"},
        {"estimate without hint", 5000, false, 0, 100, 100, false, false, "Rows 1 - 100"},
        {"estimate, no rows", 5000, false, 4, 100, 0, true, true, "Rows 0 - 0 of 0"},
        {"page size below one", 5, true, 0, 0, 1, false, true, "Rows 1 - 1 of 5"},
        {"huge page number saturates", 1, false, std::numeric_limits<qint64>::max() / 2, 100, 1, false, false,
         "Rows 9223372036854775807 - 9223372036854775807"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TableData data;
        data.totalRows = c.totalRows;
        data.totalRowsExact = c.exact;
        data.page = c.page;
        data.pageSize = c.pageSize;
        // The number of rows really on the page is separate from pageSize; the last page of 1234
        // rows holds 34, which gives the end 1200 + 34.
        data.rows = rowsOf(c.rowsOnPage);
        data.hasMoreRowsHint = c.hint;
        EXPECT_EQ(data.hasNextPage(), c.hasNextPage);
        EXPECT_EQ(data.rangeLabel(), c.rangeLabel);
    }
}

TEST(QuerySafetyMode, EqualityAndHashGoByCaseAndLimit)
{
    EXPECT_EQ(QuerySafetyMode::custom(10), QuerySafetyMode::custom(10));
    EXPECT_NE(QuerySafetyMode::custom(10), QuerySafetyMode::custom(11));
    EXPECT_NE(QuerySafetyMode::automatic(), QuerySafetyMode::unlimited());
    // A limit of zero is still a custom limit and must not fall together with the modes that have
    // none.
    EXPECT_NE(QuerySafetyMode::custom(0), QuerySafetyMode::automatic());
    EXPECT_EQ(QuerySafetyMode(), QuerySafetyMode::automatic());
    // The two equal custom modes collapse into one element, which works only if equal modes also
    // have equal hashes.
    const QSet<QuerySafetyMode> modes{QuerySafetyMode::custom(5), QuerySafetyMode::custom(5),
                                      QuerySafetyMode::unlimited()};
    EXPECT_EQ(modes.size(), 2);
}

TEST(QueryHistoryEntry, JsonRoundTripKeepsEveryField)
{
    // The time has 123 ms beyond the full second, so the round trip fails if the conversion to
    // seconds as a double loses milliseconds. The second entry's time is exactly the reference
    // date, so its ranAt is 0, which must not be taken for a missing value.
    const QueryHistoryEntry withDatabase{QUuid::createUuid(), "SELECT 1", QString("shop"),
                                         QDateTime::fromMSecsSinceEpoch(1700000000123, QTimeZone::utc())};
    const QueryHistoryEntry withoutDatabase{QUuid::createUuid(), "SHOW DATABASES", std::nullopt,
                                            QDateTime::fromMSecsSinceEpoch(978307200000, QTimeZone::utc())};
    for (const auto &entry : {withDatabase, withoutDatabase}) {
        const QJsonObject json = entry.toJson();
        EXPECT_EQ(QueryHistoryEntry::fromJson(json), entry);
        EXPECT_EQ(json.contains("database"), entry.database.has_value());
    }
}

TEST(QueryHistoryEntry, StoredFormUsesUpperCaseUuidAndReferenceDateSeconds)
{
    // One minute, 30 seconds and 500 ms after the reference date make 90.5 seconds. The id is
    // given in lower case to show that writing turns it into upper case.
    const QueryHistoryEntry entry{QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")),
                                  "SELECT 1", std::nullopt,
                                  QDateTime(QDate(2001, 1, 1), QTime(0, 1, 30, 500), QTimeZone::utc())};
    const QJsonObject json = entry.toJson();
    EXPECT_EQ(json.value("id").toString(), "0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_DOUBLE_EQ(json.value("ranAt").toDouble(), 90.5);
    // QJsonObject returns its keys sorted, so this comparison does not depend on the order in
    // which they were inserted.
    EXPECT_EQ(json.keys(), QStringList({"id", "ranAt", "sql"}));
}

TEST(QueryHistoryEntry, DecodingIsStrict)
{
    // Reading accepts the lower-case form although writing produces upper case.
    const QString id = QStringLiteral("\"id\":\"0f8fad5b-d9cb-469f-a165-70867728950e\"");
    const struct {
        const char *name;
        QString json;
        bool reads;
        std::optional<QString> database;
    } cases[] = {
        {"lower-case id, no database", "{" + id + ",\"sql\":\"x\",\"ranAt\":1}", true, std::nullopt},
        {"null database", "{" + id + ",\"sql\":\"x\",\"ranAt\":1,\"database\":null}", true, std::nullopt},
        {"extra key", "{" + id + ",\"sql\":\"x\",\"ranAt\":1.25,\"extra\":[1],\"database\":\"db\"}", true,
         QString("db")},
        {"missing ranAt", "{" + id + ",\"sql\":\"x\"}", false, {}},
        {"null sql", "{" + id + ",\"sql\":null,\"ranAt\":1}", false, {}},
        {"ranAt as text", "{" + id + ",\"sql\":\"x\",\"ranAt\":\"1\"}", false, {}},
        {"database as number", "{" + id + ",\"sql\":\"x\",\"ranAt\":1,\"database\":3}", false, {}},
        {"braced id", "{\"id\":\"{0f8fad5b-d9cb-469f-a165-70867728950e}\",\"sql\":\"x\",\"ranAt\":1}", false, {}},
        {"short id", "{\"id\":\"0f8fad5b\",\"sql\":\"x\",\"ranAt\":1}", false, {}},
        {"absurd date", "{" + id + ",\"sql\":\"x\",\"ranAt\":1e300}", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = QJsonDocument::fromJson(c.json.toUtf8());
        // Makes sure that the case itself is valid JSON, so that a refusal below comes from
        // fromJson and not from a mistyped test string.
        ASSERT_TRUE(document.isObject());
        const auto entry = QueryHistoryEntry::fromJson(document.object());
        ASSERT_EQ(entry.has_value(), c.reads);
        if (entry) {
            EXPECT_EQ(entry->database, c.database);
        }
    }
    EXPECT_EQ(QueryHistoryEntry::fromJson(QJsonValue("text")), std::nullopt);
}

TEST(QueryHistoryEntry, EqualityTellsAbsentFromEmptyDatabase)
{
    QueryHistoryEntry a{QUuid::createUuid(), "SELECT 1", std::nullopt, QDateTime::currentDateTimeUtc()};
    QueryHistoryEntry b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // QString() is a present but empty database, which differs from no database at all. The
    // optional makes that difference; comparing only the texts would lose it.
    b.database = QString();
    EXPECT_NE(a, b);
}
