/*
 * These GoogleTest cases pin down how AppViewModel judges typed cell values and turns rows into
 * SQL text. Column and index descriptions are built by hand, so the calls made here are static and
 * need no server. The first tests cover validation, from a single value up to a whole edited row
 * compared with its start values. The later ones cover literals and the predicates that pick out
 * one row, either through a unique index or by comparing the shown cells. Literals depend on the
 * session's backslash mode, so two shared quoting objects stand for the two modes.
 */
#include "viewmodel/AppViewModel.h"

#include <gtest/gtest.h>

namespace {

// Builds a column description from the few properties these tests vary. The default name "c" is
// why the expected messages in the first test begin with "c", and a column is NOT NULL unless the
// caller says otherwise.
ColumnInfo column(const QString &type, bool nullable = false, const QString &name = QStringLiteral("c"),
                  const QString &extra = QString())
{
    ColumnInfo info;
    info.field = name;
    info.type = type;
    // Nullability travels as the text YES or NO, not as a bool, so the flag has to be translated
    // here.
    info.null = nullable ? QStringLiteral("YES") : QStringLiteral("NO");
    info.extra = extra;
    return info;
}

// Builds an index description. The order of the columns argument is kept, and the row identity
// test relies on it because predicates come out in index order.
IndexInfo index(const QString &name, const QStringList &columns, bool unique, bool primary = false)
{
    IndexInfo info;
    info.id = name;
    // A primary index is named PRIMARY whatever the caller passes, while the id keeps the given
    // name.
    info.name = primary ? QStringLiteral("PRIMARY") : name;
    info.columns = columns;
    // Being primary implies being unique, so a primary index cannot be described as non-unique by
    // passing false.
    info.isUnique = unique || primary;
    info.isPrimary = primary;
    return info;
}

// The constructor argument says whether backslash escapes are switched off, so false is the mode
// in which a backslash is special and has to be doubled inside a literal.
const SQLQuoting backslashEscapes(false);
const SQLQuoting noBackslashEscapes(true);

}

