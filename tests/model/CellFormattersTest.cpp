#include "model/CellFormatters.h"
#include "model/GraphemeBoundary.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>

namespace {

using Action = std::function<CellFormatOutcome(const QString &)>;

QString outcomeText(const CellFormatOutcome &outcome)
{
    switch (outcome.kind) {
    case CellFormatOutcome::Kind::nothingToDo:
        return QStringLiteral("<nothing>");
    case CellFormatOutcome::Kind::failure:
        return QStringLiteral("<failure> ") + outcome.text;
    case CellFormatOutcome::Kind::newValue:
        break;
    }
    return outcome.text;
}

struct FormatCase {
    const char *action;
    const char16_t *input;
    const char16_t *expected;  // the new value, "<nothing>" or "<failure> " and the message
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.action << '_' << testLabel(QString::fromUtf16(c.input));
}


Action actionNamed(const std::string &name)
{
    if (name == "json")
        return CellFormatters::formatJSON;
    if (name == "xml")
        return CellFormatters::formatXML;
    if (name == "html")
        return CellFormatters::formatHTML;
    if (name == "sql")
        return CellFormatters::formatSQL;
    if (name == "url")
        return CellFormatters::decodeURL;
    if (name == "base64")
        return CellFormatters::decodeBase64;
    if (name == "jwt")
        return CellFormatters::decodeJWT;
    if (name == "csv")
        return [](const QString &v) { return CellFormatters::alignDelimitedColumns(v, u',', QStringLiteral("CSV")); };
    return [](const QString &v) { return CellFormatters::alignDelimitedColumns(v, u'\t', QStringLiteral("TSV")); };
}

class CellFormatting : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CellFormatting, GivesTheNewValueOrTheMessage)
{
    const FormatCase &c = GetParam();
    const QString input = QString::fromUtf16(c.input);
    EXPECT_EQ(outcomeText(actionNamed(c.action)(input)), QString::fromUtf16(c.expected))
        << c.action << ": " << input.toStdString();
}

constexpr const char16_t *noTags = u"<failure> Could not find HTML tags to format.";

// Formatting what a format action gave changes nothing more: the same text
// back.
TEST_P(CellFormatting, FormatsItsOwnResultToTheSameText)
{
    const FormatCase &c = GetParam();
    const std::string action = c.action;
    if (action != "xml" && action != "html" && action != "sql")
        return;  // a decoder, not a formatter
    const CellFormatOutcome first = actionNamed(action)(QString::fromUtf16(c.input));
    if (first.kind != CellFormatOutcome::Kind::newValue)
        return;
    const CellFormatOutcome again = actionNamed(action)(first.text);
    EXPECT_EQ(outcomeText(again), first.text);
}

