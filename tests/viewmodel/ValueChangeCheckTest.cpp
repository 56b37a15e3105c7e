/*
 * Makes one column edit at a time on a server table and checks what valueChangeQuestion would put
 * to the user: a count of altered values with before and after samples, a failed count, or the
 * generated columns affected. A test creates its table through m_database, opens the structure in
 * m_model, then builds a start draft and an edited copy from the loaded column and passes both to
 * askFor. The structure must be open first, because the drafts are read from it. Some tests then
 * send the same two drafts through updateColumn and compare the stored values with those read
 * before, so the prediction is measured against the server's own result.
 */
#include "TableFixture.h"

#include "service/SQLQuoting.h"
#include "viewmodel/ValueChangeCheck.h"
#include "support/TaskWait.h"

#include <QMap>

namespace {

// A type change that may alter values is counted on the server first, and
// put to the user only when values would change; a plain widening costs
// nothing. Every case leaves the table as it was.
struct ValueChangeCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters and digits.
    const char *name;
    const char *column;  // the definition of v
    const char *values;  // rows of v
    const char *newType;
    const char *mode;    // added to the session's sql_mode
    qint64 altered;      // 0: nothing to ask
    // The first altered value written as "before → after"; not read when altered is 0.
    const char *firstSample;
};

// Carries no parameter itself, so that plain TEST_F tests and the parameterized suites below share
// the same helpers.
class ValueChangeCheck : public TableFixture {
protected:
    // Asks about a change of type alone: the draft is a copy of the loaded column with nothing but
    // its type replaced. Needs openStructure first, as the column is looked up in the model's
    // current structure.
    std::optional<ValueChangeQuestion> ask(const QString &table, const QString &column, const QString &type)
    {
        const ColumnInfo *info = columnNamed(m_model->tableStructure(), column);
        EXPECT_NE(info, nullptr);
        // The parameter hides the fixture's method of the same name, hence this->.
        const SidebarItem item = this->table(table);
        // The expectation above does not stop the test, so a missing column falls back to an empty
        // draft instead of dereferencing null.
        ColumnDraft start = info ? columnDraft(*info) : ColumnDraft();
        ColumnDraft draft = start;
        draft.type = type;
        return askFor(item, column, start, draft);
    }
    // Runs the coroutine to its end and returns the answer as a plain value, so tests can stay
    // ordinary functions. Use it directly when the edit touches more than the type.
    std::optional<ValueChangeQuestion> askFor(const SidebarItem &item, const QString &column, const ColumnDraft &start,
                                              const ColumnDraft &draft)
    {
        // GCC 12: named before co_await
        const QPointer<AppViewModel> vm(m_model.get());
        std::optional<ValueChangeQuestion> question;
        // The closure is a temporary that lives until the end of this statement, and the coroutine
        // reaches its captures through it. Creating the task here and waiting for it in a later
        // statement would leave those captures dangling.
        waitForTask([&]() -> QCoro::Task<> {
            question = co_await valueChangeQuestion(vm, item, column, start, draft,
                                                    std::make_shared<ValueChangeCheckStop>());
        }());
        return question;
    }
    void openStructure(const QString &name)
    {
        // The tab is chosen before the item is selected, so that the selection already finds the
        // structure tab active.
        m_model->storeActiveTab(ContentTab::structure);
        run(m_model->selectSidebarItem(table(name)));
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(m_model->errorMessage(), std::nullopt);
    }
    // The question asks about `altered` values, the first as firstSample;
    // none when nothing is altered.
    static void expectAltered(const std::optional<ValueChangeQuestion> &question, qint64 altered, const char *firstSample)
    {
        // No question at all is expected here; a question with a count of 0 would fail.
        if (altered == 0) {
            EXPECT_EQ(question, std::nullopt);
            return;
        }
        // Guards the dereferences below by leaving the helper; the same holds for the samples,
        // whose first() needs a list that is not empty.
        ASSERT_TRUE(question.has_value());
        EXPECT_EQ(question->countFailure, std::nullopt);
        EXPECT_EQ(question->values.count, altered);
        ASSERT_FALSE(question->values.samples.isEmpty());
        const AlteredValues::Sample &first = question->values.samples.first();
        // Compared as one std::string so that a failure prints both halves in readable form.
        EXPECT_EQ((first.before + QStringLiteral(" → ") + first.after).toStdString(), firstSample);
    }
    // One string for the whole column, in id order, so the table needs the columns id and v. HEX
    // makes trailing blanks and changed encodings visible. GROUP_CONCAT skips NULLs: a NULL row
    // adds no item.
    QString values(const QString &table)
    {
        return m_database.value(QStringLiteral("SELECT GROUP_CONCAT(HEX(v) ORDER BY id) FROM ") + quoteIdentifier(table));
    }
};