// Runs one value at a time through validateColumnValue and compares the exact message. The table
// fixes both which inputs pass and which of several possible messages wins when one fails.
TEST(ValueRules, ValidationMessagesPerTypeAndValue)
{
    struct Case {
        const char *type;
        bool nullable;
        QString value;
        // No message means the value is accepted. An accepted value is therefore std::nullopt, not
        // an empty string.
        std::optional<QString> message;
    };
    // The NULL check comes before the type check and ignores letter case and surrounding blanks.
    // That is why " null" in a NOT NULL varchar gets this message, and why "null" in a JSON column
    // is read as SQL NULL and not as a JSON document.
    const QString notNull = QStringLiteral("c does not allow NULL.");
    // The "expects" messages answer text that was typed but does not fit. Empty text in a NOT NULL
    // column has its own "requires" wording, spelled out in the table, and passes for character,
    // enum and blob types.
    const QString integer = QStringLiteral("c expects an integer.");
    // Signedness changes both the message and the limit: 9223372036854775808 is one too many for
    // bigint but fits bigint unsigned, which first fails at 18446744073709551616. "-0" passes as
    // unsigned because its value is zero.
    const QString unsignedInteger = QStringLiteral("c expects an unsigned integer.");
    // Anything that is not a plain non-negative integer gets this message, and a number too large
    // for the width gets a range message instead. For bit(8) the top is 2^8 - 1 = 255, so 256
    // fails. bit(64) needs the full unsigned 64-bit range, and a plain 64-bit shift by 64 to
    // compute it would be undefined in C++.
    const QString bit = QStringLiteral("c expects a bit value.");
    const QString json = QStringLiteral("c expects valid JSON.");
    // The shape is checked before the calendar. "2024-1-01" lacks a digit and gets this message,
    // while "2023-02-29" has the right shape but names a missing day and gets the "is not a valid
    // date" message.
    const QString date = QStringLiteral("c expects a date in YYYY-MM-DD format.");
    // The date and the time to the second are both required, separated by a space, with at most
    // six fraction digits. A "T" separator or a missing seconds part counts as a wrong shape.
    const QString dateTime = QStringLiteral("c expects a datetime like YYYY-MM-DD HH:MM:SS.");
    // Unlike dates, a well-shaped time that is out of range gets the same message as a malformed
    // one. The limit is 838:59:59 in both directions, so 838:59:59.000000 passes and 838:59:59.5
    // fails because its fraction goes past the limit.
    const QString time = QStringLiteral("c expects a time like HH:MM:SS.");
    const QString year = QStringLiteral("c expects a 4-digit year.");
    // Only the start of the text has to read as a number, so ".5" passes while "-" alone has no
    // digit and fails. A negative value in an unsigned decimal has a separate message.
    const QString numeric = QStringLiteral("c expects a numeric value.");
    // Rows are grouped by kind of type. The enum and set rows near the end carry type names such
    // as 'json' or 'unsigned' as members: a check that searched the whole type text would reject
    // "x" as bad JSON or "-1" as a negative number. Membership itself is not checked, since "x" is
    // accepted without being a member.
    const QList<Case> cases{
        // NULL in every spelling, with blanks around it.
        {"int", true, QStringLiteral("  null \n"), std::nullopt},
        {"int", true, QStringLiteral("NULL"), std::nullopt},
        {"int", false, QStringLiteral("NULL"), notNull},
        {"varchar(20)", false, QStringLiteral(" null"), notNull},
        {"varchar(20)", false, QStringLiteral("Null"), notNull},
        // The empty text.
        {"varchar(20)", false, QString(), std::nullopt},
        {"text", false, QStringLiteral("  "), std::nullopt},
        {"enum('a','b')", false, QString(), std::nullopt},
        {"blob", false, QString(), std::nullopt},
        {"int", true, QString(), std::nullopt},
        {"int", false, QString(), QStringLiteral("c requires an integer value.")},
        {"int(10) unsigned", false, QString(), QStringLiteral("c requires a positive integer value.")},
        {"bit(1)", false, QString(), QStringLiteral("c requires an integer value.")},
        {"date", false, QString(), QStringLiteral("c requires a date in YYYY-MM-DD format.")},
        {"decimal(10,2) unsigned", false, QString(), QStringLiteral("c requires a positive numeric value.")},
        {"double", false, QString(), QStringLiteral("c requires a numeric value.")},
        {"datetime(3)", false, QString(), QStringLiteral("c requires a datetime like YYYY-MM-DD HH:MM:SS.")},
        {"timestamp", false, QString(), QStringLiteral("c requires a datetime like YYYY-MM-DD HH:MM:SS.")},
        {"time", false, QString(), QStringLiteral("c requires a time like HH:MM:SS.")},
        {"year(4)", false, QString(), QStringLiteral("c requires a 4-digit year.")},
        {"json", false, QString(), QStringLiteral("c requires a valid JSON value.")},
        {"point", false, QString(), QStringLiteral("c requires a value.")},
        // Integers: the 64-bit reading, no range per type.
        {"tinyint", false, QStringLiteral("300"), std::nullopt},
        {"int", false, QStringLiteral(" +42 "), std::nullopt},
        {"int(10) unsigned", false, QStringLiteral("-1"), unsignedInteger},
        {"int(10) unsigned", false, QStringLiteral("-0"), std::nullopt},
        {"bigint", false, QStringLiteral("9223372036854775807"), std::nullopt},
        {"bigint", false, QStringLiteral("-9223372036854775808"), std::nullopt},
        {"bigint", false, QStringLiteral("9223372036854775808"), integer},
        {"BIGINT UNSIGNED", false, QStringLiteral("9223372036854775808"), std::nullopt},
        {"bigint unsigned", false, QStringLiteral("18446744073709551616"), unsignedInteger},
        {"int", false, QStringLiteral("1.0"), integer},
        {"int", false, QStringLiteral("1e3"), integer},
        {"int", false, QStringLiteral("1 2"), integer},
        {"int", false, QStringLiteral("+-1"), integer},
        {"int", false, QStringLiteral("١٢"), integer},
        {"integer", false, QStringLiteral("x"), integer},
        {"int(10) unsigned zerofill", false, QStringLiteral("-5"), unsignedInteger},
        // BIT values and widths.
        {"bit(8)", false, QStringLiteral("256"), QStringLiteral("c expects a value between 0 and 255.")},
        {"bit(8)", false, QStringLiteral("255"), std::nullopt},
        {"bit(1)", false, QStringLiteral("2"), QStringLiteral("c expects a value between 0 and 1.")},
        {"bit(64)", false, QStringLiteral("18446744073709551615"), std::nullopt},
        {"bit(8)", false, QStringLiteral("b'1'"), bit},
        {"bit(8)", false, QStringLiteral("-1"), bit},
        // Decimals.
        {"decimal(10,2) unsigned", false, QStringLiteral("-1.5"), QStringLiteral("c expects an unsigned numeric value.")},
        {"decimal(10,2)", false, QStringLiteral("-1.5"), std::nullopt},
        {"double", false, QStringLiteral("abc"), numeric},
        {"double", false, QStringLiteral(".5"), std::nullopt},
        {"float", false, QStringLiteral("1,5"), std::nullopt},  // a number starts it; the server judges the rest
        {"real", false, QStringLiteral("-"), numeric},
        // Dates and times.
        {"date", false, QStringLiteral("2024-02-29"), std::nullopt},
        // Written right, a day or time that does not exist says so.
        {"date", false, QStringLiteral("2023-02-29"), QStringLiteral("c: 2023-02-29 is not a valid date.")},
        {"date", false, QStringLiteral("1950-02-30"), QStringLiteral("c: 1950-02-30 is not a valid date.")},
        {"date", false, QStringLiteral("2024-13-01"), QStringLiteral("c: 2024-13-01 is not a valid date.")},
        {"datetime", false, QStringLiteral("1950-02-30 10:00:00"),
         QStringLiteral("c: 1950-02-30 10:00:00 is not a valid date and time.")},
        {"timestamp", false, QStringLiteral("2024-01-01 10:61:00"),
         QStringLiteral("c: 2024-01-01 10:61:00 is not a valid date and time.")},
        {"date", false, QStringLiteral("2024-1-01"), date},
        {"date", false, QStringLiteral("2024-01-01 10:00:00"), date},
        {"datetime", false, QStringLiteral("2024-01-01 10:00:00"), std::nullopt},
        {"datetime(6)", false, QStringLiteral("2024-01-01 10:00:00.123456"), std::nullopt},
        {"timestamp", false, QStringLiteral("2024-01-01 10:00:00.5"), std::nullopt},
        {"datetime", false, QStringLiteral("2024-01-01 10:00:00.1234567"), dateTime},
        {"datetime", false, QStringLiteral("2024-01-01T10:00:00"), dateTime},
        {"datetime", false, QStringLiteral("2024-01-01 10:00"), dateTime},
        {"datetime", false, QStringLiteral("2024-01-01 24:00:00"),
         QStringLiteral("c: 2024-01-01 24:00:00 is not a valid date and time.")},
        {"time", false, QStringLiteral("10:00:00"), std::nullopt},
        {"time", false, QStringLiteral("-01:30:00"), std::nullopt},
        {"time", false, QStringLiteral("12:00:00.5"), std::nullopt},
        // The server's whole range: three-digit and large negative hours.
        {"time", false, QStringLiteral("838:59:59"), std::nullopt},
        {"time", false, QStringLiteral("-838:59:59"), std::nullopt},
        {"time", false, QStringLiteral("-838:59:59.000000"), std::nullopt},
        {"time", false, QStringLiteral("100:00:00.25"), std::nullopt},
        {"time", false, QStringLiteral("838:59:59.5"), time},
        {"time", false, QStringLiteral("839:00:00"), time},
        {"time", false, QStringLiteral("-999:00:00"), time},
        {"time", false, QStringLiteral("10:60:00"), time},
        {"time", false, QStringLiteral("10:00:60"), time},
        {"time", false, QStringLiteral("1000:00:00"), time},
        {"time", false, QStringLiteral("12:00:00.1234567"), time},
        {"time", false, QStringLiteral("1:00:00"), time},
        // The zero dates, for the server to judge under its mode.
        {"date", false, QStringLiteral("0000-00-00"), std::nullopt},
        {"datetime", false, QStringLiteral("0000-00-00 00:00:00"), std::nullopt},
        {"timestamp", false, QStringLiteral("0000-00-00 00:00:00"), std::nullopt},
        {"date", false, QStringLiteral("0000-00-01"), QStringLiteral("c: 0000-00-01 is not a valid date.")},
        {"datetime", false, QStringLiteral("0000-00-00"), dateTime},
        {"year", false, QStringLiteral("2024"), std::nullopt},
        {"year", false, QStringLiteral("24"), year},
        // JSON: an object or an array at the top.
        {"json", false, QStringLiteral("5"), json},
        {"json", false, QStringLiteral("true"), json},
        {"json", false, QStringLiteral("\"text\""), json},
        {"json", false, QStringLiteral("{\"a\":"), json},
        {"json", false, QStringLiteral("[1,2]"), std::nullopt},
        {"json", false, QStringLiteral("{}"), std::nullopt},
        {"json", true, QStringLiteral("null"), std::nullopt},
        {"json", false, QStringLiteral("null"), notNull},
        // Base names, not substrings.
        {"enum('binary','json','unsigned')", false, QStringLiteral("x"), std::nullopt},
        {"enum('binary','json','unsigned')", false, QStringLiteral("-1"), std::nullopt},
        {"enum('update','date')", false, QStringLiteral("update"), std::nullopt},
        {"set('int','time')", false, QStringLiteral("time"), std::nullopt},
        {"varchar(10)", false, QStringLiteral("anything at all"), std::nullopt},
    };
    for (const Case &c : cases) {
        const ColumnInfo info = column(QString::fromUtf8(c.type), c.nullable);
        // The expectations below share the same source lines for the whole table, so the trace
        // adds type, nullability and value to a failure to show which row broke.
        SCOPED_TRACE(std::string(c.type) + (c.nullable ? " NULL" : " NOT NULL") + " <" + c.value.toStdString() + ">");
        EXPECT_EQ(AppViewModel::validateColumnValue(c.value, info), c.message);
        // Upper-case type texts follow the same rules.
        EXPECT_EQ(AppViewModel::validateColumnValue(c.value, column(info.type.toUpper(), c.nullable)), c.message);
    }
}

