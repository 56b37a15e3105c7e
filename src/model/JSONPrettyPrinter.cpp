/*
 * Lays out JSON text afresh by changing only the whitespace between its tokens. The text is first
 * checked in full by a state machine, and the re-indenting walk relies on that: it does no syntax
 * checks of its own. That walk runs twice over the same input, once to count the result's length
 * and once to fill a buffer of exactly that length. Both passes must therefore get the same text,
 * indent unit and colon text.
 */
#include "model/JSONPrettyPrinter.h"

#include "model/FormattedTextLimit.h"
#include "model/HexDigit.h"
#include "model/StrictUtf8.h"


#include <algorithm>
#include <vector>

namespace JSONPrettyPrinter {

namespace {

// Narrower than QChar::isSpace: a no-break space between tokens is refused here, so in validated
// text the later walks, which use isSpace, meet just these four outside strings.
bool isJsonWhitespace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

QString describeFound(QStringView text, qsizetype position)
{
    if (position >= text.size())
        return QStringLiteral("the end of the text");
    // Joins a surrogate pair so that the message quotes the whole character and not half of it.
    const char32_t code = QChar::isHighSurrogate(text[position].unicode()) && position + 1 < text.size()
            && text[position + 1].isLowSurrogate()
        ? QChar::surrogateToUcs4(text[position], text[position + 1])
        : text[position].unicode();
    // Control characters would be invisible in a message, so they are named by code, padded to
    // four digits: 0x1 gives U+0001.
    if (code < 0x20 || code == 0x7f)
        return QStringLiteral("the control character U+%1").arg(QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
    return QStringLiteral("\"%1\"").arg(QString::fromUcs4(&code, 1));
}

// Line and column (both from 1; columns count code points) of position.
QString describePlace(QStringView text, qsizetype position)
{
    qsizetype line = 1;
    qsizetype column = 1;
    for (qsizetype i = 0; i < position && i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n') {
            ++line;
            column = 1;
        } else if (!QChar::isLowSurrogate(c) || i == 0 || !text[i - 1].isHighSurrogate()) {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

QString errorAt(QStringView text, qsizetype position, const QString &expected)
{
    return QStringLiteral("Found %1 where %2 was expected, at %3.")
        .arg(describeFound(text, position), expected, describePlace(text, position));
}

// Good for one run, since the position and the stack are not reset. The token methods share a
// contract: on success they return nothing and leave m_pos just past the token, on failure they
// return the message.
class Validator {
public:
    explicit Validator(QStringView text) : m_text(text) {}

    // Each pass skips whitespace and then consumes a token or returns. For "[1]" the states are
    // value, valueOrArrayEnd, afterValue at "]", and afterValue again with an empty stack, which
    // ends the run.
    std::optional<QString> run()
    {
        // What the walk expects next; containers on the stack say where a
        // finished value returns to.
        enum class Expect { value, valueOrArrayEnd, keyOrObjectEnd, key, colon, afterValue };
        Expect expect = Expect::value;
        for (;;) {
            skipWhitespace();
            const char16_t c = peek();
            switch (expect) {
            case Expect::value:
            case Expect::valueOrArrayEnd:
                // An immediate "]" is accepted only straight after "[". After a comma the state is
                // plain value, so "[1,]" fails in scalar().
                if (expect == Expect::valueOrArrayEnd && c == u']') {
                    ++m_pos;
                    m_stack.pop_back();
                    expect = Expect::afterValue;
                    break;
                }
                if (c == u'{') {
                    ++m_pos;
                    m_stack.push_back(u'{');
                    expect = Expect::keyOrObjectEnd;
                } else if (c == u'[') {
                    ++m_pos;
                    m_stack.push_back(u'[');
                    expect = Expect::valueOrArrayEnd;
                } else {
                    if (std::optional<QString> error = scalar())
                        return error;
                    expect = Expect::afterValue;
                }
                break;
            case Expect::keyOrObjectEnd:
            case Expect::key:
                // As with arrays, the closing brace is accepted here only straight after "{";
                // after a comma the state is key, so a trailing comma is an error.
                if (expect == Expect::keyOrObjectEnd && c == u'}') {
                    ++m_pos;
                    m_stack.pop_back();
                    expect = Expect::afterValue;
                    break;
                }
                if (c != u'"')
                    return errorAt(m_text, m_pos,
                                   expect == Expect::key ? QStringLiteral("an object key")
                                                         : QStringLiteral("an object key or \"}\""));
                if (std::optional<QString> error = string())
                    return error;
                expect = Expect::colon;
                break;
            case Expect::colon:
                if (c != u':')
                    return errorAt(m_text, m_pos, QStringLiteral("\":\" after an object key"));
                ++m_pos;
                expect = Expect::value;
                break;
            case Expect::afterValue:
                // An empty stack means the outermost value is complete. The position is compared
                // with the size because peek() gives 0 both at the end and for a NUL in the text.
                if (m_stack.empty()) {
                    if (m_pos < m_text.size())
                        return errorAt(m_text, m_pos, QStringLiteral("the end of the text after the value"));
                    return std::nullopt;
                }
                if (c == u',') {
                    ++m_pos;
                    // The innermost open container decides whether a key or a value follows the
                    // comma.
                    expect = m_stack.back() == u'{' ? Expect::key : Expect::value;
                } else if (c == (m_stack.back() == u'{' ? u'}' : u']')) {
                    // The state stays afterValue, because a closed container is itself a finished
                    // value of the container around it.
                    ++m_pos;
                    m_stack.pop_back();
                } else {
                    return errorAt(m_text, m_pos,
                                   m_stack.back() == u'{' ? QStringLiteral("\",\" or \"}\"")
                                                          : QStringLiteral("\",\" or \"]\""));
                }
                break;
            }
        }
    }

private:
    // 0 at the end of the text; a NUL inside it is refused wherever it is.
    char16_t peek() const { return m_pos < m_text.size() ? m_text[m_pos].unicode() : 0; }

    void skipWhitespace()
    {
        while (m_pos < m_text.size() && isJsonWhitespace(m_text[m_pos].unicode()))
            ++m_pos;
    }

    std::optional<QString> scalar()
    {
        const char16_t c = peek();
        if (c == u'"')
            return string();
        if (c == u'-' || isDecimalDigit(c))
            return number();
        // Only the prefix is compared: "truex" passes here, and run() then refuses the "x" as
        // something after a finished value.
        for (const QStringView literal : {u"true", u"false", u"null"}) {
            if (m_text.sliced(m_pos).startsWith(literal)) {
                m_pos += literal.size();
                return std::nullopt;
            }
        }
        return errorAt(m_text, m_pos, QStringLiteral("a value"));
    }

    // Expects m_pos on the opening quote. It serves both keys and string values.
    std::optional<QString> string()
    {
        const qsizetype start = m_pos;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size())
                return QStringLiteral("The string that begins at %1 is not closed.").arg(describePlace(m_text, start));
            const char16_t c = m_text[m_pos].unicode();
            if (c == u'"') {
                ++m_pos;
                return std::nullopt;
            }
            // Raw line breaks and tabs inside a string end here too; JSON allows them only as
            // escapes.
            if (c < 0x20)
                return errorAt(m_text, m_pos, QStringLiteral("a string character (control characters must be escaped)"));
            if (c != u'\\') {
                ++m_pos;
                continue;
            }
            // 0 stands for a backslash that is the last code unit, and the test further down
            // refuses it as an escape.
            const char16_t escaped = m_pos + 1 < m_text.size() ? m_text[m_pos + 1].unicode() : 0;
            if (escaped == u'u') {
                // Offsets 0 and 1 are the backslash and the "u", so the four digits are at 2 to 5
                // and the whole escape is 6 units long.
                for (int i = 2; i < 6; ++i) {
                    if (m_pos + i >= m_text.size() || hexDigitValue(m_text[m_pos + i].unicode()) < 0)
                        return errorAt(m_text, m_pos + i, QStringLiteral("a hexadecimal digit of a \\u escape"));
                }
                m_pos += 6;
            } else if (QStringView(u"\"\\/bfnrt").contains(QChar(escaped)) && escaped != 0) {
                m_pos += 2;
            } else {
                return errorAt(m_text, m_pos + 1, QStringLiteral("an escape character (one of \" \\ / b f n r t u)"));
            }
        }
    }

    // Follows the JSON grammar in order: optional minus, whole part, optional fraction, optional
    // exponent. "-1.5e+3" passes through all four, while "1." and "1e" stop with an error for the
    // missing digit.
    std::optional<QString> number()
    {
        if (peek() == u'-')
            ++m_pos;
        // A leading zero ends the whole part. In "012" the number is just "0", and run() then
        // refuses the "1".
        if (peek() == u'0') {
            ++m_pos;
        } else if (isDecimalDigit(peek())) {
            while (isDecimalDigit(peek()))
                ++m_pos;
        } else {
            return errorAt(m_text, m_pos, QStringLiteral("a digit"));
        }
        if (peek() == u'.') {
            ++m_pos;
            if (!isDecimalDigit(peek()))
                return errorAt(m_text, m_pos, QStringLiteral("a digit after the decimal point"));
            while (isDecimalDigit(peek()))
                ++m_pos;
        }
        if (peek() == u'e' || peek() == u'E') {
            ++m_pos;
            if (peek() == u'+' || peek() == u'-')
                ++m_pos;
            if (!isDecimalDigit(peek()))
                return errorAt(m_text, m_pos, QStringLiteral("a digit of the exponent"));
            while (isDecimalDigit(peek()))
                ++m_pos;
        }
        return std::nullopt;
    }

    // A view, so the caller's text must outlive the validator.
    QStringView m_text;
    qsizetype m_pos = 0;
    // Holds the opening "{" or "[" of each container still open, innermost last. It grows on the
    // heap, so deep nesting does not use up the call stack.
    std::vector<char16_t> m_stack;
};

// Writes the re-indented text into a buffer sized beforehand, or, when
// measuring, only counts its length, so the size is known before anything
// large is allocated.
class Output {
public:
    // A null buffer selects measuring. Otherwise the buffer must have room for everything
    // appended, as no write is checked against its end.
    Output(const QString &unit, const QString &colon, QChar *buffer)
        : m_unit(unit), m_colon(colon), m_cursor(buffer)
    {
    }

    void append(QStringView piece)
    {
        // The length is counted in both modes, so measuring and writing advance alike.
        m_length += piece.size();
        if (m_cursor)
            m_cursor = std::copy(piece.begin(), piece.end(), m_cursor);
    }

    void append(QChar c)
    {
        ++m_length;
        if (m_cursor)
            *m_cursor++ = c;
    }

    void appendColon() { append(m_colon); }

    void appendLineBreak(qsizetype depth)
    {
        append(QChar(u'\n'));
        if (m_cursor) {
            for (qsizetype i = 0; i < depth; ++i)
                m_cursor = std::copy(m_unit.begin(), m_unit.end(), m_cursor);
        }
        // Added by multiplication, so measuring deep nesting needs no loop. The line feed is
        // already counted: depth 2 with a two-space unit adds 1 + 4 = 5.
        m_length += depth * m_unit.size();
    }

    // Stops the walk early once the text can only grow past the limit.
    bool overLimit() const { return m_length > formattedTextLimit; }
    qsizetype length() const { return m_length; }

private:
    QString m_unit;
    QString m_colon;
    QChar *m_cursor;
    qsizetype m_length = 0;
};

qsizetype stringTokenEnd(QStringView text, qsizetype position)
{
    qsizetype i = position + 1;
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        if (c == u'\\')
            i += 2;
        else if (c == u'"')
            return i + 1;
        else
            ++i;
    }
    return text.size();
}

qsizetype nextNonWhitespace(QStringView text, qsizetype position)
{
    while (position < text.size() && text[position].isSpace())
        ++position;
    return position;
}

// Returns false when the output passed the limit.
bool reindent(QStringView text, Output &out)
{
    // With a two-space unit and ": ", the text {"a":[],"b":1} becomes four lines: "{", the member
    // a with "[]" kept together, the member b, and "}". That is 23 code units.
    qsizetype depth = 0;
    char16_t previous = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // Tested on each pass, so a huge result is given up soon after the limit instead of being
        // measured to its end.
        if (out.overLimit())
            return false;
        const char16_t c = text[i].unicode();
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        switch (c) {
        case u'"': {
            // Strings are copied whole, so brackets, commas and spaces inside them are never taken
            // for structure.
            const qsizetype end = stringTokenEnd(text, i);
            out.append(text.sliced(i, end - i));
            i = end;
            previous = u'"';
            continue;
        }
        case u'{':
        case u'[': {
            out.append(QChar(c));
            const qsizetype next = nextNonWhitespace(text, i + 1);
            const char16_t closer = c == u'{' ? u'}' : u']';
            // Looks past whitespace for the matching closer. An empty container gets no line break
            // and no extra depth, so "[ ]" comes out as "[]".
            if (next >= text.size() || text[next].unicode() != closer) {
                ++depth;
                out.appendLineBreak(depth);
            }
            break;
        }
        case u'}':
        case u']':
            // Must mirror the test at the opener: when the last token was the matching opener, no
            // depth was added and none may be taken away. Whitespace does not update previous, so
            // this also holds for "[ ]".
            if (previous != (c == u'}' ? u'{' : u'[')) {
                depth = std::max<qsizetype>(depth - 1, 0);
                out.appendLineBreak(depth);
            }
            out.append(QChar(c));
            break;
        case u',':
            out.append(QChar(c));
            out.appendLineBreak(depth);
            break;
        case u':':
            // Whitespace around the source's colon is dropped by the loop, so every colon outside
            // a string gets the same spacing.
            out.appendColon();
            break;
        default:
            // Numbers and literals arrive here one code unit at a time and are copied as written.
            out.append(QChar(c));
            break;
        }
        previous = c;
        ++i;
    }
    // The last token may have passed the limit after the final check in the loop.
    return !out.overLimit();
}

} // namespace