class ValueChangeCases : public ValueChangeCheck, public ::testing::WithParamInterface<ValueChangeCase> {};

TEST_P(ValueChangeCases, AskOnlyWhenValuesWouldChange)
{
    const ValueChangeCase &c = GetParam();
    // The ids are numbered by the server as the rows go in, which gives values() a stable order.
    m_database.exec(QStringLiteral("CREATE TABLE vc (id INT AUTO_INCREMENT PRIMARY KEY, v %1);"
                                   "INSERT INTO vc (v) VALUES %2")
                        .arg(QString::fromUtf8(c.column), QString::fromUtf8(c.values)));
    // Added to the mode in force rather than replacing it; an empty string leaves the session
    // alone. It goes through tabQuery because sql_mode belongs to a session, as does the temporary
    // table looked for further down, and m_database is a different connection.
    if (*c.mode)
        tabQuery(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',%1')").arg(QString::fromUtf8(c.mode)));
    openStructure(QStringLiteral("vc"));
    const QString before = values(QStringLiteral("vc"));
    // Cleared after the structure has loaded, so the search for ALTER below covers what the check
    // itself sends.
    m_log.clear();
    const std::optional<ValueChangeQuestion> question =
        ask(QStringLiteral("vc"), QStringLiteral("v"), QString::fromUtf8(c.newType));
    EXPECT_EQ(values(QStringLiteral("vc")), before);
    EXPECT_TRUE(m_log.containing(QStringLiteral("ALTER")).isEmpty());
    // The temporary copy is gone.
    EXPECT_TRUE(tabQuery(QStringLiteral("SELECT 1 FROM sqlvexel_altered_values")).error.has_value());
    // The checks above hold for both kinds of case; from here on a question must exist.
    if (c.altered == 0) {
        EXPECT_EQ(question, std::nullopt);
        return;
    }
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->column, QStringLiteral("v"));
    EXPECT_EQ(question->countFailure, std::nullopt);
    EXPECT_EQ(question->values.count, c.altered);
    ASSERT_FALSE(question->values.samples.isEmpty());
    const AlteredValues::Sample &first = question->values.samples.first();
    EXPECT_EQ((first.before + QStringLiteral(" → ") + first.after).toStdString(), c.firstSample);
}