// Follows one row from the server's cells to its start values, through edits, to the messages
// shown. The point is that a value the user did not touch must not block saving, even if it could
// not be typed.
TEST(ValueRules, EditedRowChecksOnlyWhatChangedFromTheServerValues)
{
    // Each column plays a part: id is auto-increment, d will hold a date that fails validation, t
    // holds the largest time, and b is NOT NULL yet arrives as NULL.
    const QList<ColumnInfo> structure{
        column(QStringLiteral("int"), false, QStringLiteral("id"), QStringLiteral("auto_increment")),
        column(QStringLiteral("date"), false, QStringLiteral("d")),
        column(QStringLiteral("time"), false, QStringLiteral("t")),
        column(QStringLiteral("int"), false, QStringLiteral("Amount")),
        column(QStringLiteral("int"), false, QStringLiteral("b")),
    };
    const QStringList columns{"id", "d", "t", "Amount", "b"};
    // A date the server gives under a lenient mode that cannot be typed.
    const QStringList row{"1", "2024-00-00", "838:59:59", "5", "NULL"};
    // The flags run parallel to the row, and only the last is set. They, and not the cell text,
    // decide what counts as NULL.
    const QList<bool> nulls{false, false, false, false, true};
    // Cells are paired with columns by position and stored by column name. The cell of b reads
    // "NULL" with its flag set, so it starts as empty text.
    const QHash<QString, QString> start = AppViewModel::initialRowValues(row, nulls, columns, structure);
    EXPECT_EQ(start, (QHash<QString, QString>{{"id", "1"}, {"d", "2024-00-00"}, {"t", "838:59:59"},
                                               {"Amount", "5"}, {"b", ""}}));
    // A text that reads "NULL" starts as that text: only the flag makes NULL.
    EXPECT_EQ(AppViewModel::initialRowValues(row, {}, columns, structure).value("b"), QStringLiteral("NULL"));

    QHash<QString, QString> edited = start;
    edited["Amount"] = QStringLiteral("6");
    // The date in d and the empty text in b would both fail, but they equal their start values and
    // are skipped. Only Amount differs, and "6" is a good integer.
    EXPECT_TRUE(AppViewModel::validateEditedRow(edited, structure, start).isEmpty());
    // Without the start values (an insert) every value is checked; TIME
    // '838:59:59' is one that can be typed.
    const QHash<QString, QString> all = AppViewModel::validateEditedRow(edited, structure);
    // With no start values the same map yields two messages, for d and b. The id is skipped as
    // auto-increment, while t and Amount pass.
    EXPECT_EQ(all.keys().size(), 2);
    EXPECT_EQ(all.value("d"), "d: 2024-00-00 is not a valid date.");
    EXPECT_EQ(all.value("b"), "b requires an integer value.");

    edited["Amount"] = QStringLiteral("x");
    edited["b"] = QStringLiteral("y");
    edited["id"] = QStringLiteral("z");  // auto-increment: never checked
    // Now b differs from its empty start value, so it is checked. The bad date in d is still
    // unchanged and stays out of the result.
    const QHash<QString, QString> messages = AppViewModel::validateEditedRow(edited, structure, start);
    EXPECT_EQ(messages, (QHash<QString, QString>{{"Amount", "Amount expects an integer."}, {"b", "b expects an integer."}}));
    // The first by name without regard to case.
    EXPECT_EQ(AppViewModel::firstValidationMessage(messages), QStringLiteral("Amount expects an integer."));
    // An empty set of messages gives no value, so a caller can tell "nothing wrong" from a
    // message.
    EXPECT_EQ(AppViewModel::firstValidationMessage({}), std::nullopt);

    // Structure columns off the page or beyond the row get no start value.
    EXPECT_EQ(AppViewModel::initialRowValues({"1"}, {false}, {"id", "d"}, structure),
              (QHash<QString, QString>{{"id", "1"}}));
}

