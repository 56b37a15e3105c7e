/*
 * Drives the foreign key manager sheet and its add sheet through clicks, typing and picker choices
 * against a live database server. Results are checked in up to three places: the rows the manager
 * shows, the keys read back from the server, and the view model's status and error messages. Most
 * tests select a table, open the manager and then the add sheet, and let column loads finish
 * before choosing a referenced column. Loads, creates and drops finish asynchronously, so their
 * effects are polled with a timeout instead of being read straight after a click. The fixture's
 * table "nodes" starts with three keys, fk_code, fk_parent and fk_self, and the counts and name
 * clashes below depend on them.
 */
#include "KeySheetsFixture.h"

#include <QComboBox>
#include <QCoroTimer>
#include <QLineEdit>

#include <chrono>

namespace {

// The real loader, each table's answer held back by its own delay.
QCoro::Task<QStringList> delayedColumns(AppViewModel *vm, QString database, QString table, int delayMs,
                                        std::shared_ptr<int> answered)
{
    // The wait comes before the load, so the query itself starts late too. The strings and the
    // counter are taken by value because the coroutine outlives the call that started it, and
    // references could dangle once it suspends here.
    co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
    QCoro::Task<QStringList> load = vm->loadReferencedColumns(table, database);
    const QStringList columns = co_await std::move(load);
    // Counted only after the load has answered; a load that throws leaves the count unchanged.
    ++*answered;
    co_return columns;
}

class ForeignKeyManagerSheetTest : public KeySheetsFixture {
protected:
    // Opens the add sheet and waits until its first column load has ended. It can return null, so
    // callers assert on the result before using it.
    AddForeignKeySheet *openAddSheet(ForeignKeyManagerSheet *manager)
    {
        click(manager->addForeignKeyButton());
        AddForeignKeySheet *add = manager->addForeignKeySheet();
        // An ASSERT_ macro returns void and cannot be used in a function that returns a pointer,
        // so the failure is recorded here and the callers stop the test.
        EXPECT_NE(add, nullptr);
        if (add) {
            activate(add);
            // The wait runs the event loop, which the pending load needs in order to finish. It
            // asks only that loading has ended, not that it succeeded.
            EXPECT_TRUE(QTest::qWaitFor([add] { return !add->isLoadingColumns(); }, 20000));
        }
        return add;
    }
    // Picks an entry by its visible text. A missing entry ends only this helper, not the calling
    // test, which runs on with the old choice. Choosing the entry that is already current emits no
    // index change.
    static void choose(QComboBox *picker, const QString &text)
    {
        const int index = picker->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        picker->setCurrentIndex(index);
    }
    // Returns what the picker displays, placeholder included, so for a loaded table it is one
    // longer than referencedColumns(): "Select", "ref", "name" against "ref", "name".
    static QStringList items(QComboBox *picker)
    {
        QStringList texts;
        for (int i = 0; i < picker->count(); ++i)
            texts.append(picker->itemText(i));
        return texts;
    }
};

}

TEST_F(ForeignKeyManagerSheetTest, ListsEachKeyWithItsReferenceAndRules)
{
    select(QStringLiteral("nodes"));
    ForeignKeyManagerSheet *manager = openForeignKeyManager();
    EXPECT_EQ(manager->titleText(), QStringLiteral("Foreign Keys"));
    EXPECT_EQ(manager->size(), QSize(620, 440));
    const QString db = m_database.name();
    QStringList shown = shownForeignKeys(manager);
    // Sorted so that the comparison doesn't depend on the order in which the keys are listed.
    shown.sort();
    EXPECT_EQ(shown,
              (QStringList{QString::fromUtf8("fk_code|parent_code \xE2\x86\x92 ") + db +
                               QString::fromUtf8(".parent (code)|ON DELETE NO ACTION \xE2\x80\xA2 ON UPDATE SET NULL"),
                           QString::fromUtf8("fk_parent|parent_id \xE2\x86\x92 ") + db +
                               QString::fromUtf8(".parent (id)|ON DELETE CASCADE \xE2\x80\xA2 ON UPDATE RESTRICT"),
                           QString::fromUtf8("fk_self|up_id \xE2\x86\x92 ") + db +
                               QString::fromUtf8(".nodes (id)|ON DELETE SET NULL \xE2\x80\xA2 ON UPDATE CASCADE")}));

    select(QStringLiteral("other"));
    manager = openForeignKeyManager();
    EXPECT_TRUE(manager->list()->showsEmptyState());
    EXPECT_EQ(manager->list()->emptyText(), QStringLiteral("No foreign keys defined"));
}

