/*
 * Checks which byte strings count as well-formed UTF-8, and that repair puts one U+FFFD in place
 * of each broken sequence and leaves the text around it alone.
 */
#include "service/Utf8Text.h"

#include <QList>

#include <gtest/gtest.h>

TEST(Utf8Text, TellsWellFormedFromBrokenSequences)
{
    const QList<std::pair<QByteArray, bool>> cases{
        {QByteArray(), true},
        {QByteArray("plain ascii text that is longer than eight bytes"), true},
        {QByteArray("gr\xC3\xBC\xC3\x9F and \xE2\x82\xAC and \xF0\x9F\x98\x80"), true},
        {QByteArray("\xC3"), false},                      // cut short
        {QByteArray("abcdefgh\xC3("), false},              // after the ASCII fast path
        {QByteArray("\xC0\xAF"), false},                  // overlong
        {QByteArray("\xE0\x80\xAF"), false},              // overlong
        {QByteArray("\xED\xA0\x80"), false},              // surrogate
        {QByteArray("\xF4\x90\x80\x80"), false},          // beyond U+10FFFF
        {QByteArray("\xFF"), false},
    };
    for (const auto &[bytes, valid] : cases)
        EXPECT_EQ(isValidUtf8(bytes), valid) << bytes.toHex().toStdString();
}

TEST(Utf8Text, RepairReplacesEachBrokenSequence)
{
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(QString::fromUtf8(repairedUtf8("a\xFF" "b\xC3")), QStringLiteral("a\uFFFDb\uFFFD"));
}
