/*
 * Checks how rows of text cells from catalog queries become column, index, foreign key and table
 * values. The tests build rows by hand and compare what the decoders return, so no server takes
 * part. Cells are read by position and rows may be short, so many checks are about the default for
 * a missing cell. Index and key rows come one per column and are grouped by name.
 */
#include "service/SchemaRowDecoding.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using namespace SchemaRowDecoding;

TEST(SchemaRowDecodingNames, TakesFirstCellsAndSkipsEmptyRows)
{
    // An empty row has no first cell and drops out, but an empty text is still a cell: four rows
    // give three names.
    const ResultRows rows{{"shop", "BASE TABLE"}, {}, {"NULL"}, {""}};
    EXPECT_EQ(firstCells(rows), (QStringList{"shop", "NULL", ""}));
    EXPECT_TRUE(firstCells(ResultRows{}).isEmpty());
}

TEST(SchemaRowDecodingColumns, MapsCellsByPositionWithDefaultsForMissingCells)
{
    // Unlike firstCells, this decoder keeps a row without cells, so four rows give four columns
    // and positions match the input.
    const ResultRows rows{{"id", "int(11)", "NO", "PRI", "NULL", "auto_increment"},
                          {"ts", "timestamp", "YES", "", "current_timestamp()", "on update current_timestamp()"},
                          {"short", "varchar(5)", "YES", "MUL"},
                          {}};
    const QList<ColumnInfo> columns = SchemaRowDecoding::columns(rows);
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(columns[0].field, "id");
    EXPECT_EQ(columns[0].type, "int(11)");
    EXPECT_EQ(columns[0].null, "NO");
    EXPECT_EQ(columns[0].key, "PRI");
    // The text NULL stays a text, while an absent cell gives nullopt, as in columns[2].
    EXPECT_EQ(columns[0].defaultValue, QString("NULL"));
    EXPECT_EQ(columns[0].extra, "auto_increment");
    EXPECT_EQ(columns[1].defaultValue, QString("current_timestamp()"));
    EXPECT_EQ(columns[2].key, "MUL");
    EXPECT_EQ(columns[2].defaultValue, std::nullopt);
    EXPECT_EQ(columns[2].extra, "");
    EXPECT_EQ(columns[3].field, "");
    EXPECT_EQ(columns[3].defaultValue, std::nullopt);

    QSet<QUuid> ids;
    for (const ColumnInfo &column : columns)
        ids.insert(column.id);
    // Decoding the same rows again must add 4 new ids to the first 4, so ids cannot come from
    // content or position.
    for (const ColumnInfo &column : SchemaRowDecoding::columns(rows))
        ids.insert(column.id);
    EXPECT_EQ(ids.size(), 8) << "every decoded column gets a new id";
}

QStringList indexRow(const QString &nonUnique, const QString &name, const QString &seq, const QString &column,
                     const QString &type = "BTREE")
{
    // The cells the tests vary sit at 1, 2, 3, 4 and 10, counted from 0.
    return {"t", nonUnique, name, seq, column, "A", "0", "NULL", "NULL", "", type, "", "", "NO"};
}

TEST(SchemaRowDecodingIndexes, GroupsRowsAndOrdersColumnsBySequence)
{
    const ResultRows rows{indexRow("0", "uq_ab", "2", "b"),   indexRow("0", "PRIMARY", "1", "x"),
                          indexRow("1", "uq_ab", "1", "a"),   indexRow("1", "idx_same", "1", "first"),
                          indexRow("1", "idx_same", "1", "second", "HASH"), indexRow("1", "Alpha", "+1", "c")};
    const QList<IndexInfo> indexes = SchemaRowDecoding::indexes(rows);
    ASSERT_EQ(indexes.size(), 4);
    // PRIMARY leads although Alpha sorts before it; the others follow by name, not by arrival,
    // which would put uq_ab first.
    EXPECT_EQ(indexes[0], (IndexInfo{"PRIMARY", "PRIMARY", {"x"}, true, "BTREE", true}));
    EXPECT_EQ(indexes[1], (IndexInfo{"Alpha", "Alpha", {"c"}, false, "BTREE", false}));
    EXPECT_EQ(indexes[2], (IndexInfo{"idx_same", "idx_same", {"first", "second"}, false, "BTREE", false}))
        << "equal sequence numbers keep row order; later rows change neither type nor flags";
    // Column b arrived first with sequence 2, then a with 1: sorting swaps them, yet the flags
    // stay those of the row that arrived first.
    EXPECT_EQ(indexes[3], (IndexInfo{"uq_ab", "uq_ab", {"a", "b"}, true, "BTREE", false}))
        << "a later Non_unique of 1 leaves the index unique";
}

