#include "ServiceTestSupport.h"
#include "service/TablePageSQL.h"

#include <gtest/gtest.h>

using namespace ServiceTest;
using Op = TableFilterOperator;

namespace {

TableFilterRule rule(const QString &column, Op op, const QString &value = QString())
{
    TableFilterRule r;
    r.column = column;
    r.operator_ = op;
    r.value = value;
    return r;
}

ColumnInfo column(const QString &field, const QString &type)
{
    ColumnInfo c;
    c.field = field;
    c.type = type;
    return c;
}

const SQLQuoting escapes(false);

}

TEST(TablePageSQL, WhereClauseCases)
{
    struct Case {
        const char *name;
        QString filter;
        QList<TableFilterRule> rules;
        TableFilterJoinMode join;
        QStringList columns;
        QString expected;
    };
    const auto andJoin = TableFilterJoinMode::and_;
    const QList<Case> cases{
        {"blank filter, no rules", QStringLiteral(" \n\t"), {}, andJoin, {"a"}, QString()},
        {"filter without columns", QStringLiteral("x"), {rule("a", Op::isNull)}, andJoin, {},
         QStringLiteral(" WHERE `a` IS NULL")},
        {"columns deduplicated, empty dropped", QStringLiteral(" x "), {}, andJoin, {"a", "", "b", "a"},
         QStringLiteral(" WHERE (CAST(`a` AS CHAR) LIKE '%x%' OR CAST(`b` AS CHAR) LIKE '%x%')")},
        {"or join", QStringLiteral("x"), {rule("n", Op::greaterThan, " 5 ")}, TableFilterJoinMode::or_, {"a"},
         QStringLiteral(" WHERE (CAST(`a` AS CHAR) LIKE '%x%') OR `n` > '5'")},
        {"value of spaces gives no condition", QString(), {rule("a", Op::equals, "  ")}, andJoin, {}, QString()},
        {"blank column skipped even for isNull", QString(), {rule("  ", Op::isNull)}, andJoin, {}, QString()},
        {"rules joined unparenthesised", QString(),
         {rule(" a ", Op::startsWith, "p"), rule("b", Op::endsWith, "s"), rule("c", Op::isNotNull)}, andJoin, {},
         QStringLiteral(" WHERE CAST(`a` AS CHAR) LIKE 'p%' AND CAST(`b` AS CHAR) LIKE '%s' AND `c` IS NOT NULL")},
        {"quotes, backslashes and backticks", QStringLiteral("it's \\ 50%"), {rule("we`ird", Op::notEquals, "o'k")},
         andJoin, {"we`ird"},
         QStringLiteral(" WHERE (CAST(`we``ird` AS CHAR) LIKE '%it''s \\\\ 50%%') AND `we``ird` <> 'o''k'")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tableWhereClause(c.filter, c.rules, c.join, c.columns, escapes), c.expected) << c.name;
}

TEST(TablePageSQL, EveryOperatorHasItsCondition)
{
    const QList<std::pair<Op, QString>> cases{
        {Op::contains, QStringLiteral("CAST(`c` AS CHAR) LIKE '%v%'")},
        {Op::equals, QStringLiteral("`c` = 'v'")},
        {Op::notEquals, QStringLiteral("`c` <> 'v'")},
        {Op::startsWith, QStringLiteral("CAST(`c` AS CHAR) LIKE 'v%'")},
        {Op::endsWith, QStringLiteral("CAST(`c` AS CHAR) LIKE '%v'")},
        {Op::greaterThan, QStringLiteral("`c` > 'v'")},
        {Op::greaterThanOrEqual, QStringLiteral("`c` >= 'v'")},
        {Op::lessThan, QStringLiteral("`c` < 'v'")},
        {Op::lessThanOrEqual, QStringLiteral("`c` <= 'v'")},
        {Op::isNull, QStringLiteral("`c` IS NULL")},
        {Op::isNotNull, QStringLiteral("`c` IS NOT NULL")},
    };
    for (const auto &[op, expected] : cases)
        EXPECT_EQ(filterRuleSQL(rule("c", op, " v "), QStringLiteral("c"), escapes), expected);
}

TEST(TablePageSQL, SelectListShowsBinaryColumnsAsTheirSize)
{
    EXPECT_EQ(tableSelectList({}, escapes), QStringLiteral("*"));
    EXPECT_EQ(tableSelectList({column("id", "int(11)"), column("d`ata", "varbinary(16)")}, escapes),
              QStringLiteral("`id`, CASE WHEN `d``ata` IS NULL THEN 'NULL' ELSE CONCAT('<VARBINARY(16) ', "
                             "OCTET_LENGTH(`d``ata`), ' bytes>') END AS `d``ata`"));
}

TEST(TablePageSQL, PagesAndCountsOnTheServer)
{
    TempDatabase temp;
    temp.exec(QStringLiteral(
        "CREATE TABLE p (id INT, name VARCHAR(40), data VARBINARY(8), kind ENUM('blob''s','binary'));"
        "INSERT INTO p VALUES (1, 'x'' OR 1=1 -- ', X'0102', 'blob''s'), (2, 'back\\\\slash', NULL, 'binary'),"
        "(3, 'plain', X'', NULL)"));
    auto service = connectedService(temp.name());
    const QList<ColumnInfo> columns{column("id", "int(11)"), column("name", "varchar(40)"),
                                    column("data", "varbinary(8)"), column("kind", "enum('blob''s','binary')")};
    const QueryResult page = await(service->executeQuery(
        QStringLiteral("SELECT ") + tableSelectList(columns, service->sqlQuoting())
        + QStringLiteral(" FROM p ORDER BY id")));
    ASSERT_FALSE(page.error.has_value()) << page.error->toStdString();
    EXPECT_EQ(page.columns, (QStringList{"id", "name", "data", "kind"}));
    EXPECT_EQ(page.rows.row(0).mid(2), (QStringList{"<VARBINARY(8) 2 bytes>", "<ENUM('BLOB''S','BINARY') 6 bytes>"}));
    EXPECT_EQ(page.rows.row(1).mid(2), (QStringList{"NULL", "<ENUM('BLOB''S','BINARY') 6 bytes>"}));

    const auto count = [&](const QString &filter, const QList<TableFilterRule> &rules) {
        return await(service->countTableRows(temp.name(), QStringLiteral("p"), filter, rules,
                                             TableFilterJoinMode::and_, {"id", "name"}));
    };
    for (const char *mode : {"DEFAULT", "'NO_BACKSLASH_ESCAPES'"}) {
        SCOPED_TRACE(mode);
        rowsOf(*service, QStringLiteral("SET SESSION sql_mode = %1").arg(QLatin1String(mode)));
        EXPECT_EQ(count(QString(), {}), 3);
        EXPECT_EQ(count(QString(), {rule("name", Op::equals, "x' OR 1=1 --")}), 1);
        EXPECT_EQ(count(QString(), {rule("name", Op::equals, "x\\' OR 1=1 --")}), 0);
        EXPECT_EQ(count(QStringLiteral("x' OR 1=1"), {}), 1);
        EXPECT_EQ(count(QString(), {rule("name", Op::equals, "back\\slash")}), 1);
        EXPECT_EQ(count(QStringLiteral("la"), {rule("id", Op::greaterThan, "2")}), 1);
    }
    QFuture<qint64> failing = service->countTableRows(temp.name(), QStringLiteral("p"), QString(),
                                                      {rule("missing", Op::isNull)}, TableFilterJoinMode::and_, {});
    EXPECT_THROW(await(std::move(failing)), std::exception);
}

TEST(TablePageSQL, StatementsAfterAReconnectAreQuotedForTheNewSessionsMode)
{
    TempDatabase temp;
    const QString text = QStringLiteral("x\\' OR 1=1 -- ");
    temp.exec(QStringLiteral("CREATE TABLE q (name VARCHAR(40)); INSERT INTO q VALUES ('a'), ('b'), ('x\\\\'' OR 1=1 -- ')"));
    ASSERT_EQ(temp.value(QStringLiteral("SELECT COUNT(*) FROM q WHERE name = 'x\\\\'' OR 1=1 -- '")), "1");
    auto service = connectedService(temp.name());
    TestConnection admin(TestServers::plainMariaDb());
    // A session under NO_BACKSLASH_ESCAPES that dies: the statement goes to a
    // new session in the server's default mode.
    const auto loseNoBackslashSession = [&] {
        rowsOf(*service, QStringLiteral("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'"));
        ASSERT_TRUE(service->sqlQuoting().noBackslashEscapes());
        killConnection(admin, rowsOf(*service, QStringLiteral("SELECT CONNECTION_ID()")).value(0).value(0));
    };

    loseNoBackslashSession();
    EXPECT_EQ(await(service->countTableRows(temp.name(), QStringLiteral("q"), QString(),
                                            {rule("name", Op::equals, text)}, TableFilterJoinMode::and_, {})),
              1);
    EXPECT_FALSE(service->sqlQuoting().noBackslashEscapes());

    loseNoBackslashSession();
    const QueryResult result = await(service->executeQuery([&](const SQLQuoting &quoting) {
        return QStringLiteral("SELECT COUNT(*) FROM q WHERE name = ") + quoting.literal(text);
    }));
    EXPECT_EQ(result.rows.row(0), QStringList{"1"});
}
