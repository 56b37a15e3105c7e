/*
 * Checks how JSON text is re-indented, refused and reported. Layouts and refusals go through
 * printed(), which folds the result variant into one string, so that one table can hold good
 * output and failures side by side. The remaining tests look at blank text, lone surrogates, the
 * wording and position of validation messages, and very long or deep input. Some of them also call
 * CellFormatters::formatJSON, to see how the same failures reach its outcome as text.
 */
#include "model/CellFormatters.h"
#include "model/JSONPrettyPrinter.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using JSONPrettyPrinter::PrettyPrintError;

// Failures come back as a marker in angle brackets. No valid JSON text starts with "<", so a
// marker cannot be mistaken for printed output.
QString printed(const QString &text)
{
    const JSONPrettyPrinter::PrettyPrintResult result = JSONPrettyPrinter::prettyPrinted(text);
    // get_if gives null when the variant holds an error, so the std::get below is reached only
    // without a printed text.
    if (const QString *output = std::get_if<QString>(&result))
        return *output;
    const PrettyPrintError &error = std::get<PrettyPrintError>(result);
    switch (error.kind) {
    case PrettyPrintError::Kind::invalidJSON:
        return QStringLiteral("<invalidJSON>");
    case PrettyPrintError::Kind::invalidUTF8:
        return QStringLiteral("<invalidUTF8>");
    // Leaves the switch for the final return, which gives the function a value on every path. With
    // no default label, a compiler can warn when a new kind is not handled here.
    case PrettyPrintError::Kind::tooLarge:
        break;
    }
    return QStringLiteral("<tooLarge>");
}

// Both texts are read with QString::fromUtf16 without a length, so each must end in a zero unit,
// as a u"" literal does.
struct PrintCase {
    const char16_t *input;
    const char16_t *expected;
};

// GoogleTest finds this overload by argument lookup and uses it to show the parameter. Without it
// the two pointers would be printed as raw data.
void PrintTo(const PrintCase &c, std::ostream *os)
{
    *os << testLabel(QString::fromUtf16(c.input));
}


class JSONPrettyPrinting : public ::testing::TestWithParam<PrintCase> {};

TEST_P(JSONPrettyPrinting, RewritesOnlyWhitespaceOutsideStrings)
{
    const PrintCase &c = GetParam();
    EXPECT_EQ(printed(QString::fromUtf16(c.input)), QString::fromUtf16(c.expected))
        << QString::fromUtf16(c.input).toStdString();
}