// Separates a missing entry from an entry holding empty text. Mixing them up would make an insert
// demand values for columns the user left to the server.
TEST(ValueRules, EditedRowLeavesColumnsWithoutAnEntryAlone)
{
    const QList<ColumnInfo> structure{
        column(QStringLiteral("int"), false, QStringLiteral("id"), QStringLiteral("auto_increment")),
        column(QStringLiteral("int"), false, QStringLiteral("two")),
        column(QStringLiteral("datetime(6)"), false, QStringLiteral("stamp")),
        column(QStringLiteral("varchar(10)"), false, QStringLiteral("code")),
    };
    // No entry is no value: the server's default in an insert, unchanged in
    // an update. It never reads as the empty text.
    EXPECT_TRUE(AppViewModel::validateEditedRow({}, structure).isEmpty());
    // A start value without an edited entry is not a change to empty text. If it were, the NOT
    // NULL integer "two" would be reported here.
    EXPECT_TRUE(AppViewModel::validateEditedRow({}, structure, QHash<QString, QString>{{"two", "2"}}).isEmpty());
    const QHash<QString, QString> partial{{"code", "x"}};
    // Only code is looked at. The NOT NULL columns two and stamp are absent and give no message,
    // although empty text in either would.
    EXPECT_TRUE(AppViewModel::validateEditedRow(partial, structure).isEmpty());
    // An entry is checked, the empty text included.
    const QHash<QString, QString> typed{{"two", ""}, {"stamp", "NULL"}};
    const QHash<QString, QString> messages = AppViewModel::validateEditedRow(typed, structure);
    // Both typed entries fail: empty text in the integer "two", and NULL in the NOT NULL "stamp".
    // The absent id and code add nothing.
    EXPECT_EQ(messages.keys().size(), 2);
    EXPECT_EQ(messages.value("stamp"), QStringLiteral("stamp does not allow NULL."));
}

