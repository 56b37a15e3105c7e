/*
 * Runs the view model's add, update, drop and reorder column commands against tables on a live
 * database server and checks the result from both sides. A test selects a table in structure mode,
 * takes a starting draft from the loaded structure and the table's CREATE statement, edits a copy
 * and passes both to the command. It then compares the status and error text, the reloaded
 * structure, the statements in m_log and what the server itself reports. The structure has to be
 * loaded before a draft is taken, because drafts are built from the model's current table. Where
 * statements are inspected, the log is cleared just before the command, so that earlier loads do
 * not count.
 */
#include "TableFixture.h"

#include "service/ColumnDefinitionText.h"
#include "viewmodel/AwaitFuture.h"
#include "support/TaskWait.h"

#include <QSignalSpy>
#include <QUuid>

#include <functional>

namespace {

using Mode = ColumnDraft::DefaultMode;

// One table with every kind of column a restatement must keep as it was.
const char *const fixtureTable =
    "CREATE TABLE f ("
    " id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,"
    " req VARCHAR(20) NOT NULL,"
    " hostile VARCHAR(40) DEFAULT 'it''s a \\\\ back',"
    " stamp DATETIME(6) NOT NULL DEFAULT current_timestamp(6) ON UPDATE current_timestamp(6),"
    " happened DATETIME(6) NULL,"
    " u VARCHAR(36) DEFAULT uuid(),"
    " two INT DEFAULT (1 + 1),"
    " commented INT COMMENT 'line one\\nline two',"
    " lat VARCHAR(10) CHARACTER SET latin1 COLLATE latin1_bin,"
    " virt INT AS (two * 2) VIRTUAL,"
    " stor INT AS (two + 1) STORED,"
    " hidden INT INVISIBLE DEFAULT 3,"
    " checked INT CHECK (checked > 0),"
    " doc JSON,"
    " nulltext VARCHAR(10) DEFAULT 'NULL',"
    " nowtext VARCHAR(10) DEFAULT 'NOW()',"
    " bits BIT(3) DEFAULT b'101',"
    " `tick``name` INT,"
    " `line\nbreak` INT"
    ") DEFAULT CHARSET=utf8mb4;"
    "INSERT INTO f (req, commented, lat, checked, doc, happened) VALUES"
    " ('a', 1, '12', 1, '{\"k\": 1}', '2020-01-02 03:04:05'), ('b', 2, '34', 2, '[]', NULL)";

// The statement is taken by value, so the coroutine frame keeps its own copy across the
// suspension. The service is held by reference and has to outlive the task.
QCoro::Task<QueryResult> query(DatabaseService &service, QString sql)
{
    co_return co_await awaitFuture(service.executeQuery(sql));
}

// Keeps the order of the list, so comparing two results checks column positions as well as names.
QStringList fields(const QList<ColumnInfo> &columns)
{
    QStringList names;
    for (const ColumnInfo &column : columns)
        names.append(column.field);
    return names;
}

// Adds the table f to the base fixture. SetUp runs for each test, and each parameterised case
// counts as one, so an edit in one case is not seen by the next.
class AppViewModelColumns : public TableFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the next line already uses the test database.
        TableFixture::SetUp();
        m_database.exec(QString::fromUtf8(fixtureTable));
    }

    SidebarItem fixture() const { return table(QStringLiteral("f")); }
    // Switches to structure mode before selecting, so that the selection loads the structure that
    // startingDraft reads. The assertion sits in a void helper: when it fails it marks the test as
    // failed and leaves the helper, but the calling test carries on.
    void openStructure(const SidebarItem &item)
    {
        m_model->storeActiveTab(ContentTab::structure);
        run(m_model->selectSidebarItem(item));
        ASSERT_EQ(m_model->errorMessage(), std::nullopt);
    }
    // The result row holds the table name and then the statement, hence index 1. With no row,
    // value() falls back to an empty string instead of reading out of range.
    QString showCreate(const QString &name = QStringLiteral("f"))
    {
        return m_database.rows(QStringLiteral("SHOW CREATE TABLE ") + quoteIdentifier(name)).value(0).value(1);
    }
    // A checksum over the row data, which shows changes to stored values that the CREATE statement
    // cannot show.
    QString checksum() { return m_database.rows(QStringLiteral("CHECKSUM TABLE f")).value(0).value(1); }
    // Builds the draft an editor would start from. The column information alone is not enough: the
    // CREATE statement is passed along so that a default can be told apart as literal or
    // expression. An unknown field fails the test but still returns a draft built from no column,
    // so nothing is dereferenced through a null pointer.
    ColumnDraft startingDraft(const QString &field) const
    {
        const ColumnInfo *column = columnNamed(m_model->tableStructure(), field);
        EXPECT_NE(column, nullptr) << field.toStdString();
        return columnDraft(column ? std::optional<ColumnInfo>(*column) : std::nullopt,
                           m_model->tableDetails() ? m_model->tableDetails()->createStatement : QString());
    }
};

