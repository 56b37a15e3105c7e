/*
 * Checks the text handling around running a query, with no server and no view model object: which
 * single table a statement draws on, which part of a text gets executed, and what the diagnostics
 * line of a result says. The functions are called directly on literal input, so the tests share
 * only the constant table lists and depend on no order.
 */
#include "viewmodel/AppViewModel.h"
#include "viewmodel/QueryResultDiagnostics.h"

#include <gtest/gtest.h>

namespace {

// Orders is listed with a capital while statements below write orders, so the lookup has to ignore
// case and return the listed spelling.
const QHash<QString, QStringList> tables{{u"shop"_qs, {u"Orders"_qs, u"items"_qs}}, {u"other"_qs, {u"logs"_qs}}};

}

TEST(QuerySourceItem, FindsTheOneBaseTableInCodeOnly)
{
    const SidebarItem orders{u"shop"_qs, u"Orders"_qs, SidebarItem::Kind::table};
    struct Case {
        const char *name;
        QString sql;
        // Resolves unqualified names: without it `shop`.`orders` is still found, but a bare orders
        // is not.
        std::optional<QString> database;
        std::optional<SidebarItem> expected;
    };
    // Repeating orders inside an IN subquery still gives the item, while joining orders to itself
    // gives none.
    const std::vector<Case> cases{
        {"one known table, spelt as listed", u"select * from orders where id = 1"_qs, u"shop"_qs, orders},
        {"backticked and qualified", u"UPDATE `shop`.`orders` SET a = 1"_qs, std::nullopt, orders},
        {"the same table twice", u"SELECT * FROM orders WHERE id IN (SELECT id FROM Orders)"_qs, u"shop"_qs, orders},
        {"glued to a backtick", u"SELECT*FROM`orders`"_qs, u"shop"_qs, orders},
        {"a join of two tables", u"SELECT * FROM orders JOIN items ON 1"_qs, u"shop"_qs, std::nullopt},
        {"a self-join", u"SELECT a.* FROM orders a JOIN orders b ON a.id < b.id"_qs, u"shop"_qs, std::nullopt},
        {"a subquery on another table", u"SELECT * FROM orders WHERE id IN (SELECT id FROM items)"_qs, u"shop"_qs,
         std::nullopt},
        {"a view", u"SELECT * FROM orders_view"_qs, u"shop"_qs, std::nullopt},
        {"a view joined with a table", u"SELECT * FROM orders JOIN orders_view USING (id)"_qs, u"shop"_qs,
         std::nullopt},
        {"a table missing from the lists", u"SELECT * FROM unknown"_qs, u"shop"_qs, std::nullopt},
        {"unqualified without a database", u"SELECT * FROM orders"_qs, std::nullopt, std::nullopt},
        {"a table named only in a comment", u"SELECT * FROM orders_view /* FROM orders */"_qs, u"shop"_qs,
         std::nullopt},
        {"a table named only in a comment, alone", u"SELECT 1 -- FROM orders"_qs, u"shop"_qs, std::nullopt},
        {"a table named only in a string", u"SELECT 'FROM orders'"_qs, u"shop"_qs, std::nullopt},
        {"a comma join", u"SELECT * FROM orders o, items i"_qs, u"shop"_qs, std::nullopt},
        {"FOR UPDATE is no table", u"SELECT * FROM orders FOR UPDATE"_qs, u"shop"_qs, orders},
        {"INSERT INTO", u"INSERT INTO orders (a) VALUES (1)"_qs, u"shop"_qs, orders},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppViewModel::querySourceItem(c.sql, c.database, tables), c.expected) << c.name;
}

TEST(QueryRunHelpers, ExecutableTextIsTheSelectionOrTheWholeText)
{
    const QString text = u"  SELECT 1;\n  SELECT 2;  "_qs;
    // Offset 14 is the S of the second SELECT, and 9 characters reach its semicolon.
    EXPECT_EQ(AppViewModel::executableSQLText(text, 14, 9, false), u"SELECT 2;"_qs);
    // The last argument overrides a valid selection and takes the whole text, trimmed only at its
    // ends.
    EXPECT_EQ(AppViewModel::executableSQLText(text, 14, 9, true), u"SELECT 1;\n  SELECT 2;"_qs);
    EXPECT_EQ(AppViewModel::executableSQLText(text, -1, 0, false), u"SELECT 1;\n  SELECT 2;"_qs);
    EXPECT_EQ(AppViewModel::executableSQLText(text, 14, 0, false), u"SELECT 1;\n  SELECT 2;"_qs);
    // The text has 25 characters, so a selection of 100 from offset 14 runs past the end and
    // counts as none.
    EXPECT_EQ(AppViewModel::executableSQLText(text, 14, 100, false), u"SELECT 1;\n  SELECT 2;"_qs);
    // Selecting only the two leading blanks yields nothing to run; it does not fall back to the
    // whole text.
    EXPECT_EQ(AppViewModel::executableSQLText(text, 0, 2, false), std::nullopt);
    EXPECT_EQ(AppViewModel::executableSQLText(u" \n "_qs, -1, 0, true), std::nullopt);
}

TEST(QueryRunHelpers, DiagnosticsCountLongAndMultilineCellsAndShowTheSQLMasked)
{
    ResultRows rows{{QString(1500, u'x'), u"a\r\nb"_qs}, {u"éé"_qs, u"NULL"_qs}};
    const QString line = queryResultDiagnostics({u"body"_qs, u"note"_qs}, rows, u"SELECT * FROM t WHERE a = '***'"_qs);
    // The lengths are 1500, 4, 2 and 4, so 1510 / 4 = 377.5: é counts as one character, not two
    // bytes, and the CR LF pair as two.
    EXPECT_EQ(line, u"Query result diagnostics [rows=2, columns=2, totalCells=4, avgCellLength=377.5, "
                    "longestCellLength=1500, longestCellColumn=body, longestCellRow=0, multilineCells=1, "
                    "cellsOver240=1, cellsOver1000=1, topColumnMaxLengths=body=1500, note=4, "
                    "sql=SELECT * FROM t WHERE a = '***']"_qs);
    // The line break must become a blank, and the %1 must survive the formatting of the line. The
    // trimmed SQL has 549 characters and is cut to 180.
    const QString empty = queryResultDiagnostics({}, ResultRows(), u"SELECT\n1%1 "_qs.repeated(50));
    // Without cells the average is 0.0 rather than a division by zero, and row -1 means no longest
    // cell.
    EXPECT_TRUE(empty.contains(u"avgCellLength=0.0, longestCellLength=0, longestCellColumn=, longestCellRow=-1"_qs));
    EXPECT_TRUE(empty.endsWith(u"sql="_qs + u"SELECT 1%1 "_qs.repeated(50).trimmed().left(180) + u']'))
        << empty.toStdString();
}
