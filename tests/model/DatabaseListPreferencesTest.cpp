/*
 * Checks how the database list settings are read, migrated and written. Most tests plant raw
 * values in a temporary preferences store, hand that store to DatabaseListPreferences, and compare
 * both the answers and what is left in the store. Writing and reading the raw keys directly pins
 * the stored format as well as the behaviour. The cases cover the page size migration, the system
 * database switch, the order of visible names and the favourites kept per connection.
 */
#include "model/DatabaseListPreferences.h"
#include "support/TempPreferences.h"

#include <gtest/gtest.h>

namespace {

// The keys are spelled out here instead of taken from the class, so a renamed key fails these
// tests; settings already stored under the old key would no longer be found.
const QString pageSizeKey = QStringLiteral("preferences.tablePageSize");
const QString migratedKey = QStringLiteral("preferences.tablePageSizeMigrated");
const QString showSystemKey = QStringLiteral("preferences.showSystemDatabases");
const QString favoritesKey = QStringLiteral("preferences.databaseFavoritesByConnection");
// The two ids differ only in their first character, so favourites must be looked up by the whole
// key.
const QString connection = QStringLiteral("4B1E6C1A-0C5E-4C1D-9A0B-2F1E3D4C5B6A");
const QString otherConnection = QStringLiteral("5B1E6C1A-0C5E-4C1D-9A0B-2F1E3D4C5B6A");

}

// An unflagged 500 becomes 100 and the flag is set to true. When 500 is then stored again, a
// second call sees the flag and leaves it.
TEST(DatabaseListPreferences, PageSizeMigratesOnce)
{
    struct Case {
        const char *title;
        QVariant pageSize;
        QVariant migrated;
        QVariant expectedPageSize;
    };
    // An invalid QVariant stands for a key with no value. A flag stored as false counts as not
    // migrated, and the text "500" is left alone because only a number is migrated.
    const QList<Case> cases = {
        {"500 becomes 100", 500, QVariant(), 100},
        {"already migrated", 500, true, 500},
        {"flag stored false", 500, false, 100},
        {"other sizes stay", 250, QVariant(), 250},
        {"absent stays absent", QVariant(), QVariant(), QVariant()},
        {"text is no number", QStringLiteral("500"), QVariant(), QStringLiteral("500")},
    };
    for (const Case &testCase : cases) {
        TempPreferences temp;
        temp.preferences().setValue(pageSizeKey, testCase.pageSize);
        temp.preferences().setValue(migratedKey, testCase.migrated);
        DatabaseListPreferences preferences(temp.preferences());
        preferences.migrateTablePageSize();
        EXPECT_EQ(temp.preferences().value(pageSizeKey), testCase.expectedPageSize) << testCase.title;
        // The flag is set even when the size was not changed. Without it, a user with 250 who
        // later picks 500 would have that choice turned into 100.
        EXPECT_EQ(temp.preferences().value(migratedKey), QVariant(true)) << testCase.title;

        // A size of 500 chosen after the migration stays.
        temp.preferences().setValue(pageSizeKey, 500);
        preferences.migrateTablePageSize();
        EXPECT_EQ(temp.preferences().value(pageSizeKey), QVariant(500)) << testCase.title;
    }
}

TEST(DatabaseListPreferences, ShowSystemDatabasesOnlyForATrueBoolean)
{
    // The text "true" and the number 1 would both convert to true through QVariant::toBool, so
    // these cases demand a check of the stored type, not a conversion.
    const QList<std::pair<QVariant, bool>> cases = {
        {QVariant(), false}, {true, true}, {false, false}, {QStringLiteral("true"), false}, {1, false},
    };
    for (const auto &[stored, expected] : cases) {
        TempPreferences temp;
        temp.preferences().setValue(showSystemKey, stored);
        EXPECT_EQ(DatabaseListPreferences(temp.preferences()).showSystemDatabases(), expected)
            << stored.toString().toStdString();
    }
}

TEST(DatabaseListPreferences, VisibleNames)
{
    struct Case {
        const char *title;
        QStringList names;
        std::optional<QString> selected;
        QSet<QString> favorites;
        bool showSystem;
        QStringList expected;
    };
    // Mixed case and unsorted on purpose: "Mysql" must still be recognised as a system name, and
    // the expected lists show sorting without regard to case.
    const QStringList server = {"sys", "shop", "Mysql", "analytics", "performance_schema"};
    // Favourites come first, then the other names sorted without regard to case. A selected system
    // database that is hidden is appended, provided the server lists it: with Mysql selected, the
    // result is analytics, shop, Mysql. The two Sales cases differ only in input order, so a sort
    // that is not stable, or one that breaks ties by case, fails one of them.
    const QList<Case> cases = {
        {"system hidden, selected kept at the end", server, QStringLiteral("Mysql"), {}, false,
         {"analytics", "shop", "Mysql"}},
        {"system shown, selected not repeated", server, QStringLiteral("Mysql"), {}, true,
         {"analytics", "Mysql", "performance_schema", "shop", "sys"}},
        {"selected not listed by the server", server, QStringLiteral("archive"), {}, false, {"analytics", "shop"}},
        {"empty selected name", server, QString(), {}, false, {"analytics", "shop"}},
        {"no selected name", server, std::nullopt, {}, false, {"analytics", "shop"}},
        {"favourites first", {"analytics", "shop", "billing"}, std::nullopt, {"shop"}, false,
         {"shop", "analytics", "billing"}},
        {"equal names keep the server order", {"Sales", "sales", "a"}, std::nullopt, {}, false,
         {"a", "Sales", "sales"}},
        {"equal names keep the server order, reversed", {"sales", "Sales", "a"}, std::nullopt, {}, false,
         {"a", "sales", "Sales"}},
        {"sys_backup is no system database", {"sys_backup", "SYS", "INFORMATION_SCHEMA"}, std::nullopt, {}, false,
         {"sys_backup"}},
    };
    for (const Case &testCase : cases) {
        TempPreferences temp;
        temp.preferences().setValue(showSystemKey, testCase.showSystem);
        const DatabaseListPreferences preferences(temp.preferences());
        EXPECT_EQ(preferences.visibleDatabaseNames(testCase.names, testCase.selected, testCase.favorites),
                  testCase.expected)
            << testCase.title;
    }
}