// Checks the exact SQL text made from a typed value, once for each meaning a backslash can have in
// the session.
TEST(ValueRules, LiteralsInBothSessionModes)
{
    struct Case {
        QString value;
        const char *type;
        bool nullable;
        QString withEscapes;
        QString withoutEscapes;
    };
    // Quotes are doubled in both modes, backslashes only where they escape. For a backslash
    // followed by a quote, the escaping mode writes two backslashes and two quotes between the
    // outer quotes; the other keeps the single backslash, since doubling it there would store an
    // extra character. Empty text becomes NULL in the nullable varchar but '' in the NOT NULL one.
    // In the NOT NULL varchar, upper-case "NULL" becomes the keyword while "null" stays quoted
    // text.
    const QList<Case> cases{
        {QStringLiteral("O'Brien"), "varchar(20)", false, QStringLiteral("'O''Brien'"), QStringLiteral("'O''Brien'")},
        {QStringLiteral("a\\b"), "varchar(20)", false, QStringLiteral("'a\\\\b'"), QStringLiteral("'a\\b'")},
        {QStringLiteral("\\'"), "text", false, QStringLiteral("'\\\\'''"), QStringLiteral("'\\'''")},
        {QStringLiteral(" 7 "), "varchar(20)", false, QStringLiteral("' 7 '"), QStringLiteral("' 7 '")},
        {QString(), "varchar(20)", true, QStringLiteral("NULL"), QStringLiteral("NULL")},
        {QStringLiteral(" null "), "int", true, QStringLiteral("NULL"), QStringLiteral("NULL")},
        {QString(), "varchar(20)", false, QStringLiteral("''"), QStringLiteral("''")},
        {QStringLiteral(" 5 "), "bit(8)", false, QStringLiteral("5"), QStringLiteral("5")},
        {QStringLiteral("5 OR 1=1"), "bit(8)", false, QStringLiteral("'5 OR 1=1'"), QStringLiteral("'5 OR 1=1'")},
        {QStringLiteral("NULL"), "varchar(20)", false, QStringLiteral("NULL"), QStringLiteral("NULL")},
        {QStringLiteral("null"), "varchar(20)", false, QStringLiteral("'null'"), QStringLiteral("'null'")},
        {QStringLiteral("a\nb 😀"), "text", false, QStringLiteral("'a\nb 😀'"), QStringLiteral("'a\nb 😀'")},
    };
    // A bit value is trimmed and left unquoted only if the whole text is a number: " 5 " gives 5,
    // but "5 OR 1=1" is quoted so that its tail cannot become part of the statement. Blanks around
    // varchar text are data, so " 7 " keeps them.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString() + " " + c.type);
        const ColumnInfo info = column(QString::fromUtf8(c.type), c.nullable);
        EXPECT_EQ(AppViewModel::sqlLiteral(c.value, info, backslashEscapes), c.withEscapes);
        EXPECT_EQ(AppViewModel::sqlLiteral(c.value, info, noBackslashEscapes), c.withoutEscapes);
    }
}