INSTANTIATE_TEST_SUITE_P(
    HTML, CellFormatting,
    ::testing::Values(
        FormatCase{"html", u"<div><p>Hi</p><br><img src=x/></div>",
                   u"<div>\n  <p>\n    Hi\n  </p>\n  <br>\n  <img src=x/>\n</div>"},
        FormatCase{"html", u"plain text", noTags}, FormatCase{"html", u"<br>", u"<br>"},
        // A "<" that opens no tag is text and is kept.
        FormatCase{"html", u"a < b", noTags}, FormatCase{"html", u"<p>a < b</p>", u"<p>\n  a\n  < b</p>"},
        FormatCase{"html", u"<p>a < b", u"<p>\n  a < b"},
        FormatCase{"html", u"<>", noTags}, FormatCase{"html", u"<p><>x</p>", u"<p>\n  <>x\n</p>"},
        FormatCase{"html", u"<<p>x", u"<<p>\n  x"}, FormatCase{"html", u"<p>x<!-- open", u"<p>\n  x<!-- open"},
        FormatCase{"html", u"<p>x<", u"<p>\n  x<"}, FormatCase{"html", u"<p></p>", u"<p>\n</p>"},
        FormatCase{"html", u"<DIV><BR>x<HR/></Div>", u"<DIV>\n  <BR>\n  x\n  <HR/>\n</Div>"},
        FormatCase{"html", u"<!DOCTYPE html><?php x ?><!-- c --><p>\n a\r\n b </p>",
                   u"<!DOCTYPE html>\n<?php x ?>\n<!-- c -->\n<p>\n  a\r\n b\n</p>"},
        // Attribute values, comments, processing instructions and the
        // content of script, style, pre, textarea and the like stay as written.
        // Alone, such an element is formatted already.
        FormatCase{"html", u"<script>if (a < b && c > d) x()</script>", u"<script>if (a < b && c > d) x()</script>"},
        FormatCase{"html", u"<pre>  a\n b </pre>", u"<pre>  a\n b </pre>"},
        FormatCase{"html", u" <textarea>x</textarea> ", u"<textarea>x</textarea>"},
        FormatCase{"html", u"<p>\n  x\n</p>", u"<p>\n  x\n</p>"},
        FormatCase{"html", u"<p title=\"a > b\">x</p>", u"<p title=\"a > b\">\n  x\n</p>"},
        FormatCase{"html", u"<a href = 'x>y'>t</a>", u"<a href = 'x>y'>\n  t\n</a>"},
        FormatCase{"html", u"<p it's>x</p>", u"<p it's>\n  x\n</p>"},
        FormatCase{"html", u"<p title=\"a>x</p>", u"<p title=\"a>\n  x\n</p>"},
        FormatCase{"html", u"<div><script>x = \"<p>\" + '</div>';</script></div>",
                   u"<div>\n  <script>x = \"<p>\" + '</div>';</script>\n</div>"},
        FormatCase{"html", u"<div><pre>  a\n    b </pre><p>c</p></div>",
                   u"<div>\n  <pre>  a\n    b </pre>\n  <p>\n    c\n  </p>\n</div>"},
        FormatCase{"html", u"<div><TextArea rows=2> x\n</textAREA ></div>",
                   u"<div>\n  <TextArea rows=2> x\n</textAREA >\n</div>"},
        FormatCase{"html", u"<div><style>p > a { }</style></div>", u"<div>\n  <style>p > a { }</style>\n</div>"},
        FormatCase{"html", u"<div><pre>a </prex> b</div>", u"<div>\n  <pre>a </prex> b</div>"},
        FormatCase{"html", u"<div><pre/> a </div>", u"<div>\n  <pre/>\n  a\n</div>"},
        FormatCase{"html", u"<div><!-- a > b --><?php if ($a > $b) ?><![CDATA[ x > y ]]></div>",
                   u"<div>\n  <!-- a > b -->\n  <?php if ($a > $b) ?>\n  <![CDATA[ x > y ]]>\n</div>"},
        FormatCase{"html", u"<p>a<b t=\"<i>\"", u"<p>\n  a<b t=\"<i>\""},
        FormatCase{"html", u"</a></b><c>", u"</a>\n</b>\n<c>"},
        FormatCase{"html", u"<p title=\"\u05e9\">\U0001F600\u0301</p>", u"<p title=\"\u05e9\">\n  \U0001F600\u0301\n</p>"},
        FormatCase{"html", u" \u00a0\u2028 ", u"<nothing>"}), PrintedCaseName());

constexpr const char16_t *externalEntities = u"<failure> Invalid XML: external entities are not supported.";