// Each move restates the column's whole definition, so a lost comment, charset, check, generated
// expression or escape would show as a difference in the CREATE text. The round trip is done for
// each column in turn and under both backslash modes.
TEST_F(AppViewModelColumns, EveryColumnMovedDownAndBackLeavesTheTableByteIdentical)
{
    for (const bool noBackslashEscapes : {false, true}) {
        // Set before the structure is opened, so that loading and altering both happen under the
        // mode being tested.
        setNoBackslashEscapes(noBackslashEscapes);
        openStructure(fixture());
        const QString before = showCreate();
        const QString sum = checksum();
        const QStringList order = fields(m_model->tableStructure());
        // This is the number of columns in fixtureTable and has to change with it. A fatal check
        // is used because the loop below indexes neighbours and needs at least two columns.
        ASSERT_EQ(order.size(), 19);
        for (qsizetype i = 0; i < order.size(); ++i) {
            const QString &column = order[i];
            // The last column has no successor, so it is paired with the one before it and goes up
            // first, then down.
            const QString neighbour = i + 1 < order.size() ? order[i + 1] : order[i - 1];
            run(m_model->reorderColumn(fixture(), column, neighbour));
            expectSuccess("Column reordered");
            EXPECT_NE(fields(m_model->tableStructure()), order) << column.toStdString();
            // The same arguments undo the move, because the direction depends on where the two
            // columns stand now. From a, b, c, moving a onto b gives b, a, c; a now stands below
            // b, so the second call puts it in front again and restores a, b, c.
            run(m_model->reorderColumn(fixture(), column, neighbour));
            expectSuccess("Column reordered");
            EXPECT_EQ(fields(m_model->tableStructure()), order) << column.toStdString();
            EXPECT_EQ(showCreate().toStdString(), before.toStdString()) << column.toStdString();
        }
        EXPECT_EQ(checksum(), sum);
    }
}

