/*
 * Checks the static functions behind the key sheets: the texts they show, the words they exchange
 * with the server and the rule for enabling Create. They take plain values, so no sheet is built
 * and no database is needed. Most tests run through a table of cases with EXPECT checks, so one
 * failing case does not hide the others.
 */
#include "views/structure/AddForeignKeySheet.h"
#include "views/structure/AddIndexSheet.h"
#include "views/structure/ForeignKeyManagerSheet.h"
#include "views/structure/IndexManagerSheet.h"

#include <gtest/gtest.h>

namespace {

// The name fills the first two fields alike. Text is read as UTF-8, so the escaped bytes in the
// cases arrive as whole characters.
IndexInfo index(const char *name, QStringList columns, bool unique, const char *type, bool primary)
{
    return IndexInfo{QString::fromUtf8(name), QString::fromUtf8(name), std::move(columns), unique,
                     QString::fromUtf8(type), primary};
}

}

TEST(IndexManagerRules, BadgeTitleAndConfirmationOfEachKindOfIndex)
{
    const struct {
        IndexInfo index;
        const char *badge;
        const char *message;
    } cases[] = {
        // The primary key is PRIMARY whatever the server calls it.
        {index("primary", {"b", "a"}, true, "BTREE", true), "PRIMARY", "Delete PRIMARY on b, a?"},
        {index("uq", {"code"}, true, "BTREE", false), "UNIQUE", "Delete uq on code?"},
        {index("uq_words", {"body"}, true, "FULLTEXT", false), "UNIQUE", "Delete uq_words on body?"},
        {index("words", {"title", "body"}, false, "FULLTEXT", false), "FULLTEXT", "Delete words on title, body?"},
        {index("plain", {"x"}, false, "BTREE", false), "BTREE", "Delete plain on x?"},
        {index("lower", {"x"}, false, "hash", false), "HASH", "Delete lower on x?"},
        {index("i`d.'\xC3\xA9 x", {"a`b", "\xC3\xA9"}, false, "BTREE", false), "BTREE",
         "Delete i`d.'\xC3\xA9 x on a`b, \xC3\xA9?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index.name.toStdString());
        // The primary flag wins over unique, and unique wins over the type: uq_words is both
        // unique and FULLTEXT and shows UNIQUE. Otherwise the type is shown in capitals, so "hash"
        // gives HASH.
        EXPECT_EQ(IndexManagerSheet::indexBadge(c.index), QString::fromUtf8(c.badge));
        EXPECT_EQ(IndexManagerSheet::dropConfirmationMessage(c.index), QString::fromUtf8(c.message));
        // The title depends on the flag, not on the name: the first case is called "primary" in
        // small letters and is still shown as PRIMARY.
        EXPECT_EQ(IndexManagerSheet::indexTitle(c.index), c.index.isPrimary ? QStringLiteral("PRIMARY") : c.index.name);
    }
}

TEST(IndexManagerRules, KindsAndRulesRoundTripOnlyTheirExactWords)
{
    QStringList kinds;
    for (const IndexManagerSheet::IndexKind kind : IndexManagerSheet::allIndexKinds()) {
        kinds.append(IndexManagerSheet::rawValue(kind) + u'/' + IndexManagerSheet::label(kind));
        EXPECT_EQ(IndexManagerSheet::indexKind(IndexManagerSheet::rawValue(kind)), kind);
    }
    // This fixes the order as well as the words.
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("INDEX/Index"), QStringLiteral("UNIQUE/Unique"),
                                  QStringLiteral("FULLTEXT/Fulltext")}));
    // Parsing is exact: other capitals, a leading space and an empty word give no value. SPATIAL
    // is an index type in MySQL, but it is not one of the kinds offered here.
    for (const char *word : {"index", "Unique", "SPATIAL", "", " INDEX"})
        EXPECT_EQ(IndexManagerSheet::indexKind(QString::fromUtf8(word)), std::nullopt) << word;

    QStringList rules;
    for (const ForeignKeyManagerSheet::ActionRule rule : ForeignKeyManagerSheet::allActionRules()) {
        rules.append(ForeignKeyManagerSheet::rawValue(rule));
        EXPECT_EQ(ForeignKeyManagerSheet::actionRule(ForeignKeyManagerSheet::rawValue(rule)), rule);
    }
    EXPECT_EQ(rules, (QStringList{QStringLiteral("RESTRICT"), QStringLiteral("CASCADE"), QStringLiteral("SET NULL"),
                                  QStringLiteral("NO ACTION")}));
    // Near misses again, with an underscore or a trailing space. SET DEFAULT is a rule in standard
    // SQL but is not among the four offered.
    for (const char *word : {"restrict", "SET_NULL", "SET DEFAULT", "", "CASCADE "})
        EXPECT_EQ(ForeignKeyManagerSheet::actionRule(QString::fromUtf8(word)), std::nullopt) << word;
}

