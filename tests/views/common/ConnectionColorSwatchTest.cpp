/*
 * Checks the exact colour, full opacity and English title of the swatch for six connection colour
 * tags.
 */
#include "views/common/ConnectionColorSwatch.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionColorSwatch, EveryTagHasItsSwatchAndTitle)
{
    using C = SavedConnection::ConnectionColor;
    const struct {
        C tag;
        QRgb rgb;
        const char *title;
    } cases[] = {
        {C::blue, 0x4A90D9, "Blue"},     {C::green, 0x5AAE61, "Green"},   {C::orange, 0xE6821E, "Orange"},
        {C::red, 0xC0392B, "Red"},       {C::purple, 0x8E44AD, "Purple"}, {C::gray, 0x7F8C8D, "Gray"},
    };
    for (const auto &c : cases) {
        // QColor::rgb() includes an opaque alpha byte, so blue comes back as 0xFF4A90D9; the mask
        // leaves 0x4A90D9 to compare with the table.
        EXPECT_EQ(ConnectionColorSwatch::color(c.tag).rgb() & 0xFFFFFF, c.rgb) << c.title;
        EXPECT_EQ(ConnectionColorSwatch::color(c.tag).alpha(), 255) << c.title;
        EXPECT_EQ(ConnectionColorSwatch::title(c.tag), QString::fromLatin1(c.title));
    }
}

}
