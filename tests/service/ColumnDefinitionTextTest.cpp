/*
 * Tests how one column's element is cut out of a CREATE TABLE text, split into name, type and
 * clauses, edited and written back. ColumnDefinitionText::find works on a whole statement, parse
 * on a single element, and render must give back unedited text byte for byte. The tables follow
 * that path: split cases check the parts, edit cases change one part and compare the whole
 * element. Further tests cover columns that are not found, generated columns that depend on a
 * column, and the value of a default literal.
 */
#include "service/ColumnDefinitionText.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char *name;
    const char *column;
    const char *element;
    // The type runs up to the first clause and includes attributes such as unsigned, zerofill,
    // CHARACTER SET and COLLATE.
    const char *type;
    const char *defaultTerm;  // nullptr: no DEFAULT clause
    const char *kinds;        // one letter per clause: N null, D default, A auto-increment, o other
};

QString createTableAround(const QString &element)
{
    // The neighbours are chosen to mislead a plain split at commas or brackets: one comment holds
    // "x, (y)" and one default holds "a)b". The key and constraint lines follow the columns, so a
    // search also has to tell those elements from columns.
    return QStringLiteral("CREATE TABLE `t` (\n  `first` int(11) NOT NULL COMMENT 'x, (y)',\n  ") + element +
           QStringLiteral(",\n  `z` text DEFAULT 'a)b',\n  PRIMARY KEY (`first`),\n  KEY `k` (`z`(10)),\n"
                          "  CONSTRAINT `c` CHECK (`first` > 0)\n) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
}

QString kindLetters(const ColumnDefinitionText &element)
{
    QString letters;
    // Clauses are visited in the order in which they stand, so the letters check the order as well
    // as the kinds.
    for (const ColumnDefinitionText::Clause &clause : element.clauses()) {
        switch (clause.kind) {
        case ColumnDefinitionText::ClauseKind::nullability: letters += u'N'; break;
        case ColumnDefinitionText::ClauseKind::defaultValue: letters += u'D'; break;
        case ColumnDefinitionText::ClauseKind::autoIncrement: letters += u'A'; break;
        case ColumnDefinitionText::ClauseKind::other: letters += u'o'; break;
        }
    }
    return letters;
}

class ColumnDefinitionTextSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ColumnDefinitionTextSplit, FindsSplitsAndRendersByteForByte)
{
    const SplitCase &c = GetParam();
    const QString element = QString::fromUtf8(c.element);
    const std::optional<ColumnDefinitionText> found =
        ColumnDefinitionText::find(createTableAround(element), QString::fromUtf8(c.column));
    // The checks below dereference the result, so the test has to stop here when nothing was
    // found.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->render().toStdString(), element.toStdString());
    EXPECT_EQ(found->type().toStdString(), c.type);
    EXPECT_EQ(found->defaultTerm().has_value(), c.defaultTerm != nullptr);
    // A null pointer means that no DEFAULT is expected; it must not reach the comparison, which
    // needs a real C string.
    if (c.defaultTerm) {
        EXPECT_EQ(found->defaultTerm()->toStdString(), c.defaultTerm);
    }
    EXPECT_EQ(kindLetters(*found).toStdString(), c.kinds);
    // The lookup ignores case beyond ASCII too: "GRÖßE" finds the column `größe`, and the name is
    // reported as the element spells it.
    EXPECT_EQ(found->name().compare(QString::fromUtf8(c.column), Qt::CaseInsensitive), 0);
}