TEST(IndexManagerRules, CreateNeedsANonBlankNameAndAColumn)
{
    const QStringList one{QStringLiteral("a")};
    const struct {
        const char *name;
        QStringList columns;
        bool can;
    } cases[] = {
        {"idx", one, true},       {"  idx \n", one, true}, {"", one, false},
        {"   ", one, false},      {"\n\t", one, false},    {"idx", {}, false},
        {"\xC3\xA9", one, true},
    };
    // Blanks around a name are ignored, so "  idx \n" passes while a name of blanks alone counts
    // as empty. A good name without a column is refused too.
    for (const auto &c : cases)
        EXPECT_EQ(AddIndexSheet::canCreate(QString::fromUtf8(c.name), c.columns), c.can) << c.name;
}

TEST(ForeignKeyManagerRules, RowTextsAndConfirmationOfOneAndSeveralColumns)
{
    // The last two values are the update rule and then the delete rule, the reverse of the order
    // in which rulesText shows them. They differ here, so a swap would fail the check.
    const ForeignKeyInfo single{QStringLiteral("fk_parent"), QStringLiteral("fk_parent"), {QStringLiteral("parent_id")},
                                QStringLiteral("shop"), QStringLiteral("parent"), {QStringLiteral("id")},
                                QStringLiteral("CASCADE"), QStringLiteral("SET NULL")};
    EXPECT_EQ(ForeignKeyManagerSheet::referenceText(single), QString::fromUtf8("parent_id \xE2\x86\x92 shop.parent (id)"));
    EXPECT_EQ(ForeignKeyManagerSheet::rulesText(single),
              QString::fromUtf8("ON DELETE SET NULL \xE2\x80\xA2 ON UPDATE CASCADE"));
    EXPECT_EQ(ForeignKeyManagerSheet::dropConfirmationMessage(single), QStringLiteral("Delete fk_parent from parent_id?"));

    // Both column lists keep their order, a and b against x and y. The backtick in the name stays
    // single because these are texts to read, not quoted SQL.
    const ForeignKeyInfo pair{QStringLiteral("fk`2"), QStringLiteral("fk`2"), {QStringLiteral("a"), QStringLiteral("b")},
                              QStringLiteral("shop"), QStringLiteral("pair"), {QStringLiteral("x"), QStringLiteral("y")},
                              QStringLiteral("RESTRICT"), QStringLiteral("NO ACTION")};
    EXPECT_EQ(ForeignKeyManagerSheet::referenceText(pair), QString::fromUtf8("a, b \xE2\x86\x92 shop.pair (x, y)"));
    EXPECT_EQ(ForeignKeyManagerSheet::dropConfirmationMessage(pair), QStringLiteral("Delete fk`2 from a, b?"));
}

TEST(ForeignKeyManagerRules, CreateNeedsANameAndAllThreeChoices)
{
    const struct {
        const char *name;
        const char *source;
        const char *table;
        const char *column;
        bool can;
    } cases[] = {
        {"fk", "a", "t", "id", true},    {" fk ", "a", "t", "id", true}, {"", "a", "t", "id", false},
        {"  \n", "a", "t", "id", false}, {"fk", "", "t", "id", false},   {"fk", "a", "", "id", false},
        {"fk", "a", "t", "", false},
    };
    // Each refused case lacks just one of the four inputs, so a check left out of canCreate shows
    // up as its own failure.
    for (const auto &c : cases) {
        EXPECT_EQ(AddForeignKeySheet::canCreate(QString::fromUtf8(c.name), QString::fromUtf8(c.source),
                                                QString::fromUtf8(c.table), QString::fromUtf8(c.column)),
                  c.can)
            << c.name << "/" << c.source << "/" << c.table << "/" << c.column;
    }
}