// Numbers count as altered by value, texts by their characters. In the first case 1234.56 becomes
// 1235 and -0.50 becomes -1, while 7.00 equals 7 and NULL stays NULL, which makes 2. In
// TextToNumber '12' reads the same afterwards, but '007' becomes 7 and 'x' becomes 0, again 2.
// Clipping counts too: 300 is beyond TINYINT and ends at 127. The last four cases widen the type
// and must raise no question; "varchar(30)" in lower case shows that the spelling of the type does
// not matter.
const ValueChangeCase valueChangeCases[] = {
    {"DecimalToIntWithFractions", "DECIMAL(10,2)", "(1234.56), (7.00), (NULL), (-0.50)", "INT", "", 2,
     "1234.56 → 1235"},
    {"DecimalToIntWholeValues", "DECIMAL(10,2)", "(1234.00), (7), (NULL)", "INT", "", 0, ""},
    {"DecimalToSmallerScale", "DECIMAL(10,2)", "(1.50), (2.25)", "DECIMAL(10,1)", "", 1, "2.25 → 2.3"},
    {"IntClippedToTinyint", "INT", "(5), (300)", "TINYINT", "", 1, "300 → 127"},
    {"VarcharCutsLongValues", "VARCHAR(20)", "('abcdefgh'), ('xy')", "VARCHAR(5)", "", 1, "abcdefgh → abcde"},
    {"VarcharKeepsShortValues", "VARCHAR(20)", "('abc'), ('xy'), (NULL)", "VARCHAR(5)", "", 0, ""},
    {"CharDropsTrailingBlanks", "VARCHAR(10)", "('ab  '), ('cd')", "CHAR(10)", "", 1, "ab   → ab"},
    {"Latin1LosesWhatItCannotHold", "VARCHAR(10) CHARACTER SET utf8mb4", "('caf\xC3\xA9'), ('\xC4\x81')",
     "VARCHAR(10) CHARACTER SET latin1", "", 1, "\xC4\x81 → ?"},
    {"DatetimeLosesFractions", "DATETIME(6)", "('2020-01-02 03:04:05.678901'), ('2020-01-02 03:04:05')", "DATETIME",
     "", 1, "2020-01-02 03:04:05.678901 → 2020-01-02 03:04:05"},
    {"TextToNumber", "VARCHAR(10)", "('12'), ('007'), ('x')", "INT", "", 2, "007 → 7"},
    {"EnumUnderNoBackslashEscapes", "ENUM('a','it''s')", "('a'), ('it''s')", "ENUM('a','b')", "NO_BACKSLASH_ESCAPES",
     1, "it's → "},
    {"DecimalUnderAnsiQuotes", "DECIMAL(10,2)", "(1234.56)", "INT", "ANSI_QUOTES", 1, "1234.56 → 1235"},
    {"IntToBigint", "INT", "(5)", "BIGINT", "", 0, ""},
    {"LongerVarchar", "VARCHAR(20)", "('abc')", "varchar(30)", "", 0, ""},
    {"WiderDecimal", "DECIMAL(10,2)", "(1.25)", "DECIMAL(12,3)", "", 0, ""},
    {"FinerDatetime", "DATETIME", "('2020-01-02 03:04:05')", "DATETIME(6)", "", 0, ""},
};