INSTANTIATE_TEST_SUITE_P(
    XML, CellFormatting,
    ::testing::Values(
        // The text is read as the characters it is, whatever its declaration says.
        FormatCase{"xml", u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\u00e9</a>",
                   u"<?xml version=\"1.0\"?>\n<a>\u00e9</a>"},
        FormatCase{"xml", u"<r xmlns:p=\"urn:x\"><p:a><![CDATA[<x> & y]]></p:a><!-- c --><?pi data?><b>t<i>u</i>v</b></r>",
                   u"<r xmlns:p=\"urn:x\">\n    <p:a><![CDATA[<x> & y]]></p:a>\n    <!-- c -->\n    <?pi data?>\n"
                   u"    <b>t<i>u</i>v</b>\n</r>"},
        FormatCase{"xml", u"<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY x \"hi\">]>\n<a>&x;</a>",
                   u"<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY x \"hi\">]>\n<a>hi</a>"},
        // The DTD stays as written, its comments and references in it, so
        // formatting the result again changes nothing.
        FormatCase{"xml", u"<!--c--><!DOCTYPE a [<!-- d --><?p q?><!ENTITY x \"&#38;#60;\">]><a>&x;<![CDATA[]]]]></a>",
                   u"<!--c-->\n<!DOCTYPE a [<!-- d --><?p q?><!ENTITY x \"&#38;#60;\">]>\n<a>&lt;<![CDATA[]]]]></a>"},
        FormatCase{"xml", u"<!--c-->\n<!DOCTYPE a [<!-- d --><?p q?><!ENTITY x \"&#38;#60;\">]>\n<a>&lt;<![CDATA[]]]]></a>",
                   u"<!--c-->\n<!DOCTYPE a [<!-- d --><?p q?><!ENTITY x \"&#38;#60;\">]>\n<a>&lt;<![CDATA[]]]]></a>"},
        FormatCase{"xml", u"<a t='x&quot;y&#10;z' u='\"' v=\"1\n2\"/>", u"<a t=\"x&quot;y&#10;z\" u=\"&quot;\" v=\"1 2\"/>"},
        FormatCase{"xml", u"<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>a&x;b</a>", externalEntities},
        FormatCase{"xml", u"<!DOCTYPE a [<!ENTITY x PUBLIC \"-//x\" \"http://x/y\">]><a/>", externalEntities},
        FormatCase{"xml", u"<!DOCTYPE a [<!ENTITY % p SYSTEM \"http://x/p.dtd\"> %p;]><a/>", externalEntities},
        FormatCase{"xml", u"<a>&x;</a>", u"<failure> Invalid XML: Entity 'x' not declared. (line 1, column 6)"},
        FormatCase{"xml", u"<a/><b/>", u"<failure> Invalid XML: Extra content at end of document. (line 1, column 8)"},
        FormatCase{"xml", u"<a>x</b>", u"<failure> Invalid XML: Opening and ending tag mismatch. (line 1, column 8)"},
        FormatCase{"xml", u"not xml", u"<failure> Invalid XML: Start tag expected. (line 1, column 1)"},
        FormatCase{"xml", u"\n\t", u"<nothing>"},
        // A CR read from a reference is written as one: a raw CR reads back
        // as a line feed.
        FormatCase{"xml", u"<a>x&#13;y<b>&#xD;</b></a>", u"<a>x&#13;y<b>&#13;</b></a>"},
        // In mixed content, after a CDATA section too, and where xml:space
        // keeps the blanks, nothing is added: a line break there is text.
        FormatCase{"xml", u"<r><a><![CDATA[y]]><b>u</b></a></r>", u"<r>\n    <a><![CDATA[y]]><b>u</b></a>\n</r>"},
        FormatCase{"xml", u"<r><a>t<![CDATA[y]]>z<b><c/></b></a><d/></r>",
                   u"<r>\n    <a>t<![CDATA[y]]>z<b><c/></b></a>\n    <d/>\n</r>"},
        FormatCase{"xml", u"<r><p xml:space=\"preserve\">  <b> <c/> </b>\n <i/></p><q><s/></q></r>",
                   u"<r>\n    <p xml:space=\"preserve\">  <b> <c/> </b>\n <i/></p>\n    <q>\n        <s/>\n    </q>\n</r>"},
        FormatCase{"xml", u"<a t=\"&#13;\">&#13;&#10;</a>", u"<a t=\"&#13;\">&#13;\n</a>"},
        // A DOCTYPE is only allowed before the root element, once.
        FormatCase{"xml", u"<r><!DOCTYPE r []></r>",
                   u"<failure> Invalid XML: Document type declaration not allowed here. (line 1, column 18)"},
        FormatCase{"xml", u"<!DOCTYPE r []><r><!DOCTYPE r []></r>",
                   u"<failure> Invalid XML: Document type declaration not allowed here. (line 1, column 33)"}),
    PrintedCaseName());