const SplitCase splitCases[] = {
    {"AutoIncrementKey", "id", "`id` bigint(20) unsigned NOT NULL AUTO_INCREMENT", "bigint(20) unsigned", nullptr, "NA"},
    {"OnUpdate", "d", "`d` datetime(6) NOT NULL DEFAULT current_timestamp(6) ON UPDATE current_timestamp(6)",
     "datetime(6)", "current_timestamp(6)", "NDoooo"},
    {"CharsetAndHostileComment", "c",
     "`c` varchar(10) CHARACTER SET latin1 COLLATE latin1_swedish_ci DEFAULT 'it''s \\\\ \\'x\\'' COMMENT 'a, b (c) \\n `d`'",
     "varchar(10) CHARACTER SET latin1 COLLATE latin1_swedish_ci", "'it''s \\\\ \\'x\\''", "Doo"},
    {"JsonCheck", "j", "`j` longtext CHARACTER SET utf8mb4 COLLATE utf8mb4_bin DEFAULT NULL CHECK (json_valid(`j`))",
     "longtext CHARACTER SET utf8mb4 COLLATE utf8mb4_bin", "NULL", "Doo"},
    {"Virtual", "v", "`v` int(11) GENERATED ALWAYS AS (`a` + 1, ',') VIRTUAL", "int(11)", nullptr, "ooooo"},
    {"Stored", "s", "`s` varchar(20) AS (concat(`a`,'x')) STORED INVISIBLE", "varchar(20)", nullptr, "oooo"},
    {"UuidFunction", "u", "`u` uuid DEFAULT uuid()", "uuid", "uuid()", "D"},
    {"ParenthesisedExpression", "e", "`e` int(11) DEFAULT (1 + 1)", "int(11)", "(1 + 1)", "D"},
    {"MySqlUuidExpression", "u", "`u` varchar(36) DEFAULT (uuid())", "varchar(36)", "(uuid())", "D"},
    {"MySqlInvisibleComment", "x", "`x` int DEFAULT NULL /*!80023 INVISIBLE */", "int", "NULL", "Do"},
    {"MySqlIntroducer", "s", "`s` varchar(5) COLLATE utf8mb4_bin DEFAULT _utf8mb4'abc' COMMENT 'q'",
     "varchar(5) COLLATE utf8mb4_bin", "_utf8mb4'abc'", "Doo"},
    {"BitLiteral", "b", "`b` bit(3) DEFAULT b'101'", "bit(3)", "b'101'", "D"},
    {"NegativeDecimal", "n", "`n` decimal(5,2) NOT NULL DEFAULT -1.50", "decimal(5,2)", "-1.50", "ND"},
    {"Exponent", "f", "`f` double DEFAULT 1e-5", "double", "1e-5", "D"},
    {"Compressed", "zz", "`zz` blob /*M!100301 COMPRESSED*/ DEFAULT NULL", "blob", "NULL", "oD"},
    {"BacktickInName", "a`b", "`a``b` int(11) DEFAULT 5", "int(11)", "5", "D"},
    {"LineBreakInName", "line\nbreak", "`line\nbreak` enum('a','b,c') DEFAULT 'a'", "enum('a','b,c')", "'a'", "D"},
    {"CaseAndNonAscii", "GRÖßE", "`größe` int(11) NULL", "int(11)", nullptr, "N"},
    {"AnsiQuotes", "q", "\"q\" int(11) NOT NULL CHECK (\"q\" > 0)", "int(11)", nullptr, "Noo"},
    {"Bare", "plain", "plain int zerofill", "int zerofill", nullptr, ""},
    {"LiteralNullText", "t", "`t` varchar(10) DEFAULT 'NULL'", "varchar(10)", "'NULL'", "D"},
};

// The names are handed to googletest unchanged, so a new case needs a unique name made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Elements, ColumnDefinitionTextSplit, ::testing::ValuesIn(splitCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ColumnDefinitionText, FindsNothingForAbsentColumnsAndOtherElements)
{
    const QString create = createTableAround(QStringLiteral("`a` int(11)"));
    EXPECT_FALSE(ColumnDefinitionText::find(create, u"missing").has_value());
    // PRIMARY and k do occur in the statement, but as the start of a key definition and as an
    // index name, and neither is a column.
    EXPECT_FALSE(ColumnDefinitionText::find(create, u"PRIMARY").has_value());
    EXPECT_FALSE(ColumnDefinitionText::find(create, u"k").has_value());
    EXPECT_FALSE(ColumnDefinitionText::find(QString(), u"a").has_value());
    // A DEFAULT without a term cannot be split.
    EXPECT_FALSE(ColumnDefinitionText::find(createTableAround(QStringLiteral("`a` int DEFAULT")), u"a").has_value());
}

