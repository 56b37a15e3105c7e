/*
 * Reads a sign, then one digit at a time, and gives no value as soon as a character or an overflow
 * breaks the rule.
 */
#include "model/WholeNumber.h"

#include <limits>

std::optional<qint64> readWholeNumber(QStringView text)
{
    qsizetype pos = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        pos = 1;
    }
    if (pos == text.size())
        return std::nullopt;
    // Accumulate towards the negative side: its range is one larger, so the
    // minimum value reads without overflow.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; pos < text.size(); ++pos) {
        const char16_t c = text[pos].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Checked before the multiplication, which must not overflow. At -922337203685477580 a
        // digit 8 still fits and gives the minimum; a 9 is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // Without a minus, 9223372036854775808 has no positive counterpart.
    if (value == lowest)
        return std::nullopt;
    return -value;
}
