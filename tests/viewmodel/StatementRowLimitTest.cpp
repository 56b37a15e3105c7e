/*
 * Pins down how a row limit is added to a statement and how a limit is read from one. The first
 * tests pass the mode and the limit straight to static functions; the third goes through a model,
 * where the selected tab supplies the mode and the stored preference the automatic limit. The last
 * covers the text helpers for finding a LIMIT, normalising SQL and cutting characters off the end.
 */
#include "viewmodel/AppViewModel.h"

#include "support/TempAppStores.h"

#include <gtest/gtest.h>

namespace {

struct LimitCase {
    // Printed with a failure, as all cases run inside one test.
    const char *name;
    QString statement;
    QString sent;  // equal to the statement when no limit applies
    // No value when the statement must be sent as written; otherwise the number that was added.
    std::optional<qint64> applied;
};

}

// Checks the text and the reported limit separately, so a statement cannot be changed without the
// limit being reported, nor the reverse.
TEST(AutomaticRowLimit, AppliesToPlainSelectsAsTheServerReadsThem)
{
    // A limited statement always ends in one semicolon, whether or not it came with one; an
    // unlimited one comes back character for character. The limit goes before FOR UPDATE and LOCK
    // IN SHARE MODE, because it is expected ahead of the locking clause. After a trailing line
    // comment it starts a new line, or it would be part of the comment. What follows the final
    // semicolon is dropped: "SELECT 5\n;-- c" becomes "SELECT 5\n LIMIT 1000;". Words such as
    // LIMIT, FOR or COUNT count by their role, not in strings, subqueries or qualified names.
    const std::vector<LimitCase> cases{
        {"lower-case select over two lines", u"select *\nfrom t;"_qs, u"select *\nfrom t LIMIT 1000;"_qs, 1000},
        {"own LIMIT in capitals", u"SELECT * FROM t LIMIT 5"_qs, u"SELECT * FROM t LIMIT 5"_qs, std::nullopt},
        {"own limit in lower case", u"select * from t limit 5, 10;"_qs, u"select * from t limit 5, 10;"_qs, std::nullopt},
        {"WITH", u"WITH a AS (SELECT 1) SELECT * FROM a"_qs, u"WITH a AS (SELECT 1) SELECT * FROM a"_qs, std::nullopt},
        {"SHOW", u"SHOW TABLES"_qs, u"SHOW TABLES"_qs, std::nullopt},
        {"opening parenthesis", u"(SELECT 1)"_qs, u"(SELECT 1)"_qs, std::nullopt},
        {"SELECT glued to a parenthesis", u"SELECT(1)"_qs, u"SELECT(1) LIMIT 1000;"_qs, 1000},
        {"SELECT glued to backticks", u"SELECT`a`FROM`t`"_qs, u"SELECT`a`FROM`t` LIMIT 1000;"_qs, 1000},
        {"after a leading comment", u"/* c */ SELECT 1"_qs, u"/* c */ SELECT 1 LIMIT 1000;"_qs, 1000},
        {"LIMIT only in a string", u"SELECT ' LIMIT 5 ' FROM t"_qs, u"SELECT ' LIMIT 5 ' FROM t LIMIT 1000;"_qs, 1000},
        {"LIMIT only in a subquery", u"SELECT * FROM (SELECT * FROM t LIMIT 5) x"_qs,
         u"SELECT * FROM (SELECT * FROM t LIMIT 5) x LIMIT 1000;"_qs, 1000},
        {"LIMIT only in a trailing line comment", u"SELECT * FROM t -- LIMIT 5"_qs,
         u"SELECT * FROM t -- LIMIT 5\nLIMIT 1000;"_qs, 1000},
        {"FOR UPDATE", u"SELECT * FROM t FOR UPDATE"_qs, u"SELECT * FROM t LIMIT 1000 FOR UPDATE;"_qs, 1000},
        {"FOR UPDATE NOWAIT with its semicolon", u"SELECT * FROM t FOR UPDATE NOWAIT;"_qs,
         u"SELECT * FROM t LIMIT 1000 FOR UPDATE NOWAIT;"_qs, 1000},
        {"LOCK IN SHARE MODE", u"SELECT * FROM t WHERE id = 1 LOCK IN SHARE MODE"_qs,
         u"SELECT * FROM t WHERE id = 1 LIMIT 1000 LOCK IN SHARE MODE;"_qs, 1000},
        {"qualified column named lock", u"SELECT * FROM t WHERE t.lock IN (1)"_qs,
         u"SELECT * FROM t WHERE t.lock IN (1) LIMIT 1000;"_qs, 1000},
        {"qualified column named for", u"SELECT t.`for`, t.for FROM t"_qs, u"SELECT t.`for`, t.for FROM t LIMIT 1000;"_qs,
         1000},
        {"OFFSET and FETCH", u"SELECT * FROM t ORDER BY id OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY"_qs,
         u"SELECT * FROM t ORDER BY id OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY"_qs, std::nullopt},
        {"FETCH FIRST alone", u"select * from t order by id fetch first 2 rows with ties;"_qs,
         u"select * from t order by id fetch first 2 rows with ties;"_qs, std::nullopt},
        {"OFFSET ROWS alone", u"SELECT * FROM t ORDER BY id OFFSET 3 ROWS"_qs,
         u"SELECT * FROM t ORDER BY id OFFSET 3 ROWS"_qs, std::nullopt},
        {"semicolon before a trailing comment", u"SELECT 5\n;-- c"_qs, u"SELECT 5\n LIMIT 1000;"_qs, 1000},
        {"a column named offset", u"SELECT offset FROM t"_qs, u"SELECT offset FROM t LIMIT 1000;"_qs, 1000},
        {"INTO a variable", u"SELECT a INTO @x FROM t"_qs, u"SELECT a INTO @x FROM t"_qs, std::nullopt},
        {"INTO OUTFILE", u"SELECT * FROM t INTO OUTFILE '/tmp/x'"_qs, u"SELECT * FROM t INTO OUTFILE '/tmp/x'"_qs,
         std::nullopt},
        {"two statements in one text", u"SELECT 1; SELECT 2"_qs, u"SELECT 1; SELECT 2"_qs, std::nullopt},
        {"blank statement", u"  \n"_qs, u"  \n"_qs, std::nullopt},
        {"UPDATE", u"UPDATE t SET a = 1"_qs, u"UPDATE t SET a = 1"_qs, std::nullopt},
        // One row whatever the table holds: a LIMIT would change nothing.
        {"COUNT(*)", u"SELECT COUNT(*) FROM t"_qs, u"SELECT COUNT(*) FROM t"_qs, std::nullopt},
        {"aggregates in lower case with a WHERE", u"select min(a), max(a) from t where a > 1;"_qs,
         u"select min(a), max(a) from t where a > 1;"_qs, std::nullopt},
        {"an aggregate inside an expression", u"SELECT 1 + SUM(a) AS s FROM t"_qs,
         u"SELECT 1 + SUM(a) AS s FROM t"_qs, std::nullopt},
        {"an aggregate without FROM", u"SELECT COUNT(*)"_qs, u"SELECT COUNT(*)"_qs, std::nullopt},
        // Many rows: grouped, windowed, unions, aggregates only in a subquery
        // or a column named like one.
        {"GROUP BY", u"SELECT a, COUNT(*) FROM t GROUP BY a"_qs, u"SELECT a, COUNT(*) FROM t GROUP BY a LIMIT 1000;"_qs,
         1000},
        {"a window function", u"SELECT COUNT(*) OVER () FROM t"_qs, u"SELECT COUNT(*) OVER () FROM t LIMIT 1000;"_qs,
         1000},
        {"a union of aggregates", u"SELECT COUNT(*) FROM t UNION ALL SELECT COUNT(*) FROM u"_qs,
         u"SELECT COUNT(*) FROM t UNION ALL SELECT COUNT(*) FROM u LIMIT 1000;"_qs, 1000},
        {"an aggregate in a subquery", u"SELECT (SELECT MAX(a) FROM u) FROM t"_qs,
         u"SELECT (SELECT MAX(a) FROM u) FROM t LIMIT 1000;"_qs, 1000},
        {"a column named count", u"SELECT count FROM t"_qs, u"SELECT count FROM t LIMIT 1000;"_qs, 1000},
        {"an aggregate only in the WHERE", u"SELECT a FROM t WHERE a > (SELECT AVG(a) FROM t)"_qs,
         u"SELECT a FROM t WHERE a > (SELECT AVG(a) FROM t) LIMIT 1000;"_qs, 1000},
        {"a qualified function named count", u"SELECT db.count(a) FROM t"_qs,
         u"SELECT db.count(a) FROM t LIMIT 1000;"_qs, 1000},
    };
    for (const LimitCase &c : cases) {
        // In automatic mode the last argument is the limit used, hence the 1000 in the expected
        // texts.
        const LimitedStatement limited =
            AppViewModel::applyAutomaticRowLimit(c.statement, QuerySafetyMode::automatic(), 1000);
        // EXPECT and not ASSERT, so one wrong case does not hide those after it.
        EXPECT_EQ(limited.sql, c.sent) << c.name;
        EXPECT_EQ(limited.appliedLimit, c.applied) << c.name;
    }
}