TEST(CellFormatting, RefusesXMLEntitiesThatExpandBeyondTheLimit)
{
    QString laughs = QStringLiteral("<!DOCTYPE l [<!ENTITY l0 \"lol\">");
    for (int level = 1; level < 10; ++level)
        laughs += QStringLiteral("<!ENTITY l%1 \"%2\">").arg(level).arg(QStringLiteral("&l%1;").arg(level - 1).repeated(10));
    laughs += QStringLiteral("]><l>&l9;</l>");
    const CellFormatOutcome outcome = CellFormatters::formatXML(laughs);
    EXPECT_EQ(outcome.kind, CellFormatOutcome::Kind::failure);
    EXPECT_TRUE(outcome.text.startsWith(
        QStringLiteral("Invalid XML: Entity expands to more characters than the entity expansion limit.")))
        << outcome.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    SQL, CellFormatting,
    ::testing::Values(
        FormatCase{"sql", u"select id,name from users where id=1 group by name",
                   u"select id,\n  name\nFROM users\nWHERE id=1\nGROUP BY name"},
        FormatCase{"sql", u"a inner join b on x", u"a\nINNER JOIN b on x"},
        FormatCase{"sql", u"a left  join b join c\n\tfull join d", u"a\nLEFT JOIN b\nJOIN c\nFULL JOIN d"},
        FormatCase{"sql", u"inner join b", u"inner\nJOIN b"},
        FormatCase{"sql", u"x in (select y from z)", u"x in (select y\nFROM z)"},
        // Strings, quoted names and comments stay as written; a line
        // comment keeps the line break that ends it.
        FormatCase{"sql", u"select 'a, from b'", u"select 'a, from b'"},
        FormatCase{"sql", u"SELECT a, -- first column\n  b\nFROM t", u"SELECT a,\n  -- first column\nb\nFROM t"},
        FormatCase{"sql", u"select 'a,  b', 'line1\nline2', \"x   y\"",
                   u"select 'a,  b',\n  'line1\nline2',\n  \"x   y\""},
        FormatCase{"sql", u"select `a,  from` from t", u"select `a,  from`\nFROM t"},
        FormatCase{"sql", u"select 'it''s,  x', 'a\\'b,  c', `x``,  y` from t",
                   u"select 'it''s,  x',\n  'a\\'b,  c',\n  `x``,  y`\nFROM t"},
        FormatCase{"sql", u"select /* a,  from */ 1 /*! , 2 */", u"select /* a,  from */ 1 /*! , 2 */"},
        FormatCase{"sql", u"select 1 # a, from\n, 2", u"select 1 # a, from\n,\n  2"},
        FormatCase{"sql", u"a -- c\r\n  from t", u"a -- c\r\nFROM t"},
        FormatCase{"sql", u"select 1 --\tx\n  where y", u"select 1 --\tx\nWHERE y"},
        FormatCase{"sql", u"select 1--2, 3", u"select 1--2,\n  3"},
        FormatCase{"sql", u"select 'a,  b", u"select 'a,  b"},
        FormatCase{"sql", u"select 1 /* a,  b", u"select 1 /* a,  b"},
        FormatCase{"sql", u"select x -- c, from", u"select x -- c, from"},
        FormatCase{"sql", u"update t set a=1 order by b limit 2 union values (1,2) having c",
                   u"update t\nSET a=1\nORDER BY b\nLIMIT 2\nUNION\nVALUES (1,\n  2)\nHAVING c"},
        FormatCase{"sql", u"select fromage, selection", u"select fromage,\n  selection"},
        FormatCase{"sql", u",,", u",\n  ,"}, FormatCase{"sql", u"\t \n", u"<nothing>"},
        FormatCase{"sql", u"select \u05e9 from \U0001F600", u"select \u05e9\nFROM \U0001F600"}), PrintedCaseName());

