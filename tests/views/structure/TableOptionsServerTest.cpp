/*
 * Opens the table options sheet on real tables, edits it through its own controls and compares the
 * result with what the server reports. A test gets a sheet from openOptions, changes fields, ticks
 * or menus, and starts the command through save or command, which wait until the view model has
 * reported an outcome. Results are then read straight from the database as well as from the model,
 * so a wrong statement cannot hide behind a matching display. The sheet works on the fixture's
 * view model and is therefore destroyed before it.
 */
#include "TableOptionsSheetFixture.h"

#include "views/structure/TableOptionRules.h"
#include "views/structure/TableOptionsSheetWiring.h"

#include "support/QtPrinters.h"
#include "viewmodel/TableFixture.h"

#include "service/SQLQuoting.h"

#include <gtest/gtest.h>

#include <memory>
#include <functional>
#include <vector>

namespace {

using namespace OptionsDriving;

// The key of kb is (b, a), the reverse of its column order, and kb_child refers to it in that
// order, so a save that rebuilt the key as (a, b) would show. The other tables each bring one
// condition: an engine outside the common list, no key, a key of one column, an auto-increment
// key, nullable columns, a TEXT column, an older character set, or names full of quotes.
const char *const optionTables =
    "CREATE TABLE kb (a INT NOT NULL, b INT NOT NULL, c INT, PRIMARY KEY (b, a)) COMMENT 'start';"
    "INSERT INTO kb VALUES (1, 2, 0);"
    "CREATE TABLE kb_child (id INT PRIMARY KEY, b INT, a INT, FOREIGN KEY (b, a) REFERENCES kb (b, a));"
    "CREATE TABLE aria_t (id INT PRIMARY KEY, v INT) ENGINE=Aria;"
    "CREATE TABLE keyless (a INT NOT NULL, b INT NOT NULL, c INT NOT NULL);"
    "CREATE TABLE one_key (a INT NOT NULL, b INT NOT NULL, PRIMARY KEY (a));"
    "CREATE TABLE autoinc (id INT AUTO_INCREMENT PRIMARY KEY, v INT);"
    "CREATE TABLE nullable (id INT NULL, note VARCHAR(10) NULL);"
    "CREATE TABLE texty (id INT NOT NULL, body TEXT);"
    "CREATE TABLE mb3 (id INT) CHARACTER SET utf8mb3 COLLATE utf8mb3_general_ci;"
    "CREATE TABLE `o``d'd\"\xC3\xA9` (`c``1` INT NOT NULL, `\"q\"` INT NOT NULL, `\xC3\xA9` INT NOT NULL,"
    " `--x` INT NOT NULL, UNIQUE KEY `old``uq` (`--x`))";

// The name as the server stores it; in the CREATE above its backtick is doubled, as quoting an
// identifier requires.
const QString oddTable = QString::fromUtf8("o`d'd\"\xC3\xA9");

class TableOptionsServer : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        m_database.exec(QString::fromUtf8(optionTables));
        m_model->storeActiveTab(ContentTab::structure);
    }
    void TearDown() override
    {
        // The sheet was made from the view model, which the base class may take down, so it goes
        // first.
        m_sheet.reset();
        TableFixture::TearDown();
    }

    // The options sheet of the table, as the Structure mode opens it; edit
    // changes the view model's details first (what it would hold for a table
    // reported without them).
    TableOptionsSheet &openOptions(const QString &name, std::function<void(TableDetails &)> edit = {})
    {
        // The sheet of an earlier call is destroyed here, so a reference kept from that call is no
        // longer valid.
        m_sheet.reset();
        run(m_model->selectSidebarItem(table(name)));
        EXPECT_EQ(m_model->errorMessage(), std::nullopt);
        if (edit) {
            // The edit works on a copy that is then handed back to the model, before the sheet is
            // made, because the sheet takes its starting values from the model.
            TableDetails details = *m_model->tableDetails();
            edit(details);
            m_model->setTableDetails(details);
        }
        m_sheet.reset(makeTableOptionsSheet(*m_model, nullptr));
        EXPECT_NE(m_sheet, nullptr);
        m_sheet->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_sheet.get()));
        // The engine list arrives after the sheet has opened. Waiting for any state but unknown,
        // unreadable included, keeps a test from reading menus that still offer the current value
        // alone.
        EXPECT_TRUE(QTest::qWaitFor(
            [this] { return m_model->serverEngines().state != ServerNameList::State::unknown; }, 10000));
        return *m_sheet;
    }
    // Does what starts a command from the sheet and waits for its outcome.
    void command(const std::function<void()> &action)
    {
        // Two commands in a row can end with the same message, such as one save after another. A
        // text that no command reports makes the change visible even then.
        const QString waiting = QStringLiteral("waiting for the command");
        m_model->setStatusMessage(waiting);
        action();
        // Both conditions are needed: a new message alone may come while the model is still
        // loading, and the checks that follow read the reloaded details.
        QTRY_VERIFY_WITH_TIMEOUT(m_model->statusMessage() != waiting && !m_model->isLoading(), 30000);
    }
    void save(TableOptionsSheet &sheet)
    {
        command([&sheet] { click(sheet.primaryButton()); });
    }
    QString createTable(const QString &name)
    {
        // The second field of the single row holds the statement. Without a row, value gives empty
        // results, so the caller's contains check fails and nothing is read out of range.
        return m_database.rows(QStringLiteral("SHOW CREATE TABLE ") + quoteIdentifier(name)).value(0).value(1);
    }
    QString tableComment(const QString &name)
    {
        // Here the table name is compared as a string and not used as an identifier, so its single
        // quote is doubled and its backtick stays as it is.
        return m_database.value(QStringLiteral("SELECT TABLE_COMMENT FROM information_schema.TABLES WHERE "
                                               "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '") +
                                QString(name).replace(u'\'', QStringLiteral("''")) + u'\'');
    }
    // Looks for a part of the message, since the server's text can carry a code and names around
    // it. The model must have an error before it is read, hence the ASSERT.
    void expectFailure(const char *serverText)
    {
        EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Schema change failed"));
        ASSERT_TRUE(m_model->errorMessage().has_value());
        EXPECT_TRUE(m_model->errorMessage()->contains(QString::fromUtf8(serverText)))
            << m_model->errorMessage()->toStdString();
    }

    std::unique_ptr<TableOptionsSheet> m_sheet;
};

