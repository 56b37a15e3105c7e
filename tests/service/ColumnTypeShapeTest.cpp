/*
 * Checks the reading of a column type into its parts and the decision whether changing one type
 * into another keeps every value. Both types of a case are read by ColumnTypeShape::read and then
 * compared by typeChangeKeepsValues, which must answer no when it cannot be certain. A second test
 * covers type texts that must not be read at all.
 */
#include "service/ColumnTypeShape.h"

#include <gtest/gtest.h>

namespace {

struct TypeChangeCase {
    const char *name;
    const char *from;
    const char *to;
    bool keepsValues;
};

class ColumnTypeShapeChanges : public ::testing::TestWithParam<TypeChangeCase> {};

TEST_P(ColumnTypeShapeChanges, KeepValuesOnlyWhenCertain)
{
    const TypeChangeCase &c = GetParam();
    const std::optional<ColumnTypeShape> from = ColumnTypeShape::read(QString::fromUtf8(c.from));
    const std::optional<ColumnTypeShape> to = ColumnTypeShape::read(QString::fromUtf8(c.to));
    // A type that cannot be read would leave nothing to compare, so the table may hold readable
    // types only.
    ASSERT_TRUE(from && to);
    EXPECT_EQ(typeChangeKeepsValues(*from, *to), c.keepsValues);
}

// For decimals, whole digits and scale count separately: decimal(10,2) has 8 whole digits, so
// DECIMAL(12,3) with 9 is wide enough and DECIMAL(9,2) with 7 is not. An int needs 10 digits,
// which decimal(12,2) offers and decimal(10,2) does not. The change from varchar(20000) to text is
// refused because characters of up to four bytes can need 80000 bytes, above the 65535 that text
// holds.
const TypeChangeCase typeChangeCases[] = {
    {"SameTypeOtherSpelling", "int(11)", "INT", true},
    {"IntToBigint", "int(11)", "bigint", true},
    {"BigintToInt", "bigint(20)", "int", false},
    {"UnsignedToLargerSigned", "int(10) unsigned", "bigint", true},
    {"UnsignedToSameSigned", "int(10) unsigned", "int", false},
    {"SignedToUnsigned", "int(11)", "bigint unsigned", false},
    {"ZerofillIsUnsigned", "int(5) unsigned zerofill", "bigint unsigned", true},
    {"DecimalToInt", "decimal(10,2)", "INT", false},
    {"DecimalWider", "decimal(10,2)", "DECIMAL(12,3)", true},
    {"DecimalLessScale", "decimal(10,2)", "DECIMAL(10,1)", false},
    {"DecimalFewerWholeDigits", "decimal(10,2)", "DECIMAL(9,2)", false},
    {"IntToDecimalWithRoom", "int(11)", "decimal(12,2)", true},
    {"IntToDecimalTooNarrow", "int(11)", "decimal(10,2)", false},
    {"FloatToDouble", "float", "double", true},
    {"DoubleToFloat", "double", "float", false},
    {"FloatToInt", "float", "int", false},
    {"DoublePrecisionIsDouble", "double", "DOUBLE PRECISION", true},
    {"VarcharLonger", "varchar(20)", "VARCHAR(30)", true},
    {"VarcharShorter", "varchar(20)", "varchar(5)", false},
    {"VarcharToLongerChar", "varchar(5)", "char(10)", false},
    {"CharToVarchar", "char(5)", "varchar(5)", true},
    {"VarcharToMediumtext", "varchar(20)", "mediumtext", true},
    {"VarcharToText", "varchar(20000)", "text", false},
    {"OtherCharacterSet", "varchar(20) CHARACTER SET latin1", "varchar(30) CHARACTER SET utf8mb4", false},
    {"SameCharacterSet", "varchar(20) CHARACTER SET latin1 COLLATE latin1_bin",
     "varchar(30) CHARACTER SET latin1 COLLATE latin1_bin", true},
    {"TextToLongtext", "text", "longtext", true},
    {"LongtextToText", "longtext", "text", false},
    {"BlobToVarbinary", "blob", "varbinary(100)", false},
    {"DatetimeFiner", "datetime", "datetime(6)", true},
    {"DatetimeCoarser", "datetime(6)", "datetime", false},
    {"DatetimeToDate", "datetime", "date", false},
    {"EnumChanged", "enum('a','b')", "enum('a','c')", false},
    {"EnumSame", "enum('a','b')", "ENUM('a','b')", true},
    {"IntToVarchar", "int(11)", "varchar(20)", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ColumnTypeShapeChanges, ::testing::ValuesIn(typeChangeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A type text that is more than a type is never built into a statement.
TEST(ColumnTypeShape, ReadsOnlyATypeWithItsArgumentsAndWords)
{
    // The whole text has to be a type, so anything left after the arguments and words makes the
    // read fail. In enum('a\') the backslash escapes the quote, which leaves the string open.
    for (const char *type : {"", "(10)", "int) SELECT 1 FROM t", "int; DROP TABLE t", "int /* x */",
                             "int -- x", "enum('a\\')", "varchar(10)(20)", "decimal(10,2", "`int`"})
        EXPECT_EQ(ColumnTypeShape::read(QString::fromUtf8(type)), std::nullopt) << type;
    const std::optional<ColumnTypeShape> shape =
        ColumnTypeShape::read(u"DECIMAL( 10 , 2 ) UNSIGNED CHARACTER SET latin1");
    ASSERT_TRUE(shape);
    // Base and remaining words come back in lower case and arguments without their spaces.
    // UNSIGNED moves into its own flag and is gone from the rest.
    EXPECT_EQ(shape->base, QStringLiteral("decimal"));
    EXPECT_EQ(shape->arguments, (QStringList{QStringLiteral("10"), QStringLiteral("2")}));
    EXPECT_TRUE(shape->isUnsigned);
    EXPECT_EQ(shape->rest, QStringLiteral("character set latin1"));
}

}
