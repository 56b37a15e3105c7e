/*
 * Checks three pieces of completion logic on plain strings, without an editor or a window: the
 * word around a caret, the prefix a list of candidates shares, and the lookup of candidates by
 * prefix. The same steps meet in the editor when Tab is pressed, so a changed result here changes
 * what Tab inserts there. Positions and lengths count UTF-16 units, which is why an emoji takes
 * two places.
 */
#include "views/query/SQLCompletion.h"

#include <gtest/gtest.h>

TEST(SQLCompletion, TheWordAroundTheCaret)
{
    struct Case {
        QString text;
        qsizetype caret;
        std::optional<CompletionWordRange> expected;
    };
    const QString emoji = u"\U0001F600"_qs;
    // The caret may stand inside the word or at its end, and the range still covers the whole
    // word: caret 2 in "users x" gives start 0, length 5. After "x " and an emoji the word starts
    // at 2 + 2 = 4. A caret behind a space, or past the end as 4 in "abc", gives no range.
    const QList<Case> cases{
        {u"SELECT us"_qs, 9, CompletionWordRange{7, 2}},
        {u"users x"_qs, 2, CompletionWordRange{0, 5}},
        {u"`us"_qs, 3, CompletionWordRange{0, 3}},
        {u"```"_qs, 1, CompletionWordRange{0, 3}},
        {u"a_1 "_qs, 4, std::nullopt},
        {u"a b"_qs, 1, CompletionWordRange{0, 1}},
        {u"abc"_qs, 4, std::nullopt},
        {QString(), 0, std::nullopt},
        {u"x "_qs + emoji + u"us"_qs, 6, CompletionWordRange{4, 2}},
        {u"us"_qs + emoji, 2, CompletionWordRange{0, 2}},
        {emoji, 2, std::nullopt},
        {u"cafe\u0301s"_qs, 6, CompletionWordRange{0, 6}},
        {u"t.col"_qs, 5, CompletionWordRange{2, 3}},
        {u"\u0663\u0664"_qs, 1, CompletionWordRange{0, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " @" + std::to_string(c.caret));
        const std::optional<CompletionWordRange> found = completionWordRange(c.text, c.caret);
        // Stops here on a mismatch, because the comparison below dereferences both optionals.
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            EXPECT_EQ(*found, *c.expected) << found->start << "," << found->length;
        }
    }
}

TEST(SQLCompletion, TheCommonPrefixKeepsTheFirstWordsCase)
{
    EXPECT_EQ(commonCompletionPrefix({u"user_roles"_qs, u"users"_qs}), u"user"_qs);
    // Letters are compared without regard to case, but the result is cut from the first word:
    // "Abc" and "abd" share two letters, spelled "Ab".
    EXPECT_EQ(commonCompletionPrefix({u"Abc"_qs, u"abd"_qs}), u"Ab"_qs);
    EXPECT_EQ(commonCompletionPrefix({u"solo"_qs}), u"solo"_qs);
    EXPECT_EQ(commonCompletionPrefix({u"x"_qs, u"y"_qs}), std::nullopt);
    EXPECT_EQ(commonCompletionPrefix({QString(), u"a"_qs}), std::nullopt);
    EXPECT_EQ(commonCompletionPrefix({}), std::nullopt);
}

TEST(SQLCompletion, MatchesIgnoreCaseDropDuplicatesAndSortByCollation)
{
    // "users" is given twice and must come out once, while "Users" differs in case and stays a
    // separate entry.
    const CompletionIndex index({u"users"_qs, u"user_roles"_qs, u"Users"_qs, u"users"_qs, u"orders"_qs, u"$price"_qs,
                                 u"`odd`"_qs, u"\U0001F600smile"_qs, u"\u00dcber"_qs, u"'quoted'"_qs});
    struct Case {
        QString prefix;
        QStringList expected;
    };
    // The prefix is trimmed before the lookup, so "  US \n" finds what "us" finds. A prefix of
    // blanks only matches nothing, not the whole index.
    const QList<Case> cases{
        {u"us"_qs, {u"user_roles"_qs, u"users"_qs, u"Users"_qs}},
        {u"  US \n"_qs, {u"user_roles"_qs, u"users"_qs, u"Users"_qs}},
        {u"USERS"_qs, {u"users"_qs, u"Users"_qs}},
        {u"$"_qs, {u"$price"_qs}},
        {u"`o"_qs, {u"`odd`"_qs}},
        {u"\U0001F600"_qs, {u"\U0001F600smile"_qs}},
        {u"\u00fc"_qs, {u"\u00dcber"_qs}},
        {u"'"_qs, {u"'quoted'"_qs}},
        {u"zz"_qs, {}},
        {u"  "_qs, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        EXPECT_EQ(index.matching(c.prefix), c.expected);
    }
    EXPECT_TRUE(CompletionIndex().matching(u"us"_qs).isEmpty());
}
