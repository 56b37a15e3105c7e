/*
 * Trims the punctuation around the text, skips a 0x prefix and gathers hexadecimal digits into a
 * number whose low three bytes become red, green and blue.
 */
#include "look/HexColor.h"

#include "model/HexDigit.h"

namespace {

bool isLetterMarkOrDigit(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

}

QColor hexColor(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && !isLetterMarkOrDigit(text.at(begin)))
        ++begin;
    while (end > begin && !isLetterMarkOrDigit(text.at(end - 1)))
        --end;
    const QStringView digits = QStringView(text).mid(begin, end - begin);

    qsizetype pos = 0;
    // Skipped only when a hexadecimal digit follows; otherwise the loop reads the 0 and stops at
    // the x.
    if (digits.size() > 2 && digits.at(0) == u'0' && (digits.at(1) == u'x' || digits.at(1) == u'X')
        && hexDigitValue(digits.at(2).unicode()) >= 0)
        pos = 2;
    // Wraps instead of failing on an over-long number: only the low 24 bits matter.
    quint64 value = 0;
    for (; pos < digits.size(); ++pos) {
        const int digit = hexDigitValue(digits.at(pos).unicode());
        if (digit < 0)
            break;
        value = (value << 4) | quint64(digit);
    }
    // "#152A53" gives 21, 42, 83.
    return QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}
