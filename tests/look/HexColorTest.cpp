/*
 * Runs hexColor() over a table of texts and checks that the result is an opaque RGB color made of
 * the low 24 bits of the number read, with black for text that holds no number. Each table entry
 * becomes a test of its own.
 */
#include "look/HexColor.h"

#include <gtest/gtest.h>

namespace {

struct HexCase {
    const char *text;
    int red;
    int green;
    int blue;
};

class HexColorCases : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexColorCases, ReadsLowTwentyFourBits)
{
    const HexCase c = GetParam();
    const QColor color = hexColor(QString::fromUtf8(c.text));
    EXPECT_EQ(color.red(), c.red) << c.text;
    EXPECT_EQ(color.green(), c.green) << c.text;
    EXPECT_EQ(color.blue(), c.blue) << c.text;
    EXPECT_EQ(color.alpha(), 255);
    EXPECT_EQ(color.spec(), QColor::Rgb);
}

// "#FFF" is 0x000FFF, hence 0, 15, 255. "#12zz34" stops at the first z and leaves 0x12. Eighteen
// digits keep their last six.
INSTANTIATE_TEST_SUITE_P(HexColor, HexColorCases,
                         ::testing::Values(HexCase{"#4A90D9", 74, 144, 217}, HexCase{"#FFF", 0, 15, 255},
                                           HexCase{"#4A90D9FF", 144, 217, 255}, HexCase{"", 0, 0, 0},
                                           HexCase{"#GG0000", 0, 0, 0}, HexCase{"0x4A90D9", 74, 144, 217},
                                           HexCase{"0X4a90d9", 74, 144, 217}, HexCase{"  #152A53 \n", 0x15, 0x2A, 0x53},
                                           HexCase{"#12zz34", 0, 0, 0x12}, HexCase{"##", 0, 0, 0},
                                           HexCase{"#1234567890ABCDEF12", 0xCD, 0xEF, 0x12}),
                         [](const auto &info) {
                             // The index keeps names apart when their texts reduce to the same
                             // underscores.
                             std::string name = "text" + std::to_string(info.index) + "_";
                             for (const char *c = info.param.text; *c; ++c)
                                 name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}