// Two ranges apply: the automatic setting is held to 50 to 100000, a tab's custom limit to 1 to
// 100000.
TEST(AutomaticRowLimit, ModesAndSettingsAreClamped)
{
    // Zero gives the default of 1000 and not the lower bound; a negative number such as -5 is
    // raised to 50 like any other that is too small.
    EXPECT_EQ(automaticRowLimit(0), 1000);
    EXPECT_EQ(automaticRowLimit(10), 50);
    EXPECT_EQ(automaticRowLimit(-5), 50);
    EXPECT_EQ(automaticRowLimit(75), 75);
    EXPECT_EQ(automaticRowLimit(500000), 100000);
    const QString select = u"SELECT 1"_qs;
    // A custom limit ignores the automatic 1000 passed beside it. Zero becomes 1, and 20 stays 20
    // although it lies below the automatic minimum of 50.
    EXPECT_EQ(AppViewModel::applyAutomaticRowLimit(select, QuerySafetyMode::custom(0), 1000).sql, u"SELECT 1 LIMIT 1;"_qs);
    EXPECT_EQ(AppViewModel::applyAutomaticRowLimit(select, QuerySafetyMode::custom(250000), 1000).appliedLimit, 100000);
    EXPECT_EQ(AppViewModel::applyAutomaticRowLimit(select, QuerySafetyMode::custom(20), 1000).sql, u"SELECT 1 LIMIT 20;"_qs);
    const LimitedStatement unlimited = AppViewModel::applyAutomaticRowLimit(select, QuerySafetyMode::unlimited(), 1000);
    // Without a limit not even the closing semicolon is added.
    EXPECT_EQ(unlimited.sql, select);
    EXPECT_EQ(unlimited.appliedLimit, std::nullopt);
}

