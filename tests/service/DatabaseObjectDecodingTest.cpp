/*
 * Checks how rows listing a database's triggers, routines and events become one sorted object
 * list, and how a SHOW CREATE result becomes a definition. The list tests pass three row sets to
 * objects() and compare kind, name, details and order. The definition tests go in two stages:
 * shownObject() picks cells out of a row by header or position, then definition() turns the result
 * into text without the object's DEFINER clause, plus the SQL mode. Some tests stop after the
 * first stage to look at the session settings and the withheld flag. All input is built in memory,
 * so no server is needed.
 */
#include "service/DatabaseObjectDecoding.h"

#include <gtest/gtest.h>

namespace {

using namespace DatabaseObjectDecoding;
using Kind = DatabaseObjectInfo::Kind;

TEST(DatabaseObjectDecodingList, OrdersKindsByRawTextAndNamesIgnoringCase)
{
    // The three row layouts differ: a trigger row starts with its name, a routine row has its type
    // before its name, and an event row is a name and a status. The status lands in the same
    // member that holds a trigger's table.
    const ResultRows triggers{{"trg", "orders", "BEFORE"}};
    // The lower-case "function" must still give Kind::function, and Alpha must move ahead of zeta
    // although its row arrives last.
    const ResultRows routines{{"FUNCTION", "zeta"}, {"PROCEDURE", "proc"}, {"function", "Alpha"}};
    const ResultRows events{{"ev", "ENABLED"}};
    const QList<DatabaseObjectInfo> expected{
        {Kind::event, "ev", QString("ENABLED"), std::nullopt},
        {Kind::function, "Alpha", std::nullopt, std::nullopt},
        {Kind::function, "zeta", std::nullopt, std::nullopt},
        {Kind::procedure, "proc", std::nullopt, std::nullopt},
        {Kind::trigger, "trg", QString("orders"), QString("BEFORE")},
    };
    EXPECT_EQ(objects(triggers, routines, events), expected);
    EXPECT_TRUE(objects({}, {}, {}).isEmpty());
}

TEST(DatabaseObjectDecodingList, MalformedRowsTakeDefaultsOrAreSkipped)
{
    // This is one row with no cells, not an empty result, so it still yields a trigger with an
    // empty name.
    const ResultRows triggers{{}};
    // A routine whose name is missing or empty is dropped, so the first two rows vanish. An
    // unknown or empty type is kept and counts as a procedure, as agg and b show.
    const ResultRows routines{{"FUNCTION"}, {"FUNCTION", ""}, {"AGGREGATE", "agg"}, {"", "b"}};
    const ResultRows events{{"e"}};
    const QList<DatabaseObjectInfo> expected{
        {Kind::event, "e", std::nullopt, std::nullopt},
        {Kind::procedure, "agg", std::nullopt, std::nullopt},
        {Kind::procedure, "b", std::nullopt, std::nullopt},
        {Kind::trigger, "", std::nullopt, std::nullopt},
    };
    EXPECT_EQ(objects(triggers, routines, events), expected);
}

TEST(DatabaseObjectDecodingList, NamesEqualIgnoringCaseKeepServerOrder)
{
    // Abc and abc compare equal, so they must stay in arrival order while b, which came first,
    // moves behind them. This needs a stable sort.
    const ResultRows routines{{"PROCEDURE", "b"}, {"PROCEDURE", "Abc"}, {"PROCEDURE", "abc"}};
    const QList<DatabaseObjectInfo> listed = objects({}, routines, {});
    // ASSERT rather than EXPECT, because the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0].name, "Abc");
    EXPECT_EQ(listed[1].name, "abc");
    EXPECT_EQ(listed[2].name, "b");
}

// One SHOW CREATE result and the text expected from it. The name becomes the test's suffix, so it
// must be unique and use only characters GoogleTest accepts. columns and row may differ in length,
// which some cases rely on.
struct DefinitionCase {
    const char *name;
    Kind kind;
    QStringList columns;
    QStringList row;
    const char *expected;
};

class DatabaseObjectDefinitionCases : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(DatabaseObjectDefinitionCases, PicksTheKindsColumnThenFallbackPositions)
{
    const DefinitionCase &c = GetParam();
    EXPECT_EQ(definition(shownObject(c.kind, c.columns, ResultRows{c.row})).text.toStdString(), c.expected);
}

const QStringList triggerColumns{"Trigger", "sql_mode", "SQL Original Statement", "character_set_client"};

// Cells count from zero. A trigger tries "SQL Original Statement", then "Create Trigger" in any
// letter case, moving on when the first is empty. With no known header, the procedure row {"p",
// "", "two", "three"} gives "three" from cell 3, while a three-cell function row gives cell 2. An
// event with only cell 2 filled gives nothing. If a header repeats, its first column decides, even
// when empty. Outer spaces are trimmed, and the DEFINER clause goes whether or not its account is
// quoted.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseObjectDefinitionCases,
    ::testing::Values(
        DefinitionCase{"TriggerOriginalStatement", Kind::trigger, triggerColumns,
                       {"t", "", "CREATE DEFINER=`a`@`b` TRIGGER t", "utf8"}, "CREATE TRIGGER t"},
        DefinitionCase{"TriggerSecondColumnName", Kind::trigger, {"Trigger", "sql_mode", "create trigger"},
                       {"t", "", " CREATE TRIGGER t2 "}, "CREATE TRIGGER t2"},
        DefinitionCase{"TriggerFirstColumnEmpty", Kind::trigger, {"SQL Original Statement", "Create Trigger"},
                       {"", "CREATE TRIGGER t3"}, "CREATE TRIGGER t3"},
        DefinitionCase{"TriggerFallsBackToCellTwo", Kind::trigger, {"a", "b", "c"}, {"t", "", "CREATE TRIGGER t4"},
                       "CREATE TRIGGER t4"},
        DefinitionCase{"OnlyFirstColumnOfTheNameCounts", Kind::event, {"Create Event", "Create Event", "x", "y"},
                       {"", "CREATE EVENT second", "", ""}, ""},
        DefinitionCase{"ProcedureTriesCellThreeBeforeTwo", Kind::procedure, {"a", "b", "c", "d"},
                       {"p", "", "two", "three"}, "three"},
        DefinitionCase{"FunctionFallsBackToCellTwo", Kind::function, {"a", "b", "c"}, {"f", "", "two"}, "two"},
        DefinitionCase{"EventColumn", Kind::event, {"Event", "sql_mode", "time_zone", "Create Event"},
                       {"e", "", "SYSTEM", "CREATE DEFINER=root@localhost EVENT e"}, "CREATE EVENT e"},
        DefinitionCase{"NothingFound", Kind::event, {"Event"}, {"e", "", "x"}, ""},
        // A named column that is empty is not stood in for by a fallback
        // cell, which holds something else (the client's character set).
        DefinitionCase{"EmptyNamedColumnTakesNoFallback", Kind::procedure,
                       {"Procedure", "sql_mode", "Create Procedure", "character_set_client"},
                       {"p", "", "", "utf8mb4"}, ""},
        DefinitionCase{"ColumnBeyondShortRow", Kind::procedure, {"Procedure", "sql_mode", "Create Procedure"},
                       {"p"}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DatabaseObjectDefinitionRows, NoRowGivesEmptyText)
{
    // Comparing the whole struct also requires the SQL mode to be at its default, not just the
    // text.
    EXPECT_EQ(definition(shownObject(Kind::procedure, {"Procedure", "sql_mode", "Create Procedure"}, {})),
              ::DatabaseObjectDefinition{});
}

// The mode comes along, and only the object's own DEFINER clause goes, under
// either reading of its literals: a later one is part of its text.
TEST(DatabaseObjectDefinitionRows, KeepsTheSqlModeAndStripsOnlyTheHeadsDefiner)
{
    const QStringList columns{"Procedure", "sql_mode", "Create Procedure"};
    // The C++ escape leaves one backslash before the closing quote. Under NO_BACKSLASH_ESCAPES the
    // literal ends there, and the second CREATE stands outside it; otherwise the quote is escaped
    // and the literal runs on over that CREATE. Both readings must give the same stripped text.
    const QString create = "CREATE DEFINER=`a`@`b` PROCEDURE p() SELECT 'C:\\';\nCREATE DEFINER=`a`@`b` PROCEDURE q() SELECT 1";
    const QString stripped = "CREATE PROCEDURE p() SELECT 'C:\\';\nCREATE DEFINER=`a`@`b` PROCEDURE q() SELECT 1";
    EXPECT_EQ(definition(shownObject(Kind::procedure, columns, ResultRows{{"p", "NO_BACKSLASH_ESCAPES", create}})),
              (::DatabaseObjectDefinition{stripped, "NO_BACKSLASH_ESCAPES"}));
    EXPECT_EQ(definition(shownObject(Kind::procedure, columns, ResultRows{{"p", "", create}})).text, stripped);
}

// The settings an object was made under come from SHOW CREATE's own
// columns, wherever they stand; a kind without a time zone has none.
TEST(DatabaseObjectDefinitionRows, ReadsTheSessionSettingsTheObjectKeeps)
{
    // "Database Collation" holds a different value from "collation_connection" in both rows, so
    // reading the wrong collation column would fail the checks.
    const QStringList event{"Event", "sql_mode", "time_zone", "Create Event", "character_set_client",
                            "collation_connection", "Database Collation"};
    const ShownObject shownEvent = shownObject(
        Kind::event, event,
        ResultRows{{"e", "ANSI_QUOTES", "+05:00", "CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO SELECT 1", "latin1",
                    "latin1_bin", "utf8mb4_general_ci"}});
    EXPECT_EQ(shownEvent.sqlMode, "ANSI_QUOTES");
    EXPECT_EQ(shownEvent.timeZone, "+05:00");
    EXPECT_EQ(shownEvent.characterSetClient, "latin1");
    EXPECT_EQ(shownEvent.collationConnection, "latin1_bin");
    const QStringList procedure{"Procedure", "sql_mode", "Create Procedure", "character_set_client",
                                "collation_connection", "Database Collation"};
    const ShownObject shownProcedure = shownObject(
        Kind::procedure, procedure,
        ResultRows{{"p", "", "CREATE PROCEDURE p() SELECT 1", "utf8mb4", "utf8mb4_bin", "utf8mb4_general_ci"}});
    EXPECT_EQ(shownProcedure.collationConnection, "utf8mb4_bin");
    // QString compares null and empty as equal, so either passes here.
    EXPECT_EQ(shownProcedure.timeZone, QString());
}

// SQL NULL where the definition belongs (an account that is not the
// definer) is withheld, never the text "NULL" nor a fallback cell.
TEST(DatabaseObjectDefinitionRows, SqlNullIsAWithheldDefinition)
{
    // The definition's cell is SQL NULL; a fourth cell follows or not.
    const auto rowWithNull = [](const char *after) {
        // The row is built cell by cell because appendNull() is what sets a real SQL NULL apart
        // from a string cell.
        ResultRows rows;
        rows.beginRow();
        for (const char *cell : {"p", "STRICT_TRANS_TABLES"})
            rows.appendCell(cell);
        rows.appendNull();
        if (after)
            rows.appendCell(after);
        return rows;
    };
    // In the first case the named column is NULL and a filled cell 3 must not replace it. In the
    // second no header names the definition, so the NULL is met at fallback cell 2.
    const struct {
        QStringList columns;
        const char *after;
    } cases[] = {
        {{"Procedure", "sql_mode", "Create Procedure", "character_set_client"}, "utf8mb4"},
        {{"a", "sql_mode", "c"}, nullptr},
    };
    for (const auto &c : cases) {
        const ShownObject shown = shownObject(Kind::procedure, c.columns, rowWithNull(c.after));
        EXPECT_TRUE(shown.withheld) << c.columns.join(u',').toStdString();
        // An empty statement alone looks the same as a definition that was not found, so the
        // withheld flag has to tell them apart. The SQL mode is still read from such a row.
        EXPECT_EQ(shown.statement, QString());
        EXPECT_EQ(shown.sqlMode, QStringLiteral("STRICT_TRANS_TABLES"));
    }
    // The counterpart: with text in the definition's cell the flag stays off, even though the row
    // is one cell shorter than its headers.
    EXPECT_FALSE(shownObject(Kind::procedure, cases[0].columns, ResultRows{{"p", "", "CREATE PROCEDURE p() SELECT 1"}})
                     .withheld);
}

}