TEST_F(ForeignKeyManagerSheetTest, CreatesAKeyToAColumnChosenAfterSwitchingTablesAndDropsIt)
{
    select(QStringLiteral("nodes"));
    ForeignKeyManagerSheet *manager = openForeignKeyManager();
    AddForeignKeySheet *add = openAddSheet(manager);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->size(), QSize(640, 360));
    // Opened with the first column, the first table (tables in the server's
    // order) and its columns loaded; the rules RESTRICT; no name proposed.
    EXPECT_EQ(add->sourceColumn(), QStringLiteral("id"));
    EXPECT_EQ(add->referencedTable(), m_vm->tablesForDatabase().value(m_database.name()).value(0));
    EXPECT_FALSE(add->referencedColumns().isEmpty());
    EXPECT_EQ(add->referencedColumn(), add->referencedColumns().value(0));
    EXPECT_EQ(add->deleteRule(), ForeignKeyManagerSheet::ActionRule::restrict);
    EXPECT_EQ(add->updateRule(), ForeignKeyManagerSheet::ActionRule::restrict);
    EXPECT_TRUE(add->name().isEmpty());
    // Table and columns are already chosen at this point, so the empty name is what holds the
    // button back.
    EXPECT_FALSE(add->createButton()->isEnabled());
    EXPECT_LE(add->sourceColumnPicker()->width(), 180);

    // The surrounding spaces are deliberate: the key is looked up below as "fk_other", so they
    // have to be gone before the name reaches the server.
    type(add->nameField(), QStringLiteral(" fk_other "));
    choose(add->sourceColumnPicker(), QStringLiteral("other_ref"));
    choose(add->referencedTablePicker(), QStringLiteral("parent"));
    // The columns must have arrived before one is chosen, or choose() would not find "code".
    QTRY_COMPARE_WITH_TIMEOUT(add->referencedColumns(),
                              (QStringList{QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("label")}), 20000);
    choose(add->referencedColumnPicker(), QStringLiteral("code"));
    choose(add->referencedTablePicker(), QStringLiteral("other"));
    QTRY_COMPARE_WITH_TIMEOUT(add->referencedColumns(), (QStringList{QStringLiteral("ref"), QStringLiteral("name")}), 20000);
    // "code" is not in the new table: its first column is chosen.
    EXPECT_EQ(add->referencedColumn(), QStringLiteral("ref"));
    EXPECT_EQ(items(add->referencedColumnPicker()),
              (QStringList{QStringLiteral("Select"), QStringLiteral("ref"), QStringLiteral("name")}));
    choose(add->deleteRulePicker(), QStringLiteral("CASCADE"));
    choose(add->updateRulePicker(), QStringLiteral("SET NULL"));
    ASSERT_TRUE(add->createButton()->isEnabled());
    click(add->createButton());
    // The sheet closes once the server has made the key.
    QTRY_VERIFY_WITH_TIMEOUT(!manager->showAddForeignKey(), 20000);

    // The server is asked directly, so a row that merely appeared in the sheet would not pass. The
    // parts are name, delete rule, update rule and referenced table.
    QTRY_VERIFY_WITH_TIMEOUT(serverForeignKeys(QStringLiteral("nodes")).contains(QStringLiteral("fk_other|CASCADE|SET NULL|other")),
                             20000);
    QTRY_VERIFY_WITH_TIMEOUT(shownForeignKeys(manager).contains(
                                 QString::fromUtf8("fk_other|other_ref \xE2\x86\x92 ") + m_database.name() +
                                 QString::fromUtf8(".other (ref)|ON DELETE CASCADE \xE2\x80\xA2 ON UPDATE SET NULL")),
                             20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_vm->statusMessage(), QStringLiteral("Foreign key created"), 20000);

    // Reopened, the add sheet starts empty with both rules RESTRICT.
    add = openAddSheet(manager);
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->name().isEmpty());
    EXPECT_EQ(add->deleteRule(), ForeignKeyManagerSheet::ActionRule::restrict);
    EXPECT_EQ(add->updateRule(), ForeignKeyManagerSheet::ActionRule::restrict);
    type(add->nameField(), QStringLiteral("never"));
    // The key goes to the widget that has focus, not to the sheet, so the shortcut has to work
    // while the name is being edited. This needs an active window, which is why openAddSheet()
    // activates the sheet.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, Qt::ControlModifier);
    QTRY_VERIFY(!manager->showAddForeignKey());

    // The full row text is found by its name part and then turned into a position. The trailing
    // "|" stops a longer name that starts the same way from matching. With no match value(0) is a
    // null string, indexOf gives -1 and the assertion below stops the test.
    const qsizetype row = shownForeignKeys(manager).indexOf(
        shownForeignKeys(manager).filter(QStringLiteral("fk_other|")).value(0));
    ASSERT_GE(row, 0);
    click(rowAt(manager->list(), row)->trashButton());
    ASSERT_NE(manager->dropConfirmation(), nullptr);
    EXPECT_EQ(manager->dropConfirmation()->windowTitle(), QStringLiteral("Delete this foreign key?"));
    EXPECT_EQ(manager->dropConfirmation()->message(), QStringLiteral("Delete fk_other from other_ref?"));
    // Cancelling calls nothing and leaves nothing pending.
    for (QPushButton *button : manager->dropConfirmation()->findChildren<QPushButton *>()) {
        if (button->text() == u"Cancel")
            click(button);
    }
    EXPECT_EQ(manager->pendingDropForeignKey(), std::nullopt);
    // The same row number still holds because cancelling left the list as it was.
    click(rowAt(manager->list(), row)->trashButton());
    for (QPushButton *button : manager->dropConfirmation()->findChildren<QPushButton *>()) {
        if (button->text() == u"Delete Foreign Key")
            click(button);
    }
    QTRY_VERIFY_WITH_TIMEOUT(serverForeignKeys(QStringLiteral("nodes")).filter(QStringLiteral("fk_other")).isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(shownForeignKeys(manager).filter(QStringLiteral("fk_other|")).isEmpty(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_vm->statusMessage(), QStringLiteral("Foreign key dropped"), 20000);
    // Only fk_other is gone; the fixture's own three keys remain.
    EXPECT_EQ(serverForeignKeys(QStringLiteral("nodes")).size(), 3);
}

// Puts three column loads in flight at once and checks that the answer for the last chosen table
// wins, whatever order they finish in.
TEST_F(ForeignKeyManagerSheetTest, ASlowTablesColumnsNeverReplaceALaterChoice)
{
    select(QStringLiteral("nodes"));
    // Shared ownership keeps the counter alive for loads that are still suspended when the test
    // body ends.
    auto answered = std::make_shared<int>(0);
    // Local copies let the loader below capture plain values instead of the fixture object.
    AppViewModel *vm = m_vm.get();
    const QString database = m_database.name();
    // The first table listed (the one proposed on opening) and "parent" are
    // slow; "other" answers at once.
    const QString first = m_vm->tablesForDatabase().value(database).value(0);
    ForeignKeyManagerSheet *manager = openForeignKeyManager([=](QString table) {
        const int delay = table == u"other" ? 0 : 1500;
        return delayedColumns(vm, database, table, delay, answered);
    });
    // Clicked directly, because openAddSheet() would wait for the load to end and the loading
    // state checked below would be missed.
    click(manager->addForeignKeyButton());
    AddForeignKeySheet *add = manager->addForeignKeySheet();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->referencedTable(), first);
    EXPECT_TRUE(add->isLoadingColumns());
    EXPECT_FALSE(add->referencedColumnPicker()->isEnabled());
    EXPECT_EQ(add->referencedColumnPicker()->itemText(0), QStringLiteral("Loading…"));
    EXPECT_FALSE(add->createButton()->isEnabled());

    // There is no wait between the two choices, so the loads for the proposed table and "parent"
    // are both unanswered when "other" is asked for.
    choose(add->referencedTablePicker(), QStringLiteral("parent"));
    choose(add->referencedTablePicker(), QStringLiteral("other"));
    QTRY_COMPARE_WITH_TIMEOUT(add->referencedColumns(), (QStringList{QStringLiteral("ref"), QStringLiteral("name")}), 20000);
    EXPECT_FALSE(add->isLoadingColumns());
    // The two slow answers arrive later and are dropped.
    QTRY_COMPARE_WITH_TIMEOUT(*answered, 3, 20000);
    // Lets work still queued by the last answers run. If the late answer for "parent" were
    // accepted, the columns would become id, code, label and the choice "id".
    QApplication::processEvents();
    EXPECT_EQ(add->referencedTable(), QStringLiteral("other"));
    EXPECT_EQ(add->referencedColumns(), (QStringList{QStringLiteral("ref"), QStringLiteral("name")}));
    EXPECT_EQ(items(add->referencedColumnPicker()),
              (QStringList{QStringLiteral("Select"), QStringLiteral("ref"), QStringLiteral("name")}));
    EXPECT_EQ(add->referencedColumn(), QStringLiteral("ref"));
    EXPECT_FALSE(add->isLoadingColumns());
}