TEST(AutomaticRowLimit, EffectiveSQLReadsTheSelectedTabAndTheSettingEachTime)
{
    // Declared before the model that is built on it, so it is destroyed after the model.
    TempAppStores stores;
    AppViewModel model(stores.stores());
    const QString select = u"SELECT 1"_qs;
    // No preference has been written yet, so this is the default.
    EXPECT_EQ(model.effectiveStatementSQL(select).appliedLimit, 1000);
    // Written straight to the store, without telling the model. The next call must see it, so the
    // model may not keep a copy of the setting.
    stores.preferences().setValue(u"preferences.querySafetyLimit"_qs, 10);
    EXPECT_EQ(model.effectiveStatementSQL(select).appliedLimit, 50);
    stores.preferences().setValue(u"preferences.querySafetyLimit"_qs, 500000);
    EXPECT_EQ(model.effectiveStatementSQL(select).appliedLimit, 100000);

    // The new tabs are appended to those the model already has, so the first tab stays at index 0
    // for the fallback checked below.
    QList<QueryTab> tabs = model.queryTabs();
    QueryTab custom;
    custom.safetyMode = QuerySafetyMode::custom(7);
    QueryTab unlimited;
    unlimited.safetyMode = QuerySafetyMode::unlimited();
    tabs << custom << unlimited;
    model.setQueryTabs(tabs);
    // Tabs are chosen by id, so the two made here must have received different ids when they were
    // constructed.
    model.setSelectedQueryTabID(custom.id);
    // The tab's own 7 wins over the preference, which still says 500000.
    EXPECT_EQ(model.effectiveStatementSQL(select).sql, u"SELECT 1 LIMIT 7;"_qs);
    model.setSelectedQueryTabID(unlimited.id);
    EXPECT_EQ(model.effectiveStatementSQL(select).appliedLimit, std::nullopt);
    // An id no tab has means the first tab.
    model.setSelectedQueryTabID(QUuid::createUuid());
    EXPECT_EQ(model.selectedQueryTabIndex(), 0);
    // With no tabs there is no index to fall back on, yet a statement still gets the automatic
    // limit: the stored 500000, cut to 100000.
    model.setQueryTabs({});
    EXPECT_EQ(model.selectedQueryTabIndex(), std::nullopt);
    EXPECT_EQ(model.effectiveStatementSQL(select).appliedLimit, 100000);
}

