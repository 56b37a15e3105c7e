#include "service/RowCollector.h"

#include <gtest/gtest.h>

TEST(RowCollector, RendersEachCellByItsType)
{
    const QList<ResultColumn> columns{{QStringLiteral("n"), 253, {}},
                                      {QStringLiteral("b"), ResultRow::bitTypeCode, {}},
                                      {QStringLiteral("e"), ResultRow::bitTypeCode, {}},
                                      {QStringLiteral("u"), 253, {}}};
    const char bits[] = {0x01, 0x02};
    const char broken[] = {'a', char(0xC3), '(', char(0xFF)};
    const char *values[] = {nullptr, bits, "", broken};
    const unsigned long lengths[] = {0, 2, 0, 4};
    RowCollector collector;
    collector.append(ResultRow(columns, values, lengths));
    collector.append(ResultRow(columns, values, lengths));
    EXPECT_EQ(collector.columnNames, (QStringList{"n", "b", "e", "u"}));
    ASSERT_EQ(collector.rows.rowCount(), 2);
    EXPECT_EQ(collector.rows.row(1),
              (QStringList{"NULL", "258", "0", QStringLiteral("a\uFFFD(\uFFFD")}));
}

TEST(RowCollector, KeepsTheColumnsOriginsWithOrWithoutRows)
{
    const ResultColumnOrigin name{QStringLiteral("db"), QStringLiteral("x"), QStringLiteral("t"), QStringLiteral("name")};
    const QList<ResultColumn> columns{{QStringLiteral("label"), 253, name}, {QStringLiteral("two"), 8, {}}};
    const char *values[] = {"a", "2"};
    const unsigned long lengths[] = {1, 1};
    RowCollector withRows;
    withRows.append(ResultRow(columns, values, lengths));
    withRows.noteColumns({});
    EXPECT_EQ(withRows.columnOrigins, (QList<ResultColumnOrigin>{name, {}}));

    RowCollector withoutRows;
    withoutRows.noteColumns(columns);
    EXPECT_TRUE(withoutRows.columnNames.isEmpty());
    EXPECT_EQ(withoutRows.columnOrigins, (QList<ResultColumnOrigin>{name, {}}));
}
