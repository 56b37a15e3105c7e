/*
 * Drives the view model's commands for indexes, foreign keys and table options against a real
 * server, with names that need careful quoting. Typically a test selects a table through
 * openStructure(), which fills the model's details and indexes, and then runs a command. The
 * outcome is compared from three sides: the model's published state, the statements in m_log, and
 * the server's catalogue read through m_database. saveOptions() depends on the selection, as it
 * takes unchanged values from the loaded details. The last tests cover the server's collation and
 * engine lists, which are kept for one connection.
 */
#include "TableFixture.h"

#include "viewmodel/ErrorDescription.h"
#include "support/TaskWait.h"

#include <QSignalSpy>

namespace {

// A table whose names hold a backtick, a dot, a quote, a non-ASCII letter and
// a line break; a parent and child for foreign keys; a table keyed (b, a).
const char *const keyTables =
    "CREATE TABLE parent (id INT PRIMARY KEY, code INT NOT NULL, note VARCHAR(10), UNIQUE KEY uq_code (code));"
    "CREATE TABLE `ki``d.'\xC3\xA9\nx` (id INT PRIMARY KEY, `p``i.d` INT NULL, ptext VARCHAR(10), KEY (`p``i.d`));"
    "CREATE TABLE odd (`a``b` INT NOT NULL, `c.d` INT NOT NULL, `\xC3\xA9\nx` INT, body TEXT);"
    "CREATE TABLE pk (a INT NOT NULL, b INT NOT NULL, c INT NOT NULL, PRIMARY KEY (b, a)) COMMENT 'start';"
    "CREATE TABLE autoinc (id INT AUTO_INCREMENT PRIMARY KEY, v INT)";

// The child's name as the server stores it: the doubled backtick in the CREATE TABLE text is the
// single one here. SQL that uses this name has to quote it again.
const QString child = QString::fromUtf8("ki`d.'\xC3\xA9\nx");
const QString childColumn = QStringLiteral("p`i.d");

// Adds the key tables to the fixture, and readers that ask the server directly. What indexRows(),
// foreignKeys() and tableFact() return does not pass through the view model, so it can contradict
// what the model published.
class AppViewModelTableKeys : public TableFixture {
protected:
    // The tables are created for each test without IF NOT EXISTS, so the database that the base
    // set-up leaves must not hold them already.
    void SetUp() override
    {
        TableFixture::SetUp();
        m_database.exec(QString::fromUtf8(keyTables));
    }

