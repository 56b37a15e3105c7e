/*
 * Tests how named queries and table filters are stored as a JSON array under a preferences key,
 * and how they are sorted for lists. Records built by the helpers go in through a store's modify,
 * or raw bytes are put straight under the key, and the checks then look at what load returns and
 * at the stored value itself. A store takes its list from the preferences on each call, so two
 * stores on the same preferences see each other's changes. Text that cannot be read loads as an
 * empty list and is moved to a backup key by the next modify.
 */
#include "model/ListOrders.h"
#include "model/SavedQueryStore.h"
#include "model/SavedTableFilterStore.h"
#include "support/TempPreferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// These must match the keys the stores use, because several tests write under them directly and
// then expect load to find the value.
const QString queriesKey = QStringLiteral("savedQueries");
const QString filtersKey = QStringLiteral("savedTableFilters");

// Counts from the start of 2001 in UTC, the zero point of stored times. Those are written in
// seconds while this takes milliseconds, so referencePlus(1500) is stored as 1.5 and
// referencePlus(-250) as -0.25.
QDateTime referencePlus(qint64 msecs)
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).addMSecs(msecs);
}

// The id is random on each call, so a test must keep the records it built in order to compare them
// with what load returns.
SavedQuery query(const QString &name, std::optional<QString> database = std::nullopt)
{
    return SavedQuery{QUuid::createUuid(), name, QStringLiteral("SELECT 1"), QStringLiteral("Reports"),
                      std::move(database), referencePlus(0), referencePlus(1500)};
}

// The creation time lies a quarter of a second before the reference point, so a round trip also
// covers a negative, fractional time. The update time is one day after it.
SavedTableFilter filter(const QString &name, QList<TableFilterRule> rules)
{
    return SavedTableFilter{QUuid::createUuid(), name, QStringLiteral("shop"), QStringLiteral("orders"),
                            TableFilterJoinMode::or_, std::move(rules), referencePlus(-250), referencePlus(86400000)};
}

// Reads the first element only. Text that does not parse or an empty array yields an empty object,
// so a failed save shows up as mismatched fields rather than a crash.
QJsonObject storedElement(const Preferences &preferences, const QString &key)
{
    return QJsonDocument::fromJson(preferences.value(key).toByteArray()).array().at(0).toObject();
}

}