TEST_F(ForeignKeyManagerSheetTest, ALoadErrorShowsInRedAndKeepsCreateDisabled)
{
    select(QStringLiteral("nodes"));
    ForeignKeyManagerSheet *manager = openForeignKeyManager();
    AddForeignKeySheet *add = openAddSheet(manager);
    ASSERT_NE(add, nullptr);
    // With a name given, the missing referenced column is what keeps the create button disabled
    // below.
    type(add->nameField(), QStringLiteral("fk_gone"));
    // Dropped by someone else after the list was loaded.
    m_database.exec(QStringLiteral("DROP TABLE other"));
    choose(add->referencedTablePicker(), QStringLiteral("other"));
    QTRY_VERIFY_WITH_TIMEOUT(add->loadError().has_value(), 20000);
    // Only a fragment is compared, so the rest of the server's wording is left open.
    EXPECT_TRUE(add->loadError()->contains(QStringLiteral("doesn't exist"))) << add->loadError()->toStdString();
    EXPECT_TRUE(add->loadErrorLabel()->isVisible());
    EXPECT_EQ(add->loadErrorLabel()->text(), *add->loadError());
    EXPECT_TRUE(add->referencedColumns().isEmpty());
    EXPECT_TRUE(add->referencedColumn().isEmpty());
    EXPECT_FALSE(add->createButton()->isEnabled());
    // "Select" clears the choices and keeps the error; another table loads.
    choose(add->referencedTablePicker(), QStringLiteral("Select"));
    EXPECT_TRUE(add->loadErrorLabel()->isVisible());
    EXPECT_FALSE(add->referencedColumnPicker()->isEnabled());
    choose(add->referencedTablePicker(), QStringLiteral("parent"));
    // This relies on the choice having started the load before choose() returns; otherwise the
    // wait would end at once.
    QTRY_VERIFY_WITH_TIMEOUT(!add->isLoadingColumns(), 20000);
    EXPECT_EQ(add->referencedColumn(), QStringLiteral("id"));
    EXPECT_FALSE(add->loadErrorLabel()->isVisible());
    EXPECT_TRUE(add->createButton()->isEnabled());
}