TEST(SchemaRowDecodingIndexes, ShortAndOddRowsTakeDefaults)
{
    // Neither x nor NULL is a number, so the rows of k keep their order, and the missing column
    // holds its place as an empty text.
    const ResultRows rows{
        {"t", "0", "primary", "1", "id", "A", "0", "NULL", "NULL", ""},  // 10 cells: no type
        {"t", "1", "k", "x"},                                             // no column, no number
        {"t", "1", "k", "NULL", "c"},
        {"t", "1", ""},                                                   // no name: skipped
        {"t"},
    };
    const QList<IndexInfo> indexes = SchemaRowDecoding::indexes(rows);
    ASSERT_EQ(indexes.size(), 2);
    EXPECT_EQ(indexes[0], (IndexInfo{"primary", "primary", {"id"}, true, "BTREE", true}));
    EXPECT_EQ(indexes[1], (IndexInfo{"k", "k", {"", "c"}, false, "BTREE", false}));
}

QStringList keyRow(const QString &name, const QString &column, const QString &refColumn, const QString &position,
                   const QString &update = "CASCADE", const QString &delete_ = "SET NULL")
{
    // Same cell order as the select list of SchemaSQL::listForeignKeys, position last.
    return {name, column, "other", "parent", refColumn, update, delete_, position};
}

TEST(SchemaRowDecodingForeignKeys, GroupsRowsAndPairsColumnsByPosition)
{
    // Sorting by position moves b2 and p2 together, so each column keeps its partner. The row
    // without a name is dropped.
    const ResultRows rows{keyRow("fk_b", "b2", "p2", "2"), keyRow("fk_b", "b1", "p1", "1", "RESTRICT", "NO ACTION"),
                          keyRow("FK_a", "a", "pa", "1", "NO ACTION", "CASCADE"), keyRow("", "z", "pz", "1")};
    const QList<ForeignKeyInfo> keys = foreignKeys(rows, "shop");
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0], (ForeignKeyInfo{"FK_a", "FK_a", {"a"}, "other", "parent", {"pa"}, "NO ACTION", "CASCADE"}));
    EXPECT_EQ(keys[1],
              (ForeignKeyInfo{"fk_b", "fk_b", {"b1", "b2"}, "other", "parent", {"p1", "p2"}, "CASCADE", "SET NULL"}))
        << "the first row of a constraint fixes its rules";
}

TEST(SchemaRowDecodingForeignKeys, MissingCellsTakeDefaults)
{
    // The two-cell row comes first and settles the schema (the database passed in), the empty
    // table name and both RESTRICT rules; the fuller row adds only col2 and r.
    const ResultRows rows{{"fk", "col"}, {"fk", "col2", "NULL", "t", "r", "CASCADE", "CASCADE", "bad"}};
    const QList<ForeignKeyInfo> keys = foreignKeys(rows, "mine");
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0], (ForeignKeyInfo{"fk", "fk", {"col", "col2"}, "mine", "", {"", "r"}, "RESTRICT", "RESTRICT"}));
}

TEST(SchemaRowDecodingTableDetails, WithoutRowsTypeFollowsViewFlag)
{
    for (const bool isView : {false, true}) {
        const TableDetails details = tableDetails({}, {}, isView);
        EXPECT_EQ(details.tableType, isView ? "VIEW" : "BASE TABLE");
        EXPECT_EQ(details.engine, std::nullopt);
        EXPECT_EQ(details.rowCount, std::nullopt);
        EXPECT_EQ(details.collation, std::nullopt);
        EXPECT_EQ(details.createTime, std::nullopt);
        EXPECT_EQ(details.updateTime, std::nullopt);
        EXPECT_EQ(details.comment, std::nullopt);
        EXPECT_EQ(details.createStatement, "");
    }
    // Rows too short to hold the cells act like absent ones, so the flag still decides the type.
    EXPECT_EQ(tableDetails(ResultRows{{}}, ResultRows{{"v"}}, true).tableType, "VIEW");
}

TEST(SchemaRowDecodingTableDetails, KeepsCellTextsAndReadsRowCount)
{
    const TableDetails view = tableDetails(
        ResultRows{{"VIEW", "NULL", "NULL", "NULL", "NULL", "NULL", "VIEW"}},
        ResultRows{{"v", "CREATE VIEW `v` AS select 1", "utf8mb4", "utf8mb4_general_ci"}}, true);
    EXPECT_EQ(view.tableType, "VIEW");
    // NULL is kept as text here, but as a row count it is no number and gives nullopt; +42 below
    // reads as 42.
    EXPECT_EQ(view.engine, QString("NULL"));
    EXPECT_EQ(view.rowCount, std::nullopt);
    EXPECT_EQ(view.comment, QString("VIEW"));
    EXPECT_EQ(view.createStatement, "CREATE VIEW `v` AS select 1");

    const TableDetails table = tableDetails(ResultRows{{"BASE TABLE", "InnoDB", "+42", "utf8mb4_bin"}}, {}, false);
    EXPECT_EQ(table.rowCount, 42);
    EXPECT_EQ(table.collation, QString("utf8mb4_bin"));
    EXPECT_EQ(table.createTime, std::nullopt);
}

}