TEST(SavedQueryJson, RoundTripsAndWritesTheDocumentedForm)
{
    TempPreferences temp;
    SavedQueryStore store(temp.preferences());
    const QList<SavedQuery> queries = {query(QStringLiteral("with"), QStringLiteral("shop")),
                                       query(QStringLiteral("without"))};
    // The callback replaces the whole list; modify then saves whatever the callback left in
    // records.
    store.modify([&](QList<SavedQuery> &records) { records = queries; });

    // A new store on reopened preferences has to read the list back, so the match cannot come from
    // anything the first store holds.
    EXPECT_EQ(SavedQueryStore(temp.reopen()).load(), queries);
    const QJsonObject stored = storedElement(temp.preferences(), queriesKey);
    // QUuid prints lower case, but the stored id is upper case without braces, hence the toUpper.
    EXPECT_EQ(stored.value("id").toString(), queries[0].id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(stored.value("createdAt").toDouble(), 0.0);
    EXPECT_EQ(stored.value("updatedAt").toDouble(), 1.5);
    EXPECT_EQ(stored.value("database").toString(), QStringLiteral("shop"));
    // The second query has no database. Its key must be left out entirely, not written as null.
    const QJsonObject withoutDatabase =
        QJsonDocument::fromJson(temp.preferences().value(queriesKey).toByteArray()).array().at(1).toObject();
    EXPECT_FALSE(withoutDatabase.contains("database"));
}

TEST(SavedQueryJson, ReadingIsStrictExceptForTheDatabase)
{
    // A count of 1 means the element was accepted and 0 that it was refused; database is compared
    // only for accepted rows.
    struct Case {
        const char *json;
        qsizetype count;
        std::optional<QString> database;
    };
    // Lower case on purpose: the store writes upper case ids, and reading must take this form too.
    const QString id = QStringLiteral(R"("id":"4b1e6c1a-0c5e-4c1d-9a0b-2f1e3d4c5b6a")");
    // Database may be missing or null, both read as none, but a value of another type such as 5
    // refuses the query. Group must be present as a string, though it may be empty, times must be
    // numbers, and the id must be a real UUID.
    const QList<Case> cases = {
        {R"({ID,"name":"n","sql":"s","group":"","createdAt":1,"updatedAt":2})", 1, std::nullopt},
        {R"({ID,"name":"n","sql":"s","group":"","database":null,"createdAt":1,"updatedAt":2.25})", 1, std::nullopt},
        {R"({ID,"name":"n","sql":"s","group":"","database":"db","createdAt":-1e6,"updatedAt":2})", 1, "db"},
        {R"({ID,"name":"n","sql":"s","createdAt":1,"updatedAt":2})", 0, std::nullopt},
        {R"({ID,"name":"n","sql":"s","group":null,"createdAt":1,"updatedAt":2})", 0, std::nullopt},
        {R"({ID,"name":"n","sql":"s","group":"","database":5,"createdAt":1,"updatedAt":2})", 0, std::nullopt},
        {R"({ID,"name":"n","sql":"s","group":"","createdAt":"2024-01-01","updatedAt":2})", 0, std::nullopt},
        {R"({"id":"nope","name":"n","sql":"s","group":"","createdAt":1,"updatedAt":2})", 0, std::nullopt},
    };
    for (const Case &testCase : cases) {
        TempPreferences temp;
        // The replacement is case sensitive, so it fills the ID placeholder and leaves the lower
        // case "id" key of the last row alone.
        const QString json = QStringLiteral("[") + QString::fromUtf8(testCase.json).replace("ID", id) + "]";
        temp.preferences().setValue(queriesKey, json.toUtf8());
        const QList<SavedQuery> read = SavedQueryStore(temp.preferences()).load();
        // ASSERT rather than EXPECT, because read[0] below would be out of range if the list came
        // back empty.
        ASSERT_EQ(read.size(), testCase.count) << testCase.json;
        if (testCase.count == 1) {
            EXPECT_EQ(read[0].database, testCase.database) << testCase.json;
        }
    }
}

TEST(SavedTableFilterJson, RoundTripsRulesAndJoinMode)
{
    TempPreferences temp;
    SavedTableFilterStore store(temp.preferences());
    const TableFilterRule rule{QUuid::createUuid(), QStringLiteral("total"), TableFilterOperator::greaterThanOrEqual,
                               QStringLiteral("10")};
    // The second filter has no rules, which shows that an empty rule list survives the round trip.
    const QList<SavedTableFilter> filters = {filter(QStringLiteral("big"), {rule}), filter(QStringLiteral("none"), {})};
    store.modify([&](QList<SavedTableFilter> &records) { records = filters; });

    EXPECT_EQ(SavedTableFilterStore(temp.reopen()).load(), filters);
    const QJsonObject stored = storedElement(temp.preferences(), filtersKey);
    // The enumerator is or_ because or is a reserved word in C++; the stored text has no
    // underscore.
    EXPECT_EQ(stored.value("joinMode").toString(), QStringLiteral("or"));
    EXPECT_EQ(stored.value("createdAt").toDouble(), -0.25);
    const QJsonObject storedRule = stored.value("rules").toArray().at(0).toObject();
    EXPECT_EQ(storedRule.value("operator").toString(), QStringLiteral("greaterThanOrEqual"));
    // QJsonObject returns its keys sorted, so this list must stay alphabetical. An extra or
    // missing key in the stored rule fails here.
    EXPECT_EQ(storedRule.keys(), (QStringList{"column", "id", "operator", "value"}));
}

TEST(SavedTableFilterJson, ReadingIsStrictInEveryRule)
{
    // Both fragments stop after a comma inside an open object. Each row below adds the remaining
    // fields and closes the brackets.
    const QString head = QStringLiteral(
        R"([{"id":"4B1E6C1A-0C5E-4C1D-9A0B-2F1E3D4C5B6A","name":"f","database":"d","table":"t","createdAt":0,"updatedAt":0,)");
    const QString rule = QStringLiteral(R"({"id":"5B1E6C1A-0C5E-4C1D-9A0B-2F1E3D4C5B6A","column":"c","value":"v",)");
    struct Case {
        QString json;
        qsizetype count;
    };
    // Operator and join mode must match the stored text exactly: "Equals", "AND" and the C++
    // spelling "and_" are all refused. An empty rules array is fine but a missing one is not, and
    // a single bad rule drops the whole filter. The last row gives value a second time, as null.
    const QList<Case> cases = {
        {head + R"("joinMode":"and","rules":[]}])", 1},
        {head + R"("joinMode":"and","rules":[)" + rule + R"("operator":"equals"}]}])", 1},
        {head + R"("joinMode":"and","rules":[)" + rule + R"("operator":"Equals"}]}])", 0},
        {head + R"("joinMode":"AND","rules":[]}])", 0},
        {head + R"("joinMode":"and_","rules":[]}])", 0},
        {head + R"("joinMode":"and"}])", 0},
        {head + R"("joinMode":"and","rules":[)" + rule + R"("operator":"isNull","value":null}]}])", 0},
    };
    for (const Case &testCase : cases) {
        TempPreferences temp;
        temp.preferences().setValue(filtersKey, testCase.json.toUtf8());
        EXPECT_EQ(SavedTableFilterStore(temp.preferences()).load().size(), testCase.count)
            << testCase.json.toStdString();
    }
}

TEST(RecordListStore, TwoHoldersNeverLoseEachOthersChanges)
{
    TempPreferences temp;
    SavedQueryStore first(temp.preferences());
    SavedQueryStore second(temp.preferences());
    QSignalSpy firstHeard(&first, &SavedQueryStore::changed);
    QSignalSpy secondHeard(&second, &SavedQueryStore::changed);

    const QList<SavedQuery> queries = {query(QStringLiteral("a")), query(QStringLiteral("b"))};
    first.modify([&](QList<SavedQuery> &records) { records.append(queries[0]); });
    // The second store was created while the list was empty. Its modify must still start from the
    // stored list that now holds a, or saving would drop the first store's query.
    second.modify([&](QList<SavedQuery> &records) { records.append(queries[1]); });
    EXPECT_EQ(first.load(), queries);
    EXPECT_EQ(second.load(), queries);
    // Each store announces its own change and the one made through the other, so both count two.
    EXPECT_EQ(firstHeard.size(), 2);
    EXPECT_EQ(secondHeard.size(), 2);

    // A change that leaves the list as it was announces nothing.
    first.modify([](QList<SavedQuery> &) {});
    EXPECT_EQ(secondHeard.size(), 2);
}

TEST(RecordListStore, UnreadableListIsBackedUpBeforeTheNextSave)
{
    TempPreferences temp;
    // The first value is cut off and is not valid JSON; the second is valid JSON but an object
    // instead of an array. Both count as unreadable.
    const QByteArray firstUnreadable("[{\"name\":");
    const QByteArray secondUnreadable("{}");
    temp.preferences().setValue(filtersKey, firstUnreadable);
    SavedTableFilterStore store(temp.preferences());
    EXPECT_TRUE(store.load().isEmpty());
    // Loading alone must leave the bytes as they were; the backup is made only when a modify is
    // about to overwrite them.
    EXPECT_EQ(temp.preferences().value(filtersKey).toByteArray(), firstUnreadable);

    store.modify([](QList<SavedTableFilter> &records) { records.append(filter(QStringLiteral("x"), {})); });
    EXPECT_EQ(store.load().size(), 1);
    EXPECT_EQ(temp.preferences().value(filtersKey + ".unreadable").toByteArray(), firstUnreadable);

    // A later unreadable value never replaces the earlier backup.
    temp.preferences().setValue(filtersKey, secondUnreadable);
    // The callback changes nothing, yet the unreadable value is still backed up and replaced by an
    // empty list.
    store.modify([](QList<SavedTableFilter> &) {});
    EXPECT_EQ(temp.preferences().value(filtersKey + ".unreadable").toByteArray(), firstUnreadable);
    // The plain backup name is already taken, so the second value goes under a numbered one.
    EXPECT_EQ(temp.preferences().value(filtersKey + ".unreadable-2").toByteArray(), secondUnreadable);
    EXPECT_EQ(temp.preferences().value(filtersKey).toByteArray(), QByteArray("[]"));
}

TEST(RecordListStore, ValueOfAnotherKindIsBackedUpWithItsType)
{
    TempPreferences temp;
    temp.preferences().setValue(queriesKey, QStringList{"not data"});
    SavedQueryStore store(temp.preferences());
    EXPECT_TRUE(store.load().isEmpty());
    store.modify([](QList<SavedQuery> &records) { records.append(query(QStringLiteral("q"))); });
    // Comparing the whole QVariant checks the type as well as the content: the backup must still
    // be a string list, not bytes made from it.
    EXPECT_EQ(temp.preferences().value(queriesKey + ".unreadable"), QVariant(QStringList{"not data"}));
}

namespace {

// Sets the fields the query order looks at: folder, name and update time.
SavedQuery queryIn(const QString &group, const QString &name, qint64 updatedMsecs)
{
    SavedQuery result = query(name);
    result.group = group;
    result.updatedAt = referencePlus(updatedMsecs);
    return result;
}

// Works for any record type with a name and a listOrder. The list is taken by value, so the
// caller's copy keeps its order.
template <typename Record>
QStringList namesAfterSorting(QList<Record> records)
{
    stableSort(records, Record::listOrder);
    QStringList names;
    for (const Record &record : records)
        names.append(record.name);
    return names;
}

}

TEST(SavedQueryOrder, FoldersWithoutCaseThenNameThenNewestFirst)
{
    struct Case {
        const char *title;
        QList<SavedQuery> queries;
        QStringList expected;
    };
    // Ignoring case puts admin before Reports, where plain character order would put the capital R
    // first. A query without a folder is not simply last: it comes after Reports but before zzzzz,
    // and é sorts after z. In the third row Alpha and alpha tie on name, so the one updated at
    // 2000 precedes the one at 1000.
    const QList<Case> cases = {
        {"folders before no folder",
         {queryIn("", "none", 0), queryIn("Reports", "r", 0), queryIn("admin", "a", 0)},
         {"a", "r", "none"}},
        {"zzzzz and letters above z after no folder",
         {queryIn("zzzzz", "z", 0), queryIn("éclair", "e", 0), queryIn("", "none", 0)},
         {"none", "z", "e"}},
        {"names without case, newer first when equal",
         {queryIn("g", "Beta", 0), queryIn("g", "alpha", 1000), queryIn("g", "Alpha", 2000)},
         {"Alpha", "alpha", "Beta"}},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(namesAfterSorting(testCase.queries), testCase.expected) << testCase.title;
}

TEST(SavedTableFilterOrder, NewestFirstThenByName)
{
    QList<SavedTableFilter> filters = {filter("zeta", {}), filter("Alpha", {}), filter("beta", {})};
    // Makes zeta one second newer than the other two, which share an update time. It leads despite
    // its name, and Alpha and beta are then ordered by name.
    filters[0].updatedAt = filters[1].updatedAt.addSecs(1);
    EXPECT_EQ(namesAfterSorting(filters), (QStringList{"zeta", "Alpha", "beta"}));
}