// Indented input keeps its own unit: with "a" four spaces in, the elements of "b" at depth two get
// eight. Input without an indented line gets two spaces per level. Empty containers close up to {}
// or [], even when blanks stood between the brackets. Tokens are copied as spelled, so 1.50 and
// 1E+2 are not normalised, and a repeated key "b" stays twice in its place. The refused inputs
// cover bad tokens, missing or extra separators, unclosed brackets and a no-break space between
// tokens.
INSTANTIATE_TEST_SUITE_P(
    Cases, JSONPrettyPrinting,
    ::testing::Values(
        PrintCase{u"{}", u"{}"}, PrintCase{u"{ }", u"{}"}, PrintCase{u"[ ]", u"[]"},
        PrintCase{u"{\"a\":1,\"b\":[1,2],\"c\":{}}",
                  u"{\n  \"a\": 1,\n  \"b\": [\n    1,\n    2\n  ],\n  \"c\": {}\n}"},
        PrintCase{u"{\n    \"a\": 1,\n    \"b\": [1, 2],\n    \"c\": {}\n}",
                  u"{\n    \"a\": 1,\n    \"b\": [\n        1,\n        2\n    ],\n    \"c\": {}\n}"},
        PrintCase{u"{\n\t\"a\": 1,\n\t\"b\": [1, 2],\n\t\"c\": {}\n}",
                  u"{\n\t\"a\": 1,\n\t\"b\": [\n\t\t1,\n\t\t2\n\t],\n\t\"c\": {}\n}"},
        // The first indented line gives the unit, whatever its depth.
        PrintCase{u"[\n        1]", u"[\n        1\n]"},
        // Blank between a key and its colon anywhere: every colon is " : ".
        PrintCase{u"{\"a\" :1,\"b\":2}", u"{\n  \"a\" : 1,\n  \"b\" : 2\n}"},
        PrintCase{u"{\"a\":\"x\\\"  :\"}", u"{\n  \"a\" : \"x\\\"  :\"\n}"},
        PrintCase{u"  42 ", u"42"}, PrintCase{u"true", u"true"}, PrintCase{u"null", u"null"},
        PrintCase{u"\"s\"", u"\"s\""}, PrintCase{u"\"a,b:[c]{d}\"", u"\"a,b:[c]{d}\""},
        PrintCase{u"[\"q\\\"b\\\\\",\"\\u00e9\\n\\/\"]", u"[\n  \"q\\\"b\\\\\",\n  \"\\u00e9\\n\\/\"\n]"},
        PrintCase{u"[1.50,1E+2,-0,0.0e-0]", u"[\n  1.50,\n  1E+2,\n  -0,\n  0.0e-0\n]"},
        PrintCase{u"{\"b\":1,\"a\":2,\"b\":3}", u"{\n  \"b\": 1,\n  \"a\": 2,\n  \"b\": 3\n}"},
        // Carriage return and line feed do not split lines: the unit stays two spaces.
        PrintCase{u"{\r\n    \"a\": [\r\n        1\r\n    ]\r\n}", u"{\n  \"a\": [\n    1\n  ]\n}"},
        // Strings next to combining marks and Prepend characters stay strings.
        PrintCase{u"[\"\u0301 x, y\"]", u"[\n  \"\u0301 x, y\"\n]"},
        PrintCase{u"[\"a\u0600\"]", u"[\n  \"a\u0600\"\n]"},
        PrintCase{u"{\"\U0001F600\":\"\u05e9\u05dc\u05d5\u05dd\"}", u"{\n  \"\U0001F600\": \"\u05e9\u05dc\u05d5\u05dd\"\n}"},
        PrintCase{u"[[[]]]", u"[\n  [\n    []\n  ]\n]"},
        PrintCase{u"{a:1}", u"<invalidJSON>"}, PrintCase{u"1,2", u"<invalidJSON>"},
        PrintCase{u"[1,]", u"<invalidJSON>"}, PrintCase{u"01", u"<invalidJSON>"},
        PrintCase{u".5", u"<invalidJSON>"}, PrintCase{u"1.", u"<invalidJSON>"},
        PrintCase{u"[.5]", u"<invalidJSON>"}, PrintCase{u"\"\\q\"", u"<invalidJSON>"},
        PrintCase{u"{\"a\":\"\\q\"}", u"<invalidJSON>"}, PrintCase{u"\"a\tb\"", u"<invalidJSON>"},
        PrintCase{u"NaN", u"<invalidJSON>"}, PrintCase{u"{} x", u"<invalidJSON>"},
        PrintCase{u"[", u"<invalidJSON>"}, PrintCase{u"\"abc", u"<invalidJSON>"},
        PrintCase{u"[1,2", u"<invalidJSON>"}, PrintCase{u"{\"a\"}", u"<invalidJSON>"},
        PrintCase{u"{\"a\":1,}", u"<invalidJSON>"}, PrintCase{u"[1 2]", u"<invalidJSON>"},
        PrintCase{u"\"\\u12\"", u"<invalidJSON>"}, PrintCase{u"-", u"<invalidJSON>"},
        PrintCase{u"1e", u"<invalidJSON>"}, PrintCase{u"tru", u"<invalidJSON>"},
        PrintCase{u"[1]]", u"<invalidJSON>"}, PrintCase{u"[\u00a01]", u"<invalidJSON>"},
        PrintCase{u"\"a\u0000b\"", u"<invalidJSON>"}), PrintedCaseName());

TEST(JSONPrettyPrinter, ReturnsBlankTextUnchanged)
{
    // U+00A0 and U+2028 are not JSON whitespace, and the table above refuses a no-break space
    // inside an array. Text that is blank as a whole must still come back as it is instead of as
    // invalid JSON.
    for (const QString &blank : {QStringLiteral("   "), QStringLiteral("\n\t "), QStringLiteral("\u00a0\u2028")})
        EXPECT_EQ(printed(blank), blank);
}

