/*
 * Makes a table or a stored object on a server, saves edits of it through m_model, and compares
 * what the server holds before and after. A snapshot is one string built from SHOW CREATE,
 * information_schema and, for tables, the rows in hex, so a lost attribute shows as a text
 * difference. Columns are edited and then edited back, which must end at the first snapshot.
 * Objects are saved unchanged and then with one word replaced, which must change that word alone.
 * Both suites take their cases from arrays.
 */
#include "TableFixture.h"

#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ValueChangeCheck.h"
#include "support/TaskWait.h"

#include <functional>

namespace {

// A column edit that changes one thing and its undoing leave the table as
// it was: the server's definition, every column's catalogue row, the table's
// checks and every stored byte. Neither edit can alter a value, so neither
// is put to the user.
struct KeptColumn {
    // Becomes the last part of the test's name, so it must be unique in the array and hold
    // letters, digits or underscores, as googletest demands.
    const char *name;
    // Empty when the case needs no setting; then neither the setting nor the reset runs.
    const char *session;  // run before the table is made, and undone after
    const char *table;    // the table's columns and keys; the edited column is v
    const char *options;  // the table's options
    const char *rows;     // INSERT ... VALUES part for the columns of `into`
    // Leaves v out when v is a generated column, since the server computes its value:
    // VirtualColumn fills id and a.
    const char *into;
    // The type holds what the check does not read (a comment, a backslash):
    // its retyping is asked about, uncounted, rather than let through.
    bool retypeAsked = false;
};

// The test edits column v of table kt through the model, with a draft taken from the model's own
// structure, while snapshot() asks the server directly. A model that merely believes its save
// worked is therefore caught.
class ColumnSaveKeepsTheTable : public TableFixture, public ::testing::WithParamInterface<KeptColumn> {
protected:
    // Returns void because ASSERT_EQ returns from the function it stands in. The selection must
    // have finished before draftOf() is called, which reads the structure the model holds.
    void openStructure()
    {
        m_model->storeActiveTab(ContentTab::structure);
        run(m_model->selectSidebarItem(table(QStringLiteral("kt"))));
        ASSERT_EQ(m_model->errorMessage(), std::nullopt);
    }
    // Builds the draft from the structure the model holds now, so after a save it shows whether
    // the model reads the new state. A missing column fails the expectation and goes on with a
    // draft made from no column, instead of following a null pointer.
    ColumnDraft draftOf(const QString &column) const
    {
        const ColumnInfo *info = columnNamed(m_model->tableStructure(), column);
        EXPECT_NE(info, nullptr) << column.toStdString();
        return columnDraft(info ? std::optional<ColumnInfo>(*info) : std::nullopt,
                           m_model->tableDetails() ? m_model->tableDetails()->createStatement : QString());
    }
    // Everything the server keeps of the table, values as bytes.
    QString snapshot()
    {
        // The second field of the SHOW CREATE TABLE row is the statement. value() gives an empty
        // string when there is no row, so a missing table becomes a difference in the comparison
        // and not an access out of range.
        QStringList parts{m_database.rows(QStringLiteral("SHOW CREATE TABLE kt")).value(0).value(1)};
        // CONCAT_WS leaves out NULL arguments without a trace. The IFNULL placeholders keep a NULL
        // visible, so a column without a character set reads '-' and a column that lost its
        // default reads '(none)'.
        for (const QStringList &row : m_database.rows(QStringLiteral(
                 "SELECT CONCAT_WS(' | ', COLUMN_NAME, ORDINAL_POSITION, IFNULL(COLUMN_DEFAULT, '(none)'), IS_NULLABLE,"
                 " COLUMN_TYPE, IFNULL(CHARACTER_SET_NAME, '-'), IFNULL(COLLATION_NAME, '-'), EXTRA, COLUMN_COMMENT,"
                 " IS_GENERATED, IFNULL(GENERATION_EXPRESSION, '-'), COLUMN_KEY, PRIVILEGES)"
                 " FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'kt'"
                 " ORDER BY ORDINAL_POSITION")))
            parts.append(row.value(0));
        // Sorted by name, so that the order in which the server lists the checks cannot make two
        // equal tables differ.
        for (const QStringList &row : m_database.rows(QStringLiteral(
                 "SELECT CONCAT_WS(' | ', CONSTRAINT_NAME, CHECK_CLAUSE) FROM information_schema.CHECK_CONSTRAINTS"
                 " WHERE CONSTRAINT_SCHEMA = DATABASE() AND TABLE_NAME = 'kt' ORDER BY CONSTRAINT_NAME")))
            parts.append(row.value(0));
        // The column list comes from the catalogue and not from SELECT *, which leaves out
        // invisible columns; the Invisible case would otherwise not have its value compared.
        QStringList hexes;
        for (const QStringList &row : m_database.rows(QStringLiteral(
                 "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"
                 " AND TABLE_NAME = 'kt' ORDER BY ORDINAL_POSITION")))
            hexes.append(QStringLiteral("IFNULL(HEX(") + quoteIdentifier(row.value(0)) + QStringLiteral("), 'NULL')"));
        // For a text column HEX gives the stored bytes: 'A ' reads 4120, so a lost trailing blank
        // is seen, and the latin1 'é' reads E9 where utf8mb4 would read C3A9. A NULL reads 'NULL',
        // which no hex text can equal. ORDER BY 1 sorts by the joined text, so a table rebuilt in
        // another row order still compares equal.
        for (const QStringList &row : m_database.rows(QStringLiteral("SELECT CONCAT_WS(' | ', ") + hexes.join(u',') +
                                                      QStringLiteral(") FROM kt ORDER BY 1")))
            parts.append(row.value(0));
        return parts.join(u'\n');
    }
    // What the check would put to the user, as text; empty when nothing.
    std::string question(const QString &column, const ColumnDraft &start, const ColumnDraft &draft)
    {
        // GCC 12: named before co_await
        const QPointer<AppViewModel> vm(m_model.get());
        const SidebarItem item = table(QStringLiteral("kt"));
        std::optional<ValueChangeQuestion> asked;
        // The coroutine reaches its captures through the lambda object, which is a temporary. It
        // lives to the end of this full expression, that is until waitForTask returns, so the call
        // must not be split into a stored task and a later wait.
        waitForTask([&]() -> QCoro::Task<> {
            asked = co_await valueChangeQuestion(vm, item, column, start, draft, std::make_shared<ValueChangeCheckStop>());
        }());
        if (!asked)
            return {};
        // A question whose count failed gives the failure's text in place of a number. Callers
        // compare with the empty string alone, so either form counts as being asked.
        if (asked->countFailure)
            return asked->countFailure->toStdString();
        return std::to_string(asked->values.count) + " values";
    }
    // Edits v as `change` says, then back; false when the server refused the
    // first edit (the table must then be as it was).
    bool editAndUndo(const std::function<void(ColumnDraft &)> &change, bool asked)
    {
        // Serves twice: as the state the first edit starts from and as the goal of the undoing. It
        // must be read before anything is sent.
        const ColumnDraft start = draftOf(QStringLiteral("v"));
        ColumnDraft edited = start;
        change(edited);
        // The question is checked but not answered: updateColumn below is called directly, so the
        // edit is sent even where the user would have been asked.
        if (asked) {
            EXPECT_NE(question(QStringLiteral("v"), start, edited), "");
        } else {
            EXPECT_EQ(question(QStringLiteral("v"), start, edited), "");
        }
        run(m_model->updateColumn(table(QStringLiteral("kt")), QStringLiteral("v"), start, edited));
        // Must come before the next draftOf(): after a refused rename the column is still called
        // v, and looking for renamed_v would report a second, misleading failure.
        if (m_model->errorMessage())
            return false;
        // Looked up under the edited name, so for the rename this also demands that the model's
        // structure already lists renamed_v when run() returns.
        const ColumnDraft now = draftOf(edited.name);
        // The way back must raise no question either. It is not checked for an edit that was
        // expected to ask.
        if (!asked) {
            EXPECT_EQ(question(edited.name, now, start), "");
        }
        // Start and goal are swapped: the column is addressed by its present name, and the draft
        // carries the old name, type, default and nullability back.
        run(m_model->updateColumn(table(QStringLiteral("kt")), edited.name, now, start));
        EXPECT_EQ(m_model->errorMessage(), std::nullopt) << m_model->errorMessage().value_or(QString()).toStdString();
        return true;
    }
};

// The four edits run one after another on the same table and are all compared with the one
// snapshot taken at the start, so damage done by one edit also fails those after it.
TEST_P(ColumnSaveKeepsTheTable, EditAndUndoLeaveEveryAttributeAndByte)
{
    const KeptColumn &c = GetParam();
    // Tests for a first character, so "" means no session setting.
    if (*c.session)
        m_database.exec(QString::fromUtf8(c.session));
    // The four-argument arg() fills all places in one pass, so a percent sign inside a case's text
    // is not taken for a place. The order here is column list, then rows, the reverse of the
    // struct's fields.
    m_database.exec(QStringLiteral("CREATE TABLE kt (%1) %2; INSERT INTO kt (%3) VALUES %4")
                        .arg(QString::fromUtf8(c.table), QString::fromUtf8(c.options), QString::fromUtf8(c.into),
                             QString::fromUtf8(c.rows)));
    // Must precede the first snapshot: SHOW CREATE TABLE writes its quotes by the session's
    // sql_mode, and under ANSI_QUOTES the text would differ from that of a default session. The
    // table itself keeps what the settings gave it when it was made.
    if (*c.session)
        m_database.exec(QStringLiteral("SET SESSION sql_mode = DEFAULT, explicit_defaults_for_timestamp = DEFAULT"));
    openStructure();
    const QString before = snapshot();
    // The word on the left labels a failure and is also what the loop compares to find the
    // retyping, so "retype" must stay the same in both places.
    const std::pair<const char *, std::function<void(ColumnDraft &)>> edits[] = {
        {"rename", [](ColumnDraft &d) { d.name = QStringLiteral("renamed_v"); }},
        // The type word in capitals; ENUM and SET members as they were.
        {"retype", [](ColumnDraft &d) {
             // Upper-cases the text before the first parenthesis and leaves the rest: int(5)
             // unsigned becomes INT(5) unsigned, and enum('a''b') becomes ENUM('a''b'). A type
             // without a parenthesis, such as timestamp, is upper-cased whole. The members must
             // not be touched, because another letter case would make them other values.
             const qsizetype word = d.type.indexOf(u'(') < 0 ? d.type.size() : d.type.indexOf(u'(');
             d.type = d.type.left(word).toUpper() + d.type.mid(word);
         }},
        {"default", [](ColumnDraft &d) {
             // All three fields are reset together, so that no text or expression flag of the old
             // default stays in a draft that says it has none.
             d.defaultMode = ColumnDraft::DefaultMode::none;
             d.defaultIsExpression = false;
             d.defaultValue.clear();
         }},
        {"nullable", [](ColumnDraft &d) { d.isNullable = true; }},
    };
    for (const auto &[edit, change] : edits) {
        // Wrapped in string_view so that the characters are compared; two const char pointers
        // would be compared by address. The other edits of a retypeAsked column must still ask
        // nothing.
        const bool sent = editAndUndo(change, c.retypeAsked && std::string_view(edit) == "retype");
        // Compared after a refused edit too, since a refusal must leave nothing half done. As
        // std::string, googletest prints both texts readably and line by line.
        EXPECT_EQ(snapshot().toStdString(), before.toStdString())
            << edit << (sent ? "" : " (refused: ") << m_model->errorMessage().value_or(QString()).toStdString();
    }
}

// The texts pass two readers, C++ and then SQL: four backslashes here are two in the statement and
// one in the stored value, and a doubled quote is one quote. A row that says DEFAULT stores the
// default itself, so the snapshot holds its value as well as its definition. The 0 in
// AutoIncrementKey asks for the next counter value. The closing true marks the types whose
// retyping is asked about: the COMPRESSED ones and the ENUM with a backslash in a member.
const KeptColumn keptColumns[] = {
    {"ZerofillUnsigned", "", "id INT PRIMARY KEY, v INT(5) UNSIGNED ZEROFILL DEFAULT 7", "", "(1, 42), (2, NULL)", "id, v"},
    {"ColumnCharsetOtherThanTable", "", "id INT PRIMARY KEY, v VARCHAR(10) CHARACTER SET latin1 COLLATE latin1_bin",
     "DEFAULT CHARSET=utf8mb4", "(1, 'caf\xC3\xA9'), (2, 'A ')", "id, v"},
    {"ColumnCollationOnly", "", "id INT PRIMARY KEY, v VARCHAR(10) COLLATE utf8mb4_bin NOT NULL",
     "DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci", "(1, 'Ab'), (2, 'ab')", "id, v"},
    {"TableCharsetLatin1ColumnUtf8", "", "id INT PRIMARY KEY, v TEXT CHARACTER SET utf8mb4", "DEFAULT CHARSET=latin1",
     "(1, '\xE2\x82\xAC')", "id, v"},
    {"TextDefaultWithQuotesAndBackslashes", "", "id INT PRIMARY KEY, v VARCHAR(40) DEFAULT 'it''s \\\\ a \"q\" \\n x'", "",
     "(1, DEFAULT)", "id, v"},
    {"TextDefaultThatReadsNULL", "", "id INT PRIMARY KEY, v VARCHAR(10) NOT NULL DEFAULT 'NULL'", "", "(1, DEFAULT)",
     "id, v"},
    {"TextDefaultWithTrailingBlanks", "", "id INT PRIMARY KEY, v CHAR(5) DEFAULT 'a  '", "", "(1, DEFAULT)", "id, v"},
    {"DefaultExpression", "", "id INT PRIMARY KEY, v VARCHAR(40) DEFAULT (CONCAT('x', 'y'))", "", "(1, DEFAULT)",
     "id, v"},
    {"OnUpdateCurrentTimestampFraction", "",
     "id INT PRIMARY KEY, v DATETIME(3) NOT NULL DEFAULT CURRENT_TIMESTAMP(3) ON UPDATE CURRENT_TIMESTAMP(3)", "",
     "(1, '2020-01-02 03:04:05.678')", "id, v"},
    {"TimestampImplicitDefaultsOff", "SET SESSION explicit_defaults_for_timestamp = 0",
     "id INT PRIMARY KEY, v TIMESTAMP, w TIMESTAMP", "", "(1, '2020-01-02 03:04:05', '2021-01-01 00:00:00')",
     "id, v, w"},
    {"TimestampNullable", "", "id INT PRIMARY KEY, v TIMESTAMP NULL DEFAULT NULL", "", "(1, NULL), (2, '2020-01-01')",
     "id, v"},
    {"Invisible", "", "id INT PRIMARY KEY, v INT INVISIBLE DEFAULT 4", "", "(1, 9)", "id, v"},
    {"CompressedVarchar", "", "id INT PRIMARY KEY, v VARCHAR(100) COMPRESSED CHARACTER SET latin1 DEFAULT 'x'", "",
     "(1, 'aaaaaaaaaaaaaaaaaaaaaaaaaaa')", "id, v", true},
    {"CompressedBlob", "", "id INT PRIMARY KEY, v BLOB COMPRESSED", "", "(1, X'00FF10')", "id, v", true},
    {"CommentWithQuotesAndNonAscii", "",
     "id INT PRIMARY KEY, v INT COMMENT 'it''s \"x\" \\\\ caf\xC3\xA9 \xE4\xB8\xAD'", "", "(1, 1)", "id, v"},
    {"ColumnCheck", "", "id INT PRIMARY KEY, v INT CHECK (v > 0 AND v <> 13)", "", "(1, 5)", "id, v"},
    {"TableCheckNamingTheColumn", "", "id INT PRIMARY KEY, v INT, CONSTRAINT vpos CHECK (v >= 0)", "", "(1, 5)",
     "id, v"},
    {"VirtualColumn", "", "id INT PRIMARY KEY, a INT, v DECIMAL(10,2) AS (a * 1.555) VIRTUAL", "", "(1, 3)", "id, a"},
    {"StoredColumn", "", "id INT PRIMARY KEY, a INT, v VARCHAR(20) AS (CONCAT('n', a)) STORED", "", "(1, 3)", "id, a"},
    {"AutoIncrementKey", "", "id INT PRIMARY KEY, v INT NOT NULL AUTO_INCREMENT, KEY (v)", "AUTO_INCREMENT=50",
     "(1, 7), (2, 0)", "id, v"},
    {"SystemVersionedColumn", "", "id INT PRIMARY KEY, v INT", "WITH SYSTEM VERSIONING", "(1, 1)", "id, v"},
    {"ColumnWithoutVersioning", "", "id INT PRIMARY KEY, v INT WITHOUT SYSTEM VERSIONING, w INT",
     "WITH SYSTEM VERSIONING", "(1, 1, 2)", "id, v, w"},
    {"JsonAlias", "", "id INT PRIMARY KEY, v JSON", "", "(1, '{\"a\": [1, 2]}')", "id, v"},
    {"EnumMembersWithQuotesAndBlanks", "",
     "id INT PRIMARY KEY, v ENUM('a''b', 'c ', 'd\\\\e', '') DEFAULT 'c '", "", "(1, 'a''b'), (2, 'd\\\\e'), (3, '')",
     "id, v", true},
    {"SetMembersWithQuotes", "", "id INT PRIMARY KEY, v SET('x''y', 'z', 'w ') NOT NULL", "", "(1, 'x''y,z')",
     "id, v"},
    {"ColumnInMiddleKeepsItsPosition", "", "id INT PRIMARY KEY, a INT, v INT, b INT", "", "(1, 2, 3, 4)",
     "id, a, v, b"},
    {"ColumnInKeysAndForeignKey", "",
     "id INT PRIMARY KEY, v INT, UNIQUE KEY uv (v DESC), KEY both_ (v, id), CONSTRAINT self FOREIGN KEY (v) "
     "REFERENCES kt (id)",
     "", "(1, NULL), (2, 1)", "id, v"},
    {"BitWithDefault", "", "id INT PRIMARY KEY, v BIT(5) DEFAULT b'101'", "", "(1, b'11111')", "id, v"},
    {"DecimalNotNullDefaultZero", "", "id INT PRIMARY KEY, v DECIMAL(10,3) UNSIGNED NOT NULL DEFAULT 0.500", "",
     "(1, 2.125)", "id, v"},
    {"DoubleWithPrecision", "", "id INT PRIMARY KEY, v DOUBLE(10,4) DEFAULT 1.5", "", "(1, 3.14159)", "id, v"},
    {"NationalCharAndUnderAnsiQuotes", "SET SESSION sql_mode = 'ANSI_QUOTES'",
     "id INT PRIMARY KEY, v NATIONAL CHAR(4) DEFAULT 'ab'", "", "(1, 'x')", "id, v"},
    {"InetAndUuidTypes", "", "id INT PRIMARY KEY, v INET6 DEFAULT '::1'", "", "(1, '2001:db8::1')", "id, v"},
    {"GeometryColumn", "", "id INT PRIMARY KEY, v POINT", "", "(1, POINT(1, 2))", "id, v"},
    {"YearAndTimeFraction", "", "id INT PRIMARY KEY, v TIME(2) DEFAULT '-01:02:03.45'", "", "(1, '838:59:59')",
     "id, v"},
};

// The lambda names each test after its case, as in
// Cases/ColumnSaveKeepsTheTable.EditAndUndoLeaveEveryAttributeAndByte/Invisible, which lets one
// case be run by a filter.
INSTANTIATE_TEST_SUITE_P(Cases, ColumnSaveKeepsTheTable, ::testing::ValuesIn(keptColumns),
                         [](const auto &info) { return std::string(info.param.name); });

// An object saved as the editor showed it, or with one word of its body
// changed, keeps everything else the server holds of it: its SHOW CREATE
// row (the character set and collation it was made under included) and its
// catalogue row, times of creation and change aside.
struct KeptObject {
    // Names the test, under the same rule as in KeptColumn: unique, and letters, digits or
    // underscores.
    const char *name;
    DatabaseObjectInfo::Kind kind;
    // The bare name, without quoting. It must not contain m1, because the body edit replaces that
    // word throughout the text and would then save under another name.
    const char *object;
    const char *create;  // run as written, session settings included, then the session's defaults come back
};

// Whatever statements the save sends, they must carry over the settings the server stored with the
// object, not those of the saving session. The snapshot therefore includes the SQL mode, the
// definer and the character sets.
class ObjectSaveKeepsTheObject : public TableFixture, public ::testing::WithParamInterface<KeptObject> {
protected:
    // Joins all fields of the SHOW CREATE row with one line from information_schema. The two
    // overlap, but the catalogue adds such things as a trigger's place among its fellows and an
    // event's status as separate values.
    QString snapshot(DatabaseObjectInfo::Kind kind, const QString &name)
    {
        QStringList row = m_database.rows(QStringLiteral("SHOW CREATE ") + rawValue(kind).toUpper() + u' ' +
                                          quoteIdentifier(name))
                              .value(0);
        // The last field of SHOW CREATE TRIGGER is the time of creation, which changes when the
        // trigger is made anew. The check for an empty row is needed because removeLast() must not
        // be called on an empty list.
        if (kind == DatabaseObjectInfo::Kind::trigger && !row.isEmpty())
            row.removeLast();
        // The name goes into the literal unescaped, so the names in keptObjects must hold no quote
        // or backslash.
        const QString literal = u'\'' + name + u'\'';
        QString catalogue;
        switch (kind) {
        case DatabaseObjectInfo::Kind::trigger:
            // ACTION_ORDER catches a trigger that lost its place: tb stands second between ta and
            // tc, and made again without a placing clause it would come third.
            catalogue = QStringLiteral(
                "SELECT CONCAT_WS(' | ', EVENT_MANIPULATION, EVENT_OBJECT_TABLE, ACTION_ORDER, HEX(ACTION_STATEMENT),"
                " ACTION_TIMING, SQL_MODE, DEFINER, CHARACTER_SET_CLIENT, COLLATION_CONNECTION, DATABASE_COLLATION)"
                " FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE() AND TRIGGER_NAME = ");
            break;
        case DatabaseObjectInfo::Kind::procedure:
        case DatabaseObjectInfo::Kind::function:
            // Procedures and functions share the ROUTINES table. A procedure returns nothing, so
            // its DTD_IDENTIFIER is NULL and needs the placeholder.
            catalogue = QStringLiteral(
                "SELECT CONCAT_WS(' | ', ROUTINE_TYPE, DATA_TYPE, IFNULL(DTD_IDENTIFIER, '-'), HEX(ROUTINE_DEFINITION),"
                " IS_DETERMINISTIC, SQL_DATA_ACCESS, SECURITY_TYPE, SQL_MODE, HEX(ROUTINE_COMMENT), DEFINER,"
                " CHARACTER_SET_CLIENT, COLLATION_CONNECTION, DATABASE_COLLATION)"
                " FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE() AND ROUTINE_NAME = ");
            break;
        case DatabaseObjectInfo::Kind::event:
            // A one-time event has EXECUTE_AT and no interval, a recurring one the reverse. The
            // placeholders keep the two apart and the fields in their places.
            catalogue = QStringLiteral(
                "SELECT CONCAT_WS(' | ', DEFINER, TIME_ZONE, HEX(EVENT_DEFINITION), EVENT_TYPE, IFNULL(EXECUTE_AT, '-'),"
                " IFNULL(INTERVAL_VALUE, '-'), IFNULL(INTERVAL_FIELD, '-'), SQL_MODE, IFNULL(STARTS, '-'),"
                " IFNULL(ENDS, '-'), STATUS, ON_COMPLETION, HEX(EVENT_COMMENT), ORIGINATOR, CHARACTER_SET_CLIENT,"
                " COLLATION_CONNECTION, DATABASE_COLLATION)"
                " FROM information_schema.EVENTS WHERE EVENT_SCHEMA = DATABASE() AND EVENT_NAME = ");
            break;
        }
        row.append(m_database.value(catalogue + literal));
        return row.join(QStringLiteral("\n"));
    }
    // Uses EXPECT, so that after a refused save the caller still compares the snapshots and shows
    // what became of the object.
    void save(const KeptObject &c, const QString &text)
    {
        run(m_model->updateRoutineObject(DatabaseObjectInfo{c.kind, QString::fromUtf8(c.object), {}, {}}, text,
                                         m_database.name()));
        EXPECT_EQ(m_model->errorMessage(), std::nullopt) << m_model->errorMessage().value_or(QString()).toStdString();
    }
};

// The object is saved twice, first with the text as loaded and then with m1 replaced by m2. Both
// results are judged against the snapshot taken before the first save.
TEST_P(ObjectSaveKeepsTheObject, AnUnchangedSaveAndABodyEditKeepEveryAttribute)
{
    const KeptObject &c = GetParam();
    // Comes before the case's own statements, because the triggers among them are made on kt.
    m_database.exec(QStringLiteral("CREATE TABLE kt (id INT PRIMARY KEY, s VARCHAR(20))"));
    m_database.exec(QString::fromUtf8(c.create));
    // From here on the session differs from the one the object was made under, so the snapshots
    // show what the server stored with the object.
    m_database.exec(QStringLiteral("SET NAMES utf8mb4; SET SESSION sql_mode = DEFAULT, time_zone = DEFAULT"));
    const QString name = QString::fromUtf8(c.object);
    const QString before = snapshot(c.kind, name);
    const DatabaseObjectDefinition shown = waitForTask(awaitFuture(
        m_model->db().loadObjectDefinition(DatabaseObjectInfo{c.kind, name, {}, {}}, m_database.name())));
    ASSERT_FALSE(shown.text.isEmpty());

    save(c, shown.text);
    EXPECT_EQ(snapshot(c.kind, name).toStdString(), before.toStdString()) << "unchanged";

    // Every body says 'm1' once.
    ASSERT_TRUE(shown.text.contains(QStringLiteral("m1")));
    // The copy is needed because replace() changes the string in place and shown is const.
    save(c, QString(shown.text).replace(QStringLiteral("m1"), QStringLiteral("m2")));
    // The expected snapshot is computed from the old one. The body appears there as plain text and
    // in hex, where m is 6D, 1 is 31 and 2 is 32, so 6D31 must become 6D32. Anything else that
    // differs is a lost or altered attribute.
    const QString expected = QString(before).replace(QStringLiteral("m1"), QStringLiteral("m2"))
                                 .replace(QStringLiteral("6D31"), QStringLiteral("6D32"));
    EXPECT_EQ(snapshot(c.kind, name).toStdString(), expected.toStdString()) << "edited";
}

using Kind = DatabaseObjectInfo::Kind;

// Several cases would change meaning if saved under default settings. In tl, 'a' = 'A' is false
// under latin1_bin but true under a collation that ignores case. In pq, NO_BACKSLASH_ESCAPES makes
// the backslash an ordinary character, so the quote after it ends the string, and ANSI_QUOTES
// makes "q""x" a name. In podd and fodd the definer's name holds a quote, an @ or a backtick, so
// it cannot be split at the first @ or copied without quoting.
const KeptObject keptObjects[] = {
    {"ProcedureWithEveryCharacteristic", Kind::procedure, "p1",
     "CREATE DEFINER=`adm`@`10.0.%` PROCEDURE p1(IN a INT, OUT b VARCHAR(10)) LANGUAGE SQL NOT DETERMINISTIC"
     " MODIFIES SQL DATA SQL SECURITY INVOKER COMMENT 'it''s \\\\ \"q\" caf\xC3\xA9' BEGIN SELECT 'm1' INTO b; END"},
    {"FunctionReturningLatin1Bin", Kind::function, "f1",
     "CREATE FUNCTION f1(x INT) RETURNS VARCHAR(10) CHARSET latin1 COLLATE latin1_bin DETERMINISTIC READS SQL DATA"
     " COMMENT 'c' RETURN CONCAT('m1', x)"},
    {"AggregateFunction", Kind::function, "agg",
     "CREATE AGGREGATE FUNCTION agg(x INT) RETURNS INT BEGIN DECLARE s INT DEFAULT 0;"
     " DECLARE CONTINUE HANDLER FOR NOT FOUND RETURN s + 0 * LENGTH('m1');"
     " LOOP FETCH GROUP NEXT ROW; SET s = s + x; END LOOP; END"},
    {"OracleModeProcedure", Kind::procedure, "po",
     "SET SESSION sql_mode = 'ORACLE'; CREATE PROCEDURE po(a IN NUMBER) AS BEGIN SELECT 'm1' FROM DUAL; END;"},
    {"AnsiQuotesNoBackslashProcedure", Kind::procedure, "pq",
     "SET SESSION sql_mode = 'ANSI_QUOTES,NO_BACKSLASH_ESCAPES'; CREATE PROCEDURE pq() SELECT 'm1 \\' AS \"q\"\"x\""},
    {"TriggerFollowingAnother", Kind::trigger, "tb",
     "CREATE TRIGGER ta BEFORE INSERT ON kt FOR EACH ROW SET NEW.s = 'a';"
     " CREATE TRIGGER tb BEFORE INSERT ON kt FOR EACH ROW FOLLOWS ta SET NEW.s = CONCAT(NEW.s, 'm1');"
     " CREATE TRIGGER tc BEFORE INSERT ON kt FOR EACH ROW FOLLOWS tb SET NEW.s = CONCAT(NEW.s, 'c')"},
    {"TriggerMadeUnderLatin1Bin", Kind::trigger, "tl",
     "SET NAMES latin1 COLLATE latin1_bin;"
     " CREATE TRIGGER tl BEFORE INSERT ON kt FOR EACH ROW SET NEW.s = IF('a' = 'A', 'ci m1', 'bin')"},
    {"ProcedureMadeUnderBinaryCollation", Kind::procedure, "pbin",
     "SET NAMES utf8mb4 COLLATE utf8mb4_bin; CREATE PROCEDURE pbin() SELECT 'a' = 'A' AS m1"},
    {"EventInItsOwnTimeZone", Kind::event, "ev1",
     "SET SESSION time_zone = '+05:00'; CREATE EVENT ev1 ON SCHEDULE EVERY 1 HOUR STARTS '2030-01-01 00:00:00'"
     " ENDS '2031-01-01 00:00:00' ON COMPLETION PRESERVE DISABLE ON SLAVE COMMENT 'e''v' DO SELECT 'm1'"},
    {"EventDisabledAtOneTime", Kind::event, "ev2",
     "CREATE EVENT ev2 ON SCHEDULE AT '2030-06-01 12:00:00' ON COMPLETION NOT PRESERVE DISABLE DO SELECT 'm1'"},
    {"EventEnabledEveryDay", Kind::event, "ev3",
     "CREATE EVENT ev3 ON SCHEDULE EVERY 1 DAY STARTS '2030-01-01 00:00:00' ENABLE DO SELECT 'm1'"},
    {"DefinerWithQuoteAndAtInName", Kind::procedure, "podd",
     "CREATE DEFINER=`o'dd@x`@`%` PROCEDURE podd() SQL SECURITY DEFINER SELECT 'm1'"},
    {"DefinerWithBacktickAndWildcardHost", Kind::function, "fodd",
     "CREATE DEFINER=`we``ird`@`10.%` FUNCTION fodd() RETURNS INT DETERMINISTIC RETURN LENGTH('m1')"},
    {"FunctionMadeUnderLatin1Client", Kind::function, "fl",
     "SET NAMES latin1; CREATE FUNCTION fl() RETURNS VARCHAR(10) DETERMINISTIC RETURN CONCAT('m1', CHAR(233))"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ObjectSaveKeepsTheObject, ::testing::ValuesIn(keptObjects),
                         [](const auto &info) { return std::string(info.param.name); });

}
