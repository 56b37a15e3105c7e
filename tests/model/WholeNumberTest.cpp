/*
 * Checks that readWholeNumber accepts an optional sign followed by ASCII digits, provided the
 * value fits a qint64, and gives no value for the other texts in the table.
 */
#include "model/WholeNumber.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

struct WholeNumberCase {
    const char16_t *text;
    // An empty optional means the text must be refused, which keeps a refusal apart from a parsed
    // 0.
    std::optional<qint64> expected;
};

// googletest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as the struct.
void PrintTo(const WholeNumberCase &c, std::ostream *os)
{
    *os << testLabel(QString::fromUtf16(c.text));
}

class WholeNumberReading : public ::testing::TestWithParam<WholeNumberCase> {};

TEST_P(WholeNumberReading, ReadsOnlyOptionallySignedAsciiDigitsThatFit)
{
    const WholeNumberCase &c = GetParam();
    EXPECT_EQ(readWholeNumber(QString::fromUtf16(c.text)), c.expected)
        << QString::fromUtf16(c.text).toStdString();
}

// The limits are tested from both sides: 9223372036854775807 is read and one more is refused,
// while the negative side reaches one further, to -9223372036854775808. An overflowing number
// yields no value instead of being wrapped or clamped. Spaces are not trimmed, a sign needs a
// digit after it, and leading zeros do not mean octal: "007" is 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, WholeNumberReading,
    ::testing::Values(WholeNumberCase{u"0", 0}, WholeNumberCase{u"42", 42},
                      WholeNumberCase{u"+7", 7}, WholeNumberCase{u"-7", -7},
                      WholeNumberCase{u"007", 7}, WholeNumberCase{u"-0", 0},
                      WholeNumberCase{u"9223372036854775807", std::numeric_limits<qint64>::max()},
                      WholeNumberCase{u"-9223372036854775808", std::numeric_limits<qint64>::min()},
                      WholeNumberCase{u"9223372036854775808", std::nullopt},
                      WholeNumberCase{u"-9223372036854775809", std::nullopt},
                      WholeNumberCase{u"99999999999999999999", std::nullopt},
                      WholeNumberCase{u"", std::nullopt}, WholeNumberCase{u"NULL", std::nullopt},
                      WholeNumberCase{u"+", std::nullopt}, WholeNumberCase{u"-", std::nullopt},
                      WholeNumberCase{u"+-1", std::nullopt}, WholeNumberCase{u" 1", std::nullopt},
                      WholeNumberCase{u"1 ", std::nullopt}, WholeNumberCase{u"1.0", std::nullopt},
                      WholeNumberCase{u"1e3", std::nullopt}, WholeNumberCase{u"0x10", std::nullopt},
                      // Arabic-Indic and full-width digits are digits, but not ASCII.
                      WholeNumberCase{u"\u0661", std::nullopt}, WholeNumberCase{u"\uff11", std::nullopt}), PrintedCaseName());

}
