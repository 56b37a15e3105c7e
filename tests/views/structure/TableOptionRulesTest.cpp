/*
 * Checks the rules behind the table options as plain functions, with no window and no server.
 * Lists are written as space-separated words and turned into string lists or sets, which keeps the
 * case tables readable. The server's answer is stood in for by constants in three states: not
 * known yet, unreadable, and listed with given names. The menu rules behave differently in each
 * state, so the tests run the same current value against several of them.
 */
#include "views/structure/CommonMySQLEngine.h"
#include "views/structure/TableOptionRules.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace TableOptionRules;

// Empty parts are skipped, so an empty string gives an empty list and not a list with one empty
// name; the cases that expect nothing depend on it.
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

QSet<QString> wordSet(const char *text)
{
    const QStringList list = words(text);
    return QSet<QString>(list.begin(), list.end());
}

// A default-constructed list is the state before the server has answered, which is distinct from
// an answer that could not be read.
const ServerNameList unknown;
const ServerNameList unreadable = ServerNameList::unreadable();
// What MariaDB 10.11 lists: no utf8mb4_0900_ai_ci, UCA-14 collations by short names.
const ServerNameList mariaCollations = ServerNameList::listed(
    words("utf8mb4_general_ci utf8mb4_bin utf8mb4_unicode_ci latin1_swedish_ci uca1400_ai_ci utf8mb3_general_ci"));
// Debian's MariaDB 10.11: no ARCHIVE.
const ServerNameList mariaEngines = ServerNameList::listed(words("CSV MRG_MyISAM MEMORY Aria MyISAM SEQUENCE InnoDB"));

TEST(CommonMySQLEngine, ListsItsFiveEnginesInOrderAndReadsOnlyTheirExactNames)
{
    QStringList names;
    for (const CommonMySQLEngine engine : allCases<CommonMySQLEngine>())
        names.append(rawValue(engine));
    EXPECT_EQ(names, words("InnoDB MyISAM MEMORY CSV ARCHIVE"));
    EXPECT_EQ(fromRawValue<CommonMySQLEngine>(u"MEMORY"), CommonMySQLEngine::memory);
    // Other letter case, a leading space, an engine outside the five and the empty string are all
    // turned down: the lookup neither folds case nor trims.
    for (const char16_t *other : {u"innodb", u"Memory", u"Aria", u" CSV", u""})
        EXPECT_EQ(fromRawValue<CommonMySQLEngine>(other), std::nullopt) << QString::fromUtf16(other).toStdString();
    // An engine hashes like its name as a string.
    EXPECT_EQ(qHash(CommonMySQLEngine::csv), qHash(QStringLiteral("CSV")));
}

