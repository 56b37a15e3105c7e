// The JSON pretty printer: its output keeps every token, prints to itself,
// stays under the size limit, and it accepts exactly what a second,
// recursive validator accepts.
#include "FuzzInput.h"

#include <cctype>

#include "model/FormattedTextLimit.h"
#include "model/JSONPrettyPrinter.h"

namespace {

// The text without JSON whitespace outside strings.
QString tokensOnly(QStringView text)
{
    QString tokens;
    // Tracks whether the scan is between two quotes, where blanks are content and must be kept.
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            tokens.append(c);
            // An escaped character is copied along with its backslash, so the quote in \" doesn't
            // end the string.
            if (c == u'\\' && i + 1 < text.size())
                tokens.append(text[++i]);
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
            tokens.append(c);
        } else if (!c.isSpace()) {
            tokens.append(c);
        }
    }
    return tokens;
}

// The second opinion: RFC 8259 by recursive descent, for shallow texts.
class RecursiveValidator {
public:
    // Keeps only a view: the text must outlive the validator.
    explicit RecursiveValidator(QStringView text) : m_text(text) {}

    // The text must be one value with nothing but blanks around it. For "1 2" the value ends after
    // the 1, the position stops at 1 past the blank, short of the end, and the text is refused.
    bool valid()
    {
        skip();
        if (!value())
            return false;
        skip();
        return m_pos == m_text.size();
    }

private:
    // Gives a null character at the end of the text, so callers can compare without checking
    // bounds.
    QChar at() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }
    // Moves on only when the character matches, so alternatives can be tried one after another
    // from the same place.
    bool eat(char16_t c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void skip()
    {
        while (eat(u' ') || eat(u'\t') || eat(u'\n') || eat(u'\r')) {
        }
    }
    bool digits()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9')
            ++m_pos;
        return m_pos > start;
    }
    // Calls itself once per level of nesting, so the caller must bound the depth. There is no
    // going back after a failure: false ends the whole validation.
    bool value()
    {
        if (eat(u'{')) {
            skip();
            // The empty object is settled before the loop. After a comma another member is
            // required, so {"a":1,} fails when string() meets the closing brace.
            if (eat(u'}'))
                return true;
            do {
                skip();
                if (!string())
                    return false;
                skip();
                if (!eat(u':'))
                    return false;
                skip();
                if (!value())
                    return false;
                skip();
            } while (eat(u','));
            return eat(u'}');
        }
        if (eat(u'[')) {
            skip();
            if (eat(u']'))
                return true;
            do {
                skip();
                if (!value())
                    return false;
                skip();
            } while (eat(u','));
            return eat(u']');
        }
        if (at() == u'"')
            return string();
        for (const QStringView word : {u"true", u"false", u"null"}) {
            // The position is at most the text's size, which sliced() requires. In "truex" the
            // word matches and the x left over makes the caller fail.
            if (m_text.sliced(m_pos).startsWith(word)) {
                m_pos += word.size();
                return true;
            }
        }
        return number();
    }
    bool number()
    {
        eat(u'-');
        // A leading zero stands alone: in "01" the number ends after the 0, and the 1 fails in the
        // caller.
        if (!eat(u'0') && !digits())
            return false;
        if (eat(u'.') && !digits())
            return false;
        if (eat(u'e') || eat(u'E')) {
            // At most one sign is taken, so "1e+-2" fails for want of digits after the plus.
            if (!eat(u'+'))
                eat(u'-');
            if (!digits())
                return false;
        }
        return true;
    }
    bool string()
    {
        if (!eat(u'"'))
            return false;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c == u'"')
                return true;
            // Control characters may appear in a string only as escapes.
            if (c.unicode() < 0x20)
                return false;
            if (c != u'\\')
                continue;
            if (m_pos >= m_text.size())
                return false;
            const QChar e = m_text[m_pos++];
            if (e == u'u') {
                for (int i = 0; i < 4; ++i) {
                    if (m_pos >= m_text.size() || !isxdigit(m_text[m_pos].toLatin1()) || m_text[m_pos].unicode() > 0x7f)
                        return false;
                    ++m_pos;
                }
            } else if (!QStringView(u"\"\\/bfnrt").contains(e)) {
                return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = fuzzText(data + 1, size - 1, data[0] & 1);
    const QStringView trimmed = QStringView(text).trimmed();
    const JSONPrettyPrinter::PrettyPrintResult result = JSONPrettyPrinter::prettyPrinted(text);
    // Null when the result holds an error, so the pointer also tells success from failure.
    const QString *output = std::get_if<QString>(&result);
    if (output) {
        FUZZ_CHECK(output->size() <= formattedTextLimit);
        // A blank text comes back unchanged, outer blanks included. It holds no value, so the
        // checks below don't apply.
        if (trimmed.isEmpty()) {
            FUZZ_CHECK(*output == text);
            return 0;
        }
        FUZZ_CHECK(tokensOnly(*output) == tokensOnly(trimmed));
        const JSONPrettyPrinter::PrettyPrintResult again = JSONPrettyPrinter::prettyPrinted(*output);
        FUZZ_CHECK(std::holds_alternative<QString>(again) && std::get<QString>(again) == *output);
    }
    // Too large means valid: only a valid text is measured.
    const bool accepted = output
        || std::get<JSONPrettyPrinter::PrettyPrintError>(result).kind
            == JSONPrettyPrinter::PrettyPrintError::Kind::tooLarge;
    // Brackets inside strings count too, so this is an upper bound on the nesting depth. It keeps
    // the validator's recursion to at most 200 levels of arrays and objects.
    qsizetype openers = 0;
    for (const QChar c : trimmed)
        openers += c == u'[' || c == u'{';
    // The validator looks at single code units and would let a lone surrogate in a string pass, so
    // such texts are checked here instead: the printer must refuse them.
    if (openers <= 200 && !trimmed.isEmpty() && !trimmed.toString().isValidUtf16())
        FUZZ_CHECK(!accepted);
    else if (openers <= 200 && !trimmed.isEmpty())
        FUZZ_CHECK(accepted == RecursiveValidator(trimmed).valid());
    return 0;
}
