// Schema introspection and stored objects against the real server, on a
// fixture whose names hold a backtick, a quote, a backslash, non-ASCII
// letters and a leading "--".
#include "ServiceTestSupport.h"

#include "service/DatabaseObjectSQL.h"
#include "service/SchemaSQL.h"
#include "support/TestConnection.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Kind = DatabaseObjectInfo::Kind;
using ServiceTest::await;

// The C++ escape leaves one backslash at the end, so the value is exactly the name that
// fixtureTables spells as `--parent ``ü'\`. The two spellings must change together, since the
// tests look the table up by this string.
const QString parentTable = QStringLiteral("--parent `ü'\\");
const QString childTable = QStringLiteral("child");
const QString viewName = QStringLiteral("v`iew ü");

// Written independently of the code under test.
QString identifier(const QString &name)
{
    // Inside backticks only a backtick needs escaping, by doubling it; a backslash or a quote
    // stands for itself. The name v`iew ü becomes `v``iew ü`. The copy is needed because replace()
    // works in place and the argument is const.
    return u'`' + QString(name).replace(u'`', QStringLiteral("``")) + u'`';
}

// A raw string, so backslashes and quotes reach the server as written. The order matters: the
// child's foreign keys and the view both need the parent table first. The primary key lists its
// columns in the reverse of table order, which lets the index and foreign key tests tell key order
// from column order. The four foreign keys use CASCADE, NO ACTION, RESTRICT and SET NULL once each
// for update and once each for delete, and their columns are nullable because SET NULL requires
// it.
const QString fixtureTables = QStringLiteral(R"sql(
CREATE TABLE `--parent ``ü'\` (
  `a``1` INT NOT NULL,
  `b'2` VARCHAR(20) NOT NULL,
  `c\3` INT NULL DEFAULT NULL,
  `flags` BIT(16) NOT NULL DEFAULT b'101',
  `payload` BLOB,
  `kind` ENUM('blob','x''y') DEFAULT 'blob',
  `doc` JSON,
  `ts` TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `ünïcode` VARCHAR(10) DEFAULT 'x',
  PRIMARY KEY (`b'2`, `a``1`),
  UNIQUE KEY `uq ``ü` (`c\3`, `b'2`),
  KEY `idx_kind` (`kind`)
) ENGINE=InnoDB COMMENT='parent ''table''';
CREATE TABLE `child` (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `pa` INT NULL, `pb` VARCHAR(20) NULL,
  `qa` INT NULL, `qb` VARCHAR(20) NULL,
  `ra` INT NULL, `rb` VARCHAR(20) NULL,
  `sa` INT NULL, `sb` VARCHAR(20) NULL,
  CONSTRAINT `fk_cascade` FOREIGN KEY (`pb`, `pa`) REFERENCES `--parent ``ü'\` (`b'2`, `a``1`)
    ON UPDATE CASCADE ON DELETE RESTRICT,
  CONSTRAINT `FK_noaction` FOREIGN KEY (`qb`, `qa`) REFERENCES `--parent ``ü'\` (`b'2`, `a``1`)
    ON UPDATE NO ACTION ON DELETE CASCADE,
  CONSTRAINT `fk_restrict ``'\ü` FOREIGN KEY (`rb`, `ra`) REFERENCES `--parent ``ü'\` (`b'2`, `a``1`)
    ON UPDATE RESTRICT ON DELETE SET NULL,
  CONSTRAINT `Fk_setnull` FOREIGN KEY (`sb`, `sa`) REFERENCES `--parent ``ü'\` (`b'2`, `a``1`)
    ON UPDATE SET NULL ON DELETE NO ACTION
);
CREATE TABLE `history` (a INT) WITH SYSTEM VERSIONING;
CREATE SEQUENCE `seq ü`;
CREATE VIEW `v``iew ü` AS SELECT `a``1`, `b'2` FROM `--parent ``ü'\`;
)sql");

// The objects as the server shows them again, DEFINER clause aside. Their
// bodies hold the word DEFINER in strings, comments and a column alias.
const QString triggerBefore = QStringLiteral(
    "CREATE TRIGGER `trg``'ü` BEFORE INSERT ON `child` FOR EACH ROW\n"
    "BEGIN\n"
    "  -- keeps DEFINER=`x`@`y` in a comment\n"
    "  SET NEW.pb = IF(NEW.pb = 'DEFINER=`root`@`localhost` ', NULL, NEW.pb);\n"
    "END");
