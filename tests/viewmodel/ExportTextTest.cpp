/*
 * Checks the exact text of CSV, JSON and INSERT exports, mostly through the view model and in two
 * tests on a writer directly. A writer is used in a fixed order: begin with the column names,
 * write the rows, finish, then read the output. The cases centre on where the formats differ: SQL
 * NULL against the text NULL, rows longer or shorter than the columns, binary cells, and which
 * rows are chosen. The last tests cover the export batch size, name-value lines and which key
 * values may stand unquoted.
 */
#include "ViewModelFixture.h"
#include "Outcome.h"

#include "model/AppError.h"
#include "model/NameValueLines.h"
#include "model/TablePageSizes.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/InsertExportWriter.h"
#include "viewmodel/JSONExportWriter.h"

#include <gtest/gtest.h>

namespace {

// Rows in the program's text form: a cell of exactly "NULL" is SQL NULL.
ResultRows rowsOf(std::initializer_list<QStringList> rows)
{
    return ResultRows(rows);
}

// Rows of texts only, as the server sends them: "NULL" is a text here.
ResultRows textRows(std::initializer_list<QStringList> rows)
{
    ResultRows texts;
    for (const QStringList &row : rows) {
        // Cells go to the row begun last, so each row has to be opened before its cells are added.
        texts.beginRow();
        for (const QString &cell : row)
            texts.appendCell(cell.toUtf8());
    }
    return texts;
}

// Gives nullopt when the call ends normally. Exceptions of other types are not caught, so they
// fail the test instead of passing as a missing error.
std::optional<AppError> appErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AppError &error) {
        return error;
    }
    return std::nullopt;
}

// The names hold backticks on purpose: inside a quoted identifier each is doubled, so d`b appears
// as `d``b` in the expected statements.
const SidebarItem tableTarget{QStringLiteral("d`b"), QStringLiteral("t`x"), SidebarItem::Kind::table};
const SidebarItem viewTarget{QStringLiteral("db"), QStringLiteral("v"), SidebarItem::Kind::view};

}

// Texts that need no server: an unconnected view model quotes as a session
// with backslash escapes on (the server's default).
class ExportText : public ViewModelFixture {
protected:
    // Without a selection all rows are exported; an empty selection is a different thing and
    // exports none.
    QString text(const QStringList &columns, const ResultRows &rows, QueryExportFormat format,
                 const std::optional<SidebarItem> &target = std::nullopt,
                 const std::optional<RowIndexSet> &only = std::nullopt)
    {
        return m_model->exportText(columns, rows, format, target, only);
    }

    std::unique_ptr<AppViewModel> m_model = newViewModel();
};

