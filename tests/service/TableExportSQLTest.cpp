/*
 * Compares the SELECTs that tableExportBatchSelect writes for exporting a table. Without keyPaging
 * one statement reads every row. With it, each statement is ordered by the key and limited, and
 * later ones start after the key values held in the query's after list. The page number plays no
 * part in these statements: no OFFSET appears, whatever it is set to.
 */
#include "service/TableExportSQL.h"
#include "support/FilterRule.h"

#include <gtest/gtest.h>

namespace {

ColumnInfo column(const QString &field, const QString &type)
{
    ColumnInfo c;
    c.field = field;
    c.type = type;
    return c;
}

TableExportBatchQuery query()
{
    TableExportBatchQuery q;
    q.page.database = QStringLiteral("d");
    q.page.table = QStringLiteral("t");
    // Batches by key ask for 1001 rows, one more than this, and the extra row can show that
    // another batch follows.
    q.page.pageSize = 1000;
    return q;
}

}

TEST(TableExportSQL, BatchStatementsCases)
{
    struct Case {
        const char *title;
        TableExportBatchQuery query;
        QString sql;
    };
    QList<Case> cases;
    {
        TableExportBatchQuery q = query();
        q.page.page = 2;
        cases.append({"no key: every row in one statement", q, "SELECT * FROM `d`.`t`"});
    }
    {
        TableExportBatchQuery q = query();
        q.page.page = 1;
        q.page.sortColumn = QStringLiteral("name");
        // The direction belongs to the sort column alone; the key columns that break its ties stay
        // ascending.
        q.page.sortAscending = false;
        q.keyColumns = {"a", "b"};
        cases.append({"another sort column: the key breaks its ties, every row in one statement", q,
                      "SELECT * FROM `d`.`t` ORDER BY `name` DESC, `a` ASC, `b` ASC"});
    }
    {
        TableExportBatchQuery q = query();
        q.keyColumns = {"id"};
        q.keyPaging = true;
        cases.append({"the first batch by key", q, "SELECT * FROM `d`.`t` ORDER BY `id` ASC LIMIT 1001"});
    }
    {
        TableExportBatchQuery q = query();
        q.page.page = 3;
        q.page.rules = {filterRule("x", TableFilterOperator::equals, "1"), filterRule("y", TableFilterOperator::isNull)};
        q.page.joinMode = TableFilterJoinMode::or_;
        q.keyColumns = {"a", "b`c", "d"};
        q.keyPaging = true;
        // The flag marks a value written bare, as 7, rather than quoted, as 'it''s'. The three
        // alternatives together mean "after this key": a greater, or a equal and the second
        // greater, or both equal and d greater. The filter's OR is put in parentheses, because AND
        // binds tighter and would otherwise join just its last condition.
        q.after = {{"7", true}, {"it's", false}, {"2024-01-01", false}};
        cases.append({"several key columns after a filter of alternatives", q,
                      "SELECT * FROM `d`.`t` WHERE (`x` = '1' OR `y` IS NULL) AND (`a` > 7 OR (`a` = 7 AND `b``c` > 'it''s')"
                      " OR (`a` = 7 AND `b``c` = 'it''s' AND `d` > '2024-01-01'))"
                      " ORDER BY `a` ASC, `b``c` ASC, `d` ASC LIMIT 1001"});
    }
    {
        TableExportBatchQuery q = query();
        // "ID" matches the key "id" regardless of case, so it is not ordered by twice, and the
        // descending sort turns the comparison into "<".
        q.page.sortColumn = QStringLiteral("ID");
        q.page.sortAscending = false;
        q.keyColumns = {"id"};
        q.keyPaging = true;
        q.after = {{"-5", true}};
        cases.append({"descending along the key", q, "SELECT * FROM `d`.`t` WHERE `id` < -5 ORDER BY `ID` DESC LIMIT 1001"});
    }
    {
        TableExportBatchQuery q = query();
        q.page.columns = {column("id", "int(11)"), column("data", "longblob"), column("v", "varbinary(4)")};
        q.binaryAsHex = true;
        cases.append({"bytes as hexadecimal", q,
                      "SELECT `id`, HEX(`data`) AS `data`, HEX(`v`) AS `v` FROM `d`.`t`"});
        // The case above holds its own copy of q, so this change does not reach it.
        q.binaryAsHex = false;
        cases.append({"bytes as placeholders", q,
                      "SELECT `id`, CONCAT('<LONGBLOB ', OCTET_LENGTH(`data`), ' bytes>') AS `data`,"
                      " CONCAT('<VARBINARY(4) ', OCTET_LENGTH(`v`), ' bytes>') AS `v` FROM `d`.`t`"});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(tableExportBatchSelect(c.query, SQLQuoting(false)), c.sql);
    }
}