// A LIMIT counts here when it belongs to the statement itself, in any letter case and across a
// line break. Inside a string, a comment or a subquery it yields no value.
TEST(StatementText, LimitsNormalFormsAndSuffixes)
{
    EXPECT_EQ(AppViewModel::statementLimitValue(u"DELETE FROM t ORDER BY id LIMIT 20"_qs), 20);
    EXPECT_EQ(AppViewModel::statementLimitValue(u"delete from t limit\n7;"_qs), 7);
    EXPECT_EQ(AppViewModel::statementLimitValue(u"DELETE FROM t"_qs), std::nullopt);
    EXPECT_EQ(AppViewModel::statementLimitValue(u"SELECT 'LIMIT 5'"_qs), std::nullopt);
    EXPECT_EQ(AppViewModel::statementLimitValue(u"DELETE FROM t # LIMIT 5"_qs), std::nullopt);
    EXPECT_EQ(AppViewModel::statementLimitValue(u"SELECT * FROM (SELECT 1 LIMIT 3) x"_qs), std::nullopt);
    // Twenty digits exceed the largest 64-bit signed integer, 9223372036854775807, so the answer
    // is no value and not a wrapped or cut number.
    EXPECT_EQ(AppViewModel::statementLimitValue(u"DELETE FROM t LIMIT 99999999999999999999"_qs), std::nullopt);

    // Blanks at both ends go, each inner run of spaces, tabs and line breaks becomes one space,
    // and letters become capitals, so differently laid out statements can be compared.
    EXPECT_EQ(AppViewModel::normalizedSQL(u"  select\n\t a  from\r\nt "_qs), u"SELECT A FROM T"_qs);
    EXPECT_EQ(dropSuffixCharacters(u"abc;"_qs, 1), u"abc"_qs);
    // Asking for more characters than there are empties the string.
    EXPECT_EQ(dropSuffixCharacters(u"ab"_qs, 5), u""_qs);
    EXPECT_EQ(dropSuffixCharacters(u"ab"_qs, 0), u"ab"_qs);
    // The e and the combining accent U+0301 are two QChars but one character to the reader, so
    // dropping one removes both. Counting QChars would leave a bare e.
    EXPECT_EQ(dropSuffixCharacters(u"x;e\u0301"_qs, 1), u"x;"_qs);
}