TEST_F(ExportText, CSVQuotesEveryFieldAndJoinsLinesByLineFeed)
{
    struct Case {
        const char *title;
        QStringList columns;
        ResultRows rows;
        QString csv;
    };
    // SQL NULL is the one value without quotes, which keeps it apart from the text "NULL" and from
    // an empty text. Lines are joined, not ended, by line feeds, so a header alone has none after
    // it. Rows keep their own length: a surplus cell is written and a missing one is not filled
    // in.
    const QList<Case> cases = {
        {"two rows, SQL NULL bare", {"a", "b"}, rowsOf({{"1", "x\"y"}, {"NULL", ""}}),
         "\"a\",\"b\"\n\"1\",\"x\"\"y\"\nNULL,\"\""},
        {"header alone", {"a", "b"}, ResultRows(), "\"a\",\"b\""},
        {"nothing at all", {}, ResultRows(), ""},
        {"separators and line breaks stay inside the quotes", {"c,1", "d\"2"},
         rowsOf({{"x,y", "line\r\nbreak\ttab"}}), "\"c,1\",\"d\"\"2\"\n\"x,y\",\"line\r\nbreak\ttab\""},
        {"unicode, control characters and the texts NULL and null", {"é", "😀"},
         textRows({{QString::fromUtf8("Grüße 😀"), QStringLiteral("a\x01/b")}, {"NULL", "null"}}),
         QString::fromUtf8("\"é\",\"😀\"\n\"Grüße 😀\",\"a\x01/b\"\n\"NULL\",\"null\"")},
        {"a row longer and a row shorter than the columns", {"a", "b"}, rowsOf({{"1", "2", "3"}, {"4"}}),
         "\"a\",\"b\"\n\"1\",\"2\",\"3\"\n\"4\""},
        {"empty and repeated column names", {"", "id", "id"}, rowsOf({{"1", "2", "3"}}), "\"\",\"id\",\"id\"\n\"1\",\"2\",\"3\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(text(c.columns, c.rows, QueryExportFormat::csv), c.csv);
    }
}

TEST_F(ExportText, JSONWritesSortedKeysInThePrettyLayout)
{
    struct Case {
        const char *title;
        QStringList columns;
        ResultRows rows;
        QString json;
    };
    // An empty name becomes column_ plus its one-based position, and a repeated name gets a
    // number. With a, a_2, a the third key cannot be a_2, which is taken, so it becomes a_3 and no
    // value is lost. A short row is filled with empty texts, not null, and a value beyond the last
    // column is dropped. The emoji sorts before ｚ because its first UTF-16 unit, D83D, is below
    // FF5A, although its code point is higher.
    const QList<Case> cases = {
        {"no rows", {"a"}, ResultRows(), "[]"},
        {"keys of empty and repeated names, sorted",
         {"", "id", "id", ""},
         rowsOf({{"1", "2", "3", "4"}}),
         "[\n  {\n    \"column_1\" : \"1\",\n    \"column_4\" : \"4\",\n    \"id\" : \"2\",\n    \"id_2\" : \"3\"\n  }\n]"},
        {"slash, quotes, backslash, control characters, non-ASCII and SQL NULL",
         {"v"},
         rowsOf({{QString::fromUtf8("a/b \"q\" \\ \n\r\t\b\f\x01\x1f é 😀")}, {"NULL"}}),
         QString::fromUtf8("[\n  {\n    \"v\" : \"a\\/b \\\"q\\\" \\\\ \\n\\r\\t\\b\\f\\u0001\\u001f é 😀\"\n  },\n"
                           "  {\n    \"v\" : null\n  }\n]")},
        {"a column named like a later key keeps every value",
         {"a", "a_2", "a"},
         rowsOf({{"1", "2", "3"}}),
         "[\n  {\n    \"a\" : \"1\",\n    \"a_2\" : \"2\",\n    \"a_3\" : \"3\"\n  }\n]"},
        {"keys in UTF-16 code-unit order, a short row and a long row",
         {QString::fromUtf8("ｚ"), QString::fromUtf8("😀"), "B", "a"},
         rowsOf({{"1", "2", "3", "4", "5"}, {"x"}}),
         QString::fromUtf8("[\n  {\n    \"B\" : \"3\",\n    \"a\" : \"4\",\n    \"😀\" : \"2\",\n    \"ｚ\" : \"1\"\n  },\n"
                           "  {\n    \"B\" : \"\",\n    \"a\" : \"\",\n    \"😀\" : \"\",\n    \"ｚ\" : \"x\"\n  }\n]")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(text(c.columns, c.rows, QueryExportFormat::json), c.json);
    }
}

// The text reads alike in either backslash mode: a text holding a
// backslash, a CR or another control character goes by its bytes.
TEST_F(ExportText, InsertStatementsReadTheSameInEverySessionMode)
{
    const QStringList columns{"a", "b", "c", "d", "e", "f"};
    ResultRows rows = textRows({{"NULL", "null", "", "O'Brien\\", "O'Brien", "a\r\nb"}});
    // This row has just one cell, an SQL NULL. The five missing ones are written as empty texts,
    // so a short row is not padded with NULL.
    rows.beginRow();
    rows.appendNull();
    const QString prefix = QStringLiteral("INSERT INTO `d``b`.`t``x` (`a`, `b`, `c`, `d`, `e`, `f`) VALUES (");
    const QString expected = prefix
        + QStringLiteral("'NULL', 'null', '', CONVERT(X'4F27427269656E5C' USING utf8mb4), 'O''Brien',"
                         " CONVERT(X'610D0A62' USING utf8mb4));\n")
        + prefix + QStringLiteral("NULL, '', '', '', '', '');");
    EXPECT_EQ(text(columns, rows, QueryExportFormat::insertStatements, tableTarget), expected);

    // The same writer for a session with NO_BACKSLASH_ESCAPES.
    InsertExportWriter writer(tableTarget, {}, SQLQuoting(true));
    writer.begin(columns);
    writer.writeRows(rows, std::nullopt);
    writer.finish();
    EXPECT_EQ(QString::fromUtf8(writer.output()), expected);
}

// Binary values leave by their bytes: hexadecimal in CSV and JSON, X'…' in
// INSERT, from a cell of the bytes themselves or of HEX() of them.
TEST_F(ExportText, BinaryValuesGoAsTheirBytes)
{
    const QStringList columns{"raw", "hex", "text"};
    ResultRows rows;
    rows.beginRow();
    // The length is given because the value starts with a zero byte, where a plain C string would
    // end. The bytes 00, FF and 27 come out as 00FF27.
    rows.appendCell(QByteArray("\x00\xff'", 3));
    rows.appendCell("00F0");
    // Looks like hexadecimal, but its column is marked as holding no bytes, so it must stay a
    // quoted text.
    rows.appendCell("0x1");
    rows.beginRow();
    rows.appendNull();
    rows.appendNull();
    rows.appendCell("");
    // One entry per column, in column order: the first cell holds the bytes themselves, the second
    // is already their hex text and must not be encoded again.
    const QList<CellBytes> bytes{CellBytes::raw, CellBytes::hex, CellBytes::none};
    EXPECT_EQ(m_model->exportText(columns, rows, QueryExportFormat::csv, std::nullopt, std::nullopt, bytes),
              QStringLiteral("\"raw\",\"hex\",\"text\"\n0x00FF27,0x00F0,\"0x1\"\nNULL,NULL,\"\""));
    EXPECT_EQ(m_model->exportText(columns, rows, QueryExportFormat::json, std::nullopt, std::nullopt, bytes),
              QStringLiteral("[\n  {\n    \"hex\" : \"0x00F0\",\n    \"raw\" : \"0x00FF27\",\n    \"text\" : \"0x1\"\n  },\n"
                             "  {\n    \"hex\" : null,\n    \"raw\" : null,\n    \"text\" : \"\"\n  }\n]"));
    EXPECT_EQ(m_model->exportText(columns, rows, QueryExportFormat::insertStatements, tableTarget, std::nullopt, bytes),
              QStringLiteral("INSERT INTO `d``b`.`t``x` (`raw`, `hex`, `text`) VALUES (X'00FF27', X'00F0', '0x1');\n"
                             "INSERT INTO `d``b`.`t``x` (`raw`, `hex`, `text`) VALUES (NULL, NULL, '');"));
    // A placeholder where HEX() was expected is never written as the value.
    ResultRows placeholder;
    placeholder.beginRow();
    placeholder.appendCell("raw");
    // Not valid hex, though its column is declared as such. The export fails with code 7 instead
    // of writing it.
    placeholder.appendCell("<BLOB 3 bytes>");
    placeholder.appendCell("");
    const std::optional<AppError> error = appErrorOf(
        [&] { m_model->exportText(columns, placeholder, QueryExportFormat::csv, std::nullopt, std::nullopt, bytes); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, 7);
}

TEST_F(ExportText, InsertStatementsTakeOneValuePerColumn)
{
    // The third value of the first row has no column and is dropped; the second row's missing
    // value becomes an empty text. That differs from CSV, where rows keep their own length.
    const ResultRows rows = rowsOf({{"1", "2", "3"}, {"4"}});
    EXPECT_EQ(text({"a", "b"}, rows, QueryExportFormat::insertStatements, tableTarget),
              QStringLiteral("INSERT INTO `d``b`.`t``x` (`a`, `b`) VALUES ('1', '2');\n"
                             "INSERT INTO `d``b`.`t``x` (`a`, `b`) VALUES ('4', '');"));
    // Without rows there is no statement, so the text is empty; CSV would still have a header and
    // JSON its brackets.
    EXPECT_EQ(text({"a"}, ResultRows(), QueryExportFormat::insertStatements, tableTarget), QString());
}

TEST_F(ExportText, InsertChecksTheTargetBeforeTheColumns)
{
    struct Case {
        const char *title;
        QStringList columns;
        std::optional<SidebarItem> target;
        int code;
    };
    // The view without columns breaks both rules and gets code 4, which shows that the target is
    // checked first.
    const QList<Case> cases = {
        {"no target", {"a"}, std::nullopt, 4},
        {"a view", {"a"}, viewTarget, 4},
        {"a view and no columns", {}, viewTarget, 4},
        {"a table and no columns", {}, tableTarget, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // The checks must fail with no rows as well, so a wrong target is not hidden by an export
        // that would have been empty.
        for (const ResultRows &rows : {ResultRows(), rowsOf({{"1"}})}) {
            const std::optional<AppError> error =
                appErrorOf([&] { text(c.columns, rows, QueryExportFormat::insertStatements, c.target); });
            // Stops the test here when nothing was thrown, since the lines below read the error.
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->code, c.code);
            EXPECT_STREQ(AppError::domain, "SQLVexel");
            EXPECT_EQ(describeError(std::make_exception_ptr(*error)),
                      c.code == 4 ? QStringLiteral("Select a table target before exporting INSERT statements.")
                                  : QStringLiteral("There are no columns available to export."));
        }
    }
}

TEST_F(ExportText, OnlyTheChosenRowsAreWritten)
{
    const ResultRows rows = rowsOf({{"0"}, {"1"}, {"2"}, {"3"}, {"4"}});
    // Index 9 lies past the five rows and is ignored, so three rows are written and three are
    // counted.
    RowIndexSet only{1, 3, 4, 9};
    EXPECT_EQ(text({"n"}, rows, QueryExportFormat::csv, std::nullopt, only), QStringLiteral("\"n\"\n\"1\"\n\"3\"\n\"4\""));
    EXPECT_EQ(ExportTextWriter::rowsTaken(rows, only), 3);
    // The range may reach far beyond the data; just rows 2, 3 and 4 exist, so the count is 3 and
    // not the size of the range.
    EXPECT_EQ(ExportTextWriter::rowsTaken(rows, RowIndexSet::range(2, 1'000'000)), 3);
    // An empty selection takes no rows, whereas no selection at all would take all five.
    EXPECT_EQ(text({"n"}, rows, QueryExportFormat::json, std::nullopt, RowIndexSet()), QStringLiteral("[]"));
}

TEST_F(ExportText, ASingleObjectStandsAlone)
{
    // In this shape the row is written without the array brackets and their indentation. The keys
    // are still sorted, so a comes first although b is the first column.
    JSONExportWriter writer(JSONExportWriter::Shape::singleObject);
    writer.begin({"b", "a"});
    writer.writeRows(rowsOf({{"1", "2"}}), std::nullopt);
    writer.finish();
    EXPECT_EQ(QString::fromUtf8(writer.output()), QStringLiteral("{\n  \"a\" : \"2\",\n  \"b\" : \"1\"\n}"));
}

TEST(ExportBatchSize, FollowsTheStoredPageSizeWithinItsBounds)
{
    // Stored sizes are held between 1000 and 5000: 25, 0 and -5 rise to 1000, 20000 falls to 5000,
    // and values between the bounds, such as 4999, pass unchanged.
    const QList<std::pair<qint64, qint64>> cases = {{0, 1000},    {25, 1000},   {1000, 1000}, {1001, 1001},
                                                    {4999, 4999}, {5000, 5000}, {20000, 5000}, {-5, 1000}};
    for (const auto &[stored, batch] : cases)
        EXPECT_EQ(TablePageSizes::exportBatchFromStoredValue(stored), batch) << stored;
}

TEST(NameValueLines, PairsUpToTheShorterList)
{
    // Whichever list is longer, its surplus is dropped without a placeholder, so a value never
    // appears without its name nor a name without its value.
    EXPECT_EQ(joinedNameValueLines({"id", "name"}, {"1", "a", "extra"}), (QStringList{"id: 1", "name: a"}));
    EXPECT_EQ(joinedNameValueLines({"id", "name"}, {"1"}), (QStringList{"id: 1"}));
    EXPECT_EQ(joinedNameValueLines({}, {"1"}), QStringList());
}

TEST(ExportKeyValues, BareNumbersFollowTheIntegerReadingRule)
{
    const auto columnOf = [](const QString &type) {
        ColumnInfo column;
        column.type = type;
        return column;
    };
    // Whether a value may go unquoted depends on the column type as well as the text.
    // 18446744073709551615 is the largest unsigned 64-bit number, so it fits bigint unsigned but
    // not the signed type, and -5 is refused for an unsigned one. Decimals may have a sign and a
    // point but no exponent, and keep more digits than a double could hold. The 5 in a double
    // column is not bare, nor is the one in a varchar.
    const struct {
        const char *type;
        const char *value;
        bool bare;
    } cases[] = {
        {"int(11)", "123", true},
        {"int(11)", "-5", true},
        {"int(10) unsigned", "-5", false},
        {"bigint(20) unsigned", "18446744073709551615", true},
        {"bigint(20)", "18446744073709551615", false},
        {"int(11)", "1.0", false},
        {"int(11)", " 1", false},
        {"bit(8)", "255", true},
        {"decimal(30,10)", "12345678901234567890.0123456789", true},
        {"decimal(10,2)", "-1.50", true},
        {"decimal(10,2)", "1e5", false},
        {"varchar(10)", "5", false},
        {"double", "5", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppViewModel::isBareNumberValue(QString::fromUtf8(c.value), columnOf(QString::fromUtf8(c.type))), c.bare)
            << c.type << " " << c.value;
}