// Sends two keys that the sheet accepts and the server rejects, and checks that the list is
// unchanged and the user's input is kept for another try.
TEST_F(ForeignKeyManagerSheetTest, AServerRefusalLeavesTheListAndReportsItsText)
{
    select(QStringLiteral("nodes"));
    ForeignKeyManagerSheet *manager = openForeignKeyManager();
    const QStringList before = shownForeignKeys(manager);
    // The first case also has a backtick and a non-ASCII letter in its column name, so the type
    // error is reached only if the name is quoted properly. The second reuses the name of an
    // existing key.
    const struct {
        const char *name;
        const char *column;
        const char *table;
        const char *referenced;
        const char *serverText;
    } cases[] = {
        // VARCHAR(5) against INT.
        {"fk_types", "we`ird \xC3\xA9", "parent", "id", "Foreign key constraint is incorrectly formed"},
        {"fk_self", "other_ref", "parent", "id", "Duplicate"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AddForeignKeySheet *add = openAddSheet(manager);
        ASSERT_NE(add, nullptr);
        type(add->nameField(), QString::fromUtf8(c.name));
        choose(add->sourceColumnPicker(), QString::fromUtf8(c.column));
        choose(add->referencedTablePicker(), QString::fromUtf8(c.table));
        QTRY_VERIFY_WITH_TIMEOUT(!add->isLoadingColumns(), 20000);
        choose(add->referencedColumnPicker(), QString::fromUtf8(c.referenced));
        // Both cases end with the same status text, so without clearing it the second wait would
        // succeed on the first case's message.
        m_vm->setStatusMessage(QString());
        click(add->createButton());
        QTRY_COMPARE_WITH_TIMEOUT(m_vm->statusMessage(), QStringLiteral("Schema change failed"), 20000);
        ASSERT_TRUE(m_vm->errorMessage().has_value());
        EXPECT_TRUE(m_vm->errorMessage()->contains(QString::fromUtf8(c.serverText), Qt::CaseInsensitive))
            << m_vm->errorMessage()->toStdString();
        EXPECT_EQ(shownForeignKeys(manager), before);
        EXPECT_TRUE(manager->isVisible());
        // The add sheet stays over the manager with the reason and every choice.
        QTRY_VERIFY(add->showsBanner());
        EXPECT_TRUE(add->isVisible());
        EXPECT_EQ(add->errorRow()->text(), *m_vm->errorMessage());
        EXPECT_EQ(add->name(), QString::fromUtf8(c.name));
        EXPECT_EQ(add->sourceColumn(), QString::fromUtf8(c.column));
        EXPECT_EQ(add->referencedTable(), QString::fromUtf8(c.table));
        EXPECT_EQ(add->referencedColumn(), QString::fromUtf8(c.referenced));
        EXPECT_TRUE(add->createButton()->isEnabled());
        EXPECT_EQ(WidgetPictures::drawingFaults(add), QStringList());
        // The case name is part of the file name, so the second picture doesn't overwrite the
        // first.
        add->grab().save(WidgetPictures::path(QStringLiteral("add-foreign-key-refused-%1.png").arg(QString::fromUtf8(c.name))));
        // A refused sheet stays open, so it is closed here for the next case to start from a fresh
        // one.
        add->reject();
    }
}

TEST_F(ForeignKeyManagerSheetTest, ConstraintNamesThatNeedQuotingReachTheServer)
{
    select(QStringLiteral("nodes"));
    ForeignKeyManagerSheet *manager = openForeignKeyManager();
    // Combines a leading SQL comment marker, a backtick, both kinds of quote, spaces and a
    // non-ASCII letter, each of which could break a statement built with poor quoting.
    const QString odd = QString::fromUtf8("-- fk`x 'q\" \xC3\xA9");
    // 64 characters is the longest identifier the server takes; the last case adds one more to
    // make 65.
    const QString longest = QString(64, u'k');
    // A null serverText means that the key must be created. The refused case stands last because
    // its sheet is left open, and each case uses its own source column.
    const struct {
        QString name;
        const char *column;
        const char *serverText;
    } cases[] = {
        {odd, "other_ref", nullptr},
        {longest, "parent_code", nullptr},
        {longest + u'k', "up_id", "too long"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        AddForeignKeySheet *add = openAddSheet(manager);
        ASSERT_NE(add, nullptr);
        type(add->nameField(), c.name);
        choose(add->sourceColumnPicker(), QString::fromUtf8(c.column));
        choose(add->referencedTablePicker(), QStringLiteral("parent"));
        QTRY_VERIFY_WITH_TIMEOUT(!add->isLoadingColumns(), 20000);
        ASSERT_EQ(add->referencedColumn(), QStringLiteral("id"));
        ASSERT_TRUE(add->createButton()->isEnabled());
        // Cleared so that the wait below cannot be satisfied by the previous case's "Foreign key
        // created".
        m_vm->setStatusMessage(QString());
        click(add->createButton());
        // Waits for either outcome, so an unexpected refusal is reported with the server's text
        // instead of running into the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(m_vm->statusMessage() == u"Schema change failed" ||
                                     m_vm->statusMessage() == u"Foreign key created",
                                 20000);
        if (c.serverText) {
            EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Schema change failed"));
            EXPECT_TRUE(m_vm->errorMessage().value_or(QString()).contains(QString::fromUtf8(c.serverText)))
                << m_vm->errorMessage().value_or(QString()).toStdString();
        } else {
            ASSERT_EQ(m_vm->statusMessage(), QStringLiteral("Foreign key created")) << m_vm->errorMessage().value_or(QString()).toStdString();
            // filter() with a string looks for a plain substring, so the quotes and the backtick
            // in the name need no escaping.
            QTRY_VERIFY_WITH_TIMEOUT(shownForeignKeys(manager).filter(c.name + u'|').size() == 1, 20000);
            // The rules were never touched, so the defaults of the add sheet must arrive as
            // RESTRICT for both.
            EXPECT_TRUE(serverForeignKeys(QStringLiteral("nodes")).contains(c.name + QStringLiteral("|RESTRICT|RESTRICT|parent")));
        }
    }
}

TEST_F(ForeignKeyManagerSheetTest, TheSheetStaysOpenWhenTheStructureReloadFails)
{
    select(QStringLiteral("nodes"));
    ForeignKeyManagerSheet *manager = openForeignKeyManager();
    // Gone behind the view model's back: the reload fails.
    m_database.exec(QStringLiteral("DROP TABLE nodes"));
    run(m_vm->loadTableStructure(table(QStringLiteral("nodes"))));
    ASSERT_TRUE(m_vm->errorMessage().has_value());
    EXPECT_TRUE(manager->isVisible());
    // The sheet must agree with the view model after the failure, whatever keys the view model
    // then holds.
    EXPECT_EQ(manager->foreignKeys(), m_vm->tableForeignKeys());
    // It still opens its add sheet and closes.
    AddForeignKeySheet *add = openAddSheet(manager);
    ASSERT_NE(add, nullptr);
    click(add->dismissButton());
    // Read without polling: dismissing has to take effect within the click itself, here and for
    // the manager below.
    EXPECT_FALSE(manager->showAddForeignKey());
    click(manager->dismissButton());
    EXPECT_FALSE(manager->isVisible());
}
