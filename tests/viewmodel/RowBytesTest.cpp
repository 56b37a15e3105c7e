#include "ViewModelFixture.h"

#include "support/FilterRule.h"
#include "support/TaskWait.h"
#include "support/TempDatabase.h"
#include "support/TestConnection.h"
#include "viewmodel/AwaitFuture.h"

namespace {

// Two rows whose keys the shown text may not tell apart: the target and a
// decoy that differs from it only in what a text made from the bytes can
// lose (letter case, accents, trailing blanks, invisible characters, bytes
// the connection's character set cannot carry, digits past a rounding).
struct KeyCase {
    const char *name;
    const char *type;
    const char *target;  // SQL expressions
    const char *decoy;
    const char *mode = nullptr;  // the session's sql_mode while the rows are read and written
    const char *exact = "HEX(CAST(k AS BINARY))";  // what tells the stored keys apart
    // The shown text names both rows' values: an edit may be refused, never
    // sent to the other row.
    bool mayRefuse = false;
    const char *zone = nullptr;  // the session's time_zone
    // Whether a filter Equals the shown text finds the target.
    bool filterFindsIt = true;
};

const KeyCase keyCases[] = {
    {"NoPadTrailingBlank", "VARCHAR(10) COLLATE utf8mb4_nopad_bin", "'a '", "'a'"},
    {"NoPadCaseInsensitiveTwoBlanks", "VARCHAR(10) COLLATE utf8mb4_general_nopad_ci", "'a  '", "'a '"},
    {"BinaryCollationCase", "VARCHAR(10) COLLATE utf8mb4_bin", "'A'", "'a'"},
    {"CombiningAccent", "VARCHAR(10) COLLATE utf8mb4_bin", "'e\xCC\x81'", "'\xC3\xA9'"},
    {"ZeroWidthSpace", "VARCHAR(10) COLLATE utf8mb4_bin", "'a\xE2\x80\x8B" "b'", "'ab'"},
    {"LeadingByteOrderMark", "VARCHAR(10) COLLATE utf8mb4_bin", "'\xEF\xBB\xBFx'", "'x'"},
    {"NulByte", "VARCHAR(10) COLLATE utf8mb4_bin", "CONCAT('a', CHAR(0), 'b')", "'a'"},
    {"Backslash", "VARCHAR(10) COLLATE utf8mb4_bin", "'a\\\\b'", "'ab'"},
    {"BackslashWithoutEscapes", "VARCHAR(10) COLLATE utf8mb4_bin", "'a\\b'", "'ab'", "NO_BACKSLASH_ESCAPES"},
    {"QuoteAndLineBreaks", "VARCHAR(10) COLLATE utf8mb4_bin", "CONCAT('a''', CHAR(13), CHAR(10))", "CONCAT('a''', CHAR(10))"},
    {"Latin1ControlByte", "VARCHAR(10) CHARACTER SET latin1 COLLATE latin1_bin", "_binary X'6181'", "'a'"},
    {"CharPaddedToFullLength", "CHAR(5) COLLATE utf8mb4_nopad_bin", "'ab'", "'abc'", "PAD_CHAR_TO_FULL_LENGTH"},
    {"Bit64AllOnes", "BIT(64)", "X'FFFFFFFFFFFFFFFF'", "X'7FFFFFFFFFFFFFFF'"},
    {"DecimalSixtyFiveDigits", "DECIMAL(65,30)", "'12345678901234567890123456789012345.123456789012345678901234567891'",
     "'12345678901234567890123456789012345.123456789012345678901234567890'"},
    {"DoubleSeventeenDigits", "DOUBLE", "0.1e0 + 0.2e0", "0.3e0"},
    {"DoubleLargest", "DOUBLE", "1.7976931348623157e308", "1e308"},
    {"FloatBeyondSixDigits", "FLOAT", "16777216", "16777200", nullptr, "CAST(k AS DOUBLE)"},
    {"YearEdges", "YEAR", "2155", "1901"},
    {"YearZero", "YEAR", "0", "2000"},
    {"TimeNegativeLargest", "TIME", "'-838:59:59'", "'838:59:59'"},
    {"TimeMicrosecond", "TIME(6)", "'12:00:00.000001'", "'12:00:00'"},
    {"DateTimeFraction", "DATETIME(6)", "'2024-01-01 00:00:00.999999'", "'2024-01-01 00:00:00'"},
    {"ZeroDate", "DATE", "'0000-00-00'", "'0001-01-01'"},
    {"ZeroDateTime", "DATETIME", "'0000-00-00 00:00:00'", "'2000-01-01 00:00:00'"},
    {"EnumInvalidEmptyBesideEmptyMember", "ENUM('x','')", "0", "''", nullptr, "k + 0", true},
    {"EnumMember", "ENUM('b','a')", "'a'", "'b'"},
    {"SetMembers", "SET('a','b','c')", "'a,c'", "'a'"},
    // In Berlin both instants read 2024-10-27 02:30:00; the target is the later.
    {"TimestampInTheHourTheClocksGoBack", "TIMESTAMP", "'2024-10-27 01:30:00'", "'2024-10-27 00:30:00'", nullptr,
     "UNIX_TIMESTAMP(k)", true, "Europe/Berlin", false},
    {"TimestampInSummer", "TIMESTAMP(6)", "'2024-07-01 10:00:00.000001'", "'2024-07-01 10:00:00'", nullptr,
     "UNIX_TIMESTAMP(k)", false, "Europe/Berlin"},
    {"Utf8mb4Emoji", "VARCHAR(10) COLLATE utf8mb4_bin", "'\xF0\x9F\x98\x80'", "'?'"},
};

std::string keyCaseName(const testing::TestParamInfo<KeyCase> &info)
{
    return info.param.name;
}

}