// The generated columns whose expressions name a column, however the
// server quotes it; a function of that name and other elements do not count.
TEST(ColumnDefinitionText, FindsTheGeneratedColumnsComputedFromAColumn)
{
    // Each column tests one reason to count or not: `half` quotes the name, `Big A` uses it bare,
    // `call` uses b as a function, `own` has a longer name that merely contains it, and `chk` has
    // a CHECK but is not generated.
    const QString create = QStringLiteral(
        "CREATE TABLE `t` (\n  `a` decimal(10,2) DEFAULT NULL,\n  `b` int(11) DEFAULT NULL,\n"
        "  `half` decimal(20,10) GENERATED ALWAYS AS (`a` / 2) VIRTUAL,\n"
        "  `Big A` int(11) GENERATED ALWAYS AS (a + `b`) STORED,\n"
        "  `call` int(11) GENERATED ALWAYS AS (b(1)) VIRTUAL,\n"
        "  `own` int(11) GENERATED ALWAYS AS (`own_a` + 1) VIRTUAL,\n"
        "  `chk` int(11) DEFAULT NULL CHECK (`chk` > `a`),\n"
        "  KEY `ka` (`a`)\n) ENGINE=InnoDB");
    // The name is matched without regard to case, and the result follows the order of the
    // statement.
    EXPECT_EQ(ColumnDefinitionText::generatedFrom(create, QStringLiteral("A")),
              (QStringList{QStringLiteral("half"), QStringLiteral("Big A")}));
    EXPECT_EQ(ColumnDefinitionText::generatedFrom(create, QStringLiteral("b")), QStringList{QStringLiteral("Big A")});
    EXPECT_TRUE(ColumnDefinitionText::generatedFrom(create, QStringLiteral("chk")).isEmpty());
    // The expression comes back with its outer brackets and its original quoting.
    EXPECT_EQ(ColumnDefinitionText::find(create, QStringLiteral("half"))->generationExpression(),
              QStringLiteral("(`a` / 2)"));
    EXPECT_EQ(ColumnDefinitionText::find(create, QStringLiteral("a"))->generationExpression(), std::nullopt);
}

