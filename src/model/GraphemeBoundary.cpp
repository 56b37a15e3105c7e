#include "model/GraphemeBoundary.h"

#include <QTextBoundaryFinder>

namespace {

// Below U+0300 no code point is a combining mark, a joiner, a Prepend
// character, a Hangul jamo or a regional indicator, so a boundary lies on
// either side of it unless carriage return and line feed meet.
constexpr char16_t firstFusingCodeUnit = 0x0300;

bool isPlain(char16_t unit)
{
    return unit < firstFusingCodeUnit && unit != u'\r' && unit != u'\n';
}

} // namespace

bool isStandaloneCharacterRun(QStringView text, qsizetype position, qsizetype length)
{
    Q_ASSERT(position >= 0 && length > 0 && position + length <= text.size());
    const qsizetype end = position + length;
    qsizetype windowStart = position;
    if (windowStart > 0) {
        --windowStart;
        if (windowStart > 0 && text[windowStart].isLowSurrogate() && text[windowStart - 1].isHighSurrogate())
            --windowStart;
    }
    qsizetype windowEnd = end;
    if (windowEnd < text.size()) {
        ++windowEnd;
        if (windowEnd < text.size() && text[windowEnd - 1].isHighSurrogate() && text[windowEnd].isLowSurrogate())
            ++windowEnd;
    }
    const bool plainBefore = windowStart == position || isPlain(text[windowStart].unicode());
    const bool plainAfter = windowEnd == end || isPlain(text[end].unicode());
    const bool plainRun = isPlain(text[position].unicode()) && isPlain(text[end - 1].unicode());
    if (plainBefore && plainAfter && plainRun)
        return true;

    const QStringView window = text.sliced(windowStart, windowEnd - windowStart);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window.data(), window.size());
    finder.setPosition(position - windowStart);
    if (!finder.isAtBoundary())
        return false;
    finder.setPosition(end - windowStart);
    return finder.isAtBoundary();
}

qsizetype userPerceivedLength(QStringView text)
{
    bool plain = true;
    for (const QChar c : text) {
        if (!isPlain(c.unicode())) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}