// Checks which index is chosen to address a single row, and the exact predicates built from it. An
// index is passed over if its values cannot be matched reliably from the cells on the page.
TEST(ValueRules, RowIdentityChoosesTheFirstUsableUniqueIndex)
{
    const QList<ColumnInfo> structure{
        column(QStringLiteral("int"), false, QStringLiteral("id")),
        column(QStringLiteral("varchar(20)"), true, QStringLiteral("a")),
        column(QStringLiteral("int"), false, QStringLiteral("b")),
        column(QStringLiteral("int"), false, QStringLiteral("c")),
        column(QStringLiteral("binary(16)"), false, QStringLiteral("k")),
        column(QStringLiteral("bit(8)"), false, QStringLiteral("flags")),
        column(QStringLiteral("varchar(20)"), false, QStringLiteral("it`s")),
    };
    const QStringList columns{"id", "a", "b", "c", "k", "flags", "it`s"};
    // The cell for k holds a size text in place of the sixteen bytes, so comparing against it
    // could not find the row.
    const QStringList row{"7", "x'y", "2", "3", "(16 bytes)", "5", "q"};
    const IndexInfo primary = index("PRIMARY", {"id"}, true, true);
    const IndexInfo uniqueA = index("ua", {"a"}, true);
    // The columns are listed as c, b, the reverse of their order in the table. The expected
    // predicates keep this order, which shows that they follow the index.
    const IndexInfo uniqueBC = index("ubc", {"c", "b"}, true);
    const IndexInfo plainB = index("ib", {"b"}, false);
    const IndexInfo binaryKey = index("uk", {"k"}, true);
    const IndexInfo bitKey = index("uf", {"flags"}, true);
    // Column z is neither on the page nor in the structure, so there is no cell to compare and the
    // index is unusable.
    const IndexInfo offPage = index("uz", {"z"}, true);
    const IndexInfo quotedName = index("uq", {"it`s"}, true);
    struct Case {
        const char *what;
        QStringList row;
        QList<bool> nulls;
        QList<IndexInfo> indexes;
        // No value means that no index can identify the row, which is different from an empty list
        // of predicates.
        std::optional<QStringList> predicates;
    };
    // The cell of a reads "NULL" here. Whether that is SQL NULL or a four-letter text depends on
    // the flags given with it, and the table tries both.
    const QStringList nullA{"7", "NULL", "2", "3", "", "5", "q"};
    // The order of the index list does not decide: the primary key wins although it is listed
    // second, and the one-column index beats the two-column one listed before it. A set NULL flag
    // rules out an index on that column, because a MySQL unique index can hold several NULL rows.
    // The flag list may be shorter than the row, and cells past its end count as not NULL.
    const QList<Case> cases{
        {"primary before unique", row, {}, {uniqueA, primary}, QStringList{"`id` = '7'"}},
        {"fewer columns first", row, {}, {uniqueBC, uniqueA}, QStringList{"`a` = 'x''y'"}},
        {"an SQL NULL cell passes to the next", nullA, {false, true}, {uniqueA, uniqueBC},
         QStringList{"`c` = '3'", "`b` = '2'"}},
        {"the text NULL is a key like any other", nullA, {}, {uniqueA, uniqueBC}, QStringList{"`a` = 'NULL'"}},
        {"a non-unique index never", row, {}, {plainB}, std::nullopt},
        {"a binary key passed over", row, {}, {binaryKey, uniqueBC}, QStringList{"`c` = '3'", "`b` = '2'"}},
        {"a BIT key unquoted", row, {}, {bitKey}, QStringList{"`flags` = 5"}},
        {"a column off the page", row, {}, {offPage}, std::nullopt},
        {"a backtick in a name", row, {}, {quotedName}, QStringList{"`it``s` = 'q'"}},
        {"no indexes", row, {}, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AppViewModel::rowIdentityPredicates(c.row, c.nulls, columns, c.indexes, structure, backslashEscapes),
                  c.predicates);
    }
    // Without column names the id cell cannot be located, so even a primary key gives no identity.
    EXPECT_EQ(AppViewModel::rowIdentityPredicates(row, {}, {}, {primary}, structure, backslashEscapes), std::nullopt);
}