TEST(ColumnDefinitionText, ReadsDefaultLiterals)
{
    // A literal is the plain value behind a quoted text or a number: doubled quotes and backslash
    // escapes are resolved, and a character set introducer is dropped. 'NOW()' in quotes is
    // therefore text. NULL, bit literals, bracketed expressions and a missing DEFAULT have no
    // literal.
    const struct {
        const char *element;
        std::optional<QString> literal;
    } cases[] = {
        {"`a` text DEFAULT 'it''s \\\\ \\'q\\' \\n'", QStringLiteral("it's \\ 'q' \n")},
        {"`a` text DEFAULT 'NOW()'", QStringLiteral("NOW()")},
        {"`a` int DEFAULT -12", QStringLiteral("-12")},
        {"`a` text DEFAULT _utf8mb4'x'", QStringLiteral("x")},
        {"`a` text DEFAULT NULL", std::nullopt},
        {"`a` bit(3) DEFAULT b'101'", std::nullopt},
        {"`a` int DEFAULT (1 + 1)", std::nullopt},
        {"`a` int", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<ColumnDefinitionText> element = ColumnDefinitionText::parse(QString::fromUtf8(c.element));
        ASSERT_TRUE(element.has_value()) << c.element;
        EXPECT_EQ(element->defaultLiteral(), c.literal) << c.element;
    }
}

struct EditCase {
    const char *name;
    const char *element;
    // Changes the parsed element in place; the test then renders it, so text outside the edited
    // part has to survive unchanged.
    std::function<void(ColumnDefinitionText &)> edit;
    const char *expected;
};

class ColumnDefinitionTextEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(ColumnDefinitionTextEdit, ReplacesOnlyTheChangedPart)
{
    const EditCase &c = GetParam();
    std::optional<ColumnDefinitionText> element = ColumnDefinitionText::parse(QString::fromUtf8(c.element));
    ASSERT_TRUE(element.has_value());
    c.edit(*element);
    EXPECT_EQ(element->render().toStdString(), c.expected);
}

// A new text type without a character set takes over the old one, a number type drops it, and a
// character set typed with the new type wins. Inserted parts have fixed places: nullability goes
// after the type, the default and AUTO_INCREMENT after the nullability and before COMMENT.
// setDefault expects the whole clause including the word DEFAULT, and an empty optional removes
// it. renameInChecks replaces `q`, q and `Q` inside the CHECK but leaves the string 'q', the
// longer name `qq` and the column's own name alone.
const EditCase editCases[] = {
    {"WiderTextKeepsCharset", "`c` varchar(10) CHARACTER SET latin1 COLLATE latin1_swedish_ci DEFAULT 'x' COMMENT 'y'",
     [](ColumnDefinitionText &e) { e.setType(QStringLiteral("varchar(20)")); },
     "`c` varchar(20) CHARACTER SET latin1 COLLATE latin1_swedish_ci DEFAULT 'x' COMMENT 'y'"},
    {"NumberDropsCharset", "`c` varchar(10) CHARACTER SET latin1 COLLATE latin1_swedish_ci DEFAULT 'x' COMMENT 'y'",
     [](ColumnDefinitionText &e) { e.setType(QStringLiteral("INT")); }, "`c` INT DEFAULT 'x' COMMENT 'y'"},
    {"TypedCharsetWins", "`c` varchar(10) CHARACTER SET latin1 COLLATE latin1_swedish_ci",
     [](ColumnDefinitionText &e) { e.setType(QStringLiteral("text charset utf8mb4")); }, "`c` text charset utf8mb4"},
    {"NullabilityReplaced", "`c` int(11) NOT NULL DEFAULT 1 COMMENT 'n'",
     [](ColumnDefinitionText &e) { e.setNullable(true); }, "`c` int(11) NULL DEFAULT 1 COMMENT 'n'"},
    {"NullabilityInsertedAfterType", "`c` int(11) DEFAULT 1 COMMENT 'n'",
     [](ColumnDefinitionText &e) { e.setNullable(false); }, "`c` int(11) NOT NULL DEFAULT 1 COMMENT 'n'"},
    {"DefaultReplaced", "`d` datetime(6) NOT NULL DEFAULT '2020-01-01 00:00:00.000000' ON UPDATE current_timestamp(6)",
     [](ColumnDefinitionText &e) { e.setDefault(QStringLiteral("DEFAULT current_timestamp(6)")); },
     "`d` datetime(6) NOT NULL DEFAULT current_timestamp(6) ON UPDATE current_timestamp(6)"},
    {"DefaultRemoved", "`c` int(11) DEFAULT 1 COMMENT 'n'", [](ColumnDefinitionText &e) { e.setDefault(std::nullopt); },
     "`c` int(11) COMMENT 'n'"},
    {"DefaultInsertedAfterNullability", "`c` int(11) NOT NULL COMMENT 'n'",
     [](ColumnDefinitionText &e) { e.setDefault(QStringLiteral("DEFAULT 7")); }, "`c` int(11) NOT NULL DEFAULT 7 COMMENT 'n'"},
    {"AutoIncrementAdded", "`id` int(11) NOT NULL COMMENT 'k'", [](ColumnDefinitionText &e) { e.setAutoIncrement(true); },
     "`id` int(11) NOT NULL AUTO_INCREMENT COMMENT 'k'"},
    {"AutoIncrementRemoved", "`id` int(11) NOT NULL AUTO_INCREMENT COMMENT 'k'",
     [](ColumnDefinitionText &e) { e.setAutoIncrement(false); }, "`id` int(11) NOT NULL COMMENT 'k'"},
    {"RenameInOwnCheck", "`q` int(11) DEFAULT NULL CHECK (`q` > 0 and q < length(`Q`) and 'q' <> `qq`) COMMENT 'q'",
     [](ColumnDefinitionText &e) { e.renameInChecks(QStringLiteral("q"), QStringLiteral("n`w")); },
     "`q` int(11) DEFAULT NULL CHECK (`n``w` > 0 and `n``w` < length(`n``w`) and 'q' <> `qq`) COMMENT 'q'"},
    {"RequoteForNoBackslashEscapes", "`c` text DEFAULT 'a\\\\b\\'c\\nd' COMMENT 'e''f'",
     [](ColumnDefinitionText &e) { e.requote(SQLQuoting(true)); }, "`c` text DEFAULT 'a\\b''c\nd' COMMENT 'e''f'"},
    {"RequoteWithBackslashEscapes", "`c` text DEFAULT 'a\\\\b\\'c' COMMENT 'e''f'",
     [](ColumnDefinitionText &e) { e.requote(SQLQuoting(false)); }, "`c` text DEFAULT 'a\\\\b''c' COMMENT 'e''f'"},
};

INSTANTIATE_TEST_SUITE_P(Edits, ColumnDefinitionTextEdit, ::testing::ValuesIn(editCases),
                         [](const auto &info) { return std::string(info.param.name); });

}