INSTANTIATE_TEST_SUITE_P(
    URL, CellFormatting,
    ::testing::Values(FormatCase{"url", u"?a=1&b=%20x&&c", u"a=1\nb= x\n\nc"},
                      FormatCase{"url", u"a%2", u"<failure> Could not decode this URL-encoded value."},
                      FormatCase{"url", u"100%25", u"100%"},
                      FormatCase{"url", u"%", u"<failure> Could not decode this URL-encoded value."},
                      FormatCase{"url", u"%zz", u"<failure> Could not decode this URL-encoded value."},
                      FormatCase{"url", u"%C3", u"<failure> Could not decode this URL-encoded value."},
                      FormatCase{"url", u"%C3%A9+", u"\u00e9+"}, FormatCase{"url", u"+", u"+"},
                      FormatCase{"url", u"a=1%26b=2", u"a=1\nb=2"},
                      FormatCase{"url", u"/path?a=1&b=2", u"/path?a=1\nb=2"},
                      FormatCase{"url", u"\u05e9=%D7%A9&\U0001F600", u"\u05e9=\u05e9\n\U0001F600"},
                      FormatCase{"url", u"a&b", u"a&b"}), PrintedCaseName());

INSTANTIATE_TEST_SUITE_P(
    Base64, CellFormatting,
    ::testing::Values(
        FormatCase{"base64", u"aGVs bG8=", u"hello"}, FormatCase{"base64", u" aGVs\r\nbG8=\n", u"hello"},
        FormatCase{"base64", u"aGVsbG8", u"<failure> Could not decode this value as UTF-8 Base64 text."},
        FormatCase{"base64", u"====", u"<failure> Could not decode this value as UTF-8 Base64 text."},
        FormatCase{"base64", u"aGV$bG8=", u"<failure> Could not decode this value as UTF-8 Base64 text."},
        FormatCase{"base64", u"aG=sbG8=", u"<failure> Could not decode this value as UTF-8 Base64 text."},
        FormatCase{"base64", u"aGVsbG8_", u"<failure> Could not decode this value as UTF-8 Base64 text."},
        FormatCase{"base64", u"/w==", u"<failure> Could not decode this value as UTF-8 Base64 text."},
        FormatCase{"base64", u"w6k=", u"\u00e9"}, FormatCase{"base64", u" \u2028", u"<nothing>"}), PrintedCaseName());

constexpr const char16_t *jwtSections = u"<failure> JWT values need at least header and payload sections.";
constexpr const char16_t *jwtJSON = u"<failure> Could not decode the JWT header and payload as JSON.";

INSTANTIATE_TEST_SUITE_P(
    JWT, CellFormatting,
    ::testing::Values(
        FormatCase{"jwt", u"eyJhbGciOiJIUzI1NiJ9.eyJhIjoifn5-PyJ9.sig",
                   u"Header:\n{\n  \"alg\": \"HS256\"\n}\n\nPayload:\n{\n  \"a\": \"~~~?\"\n}"},
        FormatCase{"jwt", u" eyJhbGciOiJIUzI1NiJ9..eyJrIjoiw7_DvyJ9 ",
                   u"Header:\n{\n  \"alg\": \"HS256\"\n}\n\nPayload:\n{\n  \"k\": \"\u00ff\u00ff\"\n}"},
        FormatCase{"jwt", u"eyJhbGciOiJIUzI1NiJ9", jwtSections}, FormatCase{"jwt", u"", jwtSections},
        FormatCase{"jwt", u"...", jwtSections}, FormatCase{"jwt", u"a..b", jwtJSON},
        FormatCase{"jwt", u"eyJhbGciOiJIUzI1NiJ9.aGVsbG8", jwtJSON},
        FormatCase{"jwt", u"ICA.eyJhbGciOiJIUzI1NiJ9", u"Header:\n  \n\nPayload:\n{\n  \"alg\": \"HS256\"\n}"}), PrintedCaseName());

constexpr const char16_t *noCSV = u"<failure> Could not find CSV columns to align.";

