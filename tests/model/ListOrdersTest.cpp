/*
 * Pins down the sort orders used for indexes, dump objects, names and keyed tuples, and the unique
 * keys made from column names. Inputs are mostly arranged so that the wanted result differs from
 * the input order or from a simpler rule, and ties show whether a sort is stable. Tests on the
 * ListOrders fixture run under a fixed default locale; the JsonKeyMap tests do not use it.
 */
#include "model/IndexInfo.h"
#include "model/JsonKeyMap.h"
#include "model/ListOrders.h"
#include "model/TextComparison.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The orders compare names under the current locale; fix one for the tests.
class ListOrders : public ::testing::Test {
protected:
    // The default locale is shared by the whole process. TearDown sets the C locale and does not
    // bring back an earlier default, so code running after these tests sees C.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

QStringList names(const QList<IndexInfo> &indexes)
{
    QStringList result;
    for (const IndexInfo &index : indexes)
        result.append(index.id);
    return result;
}

// Fills IndexInfo by position. The fourth and fifth values are the same for every index, so they
// cannot decide an order in these tests.
IndexInfo index(const char *id, const char *name, QStringList columns, bool primary)
{
    return IndexInfo{id, name, columns, true, "BTREE", primary};
}

}  // namespace

TEST_F(ListOrders, IndexIdentityOrder)
{
    // The primary index comes first whatever its name or width: "p" wins with two columns and the
    // name "zzz". After it, fewer columns go first, so uq_email precedes uq_a_b, and equal widths
    // fall back to the name without case. Two primaries of one width compare as equal, so "B"
    // stays before "A".
    const struct {
        const char *name;
        QList<IndexInfo> input;
        QStringList expected;
    } cases[] = {
        {"primary, then fewer columns",
         {index("uq_a_b", "uq_a_b", {"a", "b"}, false), index("uq_email", "uq_email", {"email"}, false),
          index("pk", "whatever", {"id"}, true)},
         {"pk", "uq_email", "uq_a_b"}},
        {"names without regard to case",
         {index("b", "Beta", {"x"}, false), index("a", "alpha", {"y"}, false)},
         {"a", "b"}},
        {"primary named as PRIMARY against a unique index",
         {index("u", "aaa", {"x"}, false), index("p", "zzz", {"y", "z"}, true)},
         {"p", "u"}},
        {"two primaries of one width keep their order",
         {index("second", "B", {"x"}, true), index("first", "A", {"y"}, true)},
         {"second", "first"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<IndexInfo> sorted = c.input;
        stableSort(sorted, IndexInfo::identityOrder);
        EXPECT_EQ(names(sorted), c.expected);
    }
}

TEST_F(ListOrders, DumpObjectsTablesFirstThenByName)
{
    using Kind = DatabaseDumpObject::Kind;
    // The view has the smallest name, so it can end up last only if the kind is compared before
    // the name.
    QList<DatabaseDumpObject> objects{
        {"aaa", Kind::view}, {"zzz", Kind::table}, {"Beta", Kind::table}, {"alpha", Kind::table}};
    stableSort(objects, dumpObjectOrder);
    QStringList ids;
    for (const auto &object : objects)
        ids.append(object.id());
    EXPECT_EQ(ids, QStringList({"table:alpha", "table:Beta", "table:zzz", "view:aaa"}));
}

TEST_F(ListOrders, StringOrders)
{
    // "alpha" and "Alpha" tie without case and keep their input order, behind which "Beta"
    // follows.
    QStringList caseInsensitive{"Beta", "alpha", "Alpha"};
    sortStringsCaseInsensitive(caseInsensitive);
    EXPECT_EQ(caseInsensitive, QStringList({"alpha", "Alpha", "Beta"}));

    // Here capitals come first, because A is 65, B is 66 and a is 97.
    QStringList plain{"Beta", "alpha", "Alpha"};
    stableSort(plain, plainTextOrder);
    EXPECT_EQ(plain, QStringList({"Alpha", "Beta", "alpha"}));
}

TEST_F(ListOrders, PlainTextComparesComposedCodePoints)
{
    // "é" precomposed and as "e" + combining accent are one text.
    EXPECT_EQ(plainTextCompare(QString::fromUtf8("\u00e9"), QString::fromUtf8("e\u0301")), 0);
    // A character outside the Basic Multilingual Plane sorts after U+FFFD by
    // code point, though its first UTF-16 unit is smaller.
    EXPECT_GT(plainTextCompare(QString::fromUtf8("🙂"), QString::fromUtf8("\ufffd")), 0);
    // A text that is the start of another sorts before it.
    EXPECT_LT(plainTextCompare("ab", "abc"), 0);
    EXPECT_LT(plainTextCompare("Z", "a"), 0);
}

TEST_F(ListOrders, TupleOrdersAreStableOnTheirKey)
{
    // The two spellings of "amount" tie, so a1 stays before a2; the second member does not break
    // the tie.
    QList<std::pair<QString, QString>> messages{{"Zip", "z"}, {"amount", "a1"}, {"Amount", "a2"}};
    sortColumnValuePairs(messages);
    EXPECT_EQ(messages, (QList<std::pair<QString, QString>>{{"amount", "a1"}, {"Amount", "a2"}, {"Zip", "z"}}));

    // The names under 2 stay as "c", "b", which shows that only the number is compared.
    QList<std::pair<qint64, QString>> mapping{{2, "c"}, {0, "a"}, {2, "b"}, {-1, "n"}};
    sortIndexedNamesAscending(mapping);
    EXPECT_EQ(mapping, (QList<std::pair<qint64, QString>>{{-1, "n"}, {0, "a"}, {2, "c"}, {2, "b"}}));

    // Sorted by the third member, largest first. Both entries of length 5 keep their order, so
    // descending must not be done by reversing an ascending result.
    QList<std::tuple<qint64, QString, qint64>> lengths{{0, "a", 5}, {1, "b", 50}, {2, "c", 5}, {3, "d", 7}};
    sortColumnLengthsDescending(lengths);
    EXPECT_EQ(lengths, (QList<std::tuple<qint64, QString, qint64>>{{1, "b", 50}, {3, "d", 7}, {0, "a", 5}, {2, "c", 5}}));
}

TEST_F(ListOrders, StableSortKeepsTiesOnLongLists)
{
    // Long enough for any merge-based algorithm to kick in.
    QList<std::pair<int, int>> items;
    // 7919 leaves 2 when divided by 13, so the keys run 0, 2, 4 and so on through 13 values, each
    // used 38 or 39 times. The second member records the input position.
    for (int i = 0; i < 500; ++i)
        items.append({(i * 7919) % 13, i});
    stableSort(items, [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 1; i < items.size(); ++i) {
        ASSERT_LE(items[i - 1].first, items[i].first);
        // Within one key the recorded positions must still rise, which is what stability means
        // here.
        if (items[i - 1].first == items[i].first) {
            ASSERT_LT(items[i - 1].second, items[i].second);
        }
    }
}

TEST(JsonKeyMap, KeysAreUniqueForEveryColumn)
{
    // A blank name becomes column_ and its position counted from 1. A repeat takes the next free
    // number: with id_2 already used, the second "id" becomes id_3. A real column whose name was
    // taken by a made key gets a suffix itself, so id, id, id_2 ends in id_2_2.
    const struct {
        const char *name;
        QStringList columns;
        QStringList keys;
    } cases[] = {
        {"repeats and a blank name", {"id", "", "id", "name", "id"}, {"id", "column_2", "id_2", "name", "id_3"}},
        {"a column named like a made key", {"id", "id", "id_2"}, {"id", "id_2", "id_2_2"}},
        {"made key taken by an earlier column", {"id_2", "id", "id"}, {"id_2", "id", "id_3"}},
        {"blank name colliding with a real one", {"column_2", ""}, {"column_2", "column_2_2"}},
        {"no columns", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uniqueColumnKeys(c.columns), c.keys);
    }
}

TEST(JsonKeyMap, RowKeepsEveryValue)
{
    // A map keeps one value per key, so plain column names would lose the first "id" value here.
    EXPECT_EQ(uniqueColumnKeyedRow({"1", "2", "3"}, {"id", "id", "id_2"}),
              (QMap<QString, QString>{{"id", "1"}, {"id_2", "2"}, {"id_2_2", "3"}}));
    // The columns decide the size of the row: a missing value becomes an empty string, and values
    // beyond the last column are dropped.
    EXPECT_EQ(uniqueColumnKeyedRow({"1"}, {"a", "b"}), (QMap<QString, QString>{{"a", "1"}, {"b", ""}}));
    EXPECT_EQ(uniqueColumnKeyedRow({"1", "2", "3"}, {"a"}), (QMap<QString, QString>{{"a", "1"}}));
}
