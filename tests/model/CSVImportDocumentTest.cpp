/*
 * Checks the CSV loader against several independent yardsticks: a table of expected rows, the
 * plain parse() of already decoded text, Python's csv module and randomly generated tables. Bytes
 * go into fromBytes() with a chosen chunk size, so the same text is read with its characters,
 * quotes and line breaks cut at different places, and the result must not depend on that. The
 * later tests write real files, load() them and read them again with readPieces(), which has to
 * return the same rows or refuse a file that has changed since.
 */
#include "model/AppError.h"
#include "model/CSVImportDocument.h"
#include "model/FileReadError.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>
#include <random>

namespace {

// The part common to the decoding errors. The cases append the number of the line where reading as
// UTF-8 failed.
const QString undecodable = QStringLiteral("The selected file could not be decoded as text.");

// Without the mark nothing in the bytes names the encoding, so the loader has to recognise it from
// the content.
QByteArray utf16(const QString &text, QStringConverter::Encoding encoding, bool withMark)
{
    QStringEncoder encoder(encoding, withMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// Takes UTF-16 literals so that marks and separators can be written as exact code points, whatever
// the encoding of the source.
QByteArray utf8(const char16_t *text)
{
    return QString::fromUtf16(text).toUtf8();
}

struct ReadCase {
    const char *name;
    QByteArray bytes;
    // Rows as the document returns them: shorter ones are filled with empty fields up to the
    // widest, so "a,b,c\n1\n" is expected as a, b, c and 1, "", "".
    QList<QStringList> rows;  // padded
    QChar delimiter = u',';
    // When this is set, rows and delimiter are not looked at.
    QString error = {};  // a code 101 message instead of a document
};

// Cases with NUL bytes that matter pass their length, because a QByteArray made from a plain
// literal ends at the first NUL. The odd-length case uses just that: its literal ends after FF FE
// 61, three bytes. An unfinished last row that is one empty quoted field gives no row, while the
// same row with a line break does. CR followed by CRLF ends two rows, so "a\r\r\nb" has an empty
// row in the middle.
QList<ReadCase> readCases()
{
    return {
        {"quoted delimiters", "a,\"b,c\"\n1,2\n", {{"a", "b,c"}, {"1", "2"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
        {"crlf ends a row once", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"line breaks inside quotes", "\"a\r\nb\",\"c\nd\rе\"\n", {{"a\r\nb", QString::fromUtf8("c\nd\rе")}}},
        {"empty file", "", {}},
        {"only line breaks", "\n\r\n\n", {{""}, {""}, {""}}},
        // Blank under the comma, one non-blank field under the semicolon.
        {"only commas", ",,\n", {{",,"}}, u';'},
        {"only semicolons", ";;\n", {{";;"}}},
        {"unbalanced quote at start", "\"abc,def\n1", {{"abc,def\n1"}}},
        {"unbalanced quote in the middle", "a,\"b,c\nd", {{"a", "b,c\nd"}}},
        {"unbalanced quote at end", "a,\"b", {{"a", "b"}}},
        {"two quotes last, no line break", "a\n\"\"", {{"a"}}},
        {"two quotes last, line break", "a\n\"\"\n", {{"a"}, {""}}},
        // A quote opens a quoted field only as the field's first character
        // (after the row's start or any candidate delimiter); anywhere else
        // it is text, so an inch mark never swallows the records after it.
        {"quote inside a field", "ab\"c,d\"e,f", {{"ab\"c", "d\"e", "f"}}},
        {"text after a closing quote", "\"a\"b\"c\"\n", {{"ab\"c\""}}},
        {"inch marks", "id,name,size\n1,Floppy,3.5\" disk\n2,Monitor,27\" screen\n3,Cable,none\n",
         {{"id", "name", "size"}, {"1", "Floppy", "3.5\" disk"}, {"2", "Monitor", "27\" screen"}, {"3", "Cable", "none"}}},
        {"blank before a quote", " \"q,1\",2\n", {{" \"q", "1\"", "2"}}},
        {"quote at the end of a field", "a\",b\nc,d\"\n", {{"a\"", "b"}, {"c", "d\""}}},
        {"quote after another candidate", "a;\"b,c\"\nd;e\n", {{"a", "b,c"}, {"d", "e"}}, u';'},
        {"quote after a tab", "a\t\"b\tc\"\n", {{"a", "b\tc"}}, u'\t'},
        {"quote after a fused delimiter", utf8(u"a,\u0301\"b;c\n"), {{QString::fromUtf16(u"a,\u0301\"b"), "c"}}, u';'},
        {"cr only", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
        {"lf cr", "a\n\rb", {{"a"}, {""}, {"b"}}},
        {"cr cr lf", "a\r\r\nb", {{"a"}, {""}, {"b"}}},
        // Only CR and LF end a row: the other breaks are data.
        {"vt ff nel ls ps outside quotes", utf8(u"a\vb\fc\u0085d\u2028e\u2029f,g\nh"),
         {{QString::fromUtf16(u"a\vb\fc\u0085d\u2028e\u2029f"), "g"}, {"h", ""}}},
        {"vt ff nel ls inside quotes", utf8(u"\"a\vb\fc\u0085d\u2028e\",z"),
         {{QString::fromUtf16(u"a\vb\fc\u0085d\u2028e"), "z"}}},
        {"combining mark after a delimiter", utf8(u"a,\u0301b\r\nc"),
         {{QString::fromUtf16(u"a,\u0301b")}, {"c"}}},
        {"combining mark after a quote", utf8(u"\"\u0301a,b"), {{QString::fromUtf16(u"\"\u0301a"), "b"}}},
        {"combining mark after a doubled quote", utf8(u"\"a\"\"\u0301,b"),
         {{QString::fromUtf16(u"a\"\u0301"), "b"}}},
        // Decided by the code points alone, whatever script comes before.
        {"spacing mark after a delimiter", utf8(u"\u0E01,\u0CCC;z\n"), {{QString::fromUtf16(u"\u0E01,\u0CCC"), "z"}}, u';'},
        {"combining mark after a delimiter, after thai", utf8(u"\u0E01,\u0301;z\n"),
         {{QString::fromUtf16(u"\u0E01,\u0301"), "z"}}, u';'},
        {"spacing mark that begins a character", utf8(u"a,\u102B\n"), {{"a", QString::fromUtf16(u"\u102B")}}},
        {"prepend character before a delimiter", utf8(u"x\u0600,y;z\n"), {{QString::fromUtf16(u"x\u0600,y"), "z"}}, u';'},
        {"zwj emoji", utf8(u"\U0001F468\u200D\U0001F469\u200D\U0001F467,x\n"),
         {{QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467"), "x"}}},
        {"utf-8 byte order mark", "\xEF\xBB\xBFname,age\nBob,3\n", {{"name", "age"}, {"Bob", "3"}}},
        // QString::fromUtf16 would drop a leading U+FEFF as well.
        {"two byte order marks keep one", "\xEF\xBB\xBF\xEF\xBB\xBFname\n", {{QChar(0xFEFF) + QStringLiteral("name")}}},
        {"byte order marks that begin fields are text", "a,\xEF\xBB\xBF" "b\n\xEF\xBB\xBF\xEF\xBB\xBF" "c,d\n",
         {{"a", QChar(0xFEFF) + QStringLiteral("b")}, {QString(2, QChar(0xFEFF)) + QStringLiteral("c"), "d"}}},
        // The file's own delimiter opens a quoted field, another candidate
        // does not: its quote is text, and no record is swallowed.
        {"quote after a semicolon in a comma file", "1,a;\"b,x\n2,c,y\n3,d,z\n",
         {{"1", "a;\"b", "x"}, {"2", "c", "y"}, {"3", "d", "z"}}},
        {"json in a tab file", "1\t{\"a\":1,\"b\":2}\n2\t{\"c\":3}\n",
         {{"1", "{\"a\":1,\"b\":2}"}, {"2", "{\"c\":3}"}}, u'\t'},
        {"quoted word after a semicolon", "id,name,size\n1,Floppy,size;\"big\"\n2,Disk,small\n",
         {{"id", "name", "size"}, {"1", "Floppy", "size;\"big\""}, {"2", "Disk", "small"}}},
        {"quote after a pipe in a semicolon file", "a;b|\"c;d\ne;f\n", {{"a", "b|\"c", "d"}, {"e", "f", ""}}, u';'},
        {"utf-16le with mark", utf16(QStringLiteral("a;b\nc;d\n"), QStringConverter::Utf16LE, true),
         {{"a", "b"}, {"c", "d"}}, u';'},
        {"utf-16be with mark", utf16(QStringLiteral("a|b\n"), QStringConverter::Utf16BE, true), {{"a", "b"}}, u'|'},
        {"utf-16le without mark", utf16(QString::fromUtf16(u"caf\u00E9;x\n"), QStringConverter::Utf16LE, false),
         {{QString::fromUtf16(u"caf\u00E9"), "x"}}, u';'},
        {"utf-16be without mark", utf16(QString::fromUtf16(u"caf\u00E9;x\n"), QStringConverter::Utf16BE, false),
         {{QString::fromUtf16(u"caf\u00E9"), "x"}}, u';'},
        {"utf-16 odd length", "\xFF\xFE" "a\0b", {}, u',', undecodable + " (line 1 is not valid UTF-8)"},
        {"utf-16 lone surrogate", QByteArray("\xFF\xFE\x00\xD8\x61\x00", 6), {}, u',',
         undecodable + " (line 1 is not valid UTF-8)"},
        {"invalid utf-8 on line 2", "ab,c\nd,\xFF" "e\n", {}, u',', undecodable + " (line 2 is not valid UTF-8)"},
        {"windows-1252", "name,city\nJos\xE9,Z\xFCrich\n", {}, u',', undecodable + " (line 2 is not valid UTF-8)"},
        // Read as UTF-16, "( ", ") ", " (" and " )" are the line and
        // paragraph separators; 8-bit text is still refused.
        {"latin-1 with parentheses", "id,name,note\n1,Jos\xE9,(Paris) area\n2,M\xFCller,ok!\n", {}, u',',
         undecodable + " (line 2 is not valid UTF-8)"},
        {"latin-1 line separator, little-endian", "\xE9\xE9( ", {}, u',', undecodable + " (line 1 is not valid UTF-8)"},
        {"latin-1 paragraph separator, little-endian", "\xE9\xE9) ", {}, u',', undecodable + " (line 1 is not valid UTF-8)"},
        {"latin-1 line separator, big-endian", "\xE9\xE9 (", {}, u',', undecodable + " (line 1 is not valid UTF-8)"},
        {"latin-1 paragraph separator, big-endian", "\xE9\xE9 )", {}, u',', undecodable + " (line 1 is not valid UTF-8)"},
        {"png header",
         QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15\xC4\x89\0", 34), {}, u',',
         undecodable + " (line 1 is not valid UTF-8)"},
        {"nul bytes are text", QByteArray("a\0,b\n", 5), {{QString(QChar(u'a')) + QChar(0), "b"}}},
        {"equal widths keep the comma", "a,b;c\n", {{"a", "b;c"}}},
        {"semicolon wins by width", "a;b\nc;d\n", {{"a", "b"}, {"c", "d"}}, u';'},
        {"tab-only rows", "a\tb\n\t\n", {{"a", "b"}, {"", ""}}, u'\t'},
        {"pipes", "a|b|c\n", {{"a", "b", "c"}}, u'|'},
        {"ragged rows are padded", "a,b,c\n1\n2,3\n", {{"a", "b", "c"}, {"1", "", ""}, {"2", "3", ""}}},
        {"empty line in the middle", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"trailing delimiter", "a,\n", {{"a", ""}}},
        // The most consistent field count decides before the widths.
        {"semicolons inside a comma field", "a,b,c\n1,x;y;q;r,2\n3,z;w,4\n5,6,7\n",
         {{"a", "b", "c"}, {"1", "x;y;q;r", "2"}, {"3", "z;w", "4"}, {"5", "6", "7"}}},
        {"one all-empty row", "a,b,c\n,,\n1,2,3\n", {{"a", "b", "c"}, {"", "", ""}, {"1", "2", "3"}}},
        {"decimal commas in semicolon data", "a;b;c\n1,5;2,25;3\n4;5,1;6\n",
         {{"a", "b", "c"}, {"1,5", "2,25", "3"}, {"4", "5,1", "6"}}, u';'},
        {"a comma in tab data", "a\tb\nx, y\tz\n1\t2\n", {{"a", "b"}, {"x, y", "z"}, {"1", "2"}}, u'\t'},
    };
}

// Python's csv module as an outside reader, started once for every text:
// the rows of each text's UTF-8 bytes (a leading byte order mark dropped)
// split at its delimiter; an empty line is a row of one empty field, as the
// loader reads it.
std::optional<QList<QList<QStringList>>> pythonCSVRows(const QList<std::pair<QByteArray, QChar>> &texts)
{
    // Each text travels as hex digits, so quotes, line breaks and marks reach Python unchanged by
    // the JSON around them.
    QJsonArray input;
    for (const auto &[bytes, delimiter] : texts)
        input.append(QJsonArray{QString::fromLatin1(bytes.toHex()), QString(delimiter)});
    QProcess python;
    // The empty newline argument stops Python from translating line breaks, so a CRLF inside
    // quotes stays as it was. An empty row is replaced by one empty field to match the loader.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, io, json, sys\n"
                                 "out = []\n"
                                 "for hexed, delimiter in json.load(sys.stdin):\n"
                                 "    text = bytes.fromhex(hexed).decode('utf-8-sig')\n"
                                 "    rows = csv.reader(io.StringIO(text, newline=''), delimiter=delimiter)\n"
                                 "    out.append([row or [''] for row in rows])\n"
                                 "sys.stdout.write(json.dumps(out))\n")});
    if (!python.waitForStarted())
        return std::nullopt;
    python.write(QJsonDocument(input).toJson());
    // json.load() reads to the end of its input. Without closing the channel Python would wait for
    // more until the time limit below ran out.
    python.closeWriteChannel();
    if (!python.waitForFinished(120'000) || python.exitCode() != 0)
        return std::nullopt;
    // Built in the order of the input, so the caller can match a result to its text by index.
    QList<QList<QStringList>> all;
    for (const QJsonValue &text : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QList<QStringList> rows;
        for (const QJsonValue &row : text.toArray()) {
            QStringList fields;
            for (const QJsonValue &field : row.toArray())
                fields.append(field.toString());
            rows.append(fields);
        }
        all.append(rows);
    }
    return all;
}

}  // namespace

// Quotes after the file's own delimiter and after the other candidates,
// checked against Python's csv module with the delimiter the loader chose:
// each record is read as Python reads it, padded to the widest row.
TEST(CSVImportDocument, QuotedFieldsOpenOnlyAfterTheFilesDelimiterAsPythonReadsThem)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QChar delimiter;
    } cases[] = {
        {"a quote after a semicolon in a comma file", "1,a;\"b,x\n2,c,y\n3,d,z\n", u','},
        {"json in a tab file", "1\t{\"a\":1,\"b\":2}\n2\t{\"c\":3}\n3\t[\"e\",\"f\",\"g\"]\n", u'\t'},
        {"a quoted word after a semicolon", "id,name,size\n1,Floppy,size;\"big\"\n2,Disk,small\n", u','},
        {"quotes after commas and pipes in a semicolon file", "a;b,\"c|\"d\"\n\"e;1\";f|\"g\n", u';'},
        {"quotes after tabs in a pipe file", "a|b\t\"c|d\te\n\"f|g\"|\"h\"\"i\"\n", u'|'},
        {"quoted fields with line breaks and doubled quotes", "k,v\r\n1,\"multi\nline;\"\"q\"\"\"\r\n2,\"a;\"\r\n", u','},
        {"a quote right after a row's start", "\"x,y\";z\n\"w\",v;u\n\"t\",s;r\n", u','},
        {"inch marks beside quoted fields", "1,\"3.5\"\" disk\",27\" screen\n2,\"a\",b\"\n", u','},
    };
    QList<std::pair<QByteArray, QChar>> texts;
    for (const auto &c : cases)
        texts.append({c.bytes, c.delimiter});
    const std::optional<QList<QList<QStringList>>> python = pythonCSVRows(texts);
    // The size is checked here because the loop below takes the rows of text i by index.
    ASSERT_TRUE(python.has_value() && python->size() == texts.size()) << "python3 did not read the texts";
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.name);
        // Chunks of 1 and 3 bytes split doubled quotes, CRLF pairs and the text around them, while
        // 4096 takes each of these texts in one go.
        for (const qsizetype chunk : {1, 3, 4096}) {
            SCOPED_TRACE(chunk);
            const CSVImportDocument document = CSVImportDocument::fromBytes(c.bytes, chunk);
            // Python was told the delimiter and the loader had to find it. If they differ,
            // comparing the rows would mean little.
            EXPECT_EQ(document.delimiter(), c.delimiter);
            QList<QStringList> expected = python->at(i);
            for (QStringList &row : expected) {
                // Python returns rows as long as they are in the text, while rawRows() is padded,
                // so the expected rows are padded the same way before comparing.
                while (row.size() < document.columnCount())
                    row.append(QString());
            }
            EXPECT_EQ(document.rawRows(), expected);
        }
    }
}

TEST(CSVImportDocument, ReadsEveryCaseAtEveryChunkSize)
{
    for (const ReadCase &c : readCases()) {
        SCOPED_TRACE(c.name);
        // The small sizes cut multi-byte characters, byte order marks, surrogate pairs and CRLF at
        // many places, and 4096 is larger than any of the cases.
        for (const qsizetype chunk : {1, 2, 3, 7, 4096}) {
            SCOPED_TRACE(chunk);
            if (!c.error.isEmpty()) {
                try {
                    CSVImportDocument::fromBytes(c.bytes, chunk);
                    // Reached when nothing was thrown. It records the failure without leaving the
                    // loop, so the remaining sizes are still tried.
                    ADD_FAILURE() << "read without error";
                } catch (const AppError &error) {
                    EXPECT_EQ(error.code, 101);
                    EXPECT_EQ(error.message, c.error);
                }
                continue;
            }
            const CSVImportDocument document = CSVImportDocument::fromBytes(c.bytes, chunk);
            EXPECT_EQ(document.rawRows(), c.rows);
            EXPECT_EQ(document.delimiter(), c.delimiter);
            // Valid UTF-8 goes the plain reference way too.
            if (!c.bytes.startsWith("\xFF") && !c.bytes.startsWith("\xFE") && c.bytes.count('\0') == 0) {
                // Bytes that start with FF or FE, or that contain a NUL, are left out, which
                // excludes the UTF-16 cases. The decoder is told to hand over a leading mark as
                // text. One mark is then removed by hand, so that a file that begins with two
                // keeps the second.
                QString plain = QStringDecoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom)
                                    .decode(c.bytes);
                if (plain.startsWith(QChar(0xFEFF)))
                    plain.remove(0, 1);
                EXPECT_TRUE(document == CSVImportDocument::parse(plain));
            }
        }
    }
}

// The delimiter stored while reading is the one the first megabyte favours
// (the comma, on a tie); the only row split consistently, further on, must
// still win.
TEST(CSVImportDocument, StoresTheWinnerWhenTheFileEndsOtherwiseThanItBegan)
{
    QByteArray bytes;
    // None of the four candidate delimiters occurs in these rows, so more than a megabyte of text
    // gives no reason to prefer one over another.
    while (bytes.size() <= (1 << 20) + 1000)
        bytes += "aaaa bbbb\n";
    bytes += "a;b;c;d;e;f\n";
    for (const qsizetype chunk : {4096, 1 << 16}) {
        const CSVImportDocument document = CSVImportDocument::fromBytes(bytes, chunk);
        EXPECT_EQ(document.delimiter(), u';');
        EXPECT_EQ(document.columnCount(), 6);
        // Split at the semicolon this row still has one field. It is widened to the six columns of
        // the last row, while sourceColumnCount() goes on telling the one field the file had.
        EXPECT_EQ(document.row(0), (QStringList{"aaaa bbbb", "", "", "", "", ""}));
        EXPECT_EQ(document.row(document.rowCount() - 1), (QStringList{"a", "b", "c", "d", "e", "f"}));
        EXPECT_EQ(document.sourceColumnCount(0), 1);
    }
}

TEST(CSVImportDocument, EmptyFileHasNoRowsAndReadsAsComma)
{
    const CSVImportDocument document = CSVImportDocument::fromBytes("");
    EXPECT_EQ(document.rowCount(), 0);
    EXPECT_EQ(document.columnCount(), 0);
    // With nothing to score the delimiter falls back to the comma, so callers have a name to show
    // for an empty file too.
    EXPECT_EQ(document.delimiterName(), "Comma");
    EXPECT_TRUE(document.columnNames(true).isEmpty());
    EXPECT_TRUE(document.blankHeaderIndexes().isEmpty());
    EXPECT_TRUE(document.dataRows(true).empty());
}

TEST(CSVImportDocument, DerivedViewsFollowTheHeaderSetting)
{
    // Six rows with 3, 3, 1, 1, 1 and 4 fields. The second title is a blank and a fourth title is
    // missing, rows 2 and 3 are blank, and the last row sets the width of 4.
    const CSVImportDocument document
        = CSVImportDocument::fromBytes("id, ,id\n1,2,3\n\n  \n4\n5,6,7,8\n");
    EXPECT_EQ(document.columnCount(), 4);
    EXPECT_EQ(document.sourceColumnCounts(), (QList<qsizetype>{3, 3, 1, 1, 1, 4}));
    EXPECT_EQ(document.columnNames(true), (QStringList{"id", "Column 2", "id", "Column 4"}));
    EXPECT_EQ(document.columnNames(false), (QStringList{"Column 1", "Column 2", "Column 3", "Column 4"}));
    // Index 1 holds a blank title and index 3 lies beyond the three titles. Both get a made-up
    // name that counts from 1, "Column 2" and "Column 4".
    EXPECT_EQ(document.blankHeaderIndexes(), (QList<qsizetype>{1, 3}));
    // With a header, rows are counted from 1 after it and compared with its 3 fields: the first
    // data row fits, the other four do not, not even the one with 4 fields.
    EXPECT_EQ(document.raggedRowNumbers(true), (QList<qsizetype>{2, 3, 4, 5}));
    // Without a header, counting starts at the first row and the widest row is the measure, so the
    // first five rows are ragged and the sixth, with 4 fields, is not.
    EXPECT_EQ(document.raggedRowNumbers(false), (QList<qsizetype>{1, 2, 3, 4, 5}));
    // std::span has no equality operator, so the indexes are copied into a list that can be
    // compared.
    const auto indexes = [](std::span<const qsizetype> rows) { return QList<qsizetype>(rows.begin(), rows.end()); };
    // These are zero-based positions in the whole file, header included, unlike the ragged row
    // numbers. The blank rows 2 and 3 are left out in both modes.
    EXPECT_EQ(indexes(document.dataRows(true)), (QList<qsizetype>{1, 4, 5}));
    EXPECT_EQ(indexes(document.dataRows(false)), (QList<qsizetype>{0, 1, 4, 5}));
    EXPECT_EQ(document.field(4, 3), "");
    EXPECT_EQ(document.row(4), (QStringList{"4", "", "", ""}));

    // A blank header row is not data in header mode either.
    const CSVImportDocument blankHeader = CSVImportDocument::fromBytes("  \na\n");
    EXPECT_EQ(indexes(blankHeader.dataRows(true)), (QList<qsizetype>{1}));
    EXPECT_EQ(blankHeader.columnNames(true), (QStringList{"Column 1"}));
}

TEST(CSVImportDocument, ScoresAndNamesDelimiters)
{
    // Both readings are equally consistent, two rows of one field against two rows of two fields.
    // The extra field is worth one point, which is enough for the semicolon to win, 2202 to 2201.
    EXPECT_EQ(CSVImportDocument::delimiterScore(parseCSVRows("a;b\nc;d\n", u',')), 2201);
    EXPECT_EQ(CSVImportDocument::delimiterScore(parseCSVRows("a;b\nc;d\n", u';')), 2202);
    EXPECT_EQ(CSVImportDocument::delimiterScore({}), 0);
    const struct {
        QChar delimiter;
        // A delimiter without a name of its own, such as the colon, is shown as the character
        // itself.
        const char *name;
    } names[] = {{u',', "Comma"}, {u';', "Semicolon"}, {u'\t', "Tab"}, {u'|', "Pipe"}, {u':', ":"}};
    for (const auto &n : names)
        EXPECT_EQ(CSVImportDocument::make({{"a"}}, n.delimiter).delimiterName(), n.name);
}

TEST(CSVImportDocument, LoadRefusesWhatIsNotARegularFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("pipe.csv");
    // Opening a pipe for reading normally waits for a writer, and there is none here. The loader
    // has to find out what the path is without getting stuck on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Reading /dev/zero to its end would not finish, so a refusal has to come from the kind of
    // file and not from reading it.
    for (const QString &path : {QStringLiteral("/dev/zero"), dir.path(), fifo}) {
        SCOPED_TRACE(path.toStdString());
        try {
            CSVImportDocument::load(path);
            ADD_FAILURE() << "loaded";
        } catch (const FileReadError &error) {
            EXPECT_TRUE(error.errorDescription().endsWith("it is not a regular file.")) << error.errorDescription().toStdString();
        }
    }
    try {
        CSVImportDocument::load(dir.filePath("missing.csv"));
        ADD_FAILURE() << "loaded";
    } catch (const FileReadError &error) {
        EXPECT_EQ(error.errorDescription(), "Could not read missing.csv: No such file or directory");
    }
}

namespace {

QByteArray numberedCSVRows(qsizetype bytes)
{
    QByteArray text = "id,name,quote\r\n";
    // Stops within 100 bytes of the wanted size, and a row is shorter than that, so the text comes
    // out slightly smaller than asked for. Each row carries its number twice and a doubled quote,
    // which makes a lost or repeated row visible.
    for (int r = 0; text.size() < bytes - 100; ++r)
        text += "\"" + QByteArray::number(r) + "\",\"name " + QByteArray::number(r) + "\",\"x\"\"y\"\r\n";
    return text;
}

// Reading the document's file again fails as a changed file, before any
// row is handed on.
void expectRefusedBeforeAnyRow(const CSVImportDocument &document)
{
    int pieces = 0;
    try {
        // The callback returns true, so reading is not cut short from this side, and counts what
        // it was given. The count has to be zero at the end: an error after the first piece would
        // already have handed rows on.
        document.readPieces(true, 100, [&](CSVImportDocument) { return ++pieces > 0; });
        ADD_FAILURE() << "read";
    } catch (const FileReadError &error) {
        // The message contains the file's name, so tests that use this helper have to call their
        // file rows.csv.
        EXPECT_EQ(error.errorDescription(), "Could not read rows.csv: it changed after it was opened. Choose it again.");
    }
    EXPECT_EQ(pieces, 0);
}

QString writtenCSVFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A failed write is reported but the path is still returned, and the caller goes on. The file
    // is closed when this function returns, so the bytes are on hand for whoever opens it next.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

}  // namespace

// A loaded file is counted whole but keeps only its first rows, as many
// for a file ten times the size; read again in pieces it gives back every
// row to import, in order, no piece holding more than it was asked for.
TEST(CSVImportDocument, LoadKeepsTheFirstRowsAndReadsEveryRowAgainInPieces)
{
    QTemporaryDir dir;
    // Minus one means that no size has been measured yet, so the first round has nothing to
    // compare with.
    qsizetype keptOfSmaller = -1;
    for (const qsizetype size : {100'000, 1'000'000}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = numberedCSVRows(size);
        const std::optional<CSVImportDocument> document = CSVImportDocument::load(writtenCSVFile(dir, "rows.csv", bytes));
        ASSERT_TRUE(document.has_value());
        // Read straight from the bytes, this document answers for every row and serves as the
        // yardstick for the loaded one.
        const CSVImportDocument whole = CSVImportDocument::fromBytes(bytes, 4096);
        EXPECT_EQ(document->rowCount(), whole.rowCount());
        EXPECT_EQ(document->columnCount(), 3);
        EXPECT_EQ(document->dataRowCount(true), whole.dataRowCount(true));
        // Row 0 is the header and numbering starts at 0, so row 8 carries the number 7. Its "x""y"
        // field comes back with a single quote mark inside.
        EXPECT_EQ(document->row(8), (QStringList{"7", "name 7", "x\"y"}));
        const qsizetype kept = document->rawRows().size();
        EXPECT_LE(kept, 100);
        EXPECT_TRUE(keptOfSmaller < 0 || kept == keptOfSmaller);
        keptOfSmaller = kept;

        const std::span<const qsizetype> expected = whole.dataRows(true);
        // The position in the expected rows, carried on from piece to piece. This way the order is
        // checked across the borders between pieces as well as within them.
        size_t next = 0;
        document->readPieces(true, 1000, [&](CSVImportDocument piece) {
            // Asked for without a header: the first row handed over has to equal the first data
            // row of the whole file, so the titles are not among these rows.
            const std::span<const qsizetype> rows = piece.dataRows(false);
            EXPECT_LE(rows.size(), 1000u);
            EXPECT_LE(piece.keptRowCount(), 1001);
            EXPECT_EQ(piece.columnCount(), 3);
            for (const qsizetype row : rows) {
                EXPECT_EQ(piece.row(row), whole.row(expected[next])) << next;
                ++next;
            }
            return true;
        });
        // The comparisons inside the callback would also pass if reading stopped early. This is
        // what proves that no row is missing.
        EXPECT_EQ(next, expected.size());
    }

    // The flag is set before loading begins. Cancelling gives an empty result, not an error.
    std::atomic_bool cancel = true;
    EXPECT_FALSE(CSVImportDocument::load(dir.filePath("rows.csv"), &cancel).has_value());
}

// A file that is no longer what was loaded is refused before any of its
// rows is handed on, however it changed.
TEST(CSVImportDocument, ReadingAFileThatChangedSinceItWasLoadedFails)
{
    const QByteArray bytes = numberedCSVRows(20'000);
    // The third and fourth replacements keep the size: "name" and "NAME" are equally long, and the
    // last one swaps a single byte for one that is not UTF-8. That case too must be refused as a
    // changed file and not with the decoding message.
    const struct {
        const char *change;
        QByteArray replacement;
    } cases[] = {
        {"rows added", bytes + "\"x\",\"y\",\"z\"\r\n"},
        {"cut short", bytes.left(bytes.size() / 2)},
        {"the same size, other rows", QByteArray(bytes).replace("name", "NAME")},
        {"no longer text", QByteArray(bytes).replace("name 7\"", "nam\xff 7\"")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        QTemporaryDir dir;
        const QString path = writtenCSVFile(dir, "rows.csv", bytes);
        const std::optional<CSVImportDocument> document = CSVImportDocument::load(path);
        ASSERT_TRUE(document.has_value());
        // A new file in its place, as an editor saves one.
        const QString replacement = writtenCSVFile(dir, "new.csv", c.replacement);
        // The old file is removed first because QFile::rename() does not overwrite an existing
        // one.
        ASSERT_TRUE(QFile::remove(path) && QFile::rename(replacement, path));
        expectRefusedBeforeAnyRow(*document);
    }
}

// The same file written over in place, its size and its time of last change
// kept (as a tool that restores them does): only its bytes tell, so they are
// checked as they are read again, before any of their rows is handed on.
TEST(CSVImportDocument, AFileRewrittenInPlaceWithItsSizeAndTimeKeptFails)
{
    const QByteArray bytes = numberedCSVRows(200'000);
    // Position 10 is a letter in the header line, the second lies in the middle, and the third
    // from the end is the closing quote of the last row. For that last change to be noticed with
    // no piece handed on, bytes far beyond the first 100 rows must have been checked before the
    // first piece.
    for (const qsizetype at : {qsizetype(10), bytes.size() / 2, bytes.size() - 3}) {
        SCOPED_TRACE(at);
        QTemporaryDir dir;
        const QString path = writtenCSVFile(dir, "rows.csv", bytes);
        const QByteArray native = QFile::encodeName(path);
        struct stat before {};
        // Taken before loading, so the times put back later are those the file had when it was
        // loaded.
        ASSERT_EQ(::stat(native.constData(), &before), 0);
        const std::optional<CSVImportDocument> document = CSVImportDocument::load(path);
        ASSERT_TRUE(document.has_value());
        {
            // The inner block closes the file, and so writes its buffer out, before the times are
            // put back. A later flush would set a new time of change and spoil the test.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.seek(at));
            // Picks 8 where the byte is already 7, so exactly one byte changes at whatever
            // position is tried.
            ASSERT_EQ(file.write(bytes.at(at) == '7' ? "8" : "7"), 1);
        }
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
        struct stat after {};
        ASSERT_EQ(::stat(native.constData(), &after), 0);
        // These two checks confirm the premise: if size or time had moved, a refusal would not
        // show that the bytes were compared.
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        expectRefusedBeforeAnyRow(*document);
    }
}

TEST(CSVImportDocument, GivesBackGeneratedTablesAndAgreesWithThePlainParse)
{
    // A fixed seed gives the same tables on every run, so a failing round number can be tried
    // again. Adding or moving a draw changes all that follow it.
    std::mt19937 random(52);
    // Mostly characters that mean something to the parser: the delimiters, quotes and line breaks,
    // along with a combining mark, a line separator and a character outside the basic plane.
    const QStringList pieces{"a", "b", "Z", " ", "\t", ",", ";", "|", "\"", "\n", "\r\n", "\r", QString::fromUtf16(u"é"),
                             QString::fromUtf16(u"e\u0301"), QString::fromUtf16(u"\u2028"), "\"\"",
                             QString::fromUtf16(u"\U0001F600")};
    // Gives 0 to n - 1. n must not be 0, since it is the divisor.
    const auto pick = [&](qsizetype n) { return qsizetype(random() % quint32(n)); };
    const QList<QChar> delimiters{u',', u';', u'\t', u'|'};
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        const QChar delimiter = delimiters[pick(4)];
        // Two to five columns. With a single column no delimiter would appear between the fields,
        // and the loader could not be expected to find the chosen one.
        const qsizetype columns = 2 + pick(4);
        QList<QStringList> table;
        QString text;
        for (qsizetype r = 0, rows = 1 + pick(5); r < rows; ++r) {
            QStringList row;
            for (qsizetype c = 0; c < columns; ++c) {
                QString cell;
                for (qsizetype k = 0, length = pick(6); k < length; ++k)
                    cell += pieces[pick(pieces.size())];
                row.append(cell);
            }
            row[0] += "v";  // no blank row: those score differently under other delimiters
            table.append(row);
            for (qsizetype c = 0; c < columns; ++c) {
                QString cell = row[c];
                // Every field is quoted and its quotes doubled, so a cell a"b is written as
                // "a""b". That lets delimiters and line breaks stand inside cells and still come
                // back unchanged. The replacement works on a copy, as it changes the string in
                // place.
                text += (c ? QString(delimiter) : QString()) + "\"" + cell.replace("\"", "\"\"") + "\"";
            }
            text += pick(2) ? "\r\n" : "\n";
        }
        const QByteArray bytes = text.toUtf8();
        // Chunks above 64 bytes meet the held-back bytes in a short joined piece.
        const CSVImportDocument document = CSVImportDocument::fromBytes(bytes, 1 + pick(200));
        EXPECT_EQ(document.rawRows(), table);
        EXPECT_EQ(document.delimiter(), delimiter);

        // Unquoted noise: the loader and the plain parse agree on anything.
        QString noise;
        // Up to 39 pieces with no quoting rules kept. There is no expected table for such text, so
        // the two ways of reading are compared with each other.
        for (qsizetype k = 0, length = pick(40); k < length; ++k)
            noise += pieces[pick(pieces.size())];
        EXPECT_TRUE(CSVImportDocument::fromBytes(noise.toUtf8(), 1 + pick(8)) == CSVImportDocument::parse(noise))
            << noise.toStdString();
        EXPECT_TRUE(document == CSVImportDocument::parse(text));
    }
}