// The name starts like an SQL comment, and the string in the body holds a DEFINER without
// backticks, the same form that fill() puts in this trigger's real clause.
const QString triggerAfter =
    QStringLiteral("CREATE TRIGGER `-- after ü` AFTER UPDATE ON `child` FOR EACH ROW SET @changed = 'DEFINER=x@y'");
// The body holds a complete CREATE DEFINER=... head inside a string and uses DEFINER as an alias,
// so removing the clause must stop at the statement's own head.
const QString procedure = QStringLiteral(
    "CREATE PROCEDURE `proc ``q'`(IN n INT)\n"
    "SELECT n AS `DEFINER`, 'CREATE DEFINER=`a`@`b` VIEW' AS body");
// Spelled the way the server prints it, with int(11) and the indented DETERMINISTIC line, because
// loadObjectDefinition() is compared with this text character by character.
const QString function = QStringLiteral(
    "CREATE FUNCTION `fn_ü`(x INT) RETURNS int(11)\n"
    "    DETERMINISTIC\n"
    "RETURN x + 1");
const QString event = QStringLiteral(
    "CREATE EVENT `ev\\` ON SCHEDULE EVERY 1 DAY STARTS '2030-01-01 00:00:00' ON COMPLETION NOT PRESERVE DISABLE "
    "DO DELETE FROM `child` WHERE `pb` = 'DEFINER='");

// Builds the statement that creates an object under a given definer, while the definition itself
// stays the text expected back from the server.
QString withDefiner(const QString &definition, const QString &definer)
{
    // The definition must begin with "CREATE ", whose seven characters are replaced. With
    // CURRENT_USER, "CREATE FUNCTION ..." becomes "CREATE DEFINER=CURRENT_USER FUNCTION ...".
    return QString(definition).replace(0, 7, QStringLiteral("CREATE DEFINER=") + definer + u' ');
}

// A database with an odd unique name, made and dropped over a connection of
// its own.
class OddDatabase {
public:
    // The random 64-bit number is written as 16 hex digits padded with zeros, so names have a
    // fixed length and runs do not collide. The tail adds a non-ASCII letter, a backtick, a quote
    // and a final backslash, the character that would swallow the closing quote of a carelessly
    // built string literal.
    OddDatabase()
        : m_connection(TestServers::plainMariaDb())
        , m_name(QStringLiteral("vx_test_%1_ü`q'b\\").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')))
    {
        exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(identifier(m_name)));
        // Takes the raw name, unlike the SQL above, which needs the quoted identifier. The
        // unqualified names in fill() then resolve to this database.
        if (!m_connection.selectDatabase(m_name))
            throw std::runtime_error(m_connection.error().toStdString());
    }
    // Calls the connection directly rather than the throwing exec() below, because an exception
    // leaving a destructor would end the whole test program.
    ~OddDatabase() { m_connection.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + identifier(m_name)); }

    const QString &name() const { return m_name; }

    // Turns a failed statement into an exception that carries both the server's error and the SQL,
    // so a broken fixture stops the test at once instead of showing up later as a wrong listing.
    void exec(const QString &sql)
    {
        if (!m_connection.exec(sql))
            throw std::runtime_error((m_connection.error() + QStringLiteral(" in ") + sql).toStdString());
    }

    // Tables, view and objects, each object with a DEFINER clause of its own
    // form.
    void fill()
    {
        // The tables come first because both triggers are created on `child`.
        exec(fixtureTables);
        exec(withDefiner(triggerBefore, QStringLiteral("`root`@`localhost`")));
        // The definer is written unquoted here, in string quotes for the procedure and as
        // CURRENT_USER for the function. Whatever the form, the service must return the definition
        // without it.
        exec(withDefiner(triggerAfter, QStringLiteral("root@localhost")));
        exec(withDefiner(procedure, QStringLiteral("'root'@'localhost'")));
        exec(withDefiner(function, QStringLiteral("CURRENT_USER")));
        exec(withDefiner(event, QStringLiteral("`root`@`localhost`")));
    }

private:
    TestConnection m_connection;
    QString m_name;
};

// GoogleTest builds a new object of this class for each test, so tests may drop objects or change
// the session without affecting one another.
class DatabaseServiceSchema : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Filling comes before connecting, so the service meets a finished schema. An exception
        // from here is reported as a failure of the test.
        fixture.fill();
        connected = ServiceTest::connectedService(fixture.name());
    }

    // Declared before the service on purpose: members are destroyed in reverse order, so the
    // service goes away before the destructor here drops the database it was connected to.
    OddDatabase fixture;
    std::unique_ptr<DatabaseService> connected;
    // Valid only after SetUp(), since the pointer is null until then.
    DatabaseService &service() { return *connected; }
};