TEST(JSONPrettyPrinter, RefusesALoneSurrogateAsNotUTF8)
{
    // A high surrogate without its low half has no UTF-8 form. It stands inside a string here,
    // where the JSON structure around it is otherwise complete.
    const QString lone = QStringLiteral("[\"a") + QChar(0xd800) + QStringLiteral("\"]");
    EXPECT_EQ(printed(lone), QStringLiteral("<invalidUTF8>"));
    // Here the surrogate follows a finished value, where an ordinary character such as the x in
    // "{} x" gives invalidJSON. The encoding error has to win over the trailing text.
    const QString trailing = QStringLiteral("\"a\"") + QChar(0xdbff);
    EXPECT_EQ(printed(trailing), QStringLiteral("<invalidUTF8>"));
    // formatJSON gives this failure a sentence of its own, without the "Invalid JSON: " prefix or
    // a position.
    const CellFormatOutcome outcome = CellFormatters::formatJSON(lone);
    EXPECT_EQ(outcome.kind, CellFormatOutcome::Kind::failure);
    EXPECT_EQ(outcome.text, QStringLiteral("Could not read this value as UTF-8 JSON."));
}

TEST(JSONPrettyPrinter, DescribesWhatWasFoundAndWhere)
{
    EXPECT_EQ(JSONPrettyPrinter::validationError(u"{\n  a:1}"),
              QStringLiteral("Found \"a\" where an object key or \"}\" was expected, at line 2, column 3."));
    EXPECT_EQ(JSONPrettyPrinter::validationError(u"[1,]"),
              QStringLiteral("Found \"]\" where a value was expected, at line 1, column 4."));
    // The emoji takes two UTF-16 units but one column: quote 1, emoji 2, tab 3. Counting units
    // would report column 4.
    EXPECT_EQ(JSONPrettyPrinter::validationError(u"\"\U0001F600\t\""),
              QStringLiteral("Found the control character U+0009 where a string character (control characters "
                             "must be escaped) was expected, at line 1, column 3."));
    // An unclosed string is reported at its opening quote, column 2 after the bracket, and not at
    // the end of the text where the scan ran out.
    EXPECT_EQ(JSONPrettyPrinter::validationError(u"[\"ab"),
              QStringLiteral("The string that begins at line 1, column 2 is not closed."));
    EXPECT_EQ(JSONPrettyPrinter::validationError(u"{} x"),
              QStringLiteral("Found \"x\" where the end of the text after the value was expected, at line 1, column 4."));
    // The same kind of message must come through formatJSON behind its "Invalid JSON: " prefix.
    const CellFormatOutcome outcome = CellFormatters::formatJSON(QStringLiteral("{a:1}"));
    EXPECT_EQ(outcome.kind, CellFormatOutcome::Kind::failure);
    EXPECT_TRUE(outcome.text.startsWith(QStringLiteral("Invalid JSON: Found \"a\""))) << outcome.text.toStdString();
}

TEST(JSONPrettyPrinter, KeepsLongStringsAndDeepNestingExactly)
{
    // The content ends in an escaped quote, so the string closes one character later. Taking that
    // quote for the end would break the output after 65,536 letters.
    const QString longString = QLatin1Char('"') + QString(64 * 1024, u'x') + QStringLiteral("\\\"\"");
    EXPECT_EQ(printed(QLatin1Char('[') + longString + QLatin1Char(']')),
              QStringLiteral("[\n  ") + longString + QStringLiteral("\n]"));

    // 100,000 levels: validated without recursion; the indentation alone
    // would pass the size limit, so it is refused as too large.
    const qsizetype depth = 100'000;
    // With two spaces per level, the indentation of this text would come to about 20 billion
    // characters.
    const QString deep = QString(depth, u'[') + QString(depth, u']');
    EXPECT_EQ(printed(deep), QStringLiteral("<tooLarge>"));
    // Just as deep but never closed: the syntax error must be reported, not the size.
    EXPECT_EQ(printed(QString(depth, u'[')), QStringLiteral("<invalidJSON>"));
    const CellFormatOutcome outcome = CellFormatters::formatJSON(deep);
    EXPECT_EQ(outcome.text, CellFormatters::formattedValueTooLargeMessage());

    // Deep enough to print within the limit.
    const QString nested = QString(2000, u'[') + QString(2000, u']');
    const QString output = printed(nested);
    // The innermost pair prints as [] on one line. The other 1,999 opening brackets are each
    // followed by a line break and their closing ones each preceded by one, which makes 3,998.
    EXPECT_EQ(output.count(u'\n'), 2 * 2000 - 2);
    // Printing its own output again must change nothing, since the two-space unit is read back
    // from the first indented line.
    EXPECT_EQ(printed(output), output);
}

} // namespace