TEST(DatabaseListPreferences, FavoritesAreStoredSortedPerConnection)
{
    TempPreferences temp;
    DatabaseListPreferences preferences(temp.preferences());
    // Added as b, A, c but expected as A, b, c, so the stored list does not depend on the order of
    // the clicks.
    for (const char *name : {"b", "A", "c"})
        preferences.setFavoriteDatabase(QString::fromLatin1(name), true, connection);
    preferences.setFavoriteDatabase(QStringLiteral("x"), true, otherConnection);

    const QVariantMap stored = temp.preferences().value(favoritesKey).toMap();
    // The type is checked on its own because toStringList() would also convert a QVariantList, and
    // the next comparison could not tell them apart.
    EXPECT_EQ(stored.value(connection).typeId(), QMetaType::QStringList);
    EXPECT_EQ(stored.value(connection).toStringList(), (QStringList{"A", "b", "c"}));
    EXPECT_EQ(preferences.favoriteDatabases(connection), (QSet<QString>{"A", "b", "c"}));

    // Removing the last favourite removes the entry; the other one stays.
    preferences.setFavoriteDatabase(QStringLiteral("x"), false, otherConnection);
    EXPECT_FALSE(temp.preferences().value(favoritesKey).toMap().contains(otherConnection));
    EXPECT_EQ(temp.reopen().value(favoritesKey).toMap().value(connection).toStringList(),
              (QStringList{"A", "b", "c"}));
}

TEST(DatabaseListPreferences, NoConnectionKeyMeansNoFavorites)
{
    TempPreferences temp;
    DatabaseListPreferences preferences(temp.preferences());
    // Both a missing key and an empty one make the change a no-op; the favourites key must not
    // even be created.
    for (const std::optional<QString> &key : {std::optional<QString>(), std::optional<QString>(QString())}) {
        preferences.setFavoriteDatabase(QStringLiteral("shop"), true, key);
        EXPECT_TRUE(preferences.favoriteDatabases(key).isEmpty());
    }
    EXPECT_FALSE(temp.preferences().contains(favoritesKey));
}

// One value that is not a list makes the whole dictionary unreadable, so even the valid "shop"
// entry reads as none. The next change starts from an empty dictionary and stores just its own
// entry.
TEST(DatabaseListPreferences, UnreadableFavoritesReadAsNoneAndTheNextChangeKeepsOnlyItsEntry)
{
    TempPreferences temp;
    const QVariantMap unreadable{{connection, QStringList{"shop"}}, {otherConnection, QStringLiteral("not a list")}};
    temp.preferences().setValue(favoritesKey, unreadable);
    DatabaseListPreferences preferences(temp.preferences());
    EXPECT_TRUE(preferences.favoriteDatabases(connection).isEmpty());
    EXPECT_TRUE(preferences.favoriteDatabases(otherConnection).isEmpty());

    preferences.setFavoriteDatabase(QStringLiteral("billing"), true, otherConnection);
    EXPECT_EQ(temp.preferences().value(favoritesKey).toMap(),
              (QVariantMap{{otherConnection, QStringList{"billing"}}}));
    // The old value is kept whole under a second key, so the overwrite does not destroy it.
    EXPECT_EQ(temp.preferences().value(favoritesKey + ".unreadable").toMap(), unreadable);
}

TEST(DatabaseListPreferences, StringListDictionaryFailsOnAnyOtherValue)
{
    // Lists of either type are accepted as long as their elements are strings, and an empty list
    // is a valid entry.
    EXPECT_EQ(DatabaseListPreferences::stringListDictionary({{"a", QStringList{}}, {"b", QVariantList{"x"}}}),
              (QHash<QString, QStringList>{{"a", {}}, {"b", {"x"}}}));
    // The number 1 could be converted to text, but a single element that is not a string fails the
    // whole dictionary instead of being converted or dropped.
    EXPECT_EQ(DatabaseListPreferences::stringListDictionary({{"a", QVariantList{"x", 1}}}), std::nullopt);
    EXPECT_EQ(DatabaseListPreferences::stringListDictionary({{"a", QStringLiteral("x")}}), std::nullopt);
}