INSTANTIATE_TEST_SUITE_P(
    CSV, CellFormatting,
    ::testing::Values(
        FormatCase{"csv", u"id,name", u"id  name"}, FormatCase{"csv", u"a,b\nlonger,c", u"a       b\nlonger  c"},
        FormatCase{"csv", u"x", noCSV}, FormatCase{"csv", u"", noCSV}, FormatCase{"csv", u"\n\r\n", noCSV},
        FormatCase{"csv", u"x\ny", u"x\ny"}, FormatCase{"csv", u"a,b,c\nd", u"a  b  c\nd     "},
        FormatCase{"csv", u"a,b\r\nc,d\re,f\u2028g,h\u0085i,j\n\nk,l",
                   u"a  b\nc  d\ne  f\ng  h\ni  j\nk  l"},
        FormatCase{"csv", u" \"a,b\" ,", u" \"a  b\"   "},
        // A comma that forms one character with a mark after it, or with a
        // Prepend character before it, stays in its cell.
        FormatCase{"csv", u"a,\u0301b,c", u"a,\u0301b  c"}, FormatCase{"csv", u"a\u0600,b,c", u"a\u0600,b  c"},
        FormatCase{"csv", u"e\u0301,x\nab,y", u"e\u0301   x\nab  y"},
        FormatCase{"csv", u"\U0001F600,1\n\u05e9\u05dc,2", u"\U0001F600   1\n\u05e9\u05dc  2"},
        FormatCase{"tsv", u"a,b\nc,d", u"a,b\nc,d"}, FormatCase{"tsv", u"a\tb", u"a  b"},
        FormatCase{"tsv", u"a\t\u0301b", u"a  \u0301b"},
        FormatCase{"tsv", u"a,b", u"<failure> Could not find TSV columns to align."}), PrintedCaseName());

TEST(CellFormatting, EveryActionSurvivesHostileText)
{
    const QString lone = QString(QChar(0xd800));
    const QString inputs[] = {
        QString(),
        QStringLiteral("  \u00a0\u2028 "),
        QString(QChar(0)) + QStringLiteral("a,b\0c") + QChar(0),
        lone + QStringLiteral("<p>\"a\",=") + QChar(0xdc00),
        QStringLiteral("a\r\nb\rc,d"),
        QStringLiteral("\"\u0301<p\u0301>,\u0301=\u0600\"\u0600,\U0001F468\u200D\U0001F469"),
        QStringLiteral("\u05e9\u05dc\u05d5\u05dd, \u0645\u0631\u062d\u0628\u0627 <b>\u202e</b>"),
    };
    const char *actions[] = {"json", "xml", "html", "sql", "url", "base64", "jwt", "csv", "tsv"};
    for (const char *name : actions) {
        for (const QString &input : inputs) {
            const CellFormatOutcome outcome = actionNamed(name)(input);
            if (outcome.kind == CellFormatOutcome::Kind::failure) {
                EXPECT_FALSE(outcome.text.isEmpty()) << name;
            }
        }
    }
    EXPECT_EQ(outcomeText(CellFormatters::decodeURL(QStringLiteral("a") + lone)),
              QStringLiteral("<failure> Could not decode this URL-encoded value."));
    EXPECT_EQ(outcomeText(CellFormatters::formatXML(QStringLiteral("<a>") + lone + QStringLiteral("</a>"))),
              QStringLiteral("<failure> Could not read this value as UTF-8 XML."));
}