// The lambda names each test after its case, so a failure shows DecimalToIntWithFractions rather
// than an index.
INSTANTIATE_TEST_SUITE_P(Cases, ValueChangeCases, ::testing::ValuesIn(valueChangeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Every change of the editor that can alter stored values is counted before
// it is sent, not only a change of type; then the change itself runs and
// the values it altered are the ones counted. Rows are told apart by c.
struct AttributeCase {
    const char *name;
    // c has to differ between rows, since rows are matched by it before and after the change; v
    // cannot serve, being the value that changes.
    const char *table;   // the columns of ac: c and v at least
    const char *rows;    // (c, v) pairs
    const char *mode;    // the session's whole sql_mode
    // A plain function pointer, so the lambdas in the table below cannot capture anything. It
    // edits a copy of the start draft in place.
    void (*change)(ColumnDraft &draft);
    qint64 altered;      // 0: nothing to ask
    const char *firstSample;
};

class AttributeChangeCases : public ValueChangeCheck, public ::testing::WithParamInterface<AttributeCase> {
protected:
    // c and the bytes of v of every row.
    QMap<QString, QString> rowsNow()
    {
        QMap<QString, QString> rows;
        // HEX yields only the digits 0-9 and A-F, so the word NULL cannot be mistaken for a stored
        // value, and an empty text stays distinct from it.
        for (const QStringList &row : m_database.rows(QStringLiteral("SELECT c, IFNULL(HEX(v), 'NULL') FROM ac")))
            rows.insert(row.value(0), row.value(1));
        return rows;
    }
};

TEST_P(AttributeChangeCases, CountTheValuesTheServerThenAlters)
{
    const AttributeCase &c = GetParam();
    m_database.exec(QStringLiteral("CREATE TABLE ac (%1); INSERT INTO ac (c, v) VALUES %2")
                        .arg(QString::fromUtf8(c.table), QString::fromUtf8(c.rows)));
    // Replaces the whole mode, also with an empty string, so that the server's default strictness
    // does not decide the outcome of a case.
    tabQuery(QStringLiteral("SET SESSION sql_mode = '%1'").arg(QString::fromUtf8(c.mode)));
    openStructure(QStringLiteral("ac"));
    const ColumnInfo *info = columnNamed(m_model->tableStructure(), QStringLiteral("v"));
    ASSERT_NE(info, nullptr);
    // Needs the table's details as well as its structure, both loaded by openStructure; the draft
    // is built with the create statement here.
    const ColumnDraft start = columnDraft(*info, m_model->tableDetails()->createStatement);
    ColumnDraft draft = start;
    // Only the copy is edited: start must go on describing the column as it is, because the
    // question and the update both compare against it.
    c.change(draft);
    const QMap<QString, QString> before = rowsNow();

    const std::optional<ValueChangeQuestion> question = askFor(table(QStringLiteral("ac")), QStringLiteral("v"), start, draft);
    // Asking alone must not touch the rows, whatever the answer.
    EXPECT_EQ(rowsNow(), before);
    expectAltered(question, c.altered, c.firstSample);

    // Agreed: the server alters what was counted, or refuses the change.
    run(m_model->updateColumn(table(QStringLiteral("ac")), QStringLiteral("v"), start, draft));
    const QMap<QString, QString> after = rowsNow();
    qint64 altered = 0;
    // With rows (1, 0) and (2, 5), AUTO_INCREMENT turns the first into (1, 1): key 1 now differs,
    // key 2 does not, so altered is 1.
    for (auto row = before.cbegin(); row != before.cend(); ++row)
        altered += after.value(row.key()) != row.value() ? 1 : 0;
    // Either outcome is accepted, but a refusal must leave every row as it was. In the strict DATE
    // case the question counts 1, yet the server rejects the change and nothing moves.
    if (m_model->errorMessage())
        EXPECT_EQ(after, before) << m_model->errorMessage()->toStdString();
    else
        EXPECT_EQ(altered, c.altered);
}

// Turning on AUTO_INCREMENT numbers zeros and NULLs, unless NO_AUTO_VALUE_ON_ZERO keeps the zero.
// NOT NULL without a default gives NULLs the type's implicit value: 0, an empty text or a zero
// date. If the column already had a default, NULLs take that instead, as the 5 in the last case
// shows.
const AttributeCase attributeCases[] = {
    {"AutoIncrementRenumbersAKeyOfZero", "c INT, v INT PRIMARY KEY", "(1, 0), (2, 5)", "STRICT_TRANS_TABLES",
     [](ColumnDraft &draft) { draft.isAutoIncrement = true; }, 1, "0 → 1"},
    {"AutoIncrementKeepsZeroUnderNoAutoValueOnZero", "c INT, v INT PRIMARY KEY", "(1, 0), (2, 5)",
     "STRICT_TRANS_TABLES,NO_AUTO_VALUE_ON_ZERO", [](ColumnDraft &draft) { draft.isAutoIncrement = true; }, 0, ""},
    {"AutoIncrementNumbersNullsOfAUniqueKey", "c INT, v INT NULL UNIQUE", "(1, NULL), (2, 7), (3, NULL)", "",
     [](ColumnDraft &draft) { draft.isAutoIncrement = true; }, 2, "NULL → 1"},
    {"NotNullTurnsNullsIntoZeros", "c INT, v INT NULL", "(1, NULL), (2, 3), (3, NULL)", "",
     [](ColumnDraft &draft) { draft.isNullable = false; }, 2, "NULL → 0"},
    {"NotNullTurnsNullsIntoEmptyTexts", "c INT, v VARCHAR(5) NULL", "(1, 'x'), (2, NULL)", "",
     [](ColumnDraft &draft) { draft.isNullable = false; }, 1, "NULL → "},
    {"NotNullUnderAStrictModeIsAskedAndRefused", "c INT, v DATE NULL", "(1, NULL)", "STRICT_ALL_TABLES",
     [](ColumnDraft &draft) { draft.isNullable = false; }, 1, "NULL → 0000-00-00"},
    {"NotNullWithoutNullsKeepsEverything", "c INT, v INT NULL", "(1, 2), (2, 3)", "",
     [](ColumnDraft &draft) { draft.isNullable = false; }, 0, ""},
    {"NotNullWithANewDefault", "c INT, v INT NULL", "(1, NULL), (2, 3)", "",
     [](ColumnDraft &draft) {
         // The new default 9 does not reach existing rows: the old column had none, so its NULL
         // becomes 0.
         draft.isNullable = false;
         draft.defaultMode = ColumnDraft::DefaultMode::value;
         draft.defaultValue = QStringLiteral("9");
     },
     1, "NULL → 0"},
    {"UnsignedClipsNegatives", "c INT, v INT", "(1, -5), (2, 5)", "",
     [](ColumnDraft &draft) { draft.type = QStringLiteral("int(11) unsigned"); }, 1, "-5 → 0"},
    {"ACollationAloneKeepsEveryValue", "c INT, v VARCHAR(10)", "(1, 'Ab'), (2, 'ab ')", "",
     [](ColumnDraft &draft) { draft.type = QStringLiteral("varchar(10) COLLATE utf8mb4_bin"); }, 0, ""},
    {"ADefaultAloneKeepsEveryValue", "c INT, v INT NOT NULL DEFAULT 1", "(1, 0), (2, 1)", "",
     [](ColumnDraft &draft) {
         // A default applies to rows inserted later, so the stored 0 and 1 both stay.
         draft.defaultMode = ColumnDraft::DefaultMode::value;
         draft.defaultValue = QStringLiteral("0");
     },
     0, ""},
    {"NotNullTakesTheOldDefault", "c INT, v INT NULL DEFAULT 5", "(1, NULL), (2, 3)", "",
     [](ColumnDraft &draft) { draft.isNullable = false; }, 1, "NULL → 5"},
};

// The prefix Cases can be used again because the suite's name is part of each test's name.
INSTANTIATE_TEST_SUITE_P(Cases, AttributeChangeCases, ::testing::ValuesIn(attributeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A generated column's values are computed afresh under its new type, from
// its expression, not converted from the old values: a wider type changes
// them too, and is counted like any other change.
struct GeneratedTypeCase {
    const char *name;
    // Type, expression and storage kind together, placed after the name g in CREATE TABLE; newType
    // below holds the type alone.
    const char *column;  // the definition of g, computed from a
    const char *newType;
    qint64 altered;      // 0: nothing to ask
    const char *firstSample;
};

class GeneratedTypeChanges : public ValueChangeCheck, public ::testing::WithParamInterface<GeneratedTypeCase> {};

TEST_P(GeneratedTypeChanges, CountTheValuesTheExpressionGivesUnderTheNewType)
{
    const GeneratedTypeCase &c = GetParam();
    // a is never NULL, so g has a value in all three rows, and the list read back has one item for
    // each.
    m_database.exec(QStringLiteral("CREATE TABLE gc (id INT PRIMARY KEY, a DECIMAL(10,4), g %1);"
                                   "INSERT INTO gc (id, a) VALUES (1, 1.0005), (2, 2), (3, 3.3333)")
                        .arg(QString::fromUtf8(c.column)));
    openStructure(QStringLiteral("gc"));
    // Trimming turns 3.00 and 3.0000 both into "3.". HEX keeps the trailing blank of the VARCHAR
    // case visible and contains no comma, which makes the split unambiguous.
    const auto generated = [this] {
        // Numbers compare by value: 3.00 and 3.0000 are the same.
        return m_database
            .value(QStringLiteral("SELECT GROUP_CONCAT(HEX(TRIM(TRAILING '0' FROM CAST(g AS CHAR))) ORDER BY id) FROM gc"))
            .split(u',');
    };
    const QStringList before = generated();
    const ColumnInfo *info = columnNamed(m_model->tableStructure(), QStringLiteral("g"));
    ASSERT_NE(info, nullptr);
    const ColumnDraft start = columnDraft(*info, m_model->tableDetails()->createStatement);
    ColumnDraft draft = start;
    // The expression stays in the draft as loaded; just the type around it changes.
    draft.type = QString::fromUtf8(c.newType);

    const std::optional<ValueChangeQuestion> question = askFor(table(QStringLiteral("gc")), QStringLiteral("g"), start, draft);
    EXPECT_EQ(generated(), before);
    expectAltered(question, c.altered, c.firstSample);

    // Agreed: the server computes what was counted.
    run(m_model->updateColumn(table(QStringLiteral("gc")), QStringLiteral("g"), start, draft));
    // Unlike the attribute cases, a refusal is a failure here. The streamed text is evaluated only
    // when the assertion fails, and then there is an error to dereference.
    ASSERT_EQ(m_model->errorMessage(), std::nullopt) << m_model->errorMessage()->toStdString();
    const QStringList after = generated();
    qint64 altered = 0;
    for (qsizetype row = 0; row < before.size(); ++row)
        altered += after.value(row) != before[row] ? 1 : 0;
    EXPECT_EQ(altered, c.altered);
}

const GeneratedTypeCase generatedTypeCases[] = {
    {"VirtualDecimalWidened", "DECIMAL(10,2) AS (a * 1.5) VIRTUAL", "DECIMAL(12,4)", 1, "1.50 → 1.5008"},
    {"StoredDecimalWidened", "DECIMAL(10,2) AS (a * 1.5) STORED", "DECIMAL(12,4)", 1, "1.50 → 1.5008"},
    {"StoredCharToVarcharKeepsTrailingBlanks", "CHAR(10) AS (CONCAT('x', a, ' ')) PERSISTENT", "VARCHAR(10)", 3,
     "x1.0005 → x1.0005 "},
    {"VirtualIntToBigint", "INT AS (a * 10) VIRTUAL", "BIGINT", 0, ""},
    {"VirtualDecimalNarrowed", "DECIMAL(10,4) AS (a * 1.5) VIRTUAL", "DECIMAL(10,1)", 1, "1.5008 → 1.5"},
};

INSTANTIATE_TEST_SUITE_P(Cases, GeneratedTypeChanges, ::testing::ValuesIn(generatedTypeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A column that generated columns are computed from: a new type may change
// their values though it keeps its own (a wider decimal is written with more
// places, another collation compares otherwise), so the change is asked
// about and names them.
TEST_F(ValueChangeCheck, AChangeOfAColumnGeneratedColumnsReadNamesThem)
{
    // txt reads a, and same reads s; b is read by neither. Under the case-insensitive collation
    // 'x' = 'X' gives 1, under utf8mb4_bin it gives 0.
    m_database.exec(QStringLiteral(
        "CREATE TABLE dg (id INT PRIMARY KEY, a DECIMAL(10,2), s VARCHAR(10) COLLATE utf8mb4_general_ci, b INT,"
        " txt VARCHAR(20) AS (CONCAT('=', a)) VIRTUAL, same INT AS (s = 'X') VIRTUAL);"
        "INSERT INTO dg (id, a, s, b) VALUES (1, 1.00, 'x', 1)"));
    openStructure(QStringLiteral("dg"));
    const struct {
        const char *column;
        const char *type;
        const char *computed;
        const char *changed;  // the generated value after the change
    } cases[] = {
        {"a", "decimal(10,4)", "txt", "=1.0000"},
        {"s", "varchar(10) COLLATE utf8mb4_bin", "same", "0"},
    };
    for (const auto &c : cases) {
        const QString column = QString::fromUtf8(c.column);
        // Taken from the model anew in each pass, since the update at the end of the previous one
        // has altered the table.
        const ColumnDraft start = columnDraft(*columnNamed(m_model->tableStructure(), column),
                                              m_model->tableDetails()->createStatement);
        EXPECT_TRUE(start.feedsGeneratedColumns) << c.column;
        ColumnDraft draft = start;
        draft.type = QString::fromUtf8(c.type);
        const std::optional<ValueChangeQuestion> question = askFor(table(QStringLiteral("dg")), column, start, draft);
        ASSERT_TRUE(question.has_value()) << c.column;
        EXPECT_EQ(question->countFailure, std::nullopt);
        // The column's own value survives (1.00 equals 1.0000), so the question exists solely
        // because of the computed column it names.
        EXPECT_EQ(question->values.count, 0);
        EXPECT_EQ(question->computedColumns, QStringList{QString::fromUtf8(c.computed)});

        run(m_model->updateColumn(table(QStringLiteral("dg")), column, start, draft));
        ASSERT_EQ(m_model->errorMessage(), std::nullopt) << m_model->errorMessage()->toStdString();
        // Shows that the warning was justified: '=1.00' has become '=1.0000', and the comparison
        // has gone from 1 to 0.
        EXPECT_EQ(m_database.value(QStringLiteral("SELECT ") + quoteIdentifier(QString::fromUtf8(c.computed)) +
                                   QStringLiteral(" FROM dg")),
                  QString::fromUtf8(c.changed));
    }
    // A column no generated column reads keeps the cheap way.
    const ColumnDraft start = columnDraft(*columnNamed(m_model->tableStructure(), QStringLiteral("b")),
                                          m_model->tableDetails()->createStatement);
    EXPECT_FALSE(start.feedsGeneratedColumns);
    // Drops the statements of the updates above, so that an empty log afterwards means that the
    // question for b sent none.
    m_log.clear();
    ColumnDraft wider = start;
    wider.type = QStringLiteral("bigint");
    EXPECT_EQ(askFor(table(QStringLiteral("dg")), QStringLiteral("b"), start, wider), std::nullopt);
    EXPECT_TRUE(m_log.statements().isEmpty()) << m_log.statements().join(u'\n').toStdString();
}

// A widening is told from the two types alone: nothing is sent for it.
TEST_F(ValueChangeCheck, AWideningSendsNothing)
{
    m_database.exec(QStringLiteral("CREATE TABLE vc (id INT PRIMARY KEY, v INT)"));
    openStructure(QStringLiteral("vc"));
    m_log.clear();
    // The table is empty, so a count would find nothing to ask about either; it is the empty log
    // below that proves no count was made.
    EXPECT_EQ(ask(QStringLiteral("vc"), QStringLiteral("v"), QStringLiteral("BIGINT")), std::nullopt);
    EXPECT_TRUE(m_log.statements().isEmpty()) << m_log.statements().join(u'\n').toStdString();
}

// A check the server refuses is put to the user too, never skipped; the
// user's own temporary table of that name is left alone.
TEST_F(ValueChangeCheck, ACheckThatFailsIsAskedAbout)
{
    m_database.exec(QStringLiteral("CREATE TABLE vc (id INT PRIMARY KEY, v DECIMAL(10,2));"
                                   "INSERT INTO vc VALUES (1, 1234.56)"));
    openStructure(QStringLiteral("vc"));
    // Created through tabQuery to be in the session the check uses: temporary tables are seen by
    // their own session only, and the name has to collide there.
    tabQuery(QStringLiteral("CREATE TEMPORARY TABLE sqlvexel_altered_values (x INT)"));
    const std::optional<ValueChangeQuestion> question = ask(QStringLiteral("vc"), QStringLiteral("v"), QStringLiteral("INT"));
    ASSERT_TRUE(question.has_value());
    // The failure is carried inside the question, so the user still gets to decide although no
    // count exists.
    ASSERT_TRUE(question->countFailure.has_value());
    EXPECT_TRUE(question->countFailure->contains(QStringLiteral("sqlvexel_altered_values")))
        << question->countFailure->toStdString();
    // Selecting x, the column of the table created above, succeeds only if that very table is
    // still there and was neither dropped nor replaced.
    EXPECT_FALSE(tabQuery(QStringLiteral("SELECT x FROM sqlvexel_altered_values")).error.has_value());
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT v FROM vc")), QStringLiteral("1234.56"));
}

}
