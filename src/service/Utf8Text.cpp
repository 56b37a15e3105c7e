/*
 * Checks bytes for strict UTF-8 and repairs text by decoding and encoding it again. The check
 * skips ASCII, eight bytes at a time where it can, and passes any other byte to sequenceLength,
 * whose 0 ends it.
 */
#include "service/Utf8Text.h"

#include "model/StrictUtf8.h"

#include <QString>

#include <cstring>

namespace {

// Length of the well-formed sequence starting at p (p < end), or 0.
qsizetype sequenceLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char lead = *p;
    // The bound is tested before the read, so a sequence cut off by the end of the input counts as
    // malformed.
    const auto continuation = [&](qsizetype i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        if (lead == 0xE0 && p[1] < 0xA0)
            return 0;  // overlong
        if (lead == 0xED && p[1] >= 0xA0)
            return 0;  // surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        if (lead == 0xF0 && p[1] < 0x90)
            return 0;  // overlong
        // F4 90 80 80 would decode to U+110000, one past the last code point.
        if (lead == 0xF4 && p[1] >= 0x90)
            return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

}

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        if (end - p >= 8) {
            quint64 word;
            // Copied because p may be unaligned; the mask tests the top bit of each byte, so byte
            // order does not matter.
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const qsizetype length = sequenceLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

QByteArray repairedUtf8(QByteArrayView bytes)
{
    // Qt's decoder substitutes U+FFFD for every invalid sequence.
    return utf8Text(bytes).toUtf8();
}
