// The cell formatters and the date texts: no crash, no time-out, no result
// past the size limit, and each action keeps what it must keep.
#include "FuzzInput.h"

#include "model/CellFormatters.h"
#include "model/DateValueText.h"
#include "model/FormattedTextLimit.h"

namespace {

// Drops every character QChar counts as a space, inside quoted strings as well, so two texts
// compare equal when they differ in spacing alone.
QString withoutWhitespace(QStringView text)
{
    QString kept;
    for (const QChar c : text) {
        if (!c.isSpace())
            kept.append(c);
    }
    return kept;
}

// Whether output is input with some delimiters taken out, nothing else
// changed. Taking a matching character whenever possible is safe: a skipped
// delimiter could always have been the one matched.
bool isInputLessDelimiters(QStringView input, QStringView output, QChar delimiter)
{
    // o counts the output characters matched so far. With "a,b" against "ab", a matches, the comma
    // differs from b but is the delimiter and is passed over, then b matches and o ends at 2.
    // Output left over at the end means something was added.
    qsizetype o = 0;
    for (const QChar c : input) {
        if (o < output.size() && output[o] == c)
            ++o;
        else if (c != delimiter)
            return false;
    }
    return o == output.size();
}

// A strict reading must write back to the same text, blanks at the ends aside. A lenient one may
// change the text, so only its fields are checked. A text that gives no reading passes.
void checkDates(const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    for (const QStringView type : {u"datetime", u"date", u"time", u"varchar(5)"}) {
        if (const std::optional<DateReading> reading = dateFromColumnText(text, type))
            FUZZ_CHECK(columnTextFromDate(*reading, type) == trimmed);
        if (const std::optional<DateReading> reading = lenientDateFromColumnText(text, type))
            FUZZ_CHECK(reading->fields.isValid());
    }
}

} // namespace

// The first byte holds the choices: the low four bits pick the action, bit 0x10 the encoding. The
// rest is the cell text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // Values 10 to 15 wrap round to actions 0 to 5. A first byte of 0x1c gives 12, so action 2,
    // with the text read as UTF-16.
    const int action = (data[0] & 0x0f) % 10;
    const QString text = fuzzText(data + 1, size - 1, data[0] & 0x10);
    CellFormatOutcome outcome;
    switch (action) {
    case 0:
        outcome = CellFormatters::formatJSON(text);
        break;
    case 1:
        outcome = CellFormatters::formatXML(text);
        if (outcome.kind == CellFormatOutcome::Kind::newValue) {
            const CellFormatOutcome again = CellFormatters::formatXML(outcome.text);
            FUZZ_CHECK(again.kind == CellFormatOutcome::Kind::newValue && again.text == outcome.text);
        }
        break;
    case 2:
        outcome = CellFormatters::formatHTML(text);
        if (outcome.kind == CellFormatOutcome::Kind::newValue) {
            FUZZ_CHECK(withoutWhitespace(outcome.text) == withoutWhitespace(text));
            // Formatted HTML is left as it is: nothing more to format.
            const CellFormatOutcome again = CellFormatters::formatHTML(outcome.text);
            FUZZ_CHECK(again.kind == CellFormatOutcome::Kind::failure
                       || (again.kind == CellFormatOutcome::Kind::newValue && again.text == outcome.text));
        }
        break;
    case 3:
        outcome = CellFormatters::formatSQL(text);
        if (outcome.kind == CellFormatOutcome::Kind::newValue) {
            // Case is folded on both sides, so the formatter may change letter case as well as
            // spacing, but no other character.
            FUZZ_CHECK(withoutWhitespace(outcome.text).toCaseFolded() == withoutWhitespace(text).toCaseFolded());
            const CellFormatOutcome again = CellFormatters::formatSQL(outcome.text);
            FUZZ_CHECK(again.kind == CellFormatOutcome::Kind::newValue && again.text == outcome.text);
        }
        break;
    case 4:
        outcome = CellFormatters::decodeURL(text);
        break;
    case 5:
        outcome = CellFormatters::decodeBase64(text);
        break;
    case 6:
        outcome = CellFormatters::decodeJWT(text);
        break;
    case 7:
    case 8: {
        const QChar delimiter = action == 7 ? u',' : u'\t';
        outcome = CellFormatters::alignDelimitedColumns(text, delimiter, action == 7 ? QStringLiteral("CSV") : QStringLiteral("TSV"));
        // For TSV the delimiter is itself whitespace and already gone from both sides, so the two
        // must be equal. For CSV, commas may be missing from the output.
        if (outcome.kind == CellFormatOutcome::Kind::newValue)
            FUZZ_CHECK(isInputLessDelimiters(withoutWhitespace(text), withoutWhitespace(outcome.text), delimiter));
        break;
    }
    default:
        // Dates produce no outcome, so this leaves before the common checks below.
        checkDates(text);
        return 0;
    }
    if (outcome.kind == CellFormatOutcome::Kind::newValue)
        FUZZ_CHECK(outcome.text.size() <= formattedTextLimit);
    // A failure has to carry a text.
    if (outcome.kind == CellFormatOutcome::Kind::failure)
        FUZZ_CHECK(!outcome.text.isEmpty());
    return 0;
}
