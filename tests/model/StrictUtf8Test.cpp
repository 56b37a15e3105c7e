/*
 * Pins down which byte sequences count as UTF-8 and how such bytes become text. A table of named
 * cases states the verdict for isUtf8 and decodedUtf8, and a sweep over lead bytes then holds the
 * two functions to each other. The table supplies the expected answers, the sweep the breadth. A
 * last test covers utf8Text, which returns text for malformed bytes too and keeps a leading byte
 * order mark.
 */
#include "model/StrictUtf8.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

struct Utf8Case {
    const char *name;
    QByteArray bytes;
    bool valid;
};

class Utf8Check : public ::testing::TestWithParam<Utf8Case> {};

// Each case also sits after nine ASCII bytes, so the word-wise ASCII skip
// hands over mid-text.
TEST_P(Utf8Check, AgreesWithTheStrictDecoder)
{
    const Utf8Case &c = GetParam();
    // The suffixed form matters for the case "cut at the end": E2 82 followed by "1" (0x31) has a
    // plain byte where a continuation is due, so it must stay invalid although the text no longer
    // ends there.
    for (const QByteArray &bytes : {c.bytes, QByteArray("123456789") + c.bytes, c.bytes + "123456789"}) {
        EXPECT_EQ(isUtf8(bytes), c.valid) << c.name;
        EXPECT_EQ(decodedUtf8(bytes).has_value(), c.valid) << c.name;
    }
}

// The case "nul byte" passes its length of 3 explicitly, because a QByteArray built from a bare
// literal ends at the first NUL and would hold just "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Check,
    ::testing::Values(Utf8Case{"empty", "", true}, Utf8Case{"ascii", "plain text, 16 b", true},
                      Utf8Case{"two bytes", "\xC3\xA9", true}, Utf8Case{"three bytes", "\xE2\x82\xAC", true},
                      Utf8Case{"four bytes", "\xF0\x9F\x98\x80", true},
                      Utf8Case{"highest", "\xF4\x8F\xBF\xBF", true},
                      Utf8Case{"nul byte", QByteArray("a\0b", 3), true},
                      Utf8Case{"lone continuation", "\x80", false},
                      Utf8Case{"overlong two", "\xC0\xAF", false},
                      Utf8Case{"overlong three", "\xE0\x80\xAF", false},
                      Utf8Case{"overlong four", "\xF0\x80\x80\xAF", false},
                      Utf8Case{"surrogate", "\xED\xA0\x80", false},
                      Utf8Case{"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
                      Utf8Case{"cut at the end", "\xE2\x82", false},
                      Utf8Case{"ascii in place of a continuation", "\xE2\x41\xAC", false},
                      Utf8Case{"invalid lead", "\xFF", false}),
    [](const ::testing::TestParamInfo<Utf8Case> &info) {
        // googletest accepts letters, digits and underscores in a parameter name, so "beyond
        // U+10FFFF" becomes "beyond_U_10FFFF". Two names must not become equal by this.
        std::string name = info.param.name;
        // The cast is needed because std::isalnum is undefined for a negative char.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// Every lead byte with continuations drawn from each boundary class.
TEST(Utf8Check, AgreesWithTheStrictDecoderOnEveryLeadByte)
{
    // The picks sit at the edges where the second byte's range depends on the lead: after E0 it
    // starts at A0, after ED it ends at 9F, after F0 it starts at 90 and after F4 it ends at 8F.
    const unsigned char picks[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (int lead = 0; lead < 256; ++lead) {
        for (const unsigned char second : picks) {
            for (const unsigned char third : picks) {
                for (const unsigned char fourth : picks) {
                    const char bytes[] = {char(lead), char(second), char(third), char(fourth)};
                    // Sizes 1 to 3 cut the same four bytes short, which tests sequences that end
                    // before their last continuation. The array has no terminating NUL, so the
                    // size has to travel with the view.
                    for (const qsizetype size : {1, 2, 3, 4}) {
                        const QByteArrayView sequence(bytes, size);
                        // An ASSERT ends the sweep at the first mismatch; with 256 * 11 * 11 * 11
                        // * 4 = 1362944 comparisons, a broken rule could otherwise flood the log.
                        ASSERT_EQ(isUtf8(sequence), decodedUtf8(sequence).has_value())
                            << QByteArray(bytes, size).toHex().toStdString();
                    }
                }
            }
        }
    }
}

// A value's text keeps a leading U+FEFF (QString::fromUtf8 drops it) and
// reads bytes that are not UTF-8 as U+FFFD, as fromUtf8 does.
TEST(Utf8Text, KeepsALeadingByteOrderMark)
{
    const QString mark(QChar(0xFEFF));
    // The literal before "abc" is closed and reopened because a, b and c are hex digits and would
    // be read as part of the \xBF escape.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"\xEF\xBB\xBF" "abc", mark + QStringLiteral("abc")},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", mark + mark},
        {"\xEF\xBB\xBF", mark},
        {"a\xEF\xBB\xBF", QStringLiteral("a") + mark},
        {"\xEF\xBB\xBF\xFF", mark + QChar(QChar::ReplacementCharacter)},
        {"\xEF\xBB", QString(2, QChar(QChar::ReplacementCharacter))},
        {"plain", QStringLiteral("plain")},
        {"", QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(utf8Text(c.bytes), c.text) << c.bytes.toHex().toStdString();
        // The two malformed inputs, the one with FF and the two-byte one, are left out: U+FFFD
        // encodes as EF BF BD, so their bytes cannot come back. A new malformed case has to be
        // excluded here as well.
        if (!c.bytes.contains("\xFF") && c.bytes.size() != 2) {
            EXPECT_EQ(utf8Text(c.bytes).toUtf8(), c.bytes);
        }
    }
}

}