std::optional<QString> validationError(QStringView text)
{
    return Validator(text).run();
}

// Returns the leading spaces and tabs of the first indented line: for a "{" line followed by a
// member indented by four spaces, those four spaces. The first line is not considered, and two
// spaces are the fallback.
QString detectIndentUnit(QStringView text)
{
    // Lines end at line feeds that do not follow a carriage return: a
    // carriage return and line feed count as one character, not a break.
    qsizetype lineStart = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool lineEnds = i == text.size() || (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'));
        if (!lineEnds)
            continue;
        if (lineStart >= 0) {
            const QStringView line = text.sliced(lineStart, i - lineStart);
            qsizetype run = 0;
            while (run < line.size() && (line[run] == u' ' || line[run] == u'\t'))
                ++run;
            // Lines of nothing but spaces and tabs are passed over, as they say nothing about the
            // indent.
            if (run > 0 && run < line.size())
                return line.first(run).toString();
        }
        lineStart = i + 1;
    }
    return QStringLiteral("  ");
}

// One quote followed by whitespace and then a colon is enough to choose the spaced form. In "a" :
// 1 the closing quote is at 2 and the colon at 4, so the result has a space on both sides.
QString colonSeparator(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'"')
            continue;
        qsizetype j = i + 1;
        while (j < text.size() && text[j].isSpace())
            ++j;
        if (j > i + 1 && j < text.size() && text[j] == u':')
            return QStringLiteral(" : ");
        // Resumes at j after the loop's own increment, so the whitespace just scanned is not read
        // again.
        i = j - 1;
    }
    return QStringLiteral(": ");
}

PrettyPrintResult prettyPrinted(const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty())
        return text;

    // Comes before validation because the validator accepts lone surrogates inside strings and
    // would not report them.
    if (!isEncodableAsUtf8(trimmed))
        return PrettyPrintError{PrettyPrintError::Kind::invalidUTF8, QString()};
    if (std::optional<QString> error = validationError(trimmed))
        return PrettyPrintError{PrettyPrintError::Kind::invalidJSON, *error};

    // Both are worked out once from the source and handed to both passes, which keeps the measured
    // and written lengths equal.
    const QString unit = detectIndentUnit(trimmed);
    const QString colon = colonSeparator(trimmed);
    Output measure(unit, colon, nullptr);
    if (!reindent(trimmed, measure))
        return PrettyPrintError{PrettyPrintError::Kind::tooLarge, QString()};
    // Left uninitialized because the second pass fills every code unit of it.
    QString result(measure.length(), Qt::Uninitialized);
    Output write(unit, colon, result.data());
    // The result needs no check: the same walk has just stayed within the limit.
    reindent(trimmed, write);
    return result;
}

} // namespace JSONPrettyPrinter