TEST_F(DatabaseServiceSchema, ListsDatabasesTablesAndViews)
{
    // Only checks membership, since the server also holds its own databases and may hold those of
    // other tests.
    EXPECT_TRUE(await(service().listDatabases()).contains(fixture.name()));
    // MariaDB's sequences are listed with the tables; system-versioned tables
    // show as base tables.
    EXPECT_EQ(await(service().listTables(fixture.name())),
              (QStringList{parentTable, childTable, QStringLiteral("history"), QStringLiteral("seq ü")}));
    // The view must appear here and not in the table list above, which is compared in full.
    EXPECT_EQ(await(service().listViews(fixture.name())), QStringList{viewName});
}

TEST_F(DatabaseServiceSchema, DescribesColumnsAsTheServerReportsThem)
{
    struct Expected {
        QString field, type, null, key;
        std::optional<QString> defaultValue;
        QString extra;
    };
    // MariaDB's own forms: JSON is longtext, the timestamp default is the
    // function call current_timestamp(), string defaults come unquoted.
    const QList<Expected> expected{
        {"a`1", "int(11)", "NO", "PRI", "NULL", ""},
        {"b'2", "varchar(20)", "NO", "PRI", "NULL", ""},
        {"c\\3", "int(11)", "YES", "MUL", "NULL", ""},
        {"flags", "bit(16)", "NO", "", "b'101'", ""},
        {"payload", "blob", "YES", "", "NULL", ""},
        {"kind", "enum('blob','x''y')", "YES", "MUL", "blob", ""},
        {"doc", "longtext", "YES", "", "NULL", ""},
        {"ts", "timestamp", "NO", "", "current_timestamp()", "on update current_timestamp()"},
        {"ünïcode", "varchar(10)", "YES", "", "x", ""},
    };
    // A column without a default is expected to carry the text "NULL", not an empty optional.
    // Where a column belongs to two keys the stronger mark wins: b'2 is in both the primary and
    // the unique key and shows PRI, while c\3 leads the two-column unique key and shows MUL.
    const QList<ColumnInfo> columns = await(service().describeColumns(fixture.name(), parentTable));
    // Has to be an ASSERT: the loop indexes both lists by the same position.
    ASSERT_EQ(columns.size(), expected.size());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(expected[i].field.toStdString());
        EXPECT_EQ(columns[i].field, expected[i].field);
        EXPECT_EQ(columns[i].type, expected[i].type);
        EXPECT_EQ(columns[i].null, expected[i].null);
        EXPECT_EQ(columns[i].key, expected[i].key);
        EXPECT_EQ(columns[i].defaultValue, expected[i].defaultValue);
        EXPECT_EQ(columns[i].extra, expected[i].extra);
    }
    // Positions 3 and 4 are `flags`, declared BIT(16), and `payload`, a BLOB.
    EXPECT_EQ(columns[3].bitWidth(), 16);
    EXPECT_TRUE(columns[4].isBinaryLike());
}

TEST_F(DatabaseServiceSchema, ListsCompositeIndexesInKeyOrder)
{
    // Columns are expected in key order, so the primary key gives b'2 before a`1 although the
    // table declares a`1 first. The first flag is true for the primary and the unique key, the
    // last for the primary key alone.
    const QList<IndexInfo> expected{
        {"PRIMARY", "PRIMARY", {"b'2", "a`1"}, true, "BTREE", true},
        {"idx_kind", "idx_kind", {"kind"}, false, "BTREE", false},
        {"uq `ü", "uq `ü", {"c\\3", "b'2"}, true, "BTREE", false},
    };
    EXPECT_EQ(await(service().listIndexes(fixture.name(), parentTable)), expected);
}

TEST_F(DatabaseServiceSchema, ListsForeignKeysWithEveryRule)
{
    const QString db = fixture.name();
    const QStringList referenced{"b'2", "a`1"};
    // The names mix letter case to pin down a sort that ignores it: by byte value, FK_noaction and
    // Fk_setnull would come before fk_cascade. Local and referenced columns pair by position, pb
    // with b'2 and pa with a`1, and the update rule stands before the delete rule.
    const QList<ForeignKeyInfo> expected{
        {"fk_cascade", "fk_cascade", {"pb", "pa"}, db, parentTable, referenced, "CASCADE", "RESTRICT"},
        {"FK_noaction", "FK_noaction", {"qb", "qa"}, db, parentTable, referenced, "NO ACTION", "CASCADE"},
        {"fk_restrict `'\\ü", "fk_restrict `'\\ü", {"rb", "ra"}, db, parentTable, referenced, "RESTRICT", "SET NULL"},
        {"Fk_setnull", "Fk_setnull", {"sb", "sa"}, db, parentTable, referenced, "SET NULL", "NO ACTION"},
    };
    EXPECT_EQ(await(service().listForeignKeys(db, childTable)), expected);
    // The parent is only referenced, and keys that point at a table must not be listed as its own.
    EXPECT_TRUE(await(service().listForeignKeys(db, parentTable)).isEmpty());
}

