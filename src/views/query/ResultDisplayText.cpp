#include "views/query/ResultDisplayText.h"

#include "service/Utf8Text.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstring>

namespace {

// Reads code points from UTF-8 one at a time (invalid bytes read as U+FFFD).
class Utf8Reader {
public:
    explicit Utf8Reader(QUtf8StringView text)
        : bytes_(text.data())
        , end_(text.data() + text.size())
    {
    }

    bool atEnd() const { return bytes_ == end_; }

    char32_t next()
    {
        const auto lead = static_cast<unsigned char>(*bytes_++);
        if (lead < 0x80)
            return lead;
        int extra = 0;
        char32_t value = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            value = lead & 0x07;
        } else {
            return U'\uFFFD';
        }
        for (int i = 0; i < extra; ++i) {
            if (bytes_ == end_ || (static_cast<unsigned char>(*bytes_) & 0xC0) != 0x80)
                return U'\uFFFD';
            value = (value << 6) | (static_cast<unsigned char>(*bytes_++) & 0x3F);
        }
        return value > 0x10FFFF ? U'\uFFFD' : value;
    }

private:
    const char *bytes_;
    const char *end_;
};

bool isWhiteSpace(char32_t c)
{
    return QChar::isSpace(c);
}

void appendCodePoint(QString &text, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        text.append(QChar(QChar::highSurrogate(c)));
        text.append(QChar(QChar::lowSurrogate(c)));
    } else {
        text.append(QChar(char16_t(c)));
    }
}

// Whether text holds more than `count` user-perceived characters; when it
// does, `cut` is where the first `count` of them end.
bool exceeds(const QString &text, qsizetype count, qsizetype &cut)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (graphemes.toNextBoundary() >= 0) {
        if (++seen == count)
            cut = graphemes.position();
        if (seen > count)
            return true;
    }
    return false;
}

}

QString ResultDisplayText::of(QUtf8StringView cell)
{
    if (cell.size() == 4 && std::memcmp(cell.data(), "NULL", 4) == 0)
        return QStringLiteral("NULL");
    Utf8Reader reader(cell);
    QString shown;
    // White space seen but not yet written: one becomes itself (or a space,
    // for a line break or tab), two or more become one space.
    qsizetype pendingSpaces = 0;
    char32_t pendingSpace = 0;
    // Just past the cut: a long cell costs what a short one does. Each of
    // the first 241 characters takes at least one unit, so most cells
    // decide within this first stretch.
    qsizetype budget = maximumCharacters + 16;
    const auto flushSpaces = [&] {
        if (pendingSpaces == 1 && pendingSpace != U'\r' && pendingSpace != U'\n' && pendingSpace != U'\t')
            appendCodePoint(shown, pendingSpace);
        else if (pendingSpaces > 0)
            shown.append(u' ');
        pendingSpaces = 0;
    };
    while (true) {
        while (!reader.atEnd() && shown.size() < budget) {
            const char32_t c = reader.next();
            if (isWhiteSpace(c)) {
                // CR LF is one break; a break next to other white space is a run.
                if (!(pendingSpaces == 1 && pendingSpace == U'\r' && c == U'\n'))
                    ++pendingSpaces;
                pendingSpace = c;
                continue;
            }
            flushSpaces();
            appendCodePoint(shown, c);
        }
        if (reader.atEnd())
            flushSpaces();
        qsizetype cut = 0;
        if (exceeds(shown, maximumCharacters, cut)) {
            shown.truncate(cut);
            shown.append(u'…');
            return shown;
        }
        if (reader.atEnd())
            return shown;
        // Not yet 241 characters in a long cell: the next stretch.
        budget *= 2;
    }
}

QString ResultDisplayText::ofBytes(QByteArrayView cell)
{
    const bool control = std::any_of(cell.begin(), cell.end(), [](char c) {
        return (quint8(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f;
    });
    if (!control && isValidUtf8(cell))
        return of(QUtf8StringView(cell.data(), cell.size()));
    return QStringLiteral("<BINARY ") + QString::number(cell.size()) + QStringLiteral(" bytes>");
}