    void openStructure(const QString &name)
    {
        // The tab is stored before the selection because a selection loads what the current tab
        // shows: here the structure, not a page of rows. The ASSERT below returns from this helper
        // only; the calling test goes on after it.
        m_model->storeActiveTab(ContentTab::structure);
        run(m_model->selectSidebarItem(table(name)));
        ASSERT_EQ(m_model->errorMessage(), std::nullopt);
    }
    // Key_name|Column_name|Non_unique|Index_type per row of SHOW INDEX, in order.
    QStringList indexRows(const QString &name)
    {
        // SHOW INDEX gives one row per column of an index, so the key (b, a) of pk reads
        // PRIMARY|b|0|BTREE and then PRIMARY|a|0|BTREE.
        QStringList rows;
        for (const QStringList &row : m_database.rows(QStringLiteral("SHOW INDEX FROM ") + quoteIdentifier(name)))
            rows.append(QStringList{row.value(2), row.value(4), row.value(1), row.value(10)}.join(u'|'));
        return rows;
    }
    // CONSTRAINT_NAME|DELETE_RULE|UPDATE_RULE|REFERENCED_TABLE_NAME per key of the table.
    QStringList foreignKeys(const QString &name)
    {
        // The name goes into a string literal here, not between backticks, so its single quote is
        // doubled; the child's name holds one. CONCAT_WS leaves one cell per row to read.
        QStringList rows;
        for (const QStringList &row : m_database.rows(
                 QStringLiteral("SELECT CONCAT_WS('|', CONSTRAINT_NAME, DELETE_RULE, UPDATE_RULE, REFERENCED_TABLE_NAME)"
                                " FROM information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = DATABASE()"
                                " AND TABLE_NAME = '") +
                 QString(name).replace(u'\'', QStringLiteral("''")) + QStringLiteral("' ORDER BY CONSTRAINT_NAME")))
            rows.append(row.value(0));
        return rows;
    }
    // Both arguments go into the SQL as they are, so this suits plain names such as pk and not the
    // child table's.
    QString tableFact(const QString &column, const QString &name = QStringLiteral("pk"))
    {
        return m_database.value(QStringLiteral("SELECT ") + column +
                                QStringLiteral(" FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"
                                               " AND TABLE_NAME = '") +
                                name + u'\'');
    }
    // The server's own count of ALTER TABLE statements in a session. Two equal readings show that
    // none ran, independently of m_log.
    QString alterCount() { return sessionValue(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_alter_table'")); }
    // Saves the options as the sheet would: the loaded values, with changes.
    void saveOptions(const QString &name, std::optional<QString> engine, std::optional<QString> collation,
                     std::optional<QString> comment, std::optional<QStringList> key)
    {
        // The details and indexes are those of the selected table, so name should be the table
        // opened last. An option left as nullopt is passed with its loaded value, and a test names
        // only what it changes.
        const TableDetails details = m_model->tableDetails().value_or(TableDetails{});
        // The primary key's columns in key order, (b, a) for pk; empty for a table without a
        // primary key.
        QStringList current;
        for (const IndexInfo &index : m_model->tableIndexes()) {
            if (index.isPrimary)
                current = index.columns;
        }
        run(m_model->updateTableOptions(table(name), engine.value_or(details.engine.value_or(QString())),
                                        collation.value_or(details.collation.value_or(QString())),
                                        comment.value_or(details.comment.value_or(QString())), key.value_or(current)));
    }
    // Expects the state that a failed change leaves behind. Only a part of the error is compared,
    // so the text around it may vary.
    void expectRefusal(const char *serverText)
    {
        EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Schema change failed"));
        // Has to end the helper when there is no message, since the next check dereferences it.
        ASSERT_TRUE(m_model->errorMessage().has_value());
        EXPECT_TRUE(m_model->errorMessage()->contains(QString::fromUtf8(serverText)))
            << m_model->errorMessage()->toStdString();
        EXPECT_FALSE(m_model->isLoading());
    }
};

// The names hold backticks, dots, a quote and line breaks, so the indexes come out right only if
// each name is quoted on its own: c.d has to stay one column and not become a column d of a table
// c.
TEST_F(AppViewModelTableKeys, IndexesAreCreatedWithOddNamesAndTheirKindMatchedExactly)
{
    openStructure(QStringLiteral("odd"));
    const QString name = QString::fromUtf8("u`q.'\xC3\xA9\nx");
    run(m_model->createIndex(table(QStringLiteral("odd")), name, QStringLiteral("UNIQUE"),
                             {QStringLiteral("a`b"), QStringLiteral("c.d")}));
    expectSuccess("Index created");
    // The kind is compared with its case: "unique" is not "UNIQUE", so a plain index is made and
    // the server lists it with Non_unique 1 instead of 0.
    run(m_model->createIndex(table(QStringLiteral("odd")), QStringLiteral("plain"), QStringLiteral("unique"),
                             {QString::fromUtf8("\xC3\xA9\nx")}));
    expectSuccess("Index created");
    run(m_model->createIndex(table(QStringLiteral("odd")), QStringLiteral("words"), QStringLiteral("FULLTEXT"),
                             {QStringLiteral("body")}));
    expectSuccess("Index created");
    // Three indexes give four rows, as the unique one covers two columns. The model counts
    // indexes, hence the 3 below.
    EXPECT_EQ(indexRows(QStringLiteral("odd")),
              (QStringList{name + QStringLiteral("|a`b|0|BTREE"), name + QStringLiteral("|c.d|0|BTREE"),
                           QString::fromUtf8("plain|\xC3\xA9\nx|1|BTREE"), QStringLiteral("words|body|1|FULLTEXT")}));
    // The reload published the new index.
    EXPECT_EQ(m_model->tableIndexes().size(), 3);

    m_log.clear();
    // Without columns no statement goes out. The status reads the same as after the creation
    // before it, so the empty log is the real proof here.
    run(m_model->createIndex(table(QStringLiteral("odd")), QStringLiteral("none"), QStringLiteral("INDEX"), {}));
    EXPECT_TRUE(m_log.statements().isEmpty());
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Index created"));
}

TEST_F(AppViewModelTableKeys, DropsThePrimaryIndexByDropPrimaryKeyAndOthersByName)
{
    openStructure(QStringLiteral("parent"));
    m_log.clear();
    // Whatever the record calls it, the primary index goes by its clause.
    run(m_model->dropIndex(table(QStringLiteral("parent")), IndexInfo{QStringLiteral("x"), QStringLiteral("x"), {}, true, {}, true}));
    expectSuccess("Index dropped");
    // This is the only ALTER TABLE in the log, and the record's name x does not occur in it.
    EXPECT_EQ(m_log.containing(QStringLiteral("ALTER TABLE")),
              QStringList{QStringLiteral("ALTER TABLE ") + qualifiedTableName(m_database.name(), QStringLiteral("parent")) +
                          QStringLiteral(" DROP PRIMARY KEY")});
    // The first drop reloaded the list, so the index at 0 is now uq_code, the one that is left.
    // Server and model must both end with none.
    run(m_model->dropIndex(table(QStringLiteral("parent")), m_model->tableIndexes().value(0)));
    expectSuccess("Index dropped");
    EXPECT_TRUE(indexRows(QStringLiteral("parent")).isEmpty());
    EXPECT_TRUE(m_model->tableIndexes().isEmpty());
}

TEST_F(AppViewModelTableKeys, ForeignKeysAreBuiltOnOneLineWithEachRule)
{
    openStructure(child);
    // A case holds a name, the two rules and the row the server should store. The first name has
    // blanks and a line break around it, which are trimmed; the third has a line break inside,
    // which must survive.
    const struct {
        const char *name;
        const char *onDelete;
        const char *onUpdate;
        const char *stored;
    } cases[] = {
        {"  fk_restrict \n", "RESTRICT", "CASCADE", "fk_restrict|RESTRICT|CASCADE|parent"},
        {"fk_cascade", "CASCADE", "NO ACTION", "fk_cascade|CASCADE|NO ACTION|parent"},
        {"fk_set\nnull", "SET NULL", "SET NULL", "fk_set\nnull|SET NULL|SET NULL|parent"},
        {"fk`no.'action", "NO ACTION", "RESTRICT", "fk`no.'action|NO ACTION|RESTRICT|parent"},
    };
    QStringList expected;
    for (const auto &c : cases) {
        m_log.clear();
        run(m_model->createForeignKey(table(child), QString::fromUtf8(c.name), childColumn, QStringLiteral("parent"),
                                      QStringLiteral("id"), QString::fromUtf8(c.onDelete), QString::fromUtf8(c.onUpdate)));
        expectSuccess("Foreign key created");
        // The third name holds one line break and the child's name another, so that ALTER has two;
        // the trimmed fk_restrict leaves only the child's one. A break between two clauses would
        // raise the count.
        const QStringList alters = m_log.containing(QStringLiteral("ADD CONSTRAINT"));
        ASSERT_EQ(alters.size(), 1);
        // The only line break is the one inside a name.
        EXPECT_EQ(alters[0].count(u'\n'), QString::fromUtf8(c.name).trimmed().count(u'\n') + child.count(u'\n'));
        EXPECT_TRUE(alters[0].contains(QStringLiteral(") REFERENCES ")));
        expected.append(QString::fromUtf8(c.stored));
    }
    // foreignKeys() orders by constraint name, which the cases do not. Sorting by code units gives
    // the server's order for these names: '_' (0x5F) comes before '`' (0x60), so fk`no.'action is
    // last.
    expected.sort();
    EXPECT_EQ(foreignKeys(child), expected);
    EXPECT_EQ(m_model->tableForeignKeys().size(), 4);

    m_log.clear();
    // A name of nothing but white space is empty once trimmed, and no statement is sent for it.
    run(m_model->createForeignKey(table(child), QStringLiteral(" \n\t"), childColumn, QStringLiteral("parent"),
                                  QStringLiteral("id"), QStringLiteral("CASCADE"), QStringLiteral("CASCADE")));
    EXPECT_TRUE(m_log.statements().isEmpty());

    // A rule is a keyword in the SQL and cannot be quoted, so a text that is no known rule is
    // refused before anything is sent. The log was last cleared before the blank name, so it
    // stayed empty through both calls.
    run(m_model->createForeignKey(table(child), QStringLiteral("bad"), childColumn, QStringLiteral("parent"),
                                  QStringLiteral("id"), QStringLiteral("CASCADE; DROP TABLE parent"), QStringLiteral("CASCADE")));
    EXPECT_EQ(m_model->errorMessage(), QStringLiteral("Invalid foreign key rule: CASCADE; DROP TABLE parent"));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Schema change failed"));
    EXPECT_TRUE(m_log.statements().isEmpty());

    // A copy: each drop reloads the list.
    const QList<ForeignKeyInfo> keys = m_model->tableForeignKeys();
    for (const ForeignKeyInfo &key : keys) {
        run(m_model->dropForeignKey(table(child), key));
        expectSuccess("Foreign key dropped");
    }
    // Asked of the server, so a key that vanished from the model's list alone would still show up.
    EXPECT_TRUE(foreignKeys(child).isEmpty());
}

TEST_F(AppViewModelTableKeys, ServerRefusalsShowTheServersMessageAndReloadNothing)
{
    openStructure(child);
    const SidebarItem kid = table(child);
    const struct {
        const char *name;
        // The commands are kept as functions, not as tasks, so that none starts before its turn,
        // when the log is cleared and the signal spy is in place.
        std::function<QCoro::Task<>(AppViewModel &)> command;
        const char *serverText;
    } cases[] = {
        {"key to a column without an index",
         [&](AppViewModel &vm) {
             return vm.createForeignKey(kid, QStringLiteral("k1"), childColumn, QStringLiteral("parent"),
                                        QStringLiteral("note"), QStringLiteral("CASCADE"), QStringLiteral("CASCADE"));
         },
         "Foreign key constraint is incorrectly formed"},
        {"key to a column of another type",
         [&](AppViewModel &vm) {
             // ptext is VARCHAR(10) and parent.id is INT, while a foreign key needs matching types
             // on both sides.
             return vm.createForeignKey(kid, QStringLiteral("k2"), QStringLiteral("ptext"), QStringLiteral("parent"),
                                        QStringLiteral("id"), QStringLiteral("CASCADE"), QStringLiteral("CASCADE"));
         },
         "Foreign key constraint is incorrectly formed"},
        {"primary key of an auto-increment column",
         [&](AppViewModel &vm) {
             // An AUTO_INCREMENT column has to be part of a key, and id has no index besides the
             // primary one.
             return vm.dropIndex(table(QStringLiteral("autoinc")),
                                 IndexInfo{QStringLiteral("PRIMARY"), QStringLiteral("PRIMARY"), {QStringLiteral("id")}, true, {}, true});
         },
         "there can be only one auto column"},
        {"FULLTEXT index of a number",
         [&](AppViewModel &vm) {
             return vm.createIndex(table(QStringLiteral("odd")), QStringLiteral("b"), QStringLiteral("FULLTEXT"),
                                   {QStringLiteral("c.d")});
         },
         "cannot be part of FULLTEXT index"},
        {"empty index name",
         [&](AppViewModel &vm) {
             // An empty index name is left for the server to judge, unlike a blank foreign key
             // name, which the view model stops itself.
             return vm.createIndex(table(QStringLiteral("odd")), QString(), QStringLiteral("INDEX"), {QStringLiteral("c.d")});
         },
         "Incorrect index name"},
        {"unknown collation",
         [&](AppViewModel &vm) {
             // Comment and key are those pk already has, so the refusal has to come from the
             // collation.
             return vm.updateTableOptions(table(QStringLiteral("pk")), QStringLiteral("InnoDB"),
                                          QStringLiteral("utf8mb4_0900_ai_ci"), QStringLiteral("start"),
                                          {QStringLiteral("b"), QStringLiteral("a")});
         },
         "Unknown collation"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        // Made anew for each case. No structure signal and no DESCRIBE in the log mean that the
        // refused command left the loaded structure alone.
        QSignalSpy structures(m_model.get(), &AppViewModel::tableStructureChanged);
        run(c.command(*m_model));
        expectRefusal(c.serverText);
        EXPECT_EQ(structures.count(), 0);
        EXPECT_TRUE(m_log.containing(QStringLiteral("DESCRIBE")).isEmpty());
    }
}

TEST_F(AppViewModelTableKeys, ReferencedColumnsComeInTheServersOrderAndErrorsPassOn)
{
    const QStringList columns =
        waitForTask(m_model->loadReferencedColumns(QStringLiteral("odd"), m_database.name()));
    // This is the order of the CREATE TABLE; a sorted list would have body before c.d.
    EXPECT_EQ(columns, (QStringList{QStringLiteral("a`b"), QStringLiteral("c.d"), QString::fromUtf8("\xC3\xA9\nx"),
                                    QStringLiteral("body")}));
    // A marker: it would be gone if the failed read touched the status. The error goes to the
    // caller and does not become the model's message.
    m_model->setStatusMessage(QStringLiteral("untouched"));
    // Awaited through attempt(): a failed task must not be waited for directly.
    const Attempt<QStringList> missing =
        waitForTask(attempt(m_model->loadReferencedColumns(QStringLiteral("missing"), m_database.name())));
    ASSERT_TRUE(missing.error);
    EXPECT_TRUE(describeError(missing.error).contains(QStringLiteral("doesn't exist"))) << describeError(missing.error).toStdString();
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("untouched"));
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    EXPECT_FALSE(m_model->isLoading());
}

TEST_F(AppViewModelTableKeys, OptionsSaveSendsOnlyWhatChanged)
{
    openStructure(QStringLiteral("pk"));
    // The second cell of the row is the table's full definition. It is compared again after the
    // saves that should change nothing.
    const QString create = m_database.rows(QStringLiteral("SHOW CREATE TABLE pk")).value(0).value(1);
    const QString alters = alterCount();
    m_log.clear();
    // The sheet passes ticked key columns in table order: (a, b) for the key (b, a).
    saveOptions(QStringLiteral("pk"), std::nullopt, std::nullopt, std::nullopt, QStringList{QStringLiteral("a"), QStringLiteral("b")});
    expectSuccess("Table options updated");
    // Case does not count for the engine and the collation.
    saveOptions(QStringLiteral("pk"), QStringLiteral(" innodb "), m_model->tableDetails()->collation->toUpper(),
                std::nullopt, std::nullopt);
    expectSuccess("Table options updated");
    // Both saves report success without an ALTER. The ticked (a, b) holds the same columns as the
    // key (b, a), so it counts as unchanged; sending it would have turned the key's order round.
    // The engine is compared without its case and outer blanks.
    EXPECT_TRUE(m_log.containing(QStringLiteral("ALTER")).isEmpty());
    EXPECT_EQ(alterCount(), alters);
    EXPECT_EQ(m_database.rows(QStringLiteral("SHOW CREATE TABLE pk")).value(0).value(1), create);

    saveOptions(QStringLiteral("pk"), std::nullopt, std::nullopt, QStringLiteral("changed"), std::nullopt);
    expectSuccess("Table options updated");
    // The text is compared whole, so an unchanged engine, collation or key sent along would fail
    // here.
    EXPECT_EQ(m_log.containing(QStringLiteral("ALTER")),
              QStringList{QStringLiteral("ALTER TABLE ") + qualifiedTableName(m_database.name(), QStringLiteral("pk")) +
                          QStringLiteral(" COMMENT = 'changed'")});
    EXPECT_EQ(tableFact(QStringLiteral("TABLE_COMMENT")), QStringLiteral("changed"));
    EXPECT_EQ(indexRows(QStringLiteral("pk")), (QStringList{QStringLiteral("PRIMARY|b|0|BTREE"), QStringLiteral("PRIMARY|a|0|BTREE")}));

    // The upper-case text NULL stands for no comment and clears it. The lower-case null is
    // ordinary text, as the next test shows.
    saveOptions(QStringLiteral("pk"), std::nullopt, std::nullopt, QStringLiteral("NULL"), std::nullopt);
    expectSuccess("Table options updated");
    EXPECT_EQ(tableFact(QStringLiteral("TABLE_COMMENT")), QString());

    saveOptions(QStringLiteral("pk"), QStringLiteral("MyISAM"), std::nullopt, std::nullopt, std::nullopt);
    expectSuccess("Table options updated");
    EXPECT_EQ(tableFact(QStringLiteral("ENGINE")), QStringLiteral("MyISAM"));
    EXPECT_EQ(m_model->tableDetails()->engine, QStringLiteral("MyISAM"));

    // Another set of columns replaces the key. The engine has to stay MyISAM: saveOptions() passes
    // the details that the save before it reloaded.
    saveOptions(QStringLiteral("pk"), std::nullopt, std::nullopt, std::nullopt, QStringList{QStringLiteral("c")});
    expectSuccess("Table options updated");
    EXPECT_EQ(indexRows(QStringLiteral("pk")), QStringList{QStringLiteral("PRIMARY|c|0|BTREE")});
    EXPECT_EQ(tableFact(QStringLiteral("ENGINE")), QStringLiteral("MyISAM"));
}

TEST_F(AppViewModelTableKeys, OptionsCommentsReadBackExactlyInBothModes)
{
    // The second text ends in a backslash and the letter n, not in a line break; the third has a
    // real one. The fourth holds characters of two and three bytes in UTF-8 and two quotes in a
    // row.
    const QString comments[] = {QStringLiteral("it's"), QStringLiteral("back\\slash \\n"), QStringLiteral("two\nlines"),
                                QString::fromUtf8("caf\xC3\xA9 \xE4\xB8\xAD and ''"), QStringLiteral("null")};
    // With NO_BACKSLASH_ESCAPES a backslash in a literal is an ordinary character, otherwise it
    // begins an escape. A single fixed way of quoting would store the second text wrongly in one
    // of the modes.
    for (const bool noBackslashEscapes : {false, true}) {
        setNoBackslashEscapes(noBackslashEscapes);
        openStructure(QStringLiteral("pk"));
        for (const QString &comment : comments) {
            saveOptions(QStringLiteral("pk"), std::nullopt, std::nullopt, comment, std::nullopt);
            expectSuccess("Table options updated");
            EXPECT_EQ(tableFact(QStringLiteral("TABLE_COMMENT")).toStdString(), comment.toStdString());
            EXPECT_EQ(m_model->tableDetails()->comment, comment);
        }
    }
}

// Nothing is sent that the server would refuse or store otherwise: it keeps
// comments in 3-byte UTF-8 and turns a character beyond that into "?".
TEST_F(AppViewModelTableKeys, InvalidOptionsSendNothing)
{
    openStructure(QStringLiteral("pk"));
    // Text that looks like a further clause is refused, and the valid fields beside it are not
    // sent either. In the third case the euro sign takes three bytes and passes, while U+1F600
    // takes four; the message names this first one and not the later one.
    const struct {
        const char *engine;
        const char *collation;
        const char *comment;
        const char *message;
    } cases[] = {
        {"InnoDB COMMENT='x'", "", "new", "Invalid engine name: InnoDB COMMENT='x'"},
        {"MyISAM", "utf8mb4_bin, ENGINE=MyISAM", "new", "Invalid collation name: utf8mb4_bin, ENGINE=MyISAM"},
        {"InnoDB", "", "prices \xE2\x82\xAC \xF0\x9F\x98\x80 and \xF0\x9F\x8D\x95",
         "The comment cannot hold \xE2\x80\x9C\xF0\x9F\x98\x80\xE2\x80\x9D (U+1F600): the server keeps comments in "
         "3-byte UTF-8 and would store it as \xE2\x80\x9C?\xE2\x80\x9D."},
    };
    for (const auto &c : cases) {
        m_log.clear();
        run(m_model->updateTableOptions(table(QStringLiteral("pk")), QString::fromUtf8(c.engine),
                                        QString::fromUtf8(c.collation), QString::fromUtf8(c.comment),
                                        {QStringLiteral("a"), QStringLiteral("b")}));
        EXPECT_EQ(m_model->errorMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Schema change failed"));
        EXPECT_TRUE(m_log.statements().isEmpty());
    }
    EXPECT_EQ(tableFact(QStringLiteral("TABLE_COMMENT")), QStringLiteral("start"));
}

// A new primary key makes its columns NOT NULL. In a lenient session the
// server would store a NULL there as 0 and only warn: the key is refused
// instead while a NULL would change, in any SQL mode.
TEST_F(AppViewModelTableKeys, ANewKeyOverNullsIsRefusedInALenientSession)
{
    // The tables differ only in their data: c holds a NULL in nk, and 4 and 5 in filled.
    m_database.exec(QStringLiteral("CREATE TABLE nk (c INT NULL, v INT); INSERT INTO nk VALUES (NULL, 1), (5, 2);"
                                   "CREATE TABLE filled (c INT NULL, v INT); INSERT INTO filled VALUES (4, 1), (5, 2)"));
    tabQuery(QStringLiteral("SET SESSION sql_mode = ''"));
    openStructure(QStringLiteral("nk"));
    saveOptions(QStringLiteral("nk"), std::nullopt, std::nullopt, std::nullopt, QStringList{QStringLiteral("c")});
    expectRefusal("Data truncated for column 'c'");
    // IFNULL makes the NULL visible as text, so a value turned into 0 would read "0" here.
    EXPECT_EQ(m_database.rows(QStringLiteral("SELECT IFNULL(c, 'NULL'), v FROM nk ORDER BY v")),
              (QList<QStringList>{{"NULL", "1"}, {"5", "2"}}));
    EXPECT_EQ(indexRows(QStringLiteral("nk")), QStringList());

    // Without a NULL the key is made, and the session keeps its own mode.
    openStructure(QStringLiteral("filled"));
    saveOptions(QStringLiteral("filled"), std::nullopt, std::nullopt, std::nullopt, QStringList{QStringLiteral("c")});
    expectSuccess("Table options updated");
    EXPECT_EQ(indexRows(QStringLiteral("filled")), QStringList{QStringLiteral("PRIMARY|c|0|BTREE")});
    // Still the empty mode set above, so making the key left no stricter mode behind in the
    // session.
    EXPECT_EQ(tabQuery(QStringLiteral("SELECT @@SESSION.sql_mode")).rows.cell(0, 0), QString());
}

TEST_F(AppViewModelTableKeys, OptionsOfATableNoLongerSelectedCompareWithItsOwnState)
{
    openStructure(QStringLiteral("parent"));
    m_log.clear();
    // Compared with the selected parent, whose key is id and whose comment is empty, these values
    // would look like changes. Compared with pk they are none, and the empty collation asks for
    // none either.
    run(m_model->updateTableOptions(table(QStringLiteral("pk")), QStringLiteral("InnoDB"), QString(),
                                    QStringLiteral("start"), {QStringLiteral("a"), QStringLiteral("b")}));
    expectSuccess("Table options updated");
    EXPECT_TRUE(m_log.containing(QStringLiteral("ALTER")).isEmpty());
    run(m_model->updateTableOptions(table(QStringLiteral("pk")), QStringLiteral("InnoDB"), QString(),
                                    QStringLiteral("other"), {QStringLiteral("a"), QStringLiteral("b")}));
    expectSuccess("Table options updated");
    EXPECT_EQ(tableFact(QStringLiteral("TABLE_COMMENT")), QStringLiteral("other"));
    // The change to pk must not reach what is shown: parent stays selected and keeps its own empty
    // comment.
    EXPECT_EQ(m_model->selectedItem(), table(QStringLiteral("parent")));
    EXPECT_EQ(m_model->tableDetails()->comment.value_or(QString()), QString());
}


TEST_F(AppViewModelTableKeys, TableOptionChoicesAreReadOncePerConnectionAndForgottenOnDisconnect)
{
    EXPECT_EQ(m_model->serverCollations(), ServerNameList());
    QSignalSpy collationsChanged(m_model.get(), &AppViewModel::serverCollationsChanged);
    m_log.clear();
    run(m_model->loadTableOptionChoices());
    // One load reads both lists, collations first.
    EXPECT_EQ(m_log.statements(), (QStringList{QStringLiteral("SHOW COLLATION"), QStringLiteral("SHOW ENGINES")}));
    EXPECT_EQ(collationsChanged.size(), 1);
    const ServerNameList collations = m_model->serverCollations();
    ASSERT_EQ(collations.state, ServerNameList::State::listed);
    for (const char *listed : {"utf8mb4_unicode_ci", "utf8mb4_general_ci", "utf8mb4_bin", "latin1_swedish_ci"})
        EXPECT_TRUE(collations.contains(QString::fromUtf8(listed))) << listed;
    // MariaDB has no such collation; an ALTER naming it fails.
    EXPECT_FALSE(collations.contains(QStringLiteral("utf8mb4_0900_ai_ci")));
    const ServerNameList engines = m_model->serverEngines();
    ASSERT_EQ(engines.state, ServerNameList::State::listed);
    for (const char *usable : {"InnoDB", "MyISAM", "MEMORY", "CSV", "Aria"})
        EXPECT_TRUE(engines.contains(QString::fromUtf8(usable))) << usable;
    EXPECT_FALSE(engines.contains(QStringLiteral("ARCHIVE")));
    // Only engines the server can use: none it lists as switched off.
    for (const QStringList &row : m_database.rows(QStringLiteral("SHOW ENGINES"))) {
        // The second cell is the support level. YES and DEFAULT mark a usable engine; with another
        // value the server knows the engine but cannot use it.
        if (row.value(1) != u"YES" && row.value(1) != u"DEFAULT") {
            EXPECT_FALSE(engines.contains(row.value(0))) << row.value(0).toStdString();
        }
    }

    m_log.clear();
    run(m_model->loadTableOptionChoices());
    EXPECT_TRUE(m_log.statements().isEmpty());

    // The lists belong to one connection. A load while disconnected leaves them at their default
    // and does not mark them unreadable; after the new connection the same call reads them again.
    run(m_model->disconnect());
    EXPECT_EQ(m_model->serverCollations(), ServerNameList());
    EXPECT_EQ(m_model->serverEngines(), ServerNameList());
    run(m_model->loadTableOptionChoices());
    EXPECT_EQ(m_model->serverEngines(), ServerNameList());
    run(m_model->connect(serverConnection(m_database.name())));
    run(m_model->loadTableOptionChoices());
    EXPECT_EQ(m_model->serverEngines(), engines);
    EXPECT_EQ(m_model->serverCollations(), collations);
}

TEST_F(AppViewModelTableKeys, UnreadableTableOptionChoicesAreSaidSoWithoutAMessage)
{
    // The service is closed under the view model: every read fails.
    QFuture<void> closed = m_model->db().disconnect();
    // The close has to be complete, or the load could still find an open connection. The model's
    // own disconnect() would not do here, as it resets the lists.
    closed.waitForFinished();
    run(m_model->loadTableOptionChoices());
    // The failure is recorded in the lists themselves and raises no error message.
    EXPECT_EQ(m_model->serverCollations(), ServerNameList::unreadable());
    EXPECT_EQ(m_model->serverEngines(), ServerNameList::unreadable());
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
}

}