// A catalogue read for one table or one database must cost the same however
// many tables the server holds elsewhere: the server's plan names how many
// databases it reads for each catalogue table ("Scanned 0 databases" when it
// opens the named table only), and none may read them all.
TEST_F(DatabaseServiceSchema, CatalogueReadsOpenOnlyTheirOwnDatabase)
{
    const QString db = fixture.name();
    const SQLQuoting quoting(false);
    const struct {
        const char *read;
        QString sql;
    } reads[] = {
        {"foreign keys", SchemaSQL::listForeignKeys(db, childTable, quoting)},
        {"table information", SchemaSQL::tableInformation(db, parentTable, quoting)},
        {"table engine", SchemaSQL::tableEngine(db, parentTable, quoting)},
        {"triggers", DatabaseObjectSQL::listTriggers(db, quoting)},
        {"trigger siblings", DatabaseObjectSQL::triggerSiblings(db, QStringLiteral("tr"), quoting)},
        {"routines", DatabaseObjectSQL::listRoutines(db, quoting)},
        {"events", DatabaseObjectSQL::listEvents(db, quoting)},
    };
    TestConnection connection(TestServers::plainMariaDb());
    ASSERT_TRUE(connection.isOpen()) << connection.error().toStdString();
    for (const auto &read : reads) {
        // Prefixing the very SQL that the builders return checks the real reads and not a copy of
        // them.
        const std::optional<QList<QStringList>> plan = connection.rows(QStringLiteral("EXPLAIN ") + read.sql);
        ASSERT_TRUE(plan) << read.read << ": " << connection.error().toStdString();
        // The notes on how a catalogue table is opened stand in the last column of the plan,
        // Extra. Each step is checked, since one read may touch several catalogue tables.
        for (const QStringList &step : *plan)
            EXPECT_FALSE(step.last().contains(QStringLiteral("Scanned all databases")))
                << read.read << ": " << step.join(u' ').toStdString();
    }
}

TEST_F(DatabaseServiceSchema, LoadsTableAndViewDetails)
{
    // The last argument tells whether the name is a view: false for the tables here, true for the
    // view below.
    const TableDetails table = await(service().loadTableDetails(fixture.name(), parentTable, false));
    EXPECT_EQ(table.tableType, "BASE TABLE");
    EXPECT_EQ(table.engine, QString("InnoDB"));
    EXPECT_EQ(table.rowCount, 0);
    EXPECT_EQ(table.collation, QString("utf8mb4_unicode_ci"));
    EXPECT_TRUE(table.createTime.has_value() && *table.createTime != "NULL");
    EXPECT_EQ(table.comment, QString("parent 'table'"));
    EXPECT_TRUE(table.createStatement.startsWith("CREATE TABLE `--parent ``ü'\\` (\n  `a``1` int(11) NOT NULL,"))
        << table.createStatement.toStdString();
    // MariaDB stores JSON as longtext and adds this check itself; the fixture does not declare it.
    EXPECT_TRUE(table.createStatement.contains("CHECK (json_valid(`doc`))"));

    // A view has no storage, yet the fields differ in how they show it: the engine holds the text
    // "NULL", while the row count is an empty optional. Only the start of the statement is
    // compared, as the definer that follows depends on the account.
    const TableDetails view = await(service().loadTableDetails(fixture.name(), viewName, true));
    EXPECT_EQ(view.tableType, "VIEW");
    EXPECT_EQ(view.engine, QString("NULL"));
    EXPECT_EQ(view.rowCount, std::nullopt);
    EXPECT_TRUE(view.createStatement.startsWith("CREATE ALGORITHM=UNDEFINED DEFINER=")) << view.createStatement.toStdString();

    // MariaDB reports its own table types here.
    EXPECT_EQ(await(service().loadTableDetails(fixture.name(), "history", false)).tableType, "SYSTEM VERSIONED");
    EXPECT_EQ(await(service().loadTableDetails(fixture.name(), "seq ü", false)).tableType, "SEQUENCE");
}