// Each case as the key of a table and as a value of a keyless one, driven
// through the row writes a user makes (inline edit, Edit Row, a filter on the
// shown value, Delete): only the target row changes, checked by the stored
// bytes. Refusing is allowed only for the keyless table, where the rows may
// be alike to the server's comparison.
class RowBytes : public ViewModelFixture, public testing::WithParamInterface<KeyCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_admin.selectDatabase(m_database.name())) << m_admin.error().toStdString();
        const KeyCase &c = GetParam();
        ASSERT_TRUE(m_admin.exec(QStringLiteral("SET SESSION sql_mode = '', time_zone = '+00:00'")));
        for (const char *name : {"keyed", "keyless"}) {
            const QString key = QLatin1String(name) == QLatin1String("keyed") ? QStringLiteral(" PRIMARY KEY") : QString();
            ASSERT_TRUE(m_admin.exec(QStringLiteral("CREATE TABLE %1 (k %2%3, v INT); INSERT INTO %1 VALUES (%4, 1), (%5, 2)")
                                         .arg(QLatin1String(name), QString::fromUtf8(c.type), key,
                                              QString::fromUtf8(c.target), QString::fromUtf8(c.decoy))))
                << m_admin.error().toStdString();
        }
        // The two rows must differ in their stored bytes, or the case proves nothing.
        ASSERT_EQ(m_admin.value(QStringLiteral("SELECT COUNT(DISTINCT ") + QString::fromLatin1(c.exact)
                                + QStringLiteral(") FROM keyed")),
                  QStringLiteral("2"));
        m_model = newViewModel();
        run(m_model->connect(serverConnection(m_database.name())));
        ASSERT_TRUE(m_model->isConnected());
        if (c.mode)
            session(QStringLiteral("SET SESSION sql_mode = '") + QString::fromLatin1(c.mode) + u'\'');
        if (c.zone)
            session(QStringLiteral("SET SESSION time_zone = '") + QString::fromLatin1(c.zone) + u'\'');
    }

    void session(const QString &sql)
    {
        const QueryResult set = waitForTask(awaitFuture(m_model->db().executeQuery(sql)));
        ASSERT_FALSE(set.error.has_value()) << set.error->toStdString();
    }

    SidebarItem table(const QString &name) const { return SidebarItem{m_database.name(), name, SidebarItem::Kind::table}; }

    void open(const SidebarItem &item)
    {
        m_model->setActiveTab(ContentTab::query);
        run(m_model->selectSidebarItem(item));
        m_model->setActiveTab(ContentTab::content);
        run(m_model->loadTableContent(item, 0, false));
        run(m_model->ensureQueryEditableStructure(item));
        ASSERT_TRUE(m_model->tableData().has_value());
    }

    // The page row whose v is text.
    int rowWithV(const QString &v) const
    {
        const ResultRows &rows = m_model->tableData()->rows;
        for (int i = 0; i < rows.rowCount(); ++i) {
            if (rows.cell(i, 1) == v)
                return i;
        }
        return -1;
    }

    // Each stored key's bytes with its v, in the order of the bytes.
    QString storedRows(const QString &table)
    {
        const QString exact = QString::fromLatin1(GetParam().exact);
        return m_admin.value(QStringLiteral("SELECT GROUP_CONCAT(%1, ':', IFNULL(v, '-') ORDER BY %1 SEPARATOR ' ') FROM ")
                                 .arg(exact)
                             + table);
    }
    QString targetHex()
    {
        return m_admin.value(QStringLiteral("SELECT ") + QString::fromLatin1(GetParam().exact)
                             + QStringLiteral(" FROM keyed WHERE v = 1"));
    }
    // storedRows as it should read once the target's v is v (or it is gone).
    QString expectedRows(const QString &before, const QString &target, const std::optional<QString> &v)
    {
        QStringList rows = before.split(u' ');
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows[i].section(u':', 0, 0) != target)
                continue;
            if (v)
                rows[i] = target + u':' + *v;
            else
                rows.remove(i);
            break;
        }
        return rows.join(u' ');
    }

    // Checks one write: the table as expected, or (where allowed) unchanged
    // with a failure shown.
    void checkWrite(bool succeeded, const QString &table, const QString &before, const QString &expected,
                    bool mayRefuse, const char *what)
    {
        SCOPED_TRACE(what);
        const QString after = storedRows(table);
        const QString error = m_model->errorMessage().value_or(QString());
        if (succeeded) {
            EXPECT_EQ(after, expected) << error.toStdString();
            return;
        }
        EXPECT_EQ(after, before);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(mayRefuse) << "refused: " << error.toStdString();
    }

    void writeEveryWay(const QString &name, bool mayRefuse)
    {
        const SidebarItem item = table(name);
        const QString target = targetHex();
        open(item);
        // Inline edit of v.
        QString before = storedRows(name);
        int row = rowWithV(QStringLiteral("1"));
        ASSERT_GE(row, 0);
        const ResultRows &rows = m_model->tableData()->rows;
        bool ok = waitForTask(m_model->editCell(row, 1, QStringLiteral("11"), rows.row(row), m_model->tableData()->columns,
                                                rows.nullFlags(row)));
        checkWrite(ok, name, before, expectedRows(before, target, QStringLiteral("11")), mayRefuse, "inline edit");
        const QString v = ok ? QStringLiteral("11") : QStringLiteral("1");

        // Edit Row, with the key's own text left as shown.
        open(item);
        before = storedRows(name);
        row = rowWithV(v);
        ASSERT_GE(row, 0);
        QHash<QString, QString> form = AppViewModel::initialRowValues(
            m_model->tableData()->rows.row(row), m_model->tableData()->rows.nullFlags(row), m_model->tableData()->columns,
            m_model->tableStructure());
        form[QStringLiteral("v")] = QStringLiteral("12");
        ok = waitForTask(m_model->updateRow(form, m_model->tableData()->rows.row(row),
                                            m_model->tableData()->rows.nullFlags(row), m_model->tableData()->columns, 0));
        checkWrite(ok, name, before, expectedRows(before, target, QStringLiteral("12")), mayRefuse, "edit row");
        const QString v2 = ok ? QStringLiteral("12") : v;

        // A filter on the key's shown text finds the target.
        open(item);
        row = rowWithV(v2);
        ASSERT_GE(row, 0);
        const QString shownKey = m_model->tableData()->rows.cell(row, 0);
        m_model->setTableFilters({filterRule(QStringLiteral("k"), TableFilterOperator::equals, shownKey)});
        run(m_model->loadTableContent(item, 0, false));
        ASSERT_TRUE(m_model->tableData().has_value());
        if (GetParam().filterFindsIt) {
            EXPECT_GE(rowWithV(v2), 0) << "the filter on the shown key misses its row";
        }
        m_model->setTableFilters({});

        // Delete.
        open(item);
        before = storedRows(name);
        row = rowWithV(v2);
        ASSERT_GE(row, 0);
        ok = waitForTask(m_model->deleteRow(m_model->tableData()->rows.row(row), m_model->tableData()->columns, row,
                                            m_model->tableData()->rows.nullFlags(row)));
        checkWrite(ok, name, before, expectedRows(before, target, std::nullopt), mayRefuse, "delete");
    }

    TempDatabase m_database;
    TestConnection m_admin{TestServers::plainMariaDb()};
    std::unique_ptr<AppViewModel> m_model;
};

TEST_P(RowBytes, KeyedRowIsWrittenAndDeletedByItsBytes)
{
    writeEveryWay(QStringLiteral("keyed"), GetParam().mayRefuse);
}

TEST_P(RowBytes, KeylessRowIsWrittenOnlyWhenItsBytesTellItApart)
{
    writeEveryWay(QStringLiteral("keyless"), true);
}

INSTANTIATE_TEST_SUITE_P(HardKeys, RowBytes, testing::ValuesIn(keyCases), keyCaseName);