TEST(TableOptionRules, CollationMenuOffersWhatTheServerHasAndAlwaysTheCurrentOne)
{
    const struct {
        const char *current;
        // A reference, so the rows share the constants above instead of copying them.
        const ServerNameList &server;
        const char *offered;
    } cases[] = {
        // The fixed suggestions, the current one first when it is not among them.
        {"", unreadable, "utf8mb4_unicode_ci utf8mb4_general_ci utf8mb4_0900_ai_ci utf8mb4_bin latin1_swedish_ci"},
        {"utf8mb4_bin", unreadable, "utf8mb4_unicode_ci utf8mb4_general_ci utf8mb4_0900_ai_ci utf8mb4_bin latin1_swedish_ci"},
        {"utf8mb3_general_ci", unreadable,
         "utf8mb3_general_ci utf8mb4_unicode_ci utf8mb4_general_ci utf8mb4_0900_ai_ci utf8mb4_bin latin1_swedish_ci"},
        // Only what the server lists, in the suggestions' order.
        {"", mariaCollations, "utf8mb4_unicode_ci utf8mb4_general_ci utf8mb4_bin latin1_swedish_ci"},
        {"latin1_swedish_ci", mariaCollations, "utf8mb4_unicode_ci utf8mb4_general_ci utf8mb4_bin latin1_swedish_ci"},
        // A table reports the long name of a collation the server lists by its short one.
        {"utf8mb4_uca1400_ai_ci", mariaCollations,
         "utf8mb4_uca1400_ai_ci utf8mb4_unicode_ci utf8mb4_general_ci utf8mb4_bin latin1_swedish_ci"},
        // A suggestion the server lacks is offered only while it is the current one.
        {"utf8mb4_0900_ai_ci", mariaCollations,
         "utf8mb4_0900_ai_ci utf8mb4_unicode_ci utf8mb4_general_ci utf8mb4_bin latin1_swedish_ci"},
        // Not known yet: the current value alone.
        {"utf8mb4_bin", unknown, "utf8mb4_bin"},
        {"", unknown, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(collationOptions(QString::fromUtf8(c.current), c.server), words(c.offered));
    }
}

TEST(TableOptionRules, EngineMenuOffersTheCommonEnginesTheServerCanUse)
{
    // The current engine is not added to a list of common engines: Aria is missing here although
    // it is the current one. The collation menu does the opposite.
    EXPECT_EQ(engineOptions(QStringLiteral("Aria"), unreadable), words("InnoDB MyISAM MEMORY CSV ARCHIVE"));
    EXPECT_EQ(engineOptions(QStringLiteral("Aria"), mariaEngines), words("InnoDB MyISAM MEMORY CSV"));
    // The server's names are matched without regard to case, but the menu shows the common
    // spelling: innodb and csv come out as InnoDB and CSV.
    EXPECT_EQ(engineOptions(QStringLiteral("InnoDB"), ServerNameList::listed(words("innodb csv"))), words("InnoDB CSV"));
    // Before the server has answered, the current engine is the single choice, even one outside
    // the common five.
    EXPECT_EQ(engineOptions(QStringLiteral("Aria"), unknown), words("Aria"));
}

TEST(TableOptionRules, PrimaryKeyKeepsTheCurrentKeysOrderForTheSameColumnsElseTableOrder)
{
    const QStringList columns = words("a b c d");
    const struct {
        // Turned into a set before the call, so the order written here is lost. The result's order
        // can come only from the current key or from the table's columns.
        const char *chosen;
        const char *currentKey;
        const char *passed;
    } cases[] = {
        {"a b", "b a", "b a"},  // unchanged: the key stays (b, a)
        {"b a", "b a", "b a"},
        {"a b c", "b a", "a b c"},
        {"c a", "", "a c"},  // ticked c, then a
        {"", "b a", ""},
        {"", "", ""},
        {"d", "a", "d"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " / " + c.currentKey);
        // For {a, b} against the key (b, a) the sets are equal and b, a is returned. Adding c
        // makes them differ, and the result follows the table: a, b, c.
        EXPECT_EQ(primaryKeyChoice(columns, wordSet(c.chosen), words(c.currentKey)), words(c.passed));
    }
    // A name that is not a column of the table is dropped, and d, b comes back as b, d.
    EXPECT_EQ(inTableOrder(columns, wordSet("d b gone")), words("b d"));
}

TEST(TableOptionRules, TextsOfTheUniqueConstraints)
{
    EXPECT_EQ(uniqueConstraintCountText(0), QStringLiteral("0 unique constraints"));
    EXPECT_EQ(uniqueConstraintCountText(1), QStringLiteral("1 unique constraint"));
    EXPECT_EQ(uniqueConstraintCountText(3), QStringLiteral("3 unique constraints"));

    // The display name is the raw name, with its backtick neither doubled nor quoted, because it
    // is meant for reading and not for SQL.
    IndexInfo index;
    index.name = QStringLiteral("uq`name");
    index.columns = words("a b");
    EXPECT_EQ(indexDisplayName(index), QStringLiteral("uq`name"));
    EXPECT_EQ(dropUniqueMessage(index), QStringLiteral("Delete uq`name on a, b?"));
    // The primary flag wins over the stored name, which is still set here.
    index.isPrimary = true;
    EXPECT_EQ(indexDisplayName(index), QStringLiteral("PRIMARY"));
}

TEST(TableOptionRules, CreateNeedsANameThatIsNotBlankAndAColumn)
{
    // Spaces around a name do not block it; a name made up of spaces, tabs and line breaks counts
    // as missing.
    EXPECT_TRUE(canCreateUnique(QStringLiteral(" uq "), wordSet("a")));
    EXPECT_FALSE(canCreateUnique(QStringLiteral(" \t\n "), wordSet("a")));
    EXPECT_FALSE(canCreateUnique(QString(), wordSet("a")));
    EXPECT_FALSE(canCreateUnique(QStringLiteral("uq"), {}));
}

}