TEST_F(DatabaseServiceSchema, StatementErrorsFailTheOperation)
{
    // A missing database, table or object must surface as an exception from await(), not as an
    // empty result that looks like a valid answer.
    EXPECT_THROW(await(service().listTables(fixture.name() + "_missing")), std::exception);
    EXPECT_THROW(await(service().describeColumns(fixture.name(), "no such")), std::exception);
    EXPECT_THROW(await(service().loadTableDetails(fixture.name(), "no such", false)), std::exception);
    EXPECT_THROW(await(service().loadObjectDefinition({Kind::procedure, "no such", {}, {}}, fixture.name())),
                 std::exception);
    EXPECT_THROW(await(service().dropDatabaseObject({Kind::event, "no such", {}, {}}, fixture.name())), std::exception);
}

// Sorted by kind, then by name. The third field is the status for an event and the table for a
// trigger, the fourth is a trigger's timing, and routines have neither. Tests index this list in
// parallel with their definitions, so the order must be kept.
const QList<DatabaseObjectInfo> expectedObjects{
    {Kind::event, "ev\\", QString("DISABLED"), std::nullopt},
    {Kind::function, "fn_ü", std::nullopt, std::nullopt},
    {Kind::procedure, "proc `q'", std::nullopt, std::nullopt},
    {Kind::trigger, "-- after ü", QString("child"), QString("AFTER")},
    {Kind::trigger, "trg`'ü", QString("child"), QString("BEFORE")},
};

TEST_F(DatabaseServiceSchema, ListsObjectsByKindThenName)
{
    EXPECT_EQ(await(service().listDatabaseObjects(fixture.name())), expectedObjects);
}

TEST_F(DatabaseServiceSchema, DefinitionsComeBackWithoutDefinerAndRunOnAFreshDatabase)
{
    // Must stay in the order of expectedObjects, because the loops below pair the two lists by
    // index.
    const QStringList definitions{event, function, procedure, triggerAfter, triggerBefore};
    for (qsizetype i = 0; i < expectedObjects.size(); ++i) {
        EXPECT_EQ(await(service().loadObjectDefinition(expectedObjects[i], fixture.name())).text.toStdString(),
                  definitions[i].toStdString());
    }

    OddDatabase fresh;
    // The parent has to be created first, or the child's foreign keys would have nothing to refer
    // to.
    for (const QString &table : {parentTable, childTable}) {
        const QString create = await(service().loadTableDetails(fixture.name(), table, false)).createStatement;
        ASSERT_EQ(await(service().executeQuery(create, fresh.name())).error, std::nullopt);
    }
    // triggerBefore holds semicolons inside its BEGIN ... END body, so this also requires that
    // executeQuery() run such a body as one statement.
    for (const QString &definition : definitions)
        ASSERT_EQ(await(service().executeQuery(definition, fresh.name())).error, std::nullopt) << definition.toStdString();
    EXPECT_EQ(await(service().listDatabaseObjects(fresh.name())), expectedObjects);
    for (qsizetype i = 0; i < expectedObjects.size(); ++i)
        EXPECT_EQ(await(service().loadObjectDefinition(expectedObjects[i], fresh.name())).text, definitions[i]);
}

TEST_F(DatabaseServiceSchema, DropsEveryKindByItsOddName)
{
    // Removes objects from the end of a copy and compares the whole listing after every drop, so a
    // drop that hits the wrong object, or more than one, fails in the round where it happens.
    QList<DatabaseObjectInfo> left = expectedObjects;
    while (!left.isEmpty()) {
        const DatabaseObjectInfo object = left.takeLast();
        SCOPED_TRACE(object.id().toStdString());
        await(service().dropDatabaseObject(object, fixture.name()));
        EXPECT_EQ(await(service().listDatabaseObjects(fixture.name())), left);
    }
}

TEST_F(DatabaseServiceSchema, NamesStayLiteralsUnderNoBackslashEscapes)
{
    // Appends to the mode so that the other settings stay. From here on a backslash in a string
    // literal is an ordinary character, and doubling it would name something else. The database
    // name ends in one, so each lookup below depends on quoting that follows the session's mode.
    ASSERT_EQ(await(service().executeQuery("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')")).error,
              std::nullopt);
    EXPECT_EQ(await(service().listDatabaseObjects(fixture.name())), expectedObjects);
    // All four constraints of the child. A database name quoted for the wrong mode would match
    // nothing and give an empty list.
    EXPECT_EQ(await(service().listForeignKeys(fixture.name(), childTable)).size(), 4);
    EXPECT_EQ(await(service().loadTableDetails(fixture.name(), parentTable, false)).comment, QString("parent 'table'"));
}

}
