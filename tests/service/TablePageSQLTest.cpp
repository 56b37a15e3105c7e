/*
 * Checks the SQL that shows a table page by page: the WHERE clause made of a filter text and
 * rules, the select list that shows binary columns by their size, and the ORDER BY that gives rows
 * a fixed place across pages. Some tests compare text alone; others run the statements on a
 * server, in a temporary database reached through a connected service. Those take the quoting from
 * the service, because the session's sql_mode decides whether a backslash escapes inside a
 * literal.
 */
#include "ServiceTestSupport.h"
#include "service/TablePageOrder.h"
#include "service/TablePageSQL.h"
#include "support/FilterRule.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ServiceTest;
using Op = TableFilterOperator;

namespace {

// The empty default value suits isNull and isNotNull, which compare with nothing.
TableFilterRule rule(const QString &column, Op op, const QString &value = QString())
{
    return filterRule(column, op, value);
}

ColumnInfo column(const QString &field, const QString &type)
{
    ColumnInfo c;
    c.field = field;
    c.type = type;
    return c;
}

// False means that backslashes escape in string literals, so a backslash in a value has to be
// doubled.
const SQLQuoting escapes(false);

}

TEST(TablePageSQL, WhereClauseCases)
{
    struct Case {
        const char *name;
        // Trimmed before use, unlike the values of rules: " x " searches for x, and blanks alone
        // give no condition.
        QString filter;
        QList<TableFilterRule> rules;
        // Joins the rules to each other and to the filter's group. The columns inside that group
        // are joined by OR whatever this says, so the group stands in parentheses.
        TableFilterJoinMode join;
        QStringList columns;
        // Starts with a blank so that it can be appended to a statement as it is, and is empty
        // when no condition is left.
        QString expected;
    };
    const auto andJoin = TableFilterJoinMode::and_;
    // In the last row one typed backslash becomes four: LIKE needs it doubled to mean itself, and
    // the string literal doubles both again. A typed % is not escaped and stays a wildcard, hence
    // the two at the end of '50%%'. Column names are trimmed, as " a " shows, and a rule whose
    // name is blank is dropped even if it needs no value.
    const QList<Case> cases{
        {"blank filter, no rules", QStringLiteral(" \n\t"), {}, andJoin, {"a"}, QString()},
        {"filter without columns", QStringLiteral("x"), {rule("a", Op::isNull)}, andJoin, {},
         QStringLiteral(" WHERE `a` IS NULL")},
        {"columns deduplicated, empty dropped", QStringLiteral(" x "), {}, andJoin, {"a", "", "b", "a"},
         QStringLiteral(" WHERE (CAST(`a` AS CHAR) LIKE '%x%' OR CAST(`b` AS CHAR) LIKE '%x%')")},
        {"or join", QStringLiteral("x"), {rule("n", Op::greaterThan, "5")}, TableFilterJoinMode::or_, {"a"},
         QStringLiteral(" WHERE (CAST(`a` AS CHAR) LIKE '%x%') OR `n` > '5'")},
        {"an empty value gives no condition", QString(), {rule("a", Op::equals, "")}, andJoin, {}, QString()},
        {"values as typed, blanks and line breaks included", QString(),
         {rule("a", Op::equals, "  "), rule("b", Op::notEquals, " lead"), rule("c", Op::contains, "\r\nx\r")}, andJoin, {},
         QStringLiteral(" WHERE `a` = '  ' AND `b` <> ' lead' AND CAST(`c` AS CHAR) LIKE '%\r\nx\r%'")},
        {"blank column skipped even for isNull", QString(), {rule("  ", Op::isNull)}, andJoin, {}, QString()},
        {"rules joined unparenthesised", QString(),
         {rule(" a ", Op::startsWith, "p"), rule("b", Op::endsWith, "s"), rule("c", Op::isNotNull)}, andJoin, {},
         QStringLiteral(" WHERE CAST(`a` AS CHAR) LIKE 'p%' AND CAST(`b` AS CHAR) LIKE '%s' AND `c` IS NOT NULL")},
        {"quotes, backslashes and backticks", QStringLiteral("it's \\ 50%"), {rule("we`ird", Op::notEquals, "o'k")},
         andJoin, {"we`ird"},
         QStringLiteral(" WHERE (CAST(`we``ird` AS CHAR) LIKE '%it''s \\\\\\\\ 50%%') AND `we``ird` <> 'o''k'")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tableWhereClause(c.filter, c.rules, c.join, c.columns, escapes), c.expected) << c.name;
}

TEST(TablePageSQL, EveryOperatorHasItsCondition)
{
    // Operators that look for a part of the text cast the column to CHAR and use LIKE; the others
    // compare the column itself with a quoted literal. The blanks around v must survive in each of
    // them, and the two NULL tests ignore the value. A new operator needs its own row here.
    const QList<std::pair<Op, QString>> cases{
        {Op::contains, QStringLiteral("CAST(`c` AS CHAR) LIKE '% v %'")},
        {Op::equals, QStringLiteral("`c` = ' v '")},
        {Op::notEquals, QStringLiteral("`c` <> ' v '")},
        {Op::startsWith, QStringLiteral("CAST(`c` AS CHAR) LIKE ' v %'")},
        {Op::endsWith, QStringLiteral("CAST(`c` AS CHAR) LIKE '% v '")},
        {Op::greaterThan, QStringLiteral("`c` > ' v '")},
        {Op::greaterThanOrEqual, QStringLiteral("`c` >= ' v '")},
        {Op::lessThan, QStringLiteral("`c` < ' v '")},
        {Op::lessThanOrEqual, QStringLiteral("`c` <= ' v '")},
        {Op::isNull, QStringLiteral("`c` IS NULL")},
        {Op::isNotNull, QStringLiteral("`c` IS NOT NULL")},
    };
    for (const auto &[op, expected] : cases)
        EXPECT_EQ(filterRuleSQL(rule("c", op, " v "), QStringLiteral("c"), escapes), expected);
}

TEST(TablePageSQL, SelectListShowsBinaryColumnsAsTheirSize)
{
    // Without known columns there is nothing to choose a form by, so the list falls back to "*".
    EXPECT_EQ(tableSelectList({}, escapes), QStringLiteral("*"));
    // The placeholder shows the type in upper case, and the alias gives the expression its
    // column's own name back, so the result's headings do not change.
    EXPECT_EQ(tableSelectList({column("id", "int(11)"), column("d`ata", "varbinary(16)")}, escapes),
              QStringLiteral("`id`, CONCAT('<VARBINARY(16) ', OCTET_LENGTH(`d``ata`), ' bytes>') AS `d``ata`"));
    // A FLOAT's own text has six digits; the DOUBLE holding it has them all.
    EXPECT_EQ(tableSelectList({column("f", "float"), column("u", "float(7,3) unsigned")}, escapes),
              QStringLiteral("CAST(`f` AS DOUBLE) AS `f`, CAST(`u` AS DOUBLE) AS `u`"));
}

TEST(TablePageSQL, PagesAndCountsOnTheServer)
{
    TempDatabase temp;
    // The server reads 'back\\slash' as back\slash with one backslash. The first name ends in a
    // blank after "--", which matters for the equality count further down.
    temp.exec(QStringLiteral(
        "CREATE TABLE p (id INT, name VARCHAR(40), data VARBINARY(8), kind ENUM('blob''s','binary'));"
        "INSERT INTO p VALUES (1, 'x'' OR 1=1 -- ', X'0102', 'blob''s'), (2, 'back\\\\slash', NULL, 'binary'),"
        "(3, 'plain', X'', NULL)"));
    auto service = connectedService(temp.name());
    // Written by hand to mirror the CREATE TABLE above; the select list is built from these type
    // texts, so the two have to agree.
    const QList<ColumnInfo> columns{column("id", "int(11)"), column("name", "varchar(40)"),
                                    column("data", "varbinary(8)"), column("kind", "enum('blob''s','binary')")};
    const QueryResult page = await(service->executeQuery(
        QStringLiteral("SELECT ") + tableSelectList(columns, service->sqlQuoting())
        + QStringLiteral(" FROM p ORDER BY id")));
    ASSERT_FALSE(page.error.has_value()) << page.error->toStdString();
    EXPECT_EQ(page.columns, (QStringList{"id", "name", "data", "kind"}));
    // An enum whose members name binary types holds text: its values show.
    EXPECT_EQ(page.rows.row(0).mid(2), (QStringList{"<VARBINARY(8) 2 bytes>", "blob's"}));
    // CONCAT with a NULL argument is NULL, so a missing value shows as NULL and not as a
    // placeholder with a size.
    EXPECT_EQ(page.rows.row(1).mid(2), (QStringList{"NULL", "binary"}));

    // The filter text is searched in id and name; the rules name their own columns.
    const auto count = [&](const QString &filter, const QList<TableFilterRule> &rules) {
        return await(service->countTableRows(temp.name(), QStringLiteral("p"), filter, rules,
                                             TableFilterJoinMode::and_, {"id", "name"}));
    };
    // The same counts must come out in both modes. The second value carries its own quotes because
    // the text goes straight after "sql_mode =", where DEFAULT has to stay a bare keyword.
    for (const char *mode : {"DEFAULT", "'NO_BACKSLASH_ESCAPES'"}) {
        SCOPED_TRACE(mode);
        // Set on the service's own session, so that the quoting used for the counts has to follow
        // the change.
        rowsOf(*service, QStringLiteral("SET SESSION sql_mode = %1").arg(QLatin1String(mode)));
        EXPECT_EQ(count(QString(), {}), 3);
        // The stored name has a blank at its end that this value lacks. They are equal because the
        // column's collation ignores trailing blanks in comparisons.
        EXPECT_EQ(count(QString(), {rule("name", Op::equals, "x' OR 1=1 --")}), 1);
        // The backslash before the quote is part of the value, and no row holds it. If it were not
        // doubled while backslashes escape, the literal would end early and OR 1=1 would become
        // part of the condition.
        EXPECT_EQ(count(QString(), {rule("name", Op::equals, "x\\' OR 1=1 --")}), 0);
        EXPECT_EQ(count(QStringLiteral("x' OR 1=1"), {}), 1);
        EXPECT_EQ(count(QString(), {rule("name", Op::equals, "back\\slash")}), 1);
        EXPECT_EQ(count(QStringLiteral("k\\s"), {}), 1);
        EXPECT_EQ(count(QString(), {rule("name", Op::contains, "k\\s")}), 1);
        EXPECT_EQ(count(QString(), {rule("name", Op::startsWith, "back\\")}), 1);
        // The underscore stays LIKE's wildcard for one character, so each of the three rows
        // matches.
        EXPECT_EQ(count(QStringLiteral("_"), {}), 3);
        // "la" is found in both back\slash and plain; the rule on id leaves just the row with id
        // 3.
        EXPECT_EQ(count(QStringLiteral("la"), {rule("id", Op::greaterThan, "2")}), 1);
    }
    // An error from the server arrives as an exception out of the future, so it cannot be mistaken
    // for a count of zero.
    QFuture<qint64> failing = service->countTableRows(temp.name(), QStringLiteral("p"), QString(),
                                                      {rule("missing", Op::isNull)}, TableFilterJoinMode::and_, {});
    EXPECT_THROW(await(std::move(failing)), std::exception);
}

// Blanks and line breaks at a value's ends may be what a column holds: a
// rule compares with the value as typed, read back on the server.
TEST(TablePageSQL, RulesCompareWithTheValueAsTyped)
{
    TempDatabase temp;
    // The two rows differ in blanks, line breaks or, for s, np and e, in nothing else, so a value
    // trimmed on its way would find the wrong row. The np column uses a NOPAD collation, where
    // trailing blanks count; under a padding one 'nopad' and 'nopad  ' would be equal and both ids
    // would match.
    temp.exec(QStringLiteral(
        "CREATE TABLE typed (id INT PRIMARY KEY, s VARCHAR(20), np VARCHAR(20) COLLATE utf8mb4_nopad_bin,"
        " e ENUM('e', ' e'), t TEXT);"
        "INSERT INTO typed VALUES (1, ' lead', 'nopad  ', ' e', '\\r\\nx\\r'), (2, 'lead', 'nopad', 'e', 'x')"));
    auto service = connectedService(temp.name());
    const QList<std::pair<TableFilterRule, QString>> cases{
        {rule("s", Op::equals, " lead"), "1"},
        {rule("s", Op::startsWith, " l"), "1"},
        {rule("s", Op::notEquals, " lead"), "2"},
        {rule("np", Op::equals, "nopad  "), "1"},
        {rule("np", Op::endsWith, "d  "), "1"},
        {rule("e", Op::equals, " e"), "1"},
        {rule("t", Op::equals, "\r\nx\r"), "1"},
        {rule("t", Op::contains, "\nx"), "1"},
    };
    for (const auto &[filter, ids] : cases) {
        SCOPED_TRACE(filter.column.toStdString() + " " + filter.value.toStdString());
        // GROUP_CONCAT folds the matching ids into one text, so a rule that matches too much shows
        // as "1,2".
        const QList<QStringList> found = rowsOf(*service, QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM typed")
                                                              + tableWhereClause(QString(), {filter}, TableFilterJoinMode::and_,
                                                                                 {}, service->sqlQuoting()));
        // value() gives an empty default where a row or cell is absent, so an unexpected result
        // fails the comparison instead of reading out of range.
        EXPECT_EQ(found.value(0).value(0), ids);
    }
}

// Every page of a sort on a column of repeated values, walked from the
// first to the last on the server, shows each row once: the key follows the
// sort column, or, without one, every column and then the bytes of each
// text (the collation holds 'a5' and 'A5' equal).
TEST(TablePageSQL, WalkingEveryPageOfASortShowsEachRowOnce)
{
    TempDatabase temp;
    // seq_1_to_3500 is a table of MariaDB's sequence engine. With seq % 7 each grp is shared by
    // 500 rows, so its ties run over several pages. The label has 13 numbers in two letter cases.
    // In the table without a key, rows repeat exactly after 182 steps (7 times 26), so some cannot
    // be told apart by any column.
    temp.exec(QStringLiteral(
        "CREATE TABLE walked (id INT PRIMARY KEY, grp INT NOT NULL, label VARCHAR(20) NOT NULL, pad VARCHAR(200) NOT NULL);"
        "INSERT INTO walked SELECT seq, seq % 7, CONCAT(IF(seq % 2, 'a', 'A'), seq % 13), REPEAT('p', 150)"
        " FROM seq_1_to_3500;"
        "CREATE TABLE walked_nokey AS SELECT grp, label, pad FROM walked"));
    auto service = connectedService(temp.name());
    const QList<ColumnInfo> values{column("grp", "int(11)"), column("label", "varchar(20)"), column("pad", "varchar(200)")};
    struct Walk {
        QString table;
        QStringList key;
        QString sortColumn;
        bool ascending;
    };
    // Each table is walked once per sort column, ascending by grp and descending by label, so ties
    // are tried in both directions.
    for (const Walk &walk : {Walk{"walked", {"id"}, "grp", true}, Walk{"walked", {"id"}, "label", false},
                             Walk{"walked_nokey", {}, "grp", true}, Walk{"walked_nokey", {}, "label", false}}) {
        SCOPED_TRACE(walk.table.toStdString() + " by " + walk.sortColumn.toStdString());
        TablePageQuery query;
        query.database = temp.name();
        query.table = walk.table;
        query.columns = values;
        // The second table was created without id, so the column is named only where the key
        // exists.
        if (!walk.key.isEmpty())
            query.columns.prepend(column("id", "int(11)"));
        query.sortColumn = walk.sortColumn;
        query.sortAscending = walk.ascending;
        query.pageSize = 100;
        QStringList shown;
        // The query's own page field is the counter, from 0. 35 pages of 100 rows make up the 3500
        // stored rows.
        for (query.page = 0; query.page < 35; ++query.page) {
            // The statement asks for 101 rows. The last one is the first row of the next page, so
            // it is cut off here; kept, it would be counted twice.
            const QList<QStringList> rows = rowsOf(*service, tablePageSelect(query, walk.key, service->sqlQuoting()));
            for (const QStringList &row : rows.mid(0, 100))
                shown.append(row.join(u'|'));
        }
        QStringList names;
        // The stored rows are read with the same columns in the same order, since whole rows are
        // compared as joined text.
        for (const ColumnInfo &c : query.columns)
            names.append(c.field);
        QStringList stored;
        for (const QStringList &row : rowsOf(*service, QStringLiteral("SELECT ") + names.join(u',') + QStringLiteral(" FROM ") + walk.table))
            stored.append(row.join(u'|'));
        // Both lists are sorted because the walk's order is not the stored one. Duplicates stay in
        // them, so a row shown twice in place of another is still noticed.
        shown.sort();
        stored.sort();
        // The comparison below walks the second list as far as the first one reaches, so unequal
        // lengths have to stop the test here.
        ASSERT_EQ(shown.size(), stored.size());
        const auto differ = std::mismatch(shown.cbegin(), shown.cend(), stored.cbegin());
        // The message reads through both iterators; googletest evaluates it only on failure, when
        // neither stands at its end.
        EXPECT_TRUE(differ.first == shown.cend()) << "shown " << differ.first->toStdString() << ", stored "
                                                  << differ.second->toStdString();
    }
}

TEST(TablePageSQL, StatementsAfterAReconnectAreQuotedForTheNewSessionsMode)
{
    TempDatabase temp;
    // Chosen to tell the two modes apart. Quoted for NO_BACKSLASH_ESCAPES it is 'x\'' OR 1=1 -- '.
    // Where backslashes escape, that literal ends after the second quote, OR 1=1 becomes a
    // condition and the rest a comment, so all three rows would count. Quoted for the right mode
    // it finds one.
    const QString text = QStringLiteral("x\\' OR 1=1 -- ");
    temp.exec(QStringLiteral("CREATE TABLE q (name VARCHAR(40)); INSERT INTO q VALUES ('a'), ('b'), ('x\\\\'' OR 1=1 -- ')"));
    // Makes sure that the row really holds the backslash and the quote before anything is
    // concluded from a count of 1.
    ASSERT_EQ(temp.value(QStringLiteral("SELECT COUNT(*) FROM q WHERE name = 'x\\\\'' OR 1=1 -- '")), "1");
    auto service = connectedService(temp.name());
    // A connection of its own, because the service's session is the one to be killed.
    TestConnection admin(TestServers::plainMariaDb());
    // A session under NO_BACKSLASH_ESCAPES that dies: the statement goes to a
    // new session in the server's default mode.
    const auto loseNoBackslashSession = [&] {
        rowsOf(*service, QStringLiteral("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'"));
        // Without this the later checks would prove nothing, as the quoting would not have
        // changed. Inside a lambda a failed ASSERT leaves the lambda only, not the test.
        ASSERT_TRUE(service->sqlQuoting().noBackslashEscapes());
        killConnection(admin, rowsOf(*service, QStringLiteral("SELECT CONNECTION_ID()")).value(0).value(0));
    };

    loseNoBackslashSession();
    // The count succeeds although its session is gone: it runs on a new one, and 1 instead of 3
    // shows that the value was quoted for that session's mode.
    EXPECT_EQ(await(service->countTableRows(temp.name(), QStringLiteral("q"), QString(),
                                            {rule("name", Op::equals, text)}, TableFilterJoinMode::and_, {})),
              1);
    EXPECT_FALSE(service->sqlQuoting().noBackslashEscapes());

    // The statement is passed as a function of the quoting, so its literal can be written for the
    // session it is sent to. The count above does not use up the notice of the lost mode: the
    // first call below still fails.
    const auto countByLiteral = [&] {
        return await(service->executeQuery([&](const SQLQuoting &quoting) {
            return QStringLiteral("SELECT COUNT(*) FROM q WHERE name = ") + quoting.literal(text);
        }));
    };
    // The lost session had a mode of its own: the user's next statement says
    // so once instead of running in a session that silently lost it.
    EXPECT_TRUE(countByLiteral().error.has_value());

    // This time no count comes between, so the user's statement is the first to meet the lost
    // session. It fails once, and the same statement then runs and finds its one row under the
    // default mode.
    loseNoBackslashSession();
    EXPECT_TRUE(countByLiteral().error.has_value());
    const QueryResult result = countByLiteral();
    EXPECT_EQ(result.rows.row(0), QStringList{"1"});
    EXPECT_FALSE(service->sqlQuoting().noBackslashEscapes());
}

TEST(TablePageSQL, PageSelectPutsThePiecesInOrder)
{
    // Pages are counted from 0 and the offset is page times size: page 3 of 100 rows starts at
    // 300. The limit is one row above the page size.
    const auto query = [](const QList<ColumnInfo> &columns, qint64 page, qint64 pageSize) {
        TablePageQuery q;
        q.database = QStringLiteral("shop");
        q.table = QStringLiteral("orders");
        q.columns = columns;
        q.page = page;
        q.pageSize = pageSize;
        return q;
    };
    struct Case {
        const char *name;
        TablePageQuery query;
        QString expected;
    };
    // In identifiers only the backtick is doubled; quotes and backslashes stay as they are, unlike
    // in the filter's literal. The blob column is sorted by its name qualified with database and
    // table, because the bare name would mean the select list's alias, which is the placeholder
    // text and not the bytes.
    TablePageQuery odd = query({column("i`d", "int"), column("b\\l'ob", "blob")}, 0, 30);
    odd.database = QStringLiteral("d.b`'\\ü");
    odd.table = QStringLiteral("t.`x'\\");
    odd.filterText = QStringLiteral(" it's \\ 5%_ ");
    odd.filterColumns = {QStringLiteral("i`d")};
    odd.sortColumn = QStringLiteral("i`d");
    odd.sortAscending = false;
    // No key is given, so the remaining columns follow the sort column and the text column comes
    // again by its bytes, as names that the collation holds equal would otherwise have no fixed
    // order. The number column needs no such second pass.
    TablePageQuery filtered = query({column("id", "int"), column("name", "text")}, 2, 25);
    filtered.filterText = QStringLiteral("x");
    filtered.filterColumns = {QStringLiteral("id"), QStringLiteral("name")};
    filtered.rules = {rule("id", Op::greaterThan, "5"), rule("name", Op::isNull)};
    filtered.joinMode = TableFilterJoinMode::or_;
    filtered.sortColumn = QStringLiteral("name");
    // Without a sort column there is no ORDER BY at all, not even the columns that would break
    // ties.
    TablePageQuery emptySort = query({}, 0, 100);
    emptySort.sortColumn = QString();
    // Used after the loop with the key c, A. The name A matches the sort column a regardless of
    // case and is left out, and c takes over the descending direction.
    TablePageQuery keyed = query({column("a", "int"), column("b", "varchar(9)"), column("c", "int")}, 1, 10);
    keyed.sortColumn = QStringLiteral("a");
    keyed.sortAscending = false;
    // A copy, so the column and sort changes below leave keyed as it is.
    TablePageQuery keyless = keyed;
    keyless.columns.append(column("t", "text"));
    keyless.sortColumn = QStringLiteral("c");
    keyless.sortAscending = true;
    const QList<Case> cases{
        {"page 3 of 100 rows, no known columns", query({}, 3, 100),
         QStringLiteral("SELECT * FROM `shop`.`orders` LIMIT 101 OFFSET 300")},
        {"empty sort column gives no ORDER BY", emptySort,
         QStringLiteral("SELECT * FROM `shop`.`orders` LIMIT 101 OFFSET 0")},
        {"or join, rules and ascending sort", filtered,
         QStringLiteral("SELECT `id`, `name` FROM `shop`.`orders` WHERE (CAST(`id` AS CHAR) LIKE '%x%' OR "
                        "CAST(`name` AS CHAR) LIKE '%x%') OR `id` > '5' OR `name` IS NULL ORDER BY `name` ASC, "
                        "`id` ASC, CAST(`name` AS BINARY) ASC LIMIT 26 OFFSET 50")},
        {"odd names and text, descending", odd,
         QStringLiteral("SELECT `i``d`, CONCAT('<BLOB ', OCTET_LENGTH(`b\\l'ob`), ' bytes>') AS `b\\l'ob` FROM `d.b``'\\ü`.`t.``x'\\` WHERE "
                        "(CAST(`i``d` AS CHAR) LIKE '%it''s \\\\\\\\ 5%_%') ORDER BY `i``d` DESC, "
                        "`d.b``'\\ü`.`t.``x'\\`.`b\\l'ob` DESC LIMIT 31 OFFSET 0")},
        {"no key: every column, then the bytes of each text", keyless,
         QStringLiteral("SELECT `a`, `b`, `c`, `t` FROM `shop`.`orders` ORDER BY `c` ASC, `a` ASC, `b` ASC, `t` ASC, "
                        "CAST(`b` AS BINARY) ASC, CAST(`t` AS BINARY) ASC LIMIT 11 OFFSET 10")},
    };
    // These calls pass no key, so tie-breaking falls to the columns the query lists.
    for (const Case &c : cases)
        EXPECT_EQ(tablePageSelect(c.query, escapes), c.expected) << c.name;
    // The key after the sort column, the sort column not twice.
    EXPECT_EQ(tablePageSelect(keyed, {QStringLiteral("c"), QStringLiteral("A")}, escapes),
              QStringLiteral("SELECT `a`, `b`, `c` FROM `shop`.`orders` ORDER BY `a` DESC, `c` DESC LIMIT 11 OFFSET 10"));
    // Under NO_BACKSLASH_ESCAPES a backslash is ordinary in a string literal,
    // but still LIKE's escape character.
    EXPECT_TRUE(tablePageSelect(odd, SQLQuoting(true)).contains(QStringLiteral("LIKE '%it''s \\\\ 5%_%'")));
}
