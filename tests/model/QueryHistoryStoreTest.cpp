/*
 * Checks what the query history leaves in the preferences and what it makes of values found there.
 * Data goes in through modify(), whose callback changes the list of entries in place, or straight
 * into the preferences under the history key, and comes back through load() or as raw bytes. Reads
 * mostly go through a second store or a reopened preferences object, so a result has to come from
 * the stored value and not from a list held by the store that wrote it.
 */
#include "model/QueryHistoryStore.h"
#include "support/TempPreferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QString historyKey = QStringLiteral("queryHistoryEntries");

// The time is an offset from 2001-01-01 UTC, the zero point of the stored ranAt, so the expected
// number is simply the offset in seconds: 1500 ms becomes 1.5. The random id keeps two entries
// with the same text unequal.
QueryHistoryEntry entry(const QString &sql, std::optional<QString> database, qint64 msecsAfterReference)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return QueryHistoryEntry{QUuid::createUuid(), sql, std::move(database), reference.addMSecs(msecsAfterReference)};
}

}  // namespace

TEST(QueryHistoryStore, RoundTripsAcrossARestartInTheDocumentedForm)
{
    TempPreferences temp;
    // The second entry lies before the reference date and so needs a negative ranAt. Both 1.5 and
    // -0.25 are exact in binary, which lets the checks below compare doubles with plain equality.
    const QList<QueryHistoryEntry> history{entry("SELECT * FROM orders", QString("shop"), 1500),
                                           entry("SHOW DATABASES", std::nullopt, -250)};
    QueryHistoryStore(temp.preferences()).modify([&](QList<QueryHistoryEntry> &entries) { entries = history; });

    EXPECT_EQ(QueryHistoryStore(temp.reopen()).load(), history);

    const QVariant stored = temp.preferences().value(historyKey);
    ASSERT_EQ(stored.typeId(), QMetaType::QByteArray);
    EXPECT_FALSE(stored.toByteArray().contains('\n')) << "compact JSON";
    const QJsonArray array = QJsonDocument::fromJson(stored.toByteArray()).array();
    ASSERT_EQ(array.size(), 2);
    const QJsonObject first = array.at(0).toObject();
    EXPECT_EQ(first.value("id").toString(), history[0].id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(first.value("ranAt").toDouble(), 1.5);
    EXPECT_EQ(first.value("database").toString(), "shop");
    EXPECT_EQ(array.at(1).toObject().value("ranAt").toDouble(), -0.25);
    // A missing database is stored by leaving the key out, not by writing null or an empty string.
    EXPECT_FALSE(array.at(1).toObject().contains("database"));
}

TEST(QueryHistoryStore, UnreadableValueReadsAsEmptyAndIsLeftUntouched)
{
    const QByteArray missingRanAt(R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","sql":"SELECT 1"}])");
    const struct {
        const char *name;
        // Held as a QVariant because the type counts as well: the text "[]" would be a readable
        // empty list if it were a QByteArray.
        QVariant stored;
    } cases[] = {
        {"entry without ranAt", missingRanAt},
        {"not JSON", QByteArray("[{")},
        {"object at the top", QByteArray("{}")},
        {"a text instead of data", QString("[]")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempPreferences temp;
        temp.preferences().setValue(historyKey, c.stored);
        QueryHistoryStore store(temp.preferences());
        EXPECT_TRUE(store.load().isEmpty());
        EXPECT_EQ(temp.reopen().value(historyKey), c.stored);

        // The next save keeps a copy of what it replaces.
        QueryHistoryStore(temp.preferences()).modify([](QList<QueryHistoryEntry> &entries) {
            entries.append(entry("SELECT 2", std::nullopt, 0));
        });
        EXPECT_EQ(temp.preferences().value(historyKey + ".unreadable"), c.stored);
        // Only the appended entry is there, since an unreadable value gives modify() an empty list
        // to start from.
        EXPECT_EQ(QueryHistoryStore(temp.preferences()).load().size(), 1);
    }
}

TEST(QueryHistoryStore, AbsentValueReadsAsEmpty)
{
    TempPreferences temp;
    EXPECT_TRUE(QueryHistoryStore(temp.preferences()).load().isEmpty());
    EXPECT_FALSE(temp.preferences().contains(historyKey));
}
