/*
 * Checks which filter operators a column type is offered, and the fixed texts that stand for
 * operators and join modes. The type is matched as text, so the table of types also holds odd
 * spellings that show how the match works. The operator table is walked in step with allCases,
 * which ties the enum's order to its raw values, titles and the need for a value. Raw values are
 * tested in both directions, so a changed spelling shows up as a failed lookup.
 */
#include "model/TableFilterJoinMode.h"
#include "model/TableFilterOperator.h"

#include <gtest/gtest.h>

namespace {

using O = TableFilterOperator;
// The order counts in these three lists, since QList compares element by element.
const QList<O> comparison = {O::equals, O::notEquals, O::greaterThan, O::greaterThanOrEqual,
                             O::lessThan, O::lessThanOrEqual, O::isNull, O::isNotNull};
const QList<O> equality = {O::equals, O::notEquals, O::isNull, O::isNotNull};
const QList<O> text = {O::contains, O::equals, O::notEquals, O::startsWith, O::endsWith, O::isNull, O::isNotNull};

}

TEST(TableFilterOperator, OffersOperatorsByColumnType)
{
    struct Case {
        const char *type;
        QList<O> offered;
    };
    // The letters "int" inside 'point' are enough to give that enum the comparison set, while
    // enum('a','b') gets the text set. The bool types are matched whole but in either case:
    // "BOOLEAN" gets the equality set, "bool " with a trailing space falls back to text, as does
    // an empty type.
    const QList<Case> cases = {
        {"int(11)", comparison},       {"tinyint(1)", comparison},   {"decimal(10,2)", comparison},
        {"bit(1)", comparison},        {"year", comparison},         {"BIGINT UNSIGNED", comparison},
        {"double", comparison},        {"date", comparison},         {"datetime(6)", comparison},
        {"timestamp", comparison},     {"time", comparison},         {"enum('point','line')", comparison},
        {"bool", equality},            {"BOOLEAN", equality},        {"varchar(255)", text},
        {"text", text},                {"json", text},               {"enum('a','b')", text},
        {"", text},                    {"bool ", text},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(availableTableFilterOperators(QString::fromUtf8(testCase.type)), testCase.offered) << testCase.type;
}

TEST(TableFilterOperator, TitlesRawValuesAndValues)
{
    struct Case {
        O op;
        const char *raw;
        const char *title;
        bool takesValue;
    };
    const QList<Case> cases = {
        {O::contains, "contains", "Contains", true},
        {O::equals, "equals", "Equals", true},
        {O::notEquals, "notEquals", "Does Not Equal", true},
        {O::startsWith, "startsWith", "Starts With", true},
        {O::endsWith, "endsWith", "Ends With", true},
        {O::greaterThan, "greaterThan", "Greater Than", true},
        {O::greaterThanOrEqual, "greaterThanOrEqual", "Greater Than or Equal", true},
        {O::lessThan, "lessThan", "Less Than", true},
        {O::lessThanOrEqual, "lessThanOrEqual", "Less Than or Equal", true},
        {O::isNull, "isNull", "Is Null", false},
        {O::isNotNull, "isNotNull", "Is Not Null", false},
    };
    // The equal sizes are asserted first because the loop uses one index for both lists; an
    // operator added to the enum fails here until it has a row.
    ASSERT_EQ(allCases<O>().size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(allCases<O>()[i], c.op) << c.raw;
        EXPECT_EQ(rawValue(c.op), QString::fromLatin1(c.raw));
        EXPECT_EQ(fromRawValue<O>(QString::fromLatin1(c.raw)), c.op);
        EXPECT_EQ(title(c.op), QString::fromLatin1(c.title));
        EXPECT_EQ(takesValue(c.op), c.takesValue) << c.raw;
        // A title must not be accepted as a raw value. "Contains" differs from "contains" in one
        // capital, so the lookup has to respect case.
        EXPECT_EQ(fromRawValue<O>(QString::fromLatin1(c.title)), std::nullopt) << c.title;
    }
}

TEST(TableFilterJoinMode, RawValuesAreThePlainWords)
{
    // The enumerators end in an underscore because "and" and "or" are reserved words in C++; the
    // raw values leave it out.
    EXPECT_EQ(rawValue(TableFilterJoinMode::and_), QStringLiteral("and"));
    EXPECT_EQ(rawValue(TableFilterJoinMode::or_), QStringLiteral("or"));
    EXPECT_EQ(fromRawValue<TableFilterJoinMode>(QStringLiteral("or")), TableFilterJoinMode::or_);
    EXPECT_EQ(fromRawValue<TableFilterJoinMode>(QStringLiteral("And")), std::nullopt);
}
