/*
 * Checks what RowCollector keeps of a result: cell texts by column type, the raw bytes, NULL
 * flags, and the names and origins of columns. Columns, values and lengths are built by hand and
 * passed in as a ResultRow, so no server is needed. Column details come in with the appended rows,
 * or through noteColumns when a result has none.
 */
#include "service/RowCollector.h"

#include <gtest/gtest.h>

TEST(RowCollector, RendersEachCellByItsType)
{
    const QList<ResultColumn> columns{{QStringLiteral("n"), 253, false, {}},
                                      {QStringLiteral("b"), ResultRow::bitTypeCode, false, {}},
                                      {QStringLiteral("e"), ResultRow::bitTypeCode, false, {}},
                                      {QStringLiteral("u"), 253, false, {}},
                                      {QStringLiteral("raw"), 252, true, {}},
                                      {QStringLiteral("t"), 253, false, {}}};
    // Bits are read as one number with the high byte first: 1 * 256 + 2 = 258. An empty bit value
    // reads as 0.
    const char bits[] = {0x01, 0x02};
    // 0xC3 opens a two-byte sequence that "(" cannot complete, and 0xFF never occurs in UTF-8.
    // Each turns into U+FFFD, while "(" survives.
    const char broken[] = {'a', char(0xC3), '(', char(0xFF)};
    const char *values[] = {nullptr, bits, "", broken, broken, "NULL"};
    // The arrays above have no terminating zero, so the lengths alone say where a value ends.
    // Length 0 goes with both NULL and an empty value; only the null pointer tells them apart.
    const unsigned long lengths[] = {0, 2, 0, 4, 4, 4};
    RowCollector collector;
    collector.append(ResultRow(columns, values, lengths));
    // The second, equal row shows that names and flags are not collected twice, and the checks on
    // row 1 show that its cells are found behind those of row 0.
    collector.append(ResultRow(columns, values, lengths));
    EXPECT_EQ(collector.columnNames, (QStringList{"n", "b", "e", "u", "raw", "t"}));
    EXPECT_EQ(collector.byteColumns, (QList<bool>{false, false, false, false, true, false}));
    ASSERT_EQ(collector.rows.rowCount(), 2);
    EXPECT_EQ(collector.rows.row(1).mid(0, 4), (QStringList{"NULL", "258", "0", QStringLiteral("a\uFFFD(\uFFFD")}));
    // Bytes stay exactly as sent; SQL NULL is told from the text NULL.
    EXPECT_EQ(collector.rows.cellBytes(1, 4), QByteArrayView(broken, 4));
    EXPECT_EQ(collector.rows.nullFlags(1), (QList<bool>{true, false, false, false, false, false}));
}

TEST(RowCollector, KeepsTheColumnsOriginsWithOrWithoutRows)
{
    const ResultColumnOrigin name{QStringLiteral("db"), QStringLiteral("x"), QStringLiteral("t"), QStringLiteral("name")};
    const QList<ResultColumn> columns{{QStringLiteral("label"), 253, false, name}, {QStringLiteral("two"), 8, false, {}}};
    const char *values[] = {"a", "2"};
    const unsigned long lengths[] = {1, 1};
    RowCollector withRows;
    withRows.append(ResultRow(columns, values, lengths));
    // An empty column list that arrives after rows must not wipe the origins already known.
    withRows.noteColumns({});
    EXPECT_EQ(withRows.columnOrigins, (QList<ResultColumnOrigin>{name, {}}));

    RowCollector withoutRows;
    withoutRows.noteColumns(columns);
    // Without rows only the origins are noted; the names stay empty.
    EXPECT_TRUE(withoutRows.columnNames.isEmpty());
    EXPECT_EQ(withoutRows.columnOrigins, (QList<ResultColumnOrigin>{name, {}}));
}

// A FLOAT read as its DOUBLE is written by the fewest digits that give the
// same FLOAT back, but never by digits beyond ±FLT_MAX (3.4028235e+38 is
// one), which a strict server refuses for a FLOAT column; beside it,
// a text keeps its leading U+FEFF.
TEST(RowCollector, WritesFloatsByDigitsTheServerTakesBack)
{
    const QList<ResultColumn> columns{{QStringLiteral("f"), 5, false, {}}, {QStringLiteral("t"), 253, false, {}}};
    // The first value shortens to 0.1234567. The largest FLOAT keeps the digits sent, in both
    // signs, because its shortest form would lie beyond it. The FLOAT just below it can be
    // shortened, as 3.4028233e+38 is still in range.
    const struct {
        const char *sent;
        const char *written;
    } cases[] = {{"0.12345670163631439", "0.1234567"},
                 {"3.4028234663852886e38", "3.4028234663852886e38"},
                 {"-3.4028234663852886e38", "-3.4028234663852886e38"},
                 {"3.4028232635611926e38", "3.4028233e+38"},
                 {"16777216", "16777216"}};
    for (const auto &c : cases) {
        RowCollector collector;
        collector.singlePrecisionColumns = {true, false};
        // The literal is split because "abc" would otherwise be read as more hex digits of \xBF.
        // Three bytes of U+FEFF and three letters make the length 6.
        const char *values[] = {c.sent, "\xEF\xBB\xBF" "abc"};
        const unsigned long lengths[] = {static_cast<unsigned long>(qstrlen(c.sent)), 6};
        collector.append(ResultRow(columns, values, lengths));
        EXPECT_EQ(collector.rows.cellBytes(0, 0), QByteArrayView(c.written)) << c.sent;
        EXPECT_EQ(collector.rows.cell(0, 1), QChar(0xFEFF) + QStringLiteral("abc"));
    }
}
