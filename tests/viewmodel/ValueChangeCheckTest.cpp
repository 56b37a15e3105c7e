#include "TableFixture.h"

#include "service/SQLQuoting.h"
#include "viewmodel/ValueChangeCheck.h"
#include "support/TaskWait.h"

namespace {

// A type change that may alter values is counted on the server first, and
// put to the user only when values would change; a plain widening costs
// nothing. Every case leaves the table as it was.
struct ValueChangeCase {
    const char *name;
    const char *column;  // the definition of v
    const char *values;  // rows of v
    const char *newType;
    const char *mode;    // added to the session's sql_mode
    qint64 altered;      // 0: nothing to ask
    const char *firstSample;
};

class ValueChangeCheck : public TableFixture {
protected:
    std::optional<ValueChangeQuestion> ask(const QString &table, const QString &column, const QString &type)
    {
        const ColumnInfo *info = columnNamed(m_model->tableStructure(), column);
        EXPECT_NE(info, nullptr);
        // GCC 12: named before co_await
        const QPointer<AppViewModel> vm(m_model.get());
        const SidebarItem item = this->table(table);
        const QString startType = info ? info->type : QString();
        std::optional<ValueChangeQuestion> question;
        waitForTask([&]() -> QCoro::Task<> {
            question = co_await valueChangeQuestion(vm, item, column, startType, type,
                                                    std::make_shared<ValueChangeCheckStop>());
        }());
        return question;
    }
    void openStructure(const QString &name)
    {
        m_model->storeActiveTab(ContentTab::structure);
        run(m_model->selectSidebarItem(table(name)));
        ASSERT_EQ(m_model->errorMessage(), std::nullopt);
    }
    QString values(const QString &table)
    {
        return m_database.value(QStringLiteral("SELECT GROUP_CONCAT(HEX(v) ORDER BY id) FROM ") + quoteIdentifier(table));
    }
};

class ValueChangeCases : public ValueChangeCheck, public ::testing::WithParamInterface<ValueChangeCase> {};

TEST_P(ValueChangeCases, AskOnlyWhenValuesWouldChange)
{
    const ValueChangeCase &c = GetParam();
    m_database.exec(QStringLiteral("CREATE TABLE vc (id INT AUTO_INCREMENT PRIMARY KEY, v %1);"
                                   "INSERT INTO vc (v) VALUES %2")
                        .arg(QString::fromUtf8(c.column), QString::fromUtf8(c.values)));
    if (*c.mode)
        tabQuery(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',%1')").arg(QString::fromUtf8(c.mode)));
    openStructure(QStringLiteral("vc"));
    const QString before = values(QStringLiteral("vc"));
    m_log.clear();
    const std::optional<ValueChangeQuestion> question =
        ask(QStringLiteral("vc"), QStringLiteral("v"), QString::fromUtf8(c.newType));
    EXPECT_EQ(values(QStringLiteral("vc")), before);
    EXPECT_TRUE(m_log.containing(QStringLiteral("ALTER")).isEmpty());
    // The temporary copy is gone.
    EXPECT_TRUE(tabQuery(QStringLiteral("SELECT 1 FROM sqlvexel_altered_values")).error.has_value());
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

INSTANTIATE_TEST_SUITE_P(Cases, ValueChangeCases, ::testing::ValuesIn(valueChangeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A widening is told from the two types alone: nothing is sent for it.
TEST_F(ValueChangeCheck, AWideningSendsNothing)
{
    m_database.exec(QStringLiteral("CREATE TABLE vc (id INT PRIMARY KEY, v INT)"));
    openStructure(QStringLiteral("vc"));
    m_log.clear();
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
    tabQuery(QStringLiteral("CREATE TEMPORARY TABLE sqlvexel_altered_values (x INT)"));
    const std::optional<ValueChangeQuestion> question = ask(QStringLiteral("vc"), QStringLiteral("v"), QStringLiteral("INT"));
    ASSERT_TRUE(question.has_value());
    ASSERT_TRUE(question->countFailure.has_value());
    EXPECT_TRUE(question->countFailure->contains(QStringLiteral("sqlvexel_altered_values")))
        << question->countFailure->toStdString();
    EXPECT_FALSE(tabQuery(QStringLiteral("SELECT x FROM sqlvexel_altered_values")).error.has_value());
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT v FROM vc")), QStringLiteral("1234.56"));
}

}