// Covers the predicates that compare the row's own cells instead of a key. Cells of binary columns
// are left out because they show a size, not the content.
TEST(ValueRules, FallbackComparesEveryShownColumnButBytes)
{
    // The enum has 'binary' as a member but is not a binary type, so e must stay in the
    // comparison. Dropping it would make the match looser.
    const QList<ColumnInfo> structure{
        column(QStringLiteral("varchar(20)"), true, QStringLiteral("Name")),
        column(QStringLiteral("blob"), true, QStringLiteral("data")),
        column(QStringLiteral("int"), true, QStringLiteral("n")),
        column(QStringLiteral("bit(8)"), false, QStringLiteral("f")),
        column(QStringLiteral("enum('binary','json')"), false, QStringLiteral("e")),
    };
    // The name is spelled "name" here and "Name" in the structure, and the predicate uses this
    // spelling. The column "extra" has no description at all but is still compared, as quoted
    // text.
    const QStringList columns{"name", "data", "n", "f", "e", "extra"};
    // Traced by position: empty text is compared as '' and not as NULL, data is dropped, n has its
    // flag set and becomes IS NULL, the bit value stays unquoted, and the backslash is doubled for
    // this mode.
    EXPECT_EQ(AppViewModel::fallbackRowPredicates({"", "(3 bytes)", "NULL", "5", "binary", "a\\b"}, columns,
                                                  structure, backslashEscapes, {false, false, true}),
              (QStringList{"`name` = ''", "`n` IS NULL", "`f` = 5", "`e` = 'binary'", "`extra` = 'a\\\\b'"}));
    // The text "NULL" is compared as text.
    EXPECT_EQ(AppViewModel::fallbackRowPredicates({"NULL"}, columns, structure, noBackslashEscapes, {false}),
              QStringList{"`name` = 'NULL'"});
    // An empty flag list means that no cell is NULL. The row has one cell against six column
    // names, so the names without a cell give no predicate.
    EXPECT_EQ(AppViewModel::fallbackRowPredicates({"x"}, columns, structure, noBackslashEscapes, {}),
              QStringList{"`name` = 'x'"});
    const QList<ColumnInfo> allBinary{column(QStringLiteral("blob"), false, QStringLiteral("a")),
                                      column(QStringLiteral("varbinary(4)"), false, QStringLiteral("b"))};
    // When every column is binary nothing is left to compare. The result is no value instead of an
    // empty list, so the caller is not handed a condition that would match every row.
    EXPECT_EQ(AppViewModel::fallbackRowPredicates({"x", "y"}, {"a", "b"}, allBinary, backslashEscapes, {}),
              std::nullopt);
}