TEST(CellFormatting, RefusesResultsPastTheSizeLimitBeforeBuildingThem)
{
    const QString tooLarge = QStringLiteral("<failure> ") + CellFormatters::formattedValueTooLargeMessage();
    EXPECT_EQ(tooLarge, QStringLiteral("<failure> The formatted value would be too large to edit (more than "
                                       "67,108,864 characters), so it was left unchanged."));
    const qsizetype depth = 250'000;
    EXPECT_EQ(outcomeText(CellFormatters::formatJSON(QString(depth, u'[') + QString(depth, u']'))), tooLarge);
    EXPECT_EQ(outcomeText(CellFormatters::formatHTML(QStringLiteral("<a>").repeated(200'000))), tooLarge);
    EXPECT_EQ(outcomeText(CellFormatters::formatXML(QStringLiteral("<a>").repeated(100'000)
                                                    + QStringLiteral("</a>").repeated(100'000))),
              tooLarge);
    // One wide cell over many short rows: every row is padded to its width.
    const QString wide = QString(300'000, u'w') + QStringLiteral(",x\n") + QStringLiteral("a\n").repeated(100'000);
    EXPECT_EQ(outcomeText(CellFormatters::alignDelimitedColumns(wide, u',', QStringLiteral("CSV"))), tooLarge);
    const QString jwt = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.")
        + QString::fromLatin1((QByteArray(200'000, '[') + QByteArray(200'000, ']')).toBase64(QByteArray::Base64UrlEncoding));
    EXPECT_EQ(outcomeText(CellFormatters::decodeJWT(jwt)), tooLarge);
}

TEST(CellFormatting, SplitsDelimitedRowsIntoCellsOfTheText)
{
    const QList<QList<QStringView>> rows = CellFormatters::parseDelimitedRows(u"a,,b\r\n\n,\u0301\u2029c", u',');
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QList<QStringView>{u"a", u"", u"b"}));
    EXPECT_EQ(rows[1], (QList<QStringView>{u",\u0301"}));
    EXPECT_EQ(rows[2], (QList<QStringView>{u"c"}));
}

TEST(GraphemeBoundary, FindsRunsThatFuseWithNeighbouringCharacters)
{
    EXPECT_TRUE(isStandaloneCharacterRun(u"a,b", 1, 1));
    EXPECT_TRUE(isStandaloneCharacterRun(u",", 0, 1));
    EXPECT_FALSE(isStandaloneCharacterRun(u"a,\u0301", 1, 1));         // combining mark after
    EXPECT_FALSE(isStandaloneCharacterRun(u"a,\u200d", 1, 1));         // zero-width joiner after
    EXPECT_FALSE(isStandaloneCharacterRun(u"a,\ufe0f", 1, 1));         // variation selector after
    EXPECT_FALSE(isStandaloneCharacterRun(u"\u0600\"", 1, 1));         // Prepend before
    EXPECT_FALSE(isStandaloneCharacterRun(u"\U000110BD,", 2, 1));      // Prepend outside the BMP
    EXPECT_FALSE(isStandaloneCharacterRun(u"a,\U0001D165", 1, 1));     // combining mark outside the BMP
    EXPECT_FALSE(isStandaloneCharacterRun(u"\r\n", 1, 1));
    EXPECT_TRUE(isStandaloneCharacterRun(u"\r\n", 0, 2));
    EXPECT_TRUE(isStandaloneCharacterRun(u"\u0600\t\u0301", 1, 1));    // a tab never fuses
    EXPECT_TRUE(isStandaloneCharacterRun(u"\u05e9,\u05dc", 1, 1));
    // The same answer whatever script the text around is in.
    EXPECT_FALSE(isStandaloneCharacterRun(u",\u0CCC", 0, 1));
    EXPECT_FALSE(isStandaloneCharacterRun(u"\u0E01,\u0CCC", 1, 1));
    EXPECT_FALSE(isStandaloneCharacterRun(u"\u0915,\u0301", 1, 1));
    EXPECT_TRUE(isStandaloneCharacterRun(u"a,\u102B", 1, 1));         // a spacing mark that begins a character
    EXPECT_TRUE(isStandaloneCharacterRun(u"a,\u00AD", 1, 1));         // a soft hyphen is a control
    EXPECT_EQ(userPerceivedLength(u"e\u0301\U0001F468\u200D\U0001F469\r\nx"), 4);
    EXPECT_EQ(userPerceivedLength(u"plain"), 5);
    EXPECT_EQ(userPerceivedLength(u""), 0);
}

} // namespace