TEST_F(AppViewModelColumns, AnEditThatChangesNothingSendsNothing)
{
    openStructure(fixture());
    const QString before = showCreate();
    // The server's own count of ALTER TABLE statements in this session. It backs up the log check
    // below, which sees only what the client recorded.
    const QString alters = sessionValue(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_alter_table'"));
    m_log.clear();
    for (const QString &column : fields(m_model->tableStructure())) {
        const ColumnDraft start = startingDraft(column);
        // The same draft is passed as start and as result. The command still reports success,
        // although no ALTER goes out.
        run(m_model->updateColumn(fixture(), column, start, start));
        expectSuccess("Column updated");
    }
    EXPECT_TRUE(m_log.containing(QStringLiteral("ALTER")).isEmpty());
    EXPECT_EQ(sessionValue(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_alter_table'")), alters);
    EXPECT_EQ(showCreate(), before);
}

TEST_F(AppViewModelColumns, StartingDraftsReadTheDefaultFromTheServersDefinition)
{
    openStructure(fixture());
    // Pairs that look alike are here on purpose. A NOT NULL column without a default gives none,
    // while a nullable one gives null. The quoted text 'NULL' or 'NOW()' is a literal value,
    // whereas uuid() or (1 + 1) is an expression. A bit literal keeps its b'101' spelling and
    // counts as an expression, and a generated column has no default.
    const struct {
        const char *column;
        Mode mode;
        const char *value;
        bool expression;
    } cases[] = {
        {"id", Mode::none, "", false},
        {"req", Mode::none, "", false},
        {"hostile", Mode::value, "it's a \\ back", false},
        {"stamp", Mode::value, "current_timestamp(6)", true},
        {"happened", Mode::null, "NULL", false},
        {"u", Mode::value, "uuid()", true},
        {"two", Mode::value, "(1 + 1)", true},
        {"hidden", Mode::value, "3", false},
        {"virt", Mode::none, "", false},
        {"nulltext", Mode::value, "NULL", false},
        {"nowtext", Mode::value, "NOW()", false},
        {"bits", Mode::value, "b'101'", true},
        {"line\nbreak", Mode::null, "NULL", false},
    };
    for (const auto &c : cases) {
        const ColumnDraft draft = startingDraft(QString::fromUtf8(c.column));
        EXPECT_EQ(draft.defaultMode, c.mode) << c.column;
        EXPECT_EQ(draft.defaultValue.toStdString(), c.value) << c.column;
        EXPECT_EQ(draft.defaultIsExpression, c.expression) << c.column;
    }
}

// One edit with the query that proves its effect. The name becomes part of the test name, so it
// has to be unique and limited to letters, digits and underscores. The edit receives a copy of the
// starting draft and changes only the fields under test.
struct EditCase {
    const char *name;
    const char *column;
    bool noBackslashEscapes;
    std::function<void(ColumnDraft &)> edit;
    const char *check;  // a query in the fixture's database
    const char *expected;
};

class AppViewModelColumnEdits : public AppViewModelColumns, public ::testing::WithParamInterface<EditCase> {};

const char *const columnFacts =
    "SELECT CONCAT_WS('|', COLUMN_NAME, COLUMN_TYPE, IFNULL(CHARACTER_SET_NAME, '-'), IS_NULLABLE,"
    " IFNULL(COLUMN_DEFAULT, '-'), COLUMN_COMMENT) FROM information_schema.COLUMNS"
    " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'f' AND COLUMN_NAME = ";

// Passes the untouched start next to the edited draft, so the command can tell which parts the
// user changed and keep the rest of the definition. The outcome is read back through m_database
// and not from the model, so it shows what the server stored.
TEST_P(AppViewModelColumnEdits, ChangesOnlyWhatTheDraftChanged)
{
    const EditCase &c = GetParam();
    setNoBackslashEscapes(c.noBackslashEscapes);
    openStructure(fixture());
    const ColumnDraft start = startingDraft(QString::fromUtf8(c.column));
    ColumnDraft draft = start;
    c.edit(draft);
    run(m_model->updateColumn(fixture(), QString::fromUtf8(c.column), start, draft));
    expectSuccess("Column updated");
    EXPECT_EQ(m_database.value(QString::fromUtf8(c.check)).toStdString(), c.expected);
}

// The checks read effects, not statement text. DEFAULT(column) yields the decoded default, so
// quoting and escaping have to survive the whole trip, including a quote, a backslash, a newline
// and a four-byte UTF-8 character. Turning lat into INT is checked by its sum, 12 + 34 = 46, which
// also shows that the rows were converted. Renames of req look the column up by position 2,
// because a lookup by name would not depend on the new spelling being right.
const EditCase editCases[] = {
    {"WiderLatin1KeepsLatin1", "lat", false, [](ColumnDraft &d) { d.type = QStringLiteral("varchar(20)"); },
     "SELECT CONCAT_WS('|', COLUMN_TYPE, CHARACTER_SET_NAME, COLLATION_NAME) FROM information_schema.COLUMNS"
     " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'f' AND COLUMN_NAME = 'lat'",
     "varchar(20)|latin1|latin1_bin"},
    {"VarcharToIntDropsTheCharset", "lat", false, [](ColumnDraft &d) { d.type = QStringLiteral("INT"); },
     "SELECT CONCAT_WS('|', DATA_TYPE, IFNULL(CHARACTER_SET_NAME, '-'), (SELECT SUM(lat) FROM f))"
     " FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'f' AND COLUMN_NAME = 'lat'",
     "int|-|46"},
    {"NotNullKeepsTheComment", "commented", false, [](ColumnDraft &d) { d.isNullable = false; },
     "SELECT CONCAT_WS('|', IS_NULLABLE, COLUMN_COMMENT) FROM information_schema.COLUMNS"
     " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'f' AND COLUMN_NAME = 'commented'",
     "NO|line one\nline two"},
    {"NullableAgain", "req", false, [](ColumnDraft &d) { d.isNullable = true; },
     "SELECT IS_NULLABLE FROM information_schema.COLUMNS"
     " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'f' AND COLUMN_NAME = 'req'",
     "YES"},
    {"HostileLiteralWithBackslashEscapes", "hostile", false,
     [](ColumnDraft &d) { d.defaultValue = QString::fromUtf8("a'b\\c\n\xF0\x9F\x98\x80"); },
     "SELECT DEFAULT(hostile) FROM f LIMIT 1", "a'b\\c\n\xF0\x9F\x98\x80"},
    {"HostileLiteralUnderNoBackslashEscapes", "hostile", true,
     [](ColumnDraft &d) { d.defaultValue = QString::fromUtf8("a'b\\c\n\xF0\x9F\x98\x80"); },
     "SELECT DEFAULT(hostile) FROM f LIMIT 1", "a'b\\c\n\xF0\x9F\x98\x80"},
    {"CommentSurvivesNoBackslashEscapes", "commented", true, [](ColumnDraft &d) { d.type = QStringLiteral("bigint"); },
     "SELECT COLUMN_COMMENT FROM information_schema.COLUMNS"
     " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'f' AND COLUMN_NAME = 'commented'",
     "line one\nline two"},
    {"ExpressionDefault", "happened", false,
     [](ColumnDraft &d) {
         // The column starts in null mode, so the mode has to change together with the value and
         // the expression flag. The surrounding spaces must not reach the stored default.
         d.defaultMode = Mode::value;
         d.defaultValue = QStringLiteral(" current_timestamp(6) ");
         d.defaultIsExpression = true;
     },
     "SELECT COLUMN_DEFAULT FROM information_schema.COLUMNS"
     " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'f' AND COLUMN_NAME = 'happened'",
     "current_timestamp(6)"},
    {"LiteralNullTextStaysALiteral", "nowtext", false, [](ColumnDraft &d) { d.type = QStringLiteral("varchar(12)"); },
     "SELECT DEFAULT(nowtext) FROM f LIMIT 1", "NOW()"},
    {"RenamedCheckColumnKeepsItsCheck", "checked", false, [](ColumnDraft &d) { d.name = QStringLiteral("verified"); },
     "SELECT CHECK_CLAUSE FROM information_schema.CHECK_CONSTRAINTS"
     " WHERE CONSTRAINT_SCHEMA = DATABASE() AND TABLE_NAME = 'f' AND CONSTRAINT_NAME = 'verified'",
     "`verified` > 0"},
    {"CaseOnlyRename", "req", false, [](ColumnDraft &d) { d.name = QStringLiteral("REQ"); },
     "SELECT COLUMN_NAME FROM information_schema.COLUMNS"
     " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'f' AND ORDINAL_POSITION = 2",
     "REQ"},
    {"RenameNotNullWithoutDefault", "req", false, [](ColumnDraft &d) { d.name = QStringLiteral("required"); },
     "SELECT CONCAT_WS('|', COLUMN_NAME, IS_NULLABLE, IFNULL(COLUMN_DEFAULT, '-')) FROM information_schema.COLUMNS"
     " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'f' AND ORDINAL_POSITION = 2",
     "required|NO|-"},
    {"AutoIncrementOff", "id", false, [](ColumnDraft &d) { d.isAutoIncrement = false; },
     "SELECT EXTRA FROM information_schema.COLUMNS"
     " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'f' AND COLUMN_NAME = 'id'",
     ""},
};

// Uses the case name as the test name suffix, so a failure names the edit and not just an index.
INSTANTIATE_TEST_SUITE_P(Cases, AppViewModelColumnEdits, ::testing::ValuesIn(editCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The server treats column names without regard to case, so req and Req are easily taken for the
// same name. The statement has to carry both spellings for the new one to be stored.
TEST_F(AppViewModelColumns, TheCaseOnlyRenameIsSentAsChange)
{
    openStructure(fixture());
    const ColumnDraft start = startingDraft(QStringLiteral("req"));
    ColumnDraft draft = start;
    draft.name = QStringLiteral("Req");
    m_log.clear();
    run(m_model->updateColumn(fixture(), QStringLiteral("req"), start, draft));
    expectSuccess("Column updated");
    // Fatal, because the next line takes the first entry and must not do so on an empty list.
    ASSERT_EQ(m_log.containing(QStringLiteral("ALTER")).size(), 1);
    EXPECT_TRUE(m_log.containing(QStringLiteral("ALTER")).first().contains(QStringLiteral(" CHANGE COLUMN `req` `Req` ")));
}

// Covers an unknown type, existing data that does not fit, a default longer than its column, and
// an expression default turned into the literal x on an INT column. None of them may change the
// table, so every case can start from the same definition.
TEST_F(AppViewModelColumns, RefusedChangesComeBackAsTheServersMessage)
{
    openStructure(fixture());
    const QString before = showCreate();
    const struct {
        const char *column;
        std::function<void(ColumnDraft &)> edit;
    } cases[] = {
        {"req", [](ColumnDraft &d) { d.type = QStringLiteral("INTEGERX"); }},
        {"req", [](ColumnDraft &d) { d.type = QStringLiteral("INT"); }},  // 'a' does not fit in strict mode
        {"req", [](ColumnDraft &d) { d.type = QStringLiteral("varchar(2)"); d.defaultMode = Mode::value; d.defaultValue = QStringLiteral("too long"); }},
        {"two", [](ColumnDraft &d) { d.defaultIsExpression = false; d.defaultValue = QStringLiteral("x"); }},
    };
    for (const auto &c : cases) {
        const ColumnDraft start = startingDraft(QString::fromUtf8(c.column));
        ColumnDraft draft = start;
        c.edit(draft);
        run(m_model->updateColumn(fixture(), QString::fromUtf8(c.column), start, draft));
        EXPECT_TRUE(m_model->errorMessage().has_value()) << c.column;
        EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Schema change failed"));
        // A refused change has to end the loading state too, or the interface would stay busy
        // after the error.
        EXPECT_FALSE(m_model->isLoading());
    }
    // One comparison after the loop is enough, since a change let through by any of the cases
    // would still show here.
    EXPECT_EQ(showCreate(), before);
}

// Values cut by a change the session's mode lets through: the server's
// count, whatever language its messages are in, and its texts.
TEST_F(AppViewModelColumns, AChangeThatAltersValuesReportsTheServersWarnings)
{
    // Cut to three characters, abcdef and longer lose text while xy fits, so exactly two rows give
    // a warning.
    m_database.exec(QStringLiteral("CREATE TABLE names (id INT PRIMARY KEY, label VARCHAR(20));"
                                   "INSERT INTO names VALUES (1, 'abcdef'), (2, 'xy'), (3, 'longer')"));
    tabQuery(QStringLiteral("SET lc_messages = 'de_DE'"));
    // Without strict mode the server shortens the values and warns; in strict mode it would refuse
    // the ALTER and there would be no warnings to report.
    tabQuery(QStringLiteral("SET SESSION sql_mode = ''"));
    const SidebarItem names = table(QStringLiteral("names"));
    openStructure(names);
    const ColumnDraft start = startingDraft(QStringLiteral("label"));
    ColumnDraft draft = start;
    draft.type = QStringLiteral("VARCHAR(3)");
    run(m_model->updateColumn(names, QStringLiteral("label"), start, draft));
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    const QString status = m_model->statusMessage();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Column updated with 2 warnings: "))) << status.toStdString();
    // Each of the two warning texts names the column in quotes. Counting the name keeps the check
    // independent of the German wording around it.
    EXPECT_EQ(status.count(QStringLiteral("'label'")), 2) << status.toStdString();
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT GROUP_CONCAT(label ORDER BY id) FROM names")),
              QStringLiteral("abc,xy,lon"));

    // A change that alters nothing reads as a plain success.
    ColumnDraft wider = startingDraft(QStringLiteral("label"));
    // The draft is taken afresh because the column is now VARCHAR(3); the earlier start no longer
    // describes it. Widening to 30 cuts nothing, so the status has to carry no warning suffix.
    const ColumnDraft from = wider;
    wider.type = QStringLiteral("VARCHAR(30)");
    run(m_model->updateColumn(names, QStringLiteral("label"), from, wider));
    expectSuccess("Column updated");
}

// Pins the exact clause text for a literal and for an expression default, including how the name
// is quoted and the value trimmed.
TEST_F(AppViewModelColumns, AddColumnWritesTheDraftsClause)
{
    openStructure(fixture());
    m_log.clear();
    // The backtick in the name has to be doubled. The default loses its outer spaces and has its
    // quote doubled, so two spaces, it's, two spaces ends up as 'it''s'.
    ColumnDraft literal{QStringLiteral("a`b"), QStringLiteral("VARCHAR(20)"), true, false, Mode::value, QStringLiteral("  it's  "), false};
    run(m_model->addColumn(fixture(), std::move(literal)));
    expectSuccess("Column added");
    // As an expression the default is trimmed but written without quotes; quoted, it would be the
    // text now() and not a call.
    ColumnDraft expression{QStringLiteral("made"), QStringLiteral("DATETIME"), false, false, Mode::value, QStringLiteral(" now() "), true};
    run(m_model->addColumn(fixture(), std::move(expression)));
    expectSuccess("Column added");
    const QStringList alters = m_log.containing(QStringLiteral("ALTER"));
    ASSERT_EQ(alters.size(), 2);
    const QString qualifiedF = qualifiedTableName(m_database.name(), QStringLiteral("f"));
    EXPECT_EQ(alters[0], QStringLiteral("ALTER TABLE ") + qualifiedF + QStringLiteral(" ADD COLUMN `a``b` VARCHAR(20) NULL DEFAULT 'it''s'"));
    EXPECT_EQ(alters[1], QStringLiteral("ALTER TABLE ") + qualifiedF + QStringLiteral(" ADD COLUMN `made` DATETIME NOT NULL DEFAULT now()"));
    EXPECT_TRUE(fields(m_model->tableStructure()).contains(QStringLiteral("a`b")));

    // The name with the backtick has to work for dropping as well, so the quoting is checked on a
    // second kind of statement.
    run(m_model->dropColumn(fixture(), QStringLiteral("a`b")));
    expectSuccess("Column dropped");
    EXPECT_FALSE(fields(m_model->tableStructure()).contains(QStringLiteral("a`b")));
}

// Moving down places the column after the target. Moving up places it before the target, which SQL
// can only express as FIRST or as AFTER the target's predecessor: c onto b in a, b, c becomes
// AFTER a. A move onto itself or onto an unknown name gives no position.
TEST_F(AppViewModelColumns, ReorderPositions)
{
    const QStringList abc{"a", "b", "c"};
    EXPECT_EQ(AppViewModel::reorderPosition(abc, "a", "c"), QStringLiteral(" AFTER `c`"));
    EXPECT_EQ(AppViewModel::reorderPosition(abc, "c", "a"), QStringLiteral(" FIRST"));
    EXPECT_EQ(AppViewModel::reorderPosition(abc, "b", "c"), QStringLiteral(" AFTER `c`"));
    EXPECT_EQ(AppViewModel::reorderPosition(abc, "c", "b"), QStringLiteral(" AFTER `a`"));
    EXPECT_EQ(AppViewModel::reorderPosition(abc, "b", "b"), std::nullopt);
    EXPECT_EQ(AppViewModel::reorderPosition(abc, "b", "x"), std::nullopt);
}

TEST_F(AppViewModelColumns, ReloadsFollowTheModeAndAFailureReloadsNothing)
{
    const SidebarItem t = table(QStringLiteral("t"));
    setPageSize(50);
    m_model->storeActiveTab(ContentTab::content);
    run(m_model->selectSidebarItem(t));
    // Pages count from zero, so page 1 with 50 rows each begins at row 51. A later page is chosen
    // because a reload that fell back to the first one would go unnoticed otherwise.
    run(m_model->loadTableContent(t, 1, false));
    ASSERT_EQ(m_model->tableData()->page, 1);
    m_model->storeActiveTab(ContentTab::structure);
    run(m_model->loadTableStructure(t));
    // The flag has to be clear at the start, or the later check that dropping a column raises it
    // would prove nothing.
    ASSERT_FALSE(m_model->contentNeedsRefresh());

    // The spies are created after the initial loads, so their counts cover only the commands
    // below.
    QSignalSpy pages(m_model.get(), &AppViewModel::tableDataChanged);
    QSignalSpy structures(m_model.get(), &AppViewModel::tableStructureChanged);
    QSignalSpy refreshes(m_model.get(), &AppViewModel::contentNeedsRefreshChanged);
    ColumnDraft start = columnDraft(*columnNamed(m_model->tableStructure(), QStringLiteral("note")),
                                    m_model->tableDetails()->createStatement);
    ColumnDraft broken = start;
    broken.type = QStringLiteral("INTEGERX");
    run(m_model->updateColumn(t, QStringLiteral("note"), start, broken));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Schema change failed"));
    EXPECT_TRUE(m_model->errorMessage().has_value());
    // A failed change leaves the shown data valid, so none of the three signals may fire.
    EXPECT_EQ(pages.count() + structures.count() + refreshes.count(), 0);

    // Structure mode: the page waits for the next visit to the Content mode.
    run(m_model->dropColumn(t, QStringLiteral("note")));
    expectSuccess("Column dropped");
    EXPECT_TRUE(m_model->contentNeedsRefresh());
    EXPECT_EQ(pages.count(), 0);
    EXPECT_EQ(fields(m_model->tableStructure()), (QStringList{"id", "code"}));

    // Content mode: the same page at once.
    m_model->storeActiveTab(ContentTab::content);
    run(m_model->addColumn(t, ColumnDraft{QStringLiteral("extra"), QStringLiteral("INT"), true, false, Mode::value,
                                          QStringLiteral("7"), false}));
    expectSuccess("Column added");
    ASSERT_TRUE(m_model->tableData().has_value());
    EXPECT_EQ(m_model->tableData()->page, 1);
    EXPECT_EQ(m_model->tableData()->columns, (QStringList{"id", "code", "extra"}));
    // The first cell is still id 51, so the reload kept both the page and its rows, not just the
    // page number.
    EXPECT_EQ(m_model->tableData()->rows.cell(0, 0), QStringLiteral("51"));
}

// The item given to a command, not the current selection, decides which table is altered. The view
// of t must stay as it is while f changes underneath.
TEST_F(AppViewModelColumns, ACommandForAnotherTableAltersItAndPublishesNothingOfIt)
{
    openStructure(fixture());
    const SidebarItem t = table(QStringLiteral("t"));
    openStructure(t);
    const QStringList shown = fields(m_model->tableStructure());
    QSignalSpy structures(m_model.get(), &AppViewModel::tableStructureChanged);

    run(m_model->addColumn(fixture(), ColumnDraft{QStringLiteral("added"), QStringLiteral("INT"), true, false, Mode::none, {}, false}));
    expectSuccess("Column added");
    // Here id is the first column, so moving req up onto it has to put req at the front, which the
    // last check reads from the CREATE text.
    run(m_model->reorderColumn(fixture(), QStringLiteral("req"), QStringLiteral("id")));
    expectSuccess("Column reordered");

    EXPECT_EQ(structures.count(), 0);
    EXPECT_EQ(fields(m_model->tableStructure()), shown);
    EXPECT_EQ(m_model->selectedItem(), t);
    EXPECT_TRUE(showCreate().contains(QStringLiteral("`added` int(11) DEFAULT NULL")));
    EXPECT_TRUE(showCreate().startsWith(QStringLiteral("CREATE TABLE `f` (\n  `req` varchar(20) NOT NULL,\n  `id`")));
}

// The model still lists the column after another connection has removed it. The definition is read
// from the server at the time of the command, so the stale copy must lead to an error and not to
// an ALTER.
TEST_F(AppViewModelColumns, AColumnDroppedBehindTheTabsBackSendsNothing)
{
    openStructure(fixture());
    const ColumnDraft start = startingDraft(QStringLiteral("hostile"));
    admin()->exec(QStringLiteral("ALTER TABLE f DROP COLUMN hostile"));
    m_log.clear();
    ColumnDraft draft = start;
    // A real difference is needed here: an unchanged draft sends no ALTER anyway, so it could not
    // show that the missing column stopped the statement.
    draft.isNullable = false;
    run(m_model->updateColumn(fixture(), QStringLiteral("hostile"), start, draft));
    const std::optional<QString> expected =
        QStringLiteral("Could not read the definition of column hostile from SHOW CREATE TABLE.");
    EXPECT_EQ(m_model->errorMessage(), expected);
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Schema change failed"));
    EXPECT_FALSE(m_model->isLoading());
    run(m_model->reorderColumn(fixture(), QStringLiteral("hostile"), QStringLiteral("id")));
    EXPECT_EQ(m_model->errorMessage(), expected);
    EXPECT_TRUE(m_log.containing(QStringLiteral("ALTER")).isEmpty());
}

// Makes the connection unusable just before a command by locking its account and killing its
// session. The failure then comes from the connection and not from a statement the server
// rejected.
TEST_F(AppViewModelColumns, AStatementThatCouldNotBeSentIsAFailure)
{
    // Accounts belong to the whole server and not to the test database, so a random suffix of
    // eight hex digits keeps parallel runs apart.
    const QString user = QStringLiteral("vx_lock_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    // The bare % is the SQL host wildcard. Since no digit follows it, QString::arg leaves it alone
    // and replaces only %1 and %2.
    m_database.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'lockpw'; GRANT ALL ON `%2`.* TO '%1'@'%'")
                        .arg(user, m_database.name()));
    SavedConnection connection = serverConnection(m_database.name());
    connection.user = user;
    connection.password = QStringLiteral("lockpw");
    std::unique_ptr<AppViewModel> locked = newViewModel();
    run(locked->connect(connection));
    ASSERT_TRUE(locked->isConnected());
    locked->storeActiveTab(ContentTab::structure);
    run(locked->selectSidebarItem(fixture()));
    // The id has to be asked for over the view model's own service, as it identifies the session
    // to kill.
    const QueryResult id = waitForTask(query(locked->db(), QStringLiteral("SELECT CONNECTION_ID()")));
    {
        const std::unique_ptr<TestConnection> other = admin();
        // The lock comes before the kill. It stops new logins but not the open session, so killing
        // first would leave a moment in which a reconnect could succeed.
        ASSERT_TRUE(other->exec(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT LOCK").arg(user)));
        ASSERT_TRUE(other->exec(QStringLiteral("KILL ") + id.rows.cell(0, 0)));
    }
    QSignalSpy structures(locked.get(), &AppViewModel::tableStructureChanged);
    run(locked->addColumn(fixture(), ColumnDraft{QStringLiteral("x"), QStringLiteral("INT"), true, false, Mode::none, {}, false}));
    EXPECT_EQ(locked->statusMessage(), QStringLiteral("Schema change failed"));
    EXPECT_TRUE(locked->errorMessage().has_value());
    EXPECT_FALSE(locked->isLoading());
    // With no statement carried out there is nothing to reload, and the structure on show has to
    // stay untouched.
    EXPECT_EQ(structures.count(), 0);
    EXPECT_FALSE(showCreate().contains(QStringLiteral("`x`")));
    // The view model goes first, so that it no longer holds the account's connection when the user
    // is dropped.
    locked.reset();
    m_database.exec(QStringLiteral("DROP USER '%1'@'%'").arg(user));
}

// Dropping and reordering on a view have to stop before anything is sent. The whole log is
// checked, not just ALTER, so even a read of the definition would fail the test, and the status
// text has to stay as it was.
TEST_F(AppViewModelColumns, ViewsAreNeverAltered)
{
    const QString status = m_model->statusMessage();
    m_log.clear();
    run(m_model->dropColumn(view(QStringLiteral("v")), QStringLiteral("id")));
    run(m_model->reorderColumn(view(QStringLiteral("v")), QStringLiteral("note"), QStringLiteral("id")));
    EXPECT_TRUE(m_log.statements().isEmpty());
    EXPECT_EQ(m_model->statusMessage(), status);
}

}