// Each case opens the options of one table, does what a user does, saves and
// reads back what the server holds.
TEST_F(TableOptionsServer, EdgeCasesOfSaveLeaveTheServerAsExpected)
{
    // The cases run in order on the same tables, and later ones build on earlier ones. The
    // unchanged save of kb expects the comment 'start', so it has to come before the comment
    // edits. Each clearing case has a text to clear: NULL removes the one with the quotes, and the
    // empty comment removes 'null'. Keep this in mind when moving or adding a case.
    const struct Case {
        const char *name;
        const char *table;
        // Opens the sheet (with other details when set) and edits it.
        std::function<TableOptionsSheet &()> act;
        std::vector<const char *> holds;  // in SHOW CREATE TABLE afterwards
        std::vector<const char *> lacks;
    } cases[] = {
        {"an engine outside the list is kept", "aria_t",
         [this]() -> TableOptionsSheet & { return openOptions(QStringLiteral("aria_t")); },
         {"ENGINE=Aria"}, {}},
        {"an engine chosen from the list", "aria_t",
         [this]() -> TableOptionsSheet & {
             // The unchanged save before this one has left the table on Aria, so this case shows
             // the actual change of engine.
             TableOptionsSheet &s = openOptions(QStringLiteral("aria_t"));
             SheetDriving::choose(s.storageCard()->engineMenu(), QStringLiteral("MyISAM"));
             return s;
         },
         {"ENGINE=MyISAM"}, {"Aria"}},
        {"no engine in the details starts at InnoDB", "kb",
         [this]() -> TableOptionsSheet & {
             // Makes the details look as if no engine had been reported; the table on the server
             // is not touched.
             TableOptionsSheet &s =
                 openOptions(QStringLiteral("kb"), [](TableDetails &details) { details.engine.reset(); });
             EXPECT_EQ(s.engine(), QStringLiteral("InnoDB"));
             return s;
         },
         {"ENGINE=InnoDB", "PRIMARY KEY (`b`,`a`)"}, {}},
        {"an empty collation sends none", "mb3",
         [this]() -> TableOptionsSheet & {
             // With no collation known the menu shows its prompt, and the save must leave the
             // table's character set alone.
             TableOptionsSheet &s =
                 openOptions(QStringLiteral("mb3"), [](TableDetails &details) { details.collation.reset(); });
             EXPECT_EQ(s.storageCard()->collationMenu()->labelText(), QStringLiteral("Select collation"));
             return s;
         },
         {"CHARSET=utf8mb3"}, {"utf8mb4"}},
        {"a collation outside the list is kept and another chosen", "mb3",
         [this]() -> TableOptionsSheet & {
             TableOptionsSheet &s = openOptions(QStringLiteral("mb3"));
             // A current collation outside the suggestions stands first in the menu, so it can be
             // kept or left by choice.
             EXPECT_EQ(SheetDriving::menuItems(s.storageCard()->collationMenu()).value(0),
                       QStringLiteral("utf8mb3_general_ci"));
             SheetDriving::choose(s.storageCard()->collationMenu(), QStringLiteral("utf8mb4_bin"));
             return s;
         },
         {"COLLATE=utf8mb4_bin"}, {"utf8mb3_general_ci"}},
        {"an unchanged save keeps the (b, a) key", "kb",
         [this]() -> TableOptionsSheet & { return openOptions(QStringLiteral("kb")); },
         {"PRIMARY KEY (`b`,`a`)", "COMMENT='start'"}, {}},
        {"a comment-only save keeps the (b, a) key", "kb",
         [this]() -> TableOptionsSheet & {
             TableOptionsSheet &s = openOptions(QStringLiteral("kb"));
             // Quotes of both kinds and a backslash. The check below looks just at the start of
             // the comment, because SHOW CREATE TABLE escapes what follows; the exact text is
             // compared in the test of the quoting modes.
             type(s.storageCard()->commentField(), QStringLiteral("it's \"q\" \\ done"));
             return s;
         },
         {"PRIMARY KEY (`b`,`a`)", "COMMENT='it"}, {}},
        {"ticks in any order give table order", "keyless",
         [this]() -> TableOptionsSheet & {
             TableOptionsSheet &s = openOptions(QStringLiteral("keyless"));
             // Ticked c before a, yet the key must be (a, c): this table has no key whose order
             // could be kept.
             tick(s.primaryKeyCard()->checklist(), QStringLiteral("c"));
             tick(s.primaryKeyCard()->checklist(), QStringLiteral("a"));
             return s;
         },
         {"PRIMARY KEY (`a`,`c`)"}, {}},
        {"unticking every column drops the key", "one_key",
         [this]() -> TableOptionsSheet & {
             TableOptionsSheet &s = openOptions(QStringLiteral("one_key"));
             // The key's single column is already ticked when the sheet opens, so this tick clears
             // it. The column itself must stay.
             tick(s.primaryKeyCard()->checklist(), QStringLiteral("a"));
             return s;
         },
         {"`a` int(11) NOT NULL"}, {"PRIMARY KEY"}},
        {"a comment of exactly NULL clears the comment", "kb",
         [this]() -> TableOptionsSheet & {
             TableOptionsSheet &s = openOptions(QStringLiteral("kb"));
             // Exactly these four capital letters mean no comment. The next two cases, with a
             // leading space and in lower case, show how narrow that rule is.
             type(s.storageCard()->commentField(), QStringLiteral("NULL"));
             return s;
         },
         {"PRIMARY KEY (`b`,`a`)"}, {"COMMENT"}},
        {"a comment of NULL with a space is a text", "kb",
         [this]() -> TableOptionsSheet & {
             TableOptionsSheet &s = openOptions(QStringLiteral("kb"));
             type(s.storageCard()->commentField(), QStringLiteral(" NULL"));
             return s;
         },
         {"COMMENT=' NULL'"}, {}},
        {"a comment of null in lower case is a text", "kb",
         [this]() -> TableOptionsSheet & {
             TableOptionsSheet &s = openOptions(QStringLiteral("kb"));
             type(s.storageCard()->commentField(), QStringLiteral("null"));
             return s;
         },
         {"COMMENT='null'"}, {}},
        {"an empty comment clears the comment", "kb",
         [this]() -> TableOptionsSheet & {
             TableOptionsSheet &s = openOptions(QStringLiteral("kb"));
             type(s.storageCard()->commentField(), QString());
             return s;
         },
         {"PRIMARY KEY (`b`,`a`)"}, {"COMMENT"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The sheet belongs to the fixture and lives until the next openOptions, so it can still
        // be asked after the save has closed it.
        TableOptionsSheet &sheet = c.act();
        save(sheet);
        EXPECT_FALSE(sheet.isVisible());
        // The streamed part runs only when the check fails, which is when there is an error to
        // read.
        EXPECT_EQ(m_model->errorMessage(), std::nullopt) << m_model->errorMessage()->toStdString();
        EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Table options updated"));
        const QString create = createTable(QString::fromUtf8(c.table));
        for (const char *held : c.holds)
            EXPECT_TRUE(create.contains(QString::fromUtf8(held))) << held << " in " << create.toStdString();
        for (const char *lacked : c.lacks)
            EXPECT_FALSE(create.contains(QString::fromUtf8(lacked))) << lacked << " in " << create.toStdString();
    }
    // The child of the (b, a) key still takes a valid row.
    m_database.exec(QStringLiteral("INSERT INTO kb_child VALUES (1, 2, 1)"));
    // The row has b = 2 and a = 1, which matches the parent row (1, 2, 0) of kb. It would be
    // refused if one of the saves had lost that row or broken the reference.
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM kb_child")), QStringLiteral("1"));
}

TEST_F(TableOptionsServer, AnUnchangedSaveSendsNoStatement)
{
    TableOptionsSheet &sheet = openOptions(QStringLiteral("kb"));
    // Cleared once the sheet is open, so that the log holds just what the save sends.
    m_log.clear();
    save(sheet);
    EXPECT_TRUE(m_log.containing(QStringLiteral("ALTER")).isEmpty()) << m_log.statements().join(u'\n').toStdString();
    // The user still gets the message of a successful save, although there was nothing to change.
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Table options updated"));
}

TEST_F(TableOptionsServer, TheMenusOfferWhatTheMariaDBServerHas)
{
    TableOptionsSheet &sheet = openOptions(QStringLiteral("t"));
    ASSERT_EQ(m_model->serverCollations().state, ServerNameList::State::listed);
    QStringList collations = SheetDriving::menuItems(sheet.storageCard()->collationMenu());
    // The table's own collation comes first when it is none of the suggestions.
    const QString current = sheet.collation();
    // Which collation the table has depends on the server's default, so it is taken off the front
    // when it is not a suggestion. The rest must then be the suggestions this server lists, in
    // their order; utf8mb4_0900_ai_ci is not among them.
    if (!TableOptionRules::collationSuggestions().contains(current)) {
        EXPECT_EQ(collations.takeFirst(), current);
    }
    EXPECT_EQ(collations, (QStringList{QStringLiteral("utf8mb4_unicode_ci"), QStringLiteral("utf8mb4_general_ci"),
                                       QStringLiteral("utf8mb4_bin"), QStringLiteral("latin1_swedish_ci")}));
    const QStringList engines = SheetDriving::menuItems(sheet.storageCard()->engineMenu());
    EXPECT_TRUE(engines.contains(QStringLiteral("InnoDB")));
    EXPECT_TRUE(engines.contains(QStringLiteral("MEMORY")));
    // An engine from the common list that this server does not have must not be offered.
    EXPECT_FALSE(engines.contains(QStringLiteral("ARCHIVE")));
    for (const QString &engine : engines)
        EXPECT_TRUE(m_model->serverEngines().contains(engine)) << engine.toStdString();
}

TEST_F(TableOptionsServer, UniqueConstraintsComeAndGoWhileTheSheetStaysOpen)
{
    TableOptionsSheet &sheet = openOptions(oddTable);
    // A listed constraint reads as its name, a colon and its columns joined by commas.
    EXPECT_EQ(listedConstraints(sheet), QStringList{QStringLiteral("old`uq:--x")});
    // This draft stays unsaved through a create, a drop and a failed create, each of which may
    // reload the table. The checks further down make sure that a reload does not overwrite it.
    type(sheet.storageCard()->commentField(), QStringLiteral("edited, not saved"));

    // Ticked in reverse order, created in table order.
    AddUniqueConstraintSheet *nested = openAddUnique(sheet);
    ASSERT_NE(nested, nullptr);
    const QString name = QString::fromUtf8("--u`q'\"\xC3\xA9");
    // The spaces around the name must be gone from the created key, while the dashes, quotes and
    // backtick inside it must survive.
    type(nested->nameField(), QStringLiteral("  ") + name + QStringLiteral(" "));
    tick(nested->checklist(), QString::fromUtf8("\xC3\xA9"));
    tick(nested->checklist(), QStringLiteral("c`1"));
    command([nested] { click(nested->primaryButton()); });
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Index created"));
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    // The nested sheet closes by itself after a successful create, possibly a moment after the
    // status message, so this check waits.
    QTRY_VERIFY(!sheet.addUniqueSheet());
    EXPECT_TRUE(sheet.isVisible());
    // In the server's order of keys.
    QStringList listed = listedConstraints(sheet);
    // Sorted because the server decides the order of the keys; the name that begins with a dash
    // then comes before old.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{name + QString::fromUtf8(":c`1,\xC3\xA9"), QStringLiteral("old`uq:--x")}));
    // The backticks in the key's and the column's names are doubled in the statement, and the
    // columns stand in table order although the last one was ticked first.
    EXPECT_TRUE(createTable(oddTable).contains(QStringLiteral("UNIQUE KEY `--u``q'\"") + QString::fromUtf8("\xC3\xA9") +
                                                QStringLiteral("` (`c``1`,`") + QString::fromUtf8("\xC3\xA9") +
                                                QStringLiteral("`)")))
        << createTable(oddTable).toStdString();

    AlertDialog *alert = askToDrop(sheet, QStringLiteral("old`uq"));
    ASSERT_NE(alert, nullptr);
    // The model's message says index, while the dialog's button speaks of a unique constraint:
    // both act on the same unique key.
    command([alert] { click(alertButton(alert, QStringLiteral("Delete Unique Constraint"))); });
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Index dropped"));
    EXPECT_EQ(listedConstraints(sheet), QStringList{name + QString::fromUtf8(":c`1,\xC3\xA9")});
    EXPECT_FALSE(createTable(oddTable).contains(QStringLiteral("old``uq")));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.comment(), QStringLiteral("edited, not saved"));
    EXPECT_EQ(sheet.storageCard()->commentField()->text(), QStringLiteral("edited, not saved"));
    // The draft was never sent: neither the create nor the drop carried the comment along.
    EXPECT_EQ(tableComment(oddTable), QString());

    // A failed create leaves the list as it was, the sheet open.
    nested = openAddUnique(sheet);
    ASSERT_NE(nested, nullptr);
    // The same name as the key created above, so the server refuses it although the column
    // differs.
    type(nested->nameField(), name);
    tick(nested->checklist(), QStringLiteral("--x"));
    command([nested] { click(nested->primaryButton()); });
    expectFailure("Duplicate key name");
    EXPECT_EQ(listedConstraints(sheet), QStringList{name + QString::fromUtf8(":c`1,\xC3\xA9")});
    EXPECT_TRUE(sheet.isVisible());
}

TEST_F(TableOptionsServer, CommentsReadBackExactlyInBothQuotingModes)
{
    const QString comments[] = {QStringLiteral("it's \"quoted\""), QStringLiteral("back\\slash \\n \\'"),
                                QStringLiteral("two\nlines"), QString::fromUtf8("caf\xC3\xA9 \xE4\xB8\xAD"),
                                QString(2048, u'x')};
    // Under NO_BACKSLASH_ESCAPES a backslash in a string literal is an ordinary character. Text
    // escaped for one mode would come back with too many or too few backslashes in the other, so
    // every comment goes through both.
    for (const bool noBackslashEscapes : {false, true}) {
        setNoBackslashEscapes(noBackslashEscapes);
        for (const QString &comment : comments) {
            SCOPED_TRACE(testLabel(comment) + (noBackslashEscapes ? " NO_BACKSLASH_ESCAPES" : ""));
            TableOptionsSheet &sheet = openOptions(QStringLiteral("kb"));
            // No key types a line break into the field: such a comment comes as a
            // loaded one would.
            if (comment.contains(u'\n'))
                sheet.storageCard()->setComment(comment);
            else
                type(sheet.storageCard()->commentField(), comment);
            save(sheet);
            EXPECT_EQ(m_model->errorMessage(), std::nullopt);
            // Compared twice: the first value comes straight from the server, the second from the
            // model after its reload.
            EXPECT_EQ(tableComment(QStringLiteral("kb")), comment);
            EXPECT_EQ(m_model->tableDetails()->comment, comment);
        }
    }
    // The server keeps table comments in three-byte UTF-8: a character of
    // that range goes and comes back exactly.
    TableOptionsSheet &sheet = openOptions(QStringLiteral("kb"));
    type(sheet.storageCard()->commentField(), QString::fromUtf8("snowman \xE2\x98\x83"));
    m_log.clear();
    save(sheet);
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
    // If no ALTER was sent, value gives an empty string and the next check fails with a readable
    // result.
    const QString alter = m_log.containing(QStringLiteral("ALTER")).value(0);
    EXPECT_TRUE(alter.endsWith(QString::fromUtf8("COMMENT = 'snowman \xE2\x98\x83'"))) << alter.toStdString();
    EXPECT_EQ(tableComment(QStringLiteral("kb")), QString::fromUtf8("snowman \xE2\x98\x83"));
}

// A refused save keeps the sheet open over the draft, with the reason.
TEST_F(TableOptionsServer, RefusalsShowTheServersMessage)
{
    // Each edit breaks one rule: a comment one character over the 2048 accepted above, a four-byte
    // UTF-8 character, CSV for a table with nullable columns, MEMORY for one with a TEXT column,
    // and removing the key that an auto-increment column needs. The last field is a part of the
    // expected message.
    const struct {
        const char *table;
        std::function<void(TableOptionsSheet &)> edit;
        const char *serverText;
    } cases[] = {
        {"kb", [](TableOptionsSheet &s) { type(s.storageCard()->commentField(), QString(2049, u'y')); },
         "is too long"},
        {"kb",
         [](TableOptionsSheet &s) {
             type(s.storageCard()->commentField(), QString::fromUtf8("launch \xF0\x9F\x9A\x80"));
         },
         "cannot hold"},
        {"nullable", [](TableOptionsSheet &s) { SheetDriving::choose(s.storageCard()->engineMenu(), QStringLiteral("CSV")); },
         "nullable columns"},
        {"texty", [](TableOptionsSheet &s) { SheetDriving::choose(s.storageCard()->engineMenu(), QStringLiteral("MEMORY")); },
         "BLOB/TEXT"},
        {"autoinc", [](TableOptionsSheet &s) { tick(s.primaryKeyCard()->checklist(), QStringLiteral("id")); },
         "auto column"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        // The whole statement is kept, so a change to any part of the table by a refused save
        // would be noticed.
        const QString before = createTable(QString::fromUtf8(c.table));
        TableOptionsSheet &sheet = openOptions(QString::fromUtf8(c.table));
        c.edit(sheet);
        // Read before the save: these values are the user's draft, which must still be in the
        // sheet after the refusal.
        const QString comment = sheet.comment();
        const QString engine = sheet.engine();
        const QSet<QString> key = sheet.selectedPrimaryColumns();
        save(sheet);
        expectFailure(c.serverText);
        EXPECT_EQ(createTable(QString::fromUtf8(c.table)), before);
        // The banner may follow the status message a moment later, so it is waited for before its
        // text is compared with the model's error.
        QTRY_VERIFY(sheet.showsBanner());
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.errorRow()->text(), m_model->errorMessage().value_or(QString()));
        EXPECT_EQ(sheet.comment(), comment);
        EXPECT_EQ(sheet.engine(), engine);
        EXPECT_EQ(sheet.selectedPrimaryColumns(), key);
        sheet.grab().save(WidgetPictures::path(QStringLiteral("table-options-refused-%1.png").arg(QString::fromUtf8(c.serverText).left(8))));
    }
}

}
