/*
 * Decides where one user-perceived character ends and the next begins, using categories and ranges
 * of code points. Positions count UTF-16 code units while the pair rules need whole code points,
 * so two helpers join surrogate pairs before the rules are asked. A run is tested at its two
 * edges, with a shortcut when the code units there are all plain. Counting does not use the pair
 * rules: text that is not wholly plain goes to Qt's grapheme finder.
 */
#include "model/GraphemeBoundary.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

namespace {

// Below U+0300 no code point is a combining mark, a joiner, a Prepend
// character, a Hangul jamo or a regional indicator, so a boundary lies on
// either side of it unless carriage return and line feed meet.
constexpr char16_t firstFusingCodeUnit = 0x0300;

bool isPlain(char16_t unit)
{
    return unit < firstFusingCodeUnit && unit != u'\r' && unit != u'\n';
}

// isControl also asks this, because characters such as U+0600 have the format category and would
// otherwise be cut off from the character after them.
bool isPrepend(char32_t c)
{
    return (c >= 0x0600 && c <= 0x0605) || c == 0x06DD || c == 0x070F || c == 0x0890 || c == 0x0891
        || c == 0x08E2 || c == 0x0D4E || c == 0x110BD || c == 0x110CD || c == 0x111C2 || c == 0x111C3
        || c == 0x1193F || c == 0x11941 || c == 0x11A3A || (c >= 0x11A84 && c <= 0x11A89) || c == 0x11D46;
}

// Spacing combining marks that nonetheless begin a character of their own.
bool isStandaloneSpacingMark(char32_t c)
{
    static constexpr std::array<std::pair<char32_t, char32_t>, 12> ranges{{
        {0x102B, 0x102C}, {0x1038, 0x1038}, {0x1062, 0x1064}, {0x1067, 0x106D}, {0x1083, 0x1083},
        {0x1087, 0x108C}, {0x108F, 0x108F}, {0x109A, 0x109C}, {0x1A61, 0x1A61}, {0x1A63, 0x1A64},
        {0xAA7B, 0xAA7B}, {0xAA7D, 0xAA7D},
    }};
    return c == 0x11720 || c == 0x11721
        || std::any_of(ranges.begin(), ranges.end(), [c](const auto &r) { return c >= r.first && c <= r.second; });
}

// Extend, ZWJ or SpacingMark: joins the code point before it.
bool joinsPrevious(char32_t c)
{
    // Tested before the category, which would not reveal these: U+200D is a format character,
    // U+0E33 a letter and U+1F3FB a modifier symbol.
    if (c == 0x200C || c == 0x200D || c == 0xFF9E || c == 0xFF9F || c == 0x0E33 || c == 0x0EB3
        || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F))
        return true;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
        return true;
    case QChar::Mark_SpacingCombining:
        return !isStandaloneSpacingMark(c);
    default:
        return false;
    }
}

// Line breaks, controls and format characters other than the joiners and
// the Prepend ones: a boundary on both sides.
bool isControl(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    case QChar::Other_Format:
        // The exceptions share the format category but must fuse with a neighbour; counted as
        // controls, they would force a boundary on both sides.
        return c != 0x200C && c != 0x200D && !isPrepend(c) && !(c >= 0xE0020 && c <= 0xE007F);
    default:
        return false;
    }
}

// Needs position >= 1. An unpaired surrogate comes back as its own value.
char32_t codePointBefore(QStringView text, qsizetype position)
{
    const QChar low = text[position - 1];
    if (low.isLowSurrogate() && position >= 2 && text[position - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[position - 2], low);
    return low.unicode();
}

// Needs position < text.size(), as it reads that code unit unchecked.
char32_t codePointAt(QStringView text, qsizetype position)
{
    const QChar high = text[position];
    if (high.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(high, text[position + 1]);
    return high.unicode();
}

} // namespace

bool isCharacterBoundary(char32_t before, char32_t after)
{
    // Must come first: both are controls, so the next test would part them.
    if (before == U'\r' && after == U'\n')
        return false;
    if (isControl(before) || isControl(after))
        return true;
    // An "e" before U+0301 gives no boundary, but a line feed before U+0301 does, since the
    // control test has already answered.
    return !joinsPrevious(after) && !isPrepend(before);
}

bool isStandaloneCharacterRun(QStringView text, qsizetype position, qsizetype length)
{
    Q_ASSERT(position >= 0 && length > 0 && position + length <= text.size());
    const qsizetype end = position + length;
    const bool plainBefore = position == 0 || isPlain(text[position - 1].unicode());
    const bool plainAfter = end == text.size() || isPlain(text[end].unicode());
    // The run's own end units must be plain too: a run that starts with U+0301 would fuse with a
    // plain letter before it.
    if (plainBefore && plainAfter && isPlain(text[position].unicode()) && isPlain(text[end - 1].unicode()))
        return true;
    // The start and end of the text count as boundaries, which also keeps the helpers from reading
    // outside it.
    if (position > 0 && !isCharacterBoundary(codePointBefore(text, position), codePointAt(text, position)))
        return false;
    return end == text.size() || isCharacterBoundary(codePointBefore(text, end), codePointAt(text, end));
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
    // With no marks, surrogates or line break characters, each code unit is one character.
    if (plain)
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    // The finder starts at 0 and gives -1 past the last boundary. For "a\r\nb" it stops at 1, 3
    // and 4, so the count is 3.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}
