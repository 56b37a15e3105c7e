/*
 * Drives a real SidebarView against the test server and checks the sheets and confirmations it
 * opens. Input arrives in two ways: a command posted through CommandCenter, or a field set
 * directly on SidebarViewState. The view answers by creating a dialog, and closing or confirming
 * that dialog must clear the field again. Dialogs and fields are mostly checked right away, while
 * work on the server runs as asynchronous tasks and is polled with the QTRY macros. The fixture
 * brings a fresh database for each test, so dropped or emptied tables do not carry over.
 */
#include "ConnectedSidebarFixture.h"

#include "support/TestConnection.h"
#include "support/WidgetPictures.h"

#include "views/common/AlertDialog.h"
#include "views/common/CommandCenter.h"
#include "views/common/MenuCommand.h"
#include "views/sidebar/CopyTableDataSidebarSheet.h"
#include "views/sidebar/CreateDatabaseSheet.h"
#include "views/sidebar/CreateTableSheet.h"
#include "views/sidebar/CrossDatabaseTableSidebarSheet.h"
#include "views/sidebar/DuplicateTableSidebarSheet.h"
#include "views/sidebar/RenameTableSidebarSheet.h"
#include "views/sidebar/SidebarItemList.h"
#include "views/sidebar/SidebarView.h"
#include "views/sidebar/SidebarViewState.h"
#include "support/TaskWait.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

using Kind = TableUtilitySheet::Kind;

// A sidebar connected to the test server, showing a database with the
// tables orders, items and users and the view v.
class SidebarCommands : public ConnectedSidebarFixture {
protected:
    void SetUp() override
    {
        // Two rows in orders make a truncate visible as a count going from 2 to 0, and a copy into
        // the empty items as one going from 0 to 2.
        openSidebar(QStringLiteral("CREATE TABLE orders (id INT PRIMARY KEY, qty INT);"
                                   "INSERT INTO orders VALUES (1, 5), (2, 6);"
                                   "CREATE TABLE items (id INT); CREATE TABLE users (id INT);"
                                   "CREATE VIEW v AS SELECT id FROM orders"));
        // A failed ASSERT inside openSidebar returns from that helper alone, so without this check
        // the set-up would carry on with a sidebar that never connected.
        if (HasFatalFailure())
            return;
        // Answers with no path, so a test sees which dump was asked for without giving it a file
        // to write. QCoro tasks start running when they are called, so the proposal is recorded
        // before the call returns and can be checked right after a post.
        m_view->state().setDumpFileChooser([this](QString proposed) -> QCoro::Task<std::optional<QString>> {
            m_proposals << proposed;
            co_return std::nullopt;
        });
    }

    SidebarViewState &state() const { return m_view->state(); }
    // The checks that directly follow a post rely on the receivers running inside this call.
    static void post(const QString &command) { CommandCenter::instance().post(command); }

    // Compares the whole label, so an ampersand marking a shortcut would have to be part of the
    // text passed in.
    static QPushButton *button(QDialog *dialog, const QString &text)
    {
        for (QPushButton *candidate : dialog->findChildren<QPushButton *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        // The fatal gtest macros need a function returning void, so this records a non-fatal
        // failure and hands back null.
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    // The count comes back as text, which is why callers compare it with strings such as "2".
    QString count(const QString &table) { return m_database.value(QStringLiteral("SELECT COUNT(*) FROM ") + table); }
    bool exists(const QString &table)
    {
        // Relies on value() giving an empty string when the server returns no row. The name is a
        // LIKE pattern, so an underscore or a percent sign in it would match more than itself; the
        // callers pass plain names.
        return !m_database.value(QStringLiteral("SHOW TABLES LIKE '") + table + u'\'').isEmpty();
    }

    // Proposed file names in the order they were asked for, so last() belongs to the latest dump
    // command.
    QStringList m_proposals;
};

// One sidebar goes through a series of selections. State carries over from step to step, so each
// dialog is dismissed before the next command and m_proposals keeps growing.
TEST_F(SidebarCommands, ReceiversActOnlyBehindTheirGuards)
{
    // Connected with a database: the create sheets open.
    post(MenuCommand::sqlVexelCreateTable);
    // qobject_cast passes null through, so this one check fails both for a sheet that is absent
    // and for one of another class.
    ASSERT_NE(qobject_cast<CreateTableSheet *>(m_view->createTableSheet()), nullptr);
    m_view->createTableSheet()->reject();
    EXPECT_FALSE(state().showCreateTableSheet());

    // No view or nothing selected: no truncate.
    post(MenuCommand::sqlVexelTruncateSelectedTable);
    EXPECT_EQ(state().pendingTruncateTable(), std::nullopt);
    // From here the current item is the view v, which has no rows of its own to truncate.
    run(m_vm->selectSidebarItem(item(QStringLiteral("v"), SidebarItem::Kind::view)));
    post(MenuCommand::sqlVexelTruncateSelectedTable);
    EXPECT_EQ(state().pendingTruncateTable(), std::nullopt);
    EXPECT_EQ(m_view->truncateTableConfirmation(), nullptr);
    // One table row selected, a view current: no dump.
    state().setSelectedSidebarItemIDs({item(QStringLiteral("orders")).id()});
    // The selected rows and the view model's current item are separate state. The single selected
    // row is a table here, but the current item is still v, and that holds the command back.
    post(MenuCommand::sqlVexelDumpSelectedTable);
    EXPECT_TRUE(m_proposals.isEmpty());
    // Three rows, two of them tables: the two-table dump.
    state().setSelectedSidebarItemIDs({item(QStringLiteral("orders")).id(), item(QStringLiteral("users")).id(),
                                       item(QStringLiteral("v"), SidebarItem::Kind::view).id()});
    post(MenuCommand::sqlVexelDumpSelectedTable);
    // The list has exactly one entry, which also shows that the refused command before it proposed
    // nothing. With several tables the name is built from the database, not from a table.
    EXPECT_EQ(m_proposals, QStringList{m_database.name() + QStringLiteral("-selected-tables.sql")});
    // A table current: its own dump, and its truncate.
    run(m_vm->selectSidebarItem(item(QStringLiteral("orders"))));
    // Back to one row; with the three rows still selected the command would ask for the two-table
    // dump again.
    state().setSelectedSidebarItemIDs({item(QStringLiteral("orders")).id()});
    post(MenuCommand::sqlVexelDumpSelectedTable);
    EXPECT_EQ(m_proposals.last(), QStringLiteral("orders.sql"));
    post(MenuCommand::sqlVexelTruncateSelectedTable);
    // The command merely records which table is meant; emptying it is left to the confirmation.
    EXPECT_EQ(state().pendingTruncateTable(), item(QStringLiteral("orders")));
    ASSERT_NE(m_view->truncateTableConfirmation(), nullptr);
    // Goes through the QDialog base, where reject() is public; the call is virtual, so an override
    // in AlertDialog would still run.
    static_cast<QDialog *>(m_view->truncateTableConfirmation())->reject();
    EXPECT_EQ(state().pendingTruncateTable(), std::nullopt);

    post(MenuCommand::sqlVexelDropSelectedDatabase);
    ASSERT_NE(m_view->dropDatabaseConfirmation(), nullptr);
    EXPECT_EQ(m_view->dropDatabaseConfirmation()->windowTitle(), QStringLiteral("Drop this database?"));
    EXPECT_EQ(m_view->dropDatabaseConfirmation()->message(),
              QStringLiteral("Drop database ") + m_database.name() +
                  QStringLiteral("? This will permanently remove all tables, views, and data inside it."));
    QTest::mouseClick(button(m_view->dropDatabaseConfirmation(), QStringLiteral("Cancel")), Qt::LeftButton);
    EXPECT_EQ(state().pendingDropDatabase(), std::nullopt);
}

// Takes the preconditions away one at a time: first the selected database, then the connection,
// then the visibility of the sidebar.
TEST_F(SidebarCommands, ReceiversWithoutADatabaseOrAConnection)
{
    // Connected, no database selected.
    m_vm->setSelectedDatabase(std::nullopt);
    post(MenuCommand::sqlVexelCreateTable);
    EXPECT_FALSE(state().showCreateTableSheet());
    post(MenuCommand::sqlVexelDropSelectedDatabase);
    EXPECT_EQ(state().pendingDropDatabase(), std::nullopt);
    // Creating a database needs a connection but no selected database, so this command still works
    // where the two before it were refused.
    post(MenuCommand::sqlVexelCreateDatabase);
    EXPECT_NE(qobject_cast<CreateDatabaseSheet *>(m_view->createDatabaseSheet()), nullptr);
    m_view->createDatabaseSheet()->reject();
    EXPECT_FALSE(state().showCreateDatabaseSheet());

    run(m_vm->disconnect());
    post(MenuCommand::sqlVexelCreateDatabase);
    post(MenuCommand::sqlVexelCreateTable);
    EXPECT_FALSE(state().showCreateDatabaseSheet());
    EXPECT_FALSE(state().showCreateTableSheet());

    // A hidden sidebar takes no command.
    run(m_vm->connect(serverConnection()));
    // The view model is connected again at this point, so the connection cannot be what stops the
    // command; being hidden is the one difference from the case that opened the sheet above.
    m_view->hide();
    post(MenuCommand::sqlVexelCreateDatabase);
    EXPECT_FALSE(state().showCreateDatabaseSheet());
}

TEST_F(SidebarCommands, ConfirmationsRunTheirOperationOrNothing)
{
    // Both fields are set together to show that a drop and a truncate can be pending side by side,
    // each with its own dialog.
    state().setPendingDropTable(item(QStringLiteral("users")));
    state().setPendingTruncateTable(item(QStringLiteral("orders")));
    AlertDialog *drop = m_view->dropTableConfirmation();
    AlertDialog *truncate = m_view->truncateTableConfirmation();
    ASSERT_NE(drop, nullptr);
    ASSERT_NE(truncate, nullptr);
    EXPECT_EQ(drop->windowTitle(), QStringLiteral("Drop this table?"));
    EXPECT_EQ(drop->message(), QStringLiteral("Drop table users? This will permanently remove its structure and data."));
    EXPECT_EQ(truncate->message(),
              QStringLiteral("Truncate table orders? This will permanently remove all rows but keep the table structure."));

    // Cancel starts nothing and clears only its own field.
    QTest::mouseClick(button(truncate, QStringLiteral("Cancel")), Qt::LeftButton);
    EXPECT_EQ(state().pendingTruncateTable(), std::nullopt);
    EXPECT_EQ(state().pendingDropTable(), item(QStringLiteral("users")));
    // The row count is read from the server, so it would reveal a truncate that ran in spite of
    // the cancel.
    EXPECT_EQ(count(QStringLiteral("orders")), QStringLiteral("2"));

    QTest::mouseClick(button(drop, QStringLiteral("Drop Table")), Qt::LeftButton);
    // The field is cleared by the click itself, before the server has finished, so the drop has to
    // be polled for separately.
    EXPECT_EQ(state().pendingDropTable(), std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(!exists(QStringLiteral("users")), 30000);
    // Polled on its own because the table can be gone from the server before the waiting task
    // resumes and writes the status.
    QTRY_COMPARE_WITH_TIMEOUT(m_vm->statusMessage(), QStringLiteral("Dropped ") + m_database.name() + QStringLiteral(".users"), 30000);

    state().setPendingTruncateTable(item(QStringLiteral("orders")));
    // Asks the view for the dialog again, since the pointer in truncate belongs to the
    // confirmation that was cancelled.
    QTest::mouseClick(button(m_view->truncateTableConfirmation(), QStringLiteral("Truncate Table")), Qt::LeftButton);
    EXPECT_EQ(state().pendingTruncateTable(), std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("orders")), QStringLiteral("0"), 30000);

    // A confirmation whose field was cleared meanwhile does nothing.
    state().setPendingDropTable(item(QStringLiteral("items")));
    // A QPointer turns null when the dialog is deleted, so the test can wait for that without
    // touching freed memory.
    QPointer<AlertDialog> late = m_view->dropTableConfirmation();
    // The first call uses up the pending table, and the second finds the field empty and must
    // start nothing.
    state().confirmDropTable();
    state().confirmDropTable();
    QTRY_VERIFY_WITH_TIMEOUT(!exists(QStringLiteral("items")), 30000);
    QTRY_VERIFY(!late);

    TestConnection other(TestServers::plainMariaDb());
    // Eight hex digits of a random UUID, as in vx_doomed_1a2b3c4d, keep the name apart from those
    // of other runs on the same server.
    const QString doomed = QStringLiteral("vx_doomed_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    ASSERT_TRUE(other.exec(QStringLiteral("CREATE DATABASE ") + doomed));
    state().setPendingDropDatabase(doomed);
    QTest::mouseClick(button(m_view->dropDatabaseConfirmation(), QStringLiteral("Drop Database")), Qt::LeftButton);
    EXPECT_EQ(state().pendingDropDatabase(), std::nullopt);
    // Asks the server's own catalogue over the second connection, so the result does not depend on
    // the view model's list of databases.
    QTRY_COMPARE_WITH_TIMEOUT(other.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '") +
                                          doomed + u'\''),
                              QStringLiteral("0"), 30000);
}

// Each kind set on the state must bring up the right sheet, filled with a proposed name and the
// targets that make sense for it.
TEST_F(SidebarCommands, UtilitySheetsGetTheirNamesAndCandidates)
{
    const SidebarItem orders = item(QStringLiteral("orders"));
    state().setTableUtilitySheet(TableUtilitySheet{Kind::duplicate, orders});
    auto *duplicate = qobject_cast<DuplicateTableSidebarSheet *>(m_view->tableUtilitySheet());
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->titleText(), QStringLiteral("Duplicate Table"));
    // Within the same database the copy needs a name of its own, so a suffix is added: orders
    // becomes orders_copy here and orders_schema for a schema copy.
    EXPECT_EQ(duplicate->nameField()->text(), QStringLiteral("orders_copy"));

    // Another utility replaces the open sheet.
    QPointer<QDialog> replaced = duplicate;
    state().setTableUtilitySheet(TableUtilitySheet{Kind::copySchema, orders});
    // Waits through the event loop until the first sheet is really deleted, not just hidden.
    QTRY_VERIFY(!replaced);
    // Both kinds share one sheet class, so the cast cannot tell them apart; the title, button and
    // proposed name do.
    auto *schema = qobject_cast<DuplicateTableSidebarSheet *>(m_view->tableUtilitySheet());
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(schema->titleText(), QStringLiteral("Copy Schema"));
    EXPECT_EQ(schema->primaryButton()->text(), QStringLiteral("Create Copy"));
    EXPECT_EQ(schema->nameField()->text(), QStringLiteral("orders_schema"));

    // Copy data: the cached tables without the source, in cache order.
    QHash<QString, QStringList> tables = m_vm->tablesForDatabase();
    // Replaces the cached entry with a fixed list, so the expected candidates do not depend on
    // what was loaded before.
    tables.insert(m_database.name(), {QStringLiteral("orders"), QStringLiteral("items"), QStringLiteral("users")});
    m_vm->setTablesForDatabase(tables);
    state().setTableUtilitySheet(TableUtilitySheet{Kind::copyData, orders});
    auto *copy = qobject_cast<CopyTableDataSidebarSheet *>(m_view->tableUtilitySheet());
    ASSERT_NE(copy, nullptr);
    QStringList offered;
    for (int i = 0; i < copy->targetPicker()->count(); ++i)
        offered.append(copy->targetPicker()->itemText(i));
    // The first entry is a prompt, not a table. From orders, items, users the source drops out and
    // the other two keep their order.
    EXPECT_EQ(offered, (QStringList{"Select a target table…", "items", "users"}));
    // A database missing from the cache gives an empty list and no error.
    EXPECT_TRUE(state().copyDataCandidates(SidebarItem{QStringLiteral("uncached"), QStringLiteral("orders")}).isEmpty());

    // Across databases: the picker's list without the source's database.
    m_vm->setDatabases({QStringLiteral("information_schema"), QStringLiteral("archive"), m_database.name(),
                        QStringLiteral("mysql"), QStringLiteral("zeta")});
    state().setTableUtilitySheet(TableUtilitySheet{Kind::duplicateToDatabase, orders});
    auto *across = qobject_cast<CrossDatabaseTableSidebarSheet *>(m_view->tableUtilitySheet());
    ASSERT_NE(across, nullptr);
    offered.clear();
    for (int i = 0; i < across->databasePicker()->count(); ++i)
        offered.append(across->databasePicker()->itemText(i));
    // Five databases go in and two come out: besides the source's own, information_schema and
    // mysql are left out.
    EXPECT_EQ(offered, (QStringList{"Select a database…", "archive", "zeta"}));
    // The first real candidate is the target from the start, although the picker also holds a
    // prompt entry.
    EXPECT_EQ(across->targetDatabase(), QStringLiteral("archive"));
    // No suffix is needed here, because the copy lands in another database.
    EXPECT_EQ(across->nameField()->text(), QStringLiteral("orders"));
    EXPECT_EQ(across->titleText(), QStringLiteral("Duplicate to Database"));

    state().setTableUtilitySheet(TableUtilitySheet{Kind::copySchemaToDatabase, orders});
    auto *acrossSchema = qobject_cast<CrossDatabaseTableSidebarSheet *>(m_view->tableUtilitySheet());
    ASSERT_NE(acrossSchema, nullptr);
    EXPECT_EQ(acrossSchema->titleText(), QStringLiteral("Copy Schema to Database"));
    EXPECT_EQ(acrossSchema->nameField()->text(), QStringLiteral("orders"));

    // Closing the sheet clears the field.
    acrossSchema->reject();
    EXPECT_EQ(state().tableUtilitySheet(), std::nullopt);
}

// Checks the static copy function by its return value first, then the same success and failure as
// the sheet presents them.
TEST_F(SidebarCommands, CrossDatabaseAnswersWhetherTheCopyWorked)
{
    TempDatabase target;
    // The target already has a table called orders, so copying under that name must fail.
    target.exec(QStringLiteral("CREATE TABLE orders (id INT)"));
    // The copy is a static coroutine that takes the view model as a QPointer, which turns null if
    // the view model is destroyed while the copy is waiting.
    const QPointer<AppViewModel> vm(m_vm.get());
    const SidebarItem orders = item(QStringLiteral("orders"));
    EXPECT_FALSE(waitForTask(
        SidebarViewState::duplicateTableAcrossDatabases(vm, orders, target.name(), QStringLiteral("orders"), true)));
    EXPECT_TRUE(m_vm->errorMessage().has_value());
    EXPECT_TRUE(waitForTask(
        SidebarViewState::duplicateTableAcrossDatabases(vm, orders, target.name(), QStringLiteral("copied"), true)));
    // Both rows of orders arrived, so this call copied the data and not just the structure.
    EXPECT_EQ(target.value(QStringLiteral("SELECT COUNT(*) FROM copied")), QStringLiteral("2"));

    // Through the sheet: a failure keeps it open with the error, taller.
    run(m_vm->selectDatabase(m_database.name()));
    // Leaves the target as the one database to offer besides the source, so the sheet has it
    // chosen without a pick.
    m_vm->setDatabases({m_database.name(), target.name()});
    state().setTableUtilitySheet(TableUtilitySheet{Kind::duplicateToDatabase, orders});
    auto *sheet = qobject_cast<CrossDatabaseTableSidebarSheet *>(m_view->tableUtilitySheet());
    ASSERT_NE(sheet, nullptr);
    // The name field still holds the proposed orders, which exists in the target, so this first
    // attempt fails.
    QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(sheet->showsError(), 30000);
    EXPECT_EQ(sheet->size(), CrossDatabaseTableSidebarSheet::errorSize);
    EXPECT_TRUE(sheet->isVisible());
    // The retry uses the same open sheet; a new name is all it takes.
    sheet->nameField()->setText(QStringLiteral("again"));
    QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->tableUtilitySheet(), 30000);
    EXPECT_EQ(state().tableUtilitySheet(), std::nullopt);
    // After a successful copy the selection moves to the new table in the other database.
    EXPECT_EQ(m_vm->selectedItem(), (SidebarItem{target.name(), QStringLiteral("again"), SidebarItem::Kind::table}));
}

TEST_F(SidebarCommands, SheetsStartTheirOperations)
{
    state().setRenamingTable(item(QStringLiteral("users")));
    auto *rename = qobject_cast<RenameTableSidebarSheet *>(m_view->renameSheet());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->nameField()->text(), QStringLiteral("users"));
    rename->nameField()->setText(QStringLiteral("people"));
    QTest::mouseClick(rename->primaryButton(), Qt::LeftButton);
    // Each sheet closes once the server has taken its change.
    QTRY_VERIFY_WITH_TIMEOUT(!state().renamingTable(), 30000);
    // No polling is needed: the sheet closing already means that the server has renamed the table.
    EXPECT_TRUE(exists(QStringLiteral("people")));

    state().setTableUtilitySheet(TableUtilitySheet{Kind::copyData, item(QStringLiteral("orders"))});
    auto *copy = qobject_cast<CopyTableDataSidebarSheet *>(m_view->tableUtilitySheet());
    ASSERT_NE(copy, nullptr);
    // Looked up by its text because the prompt entry shifts the positions.
    copy->targetPicker()->setCurrentIndex(copy->targetPicker()->findText(QStringLiteral("items")));
    QTest::mouseClick(copy->primaryButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!state().tableUtilitySheet(), 30000);
    // items has no qty column, so two rows arriving also shows that the copy does not need both
    // tables to have the same columns.
    EXPECT_EQ(count(QStringLiteral("items")), QStringLiteral("2"));

    state().setShowCreateTableSheet(true);
    auto *create = qobject_cast<CreateTableSheet *>(m_view->createTableSheet());
    ASSERT_NE(create, nullptr);
    // A name is the one thing filled in; the columns the sheet starts with are enough to create
    // the table.
    create->tableNameField()->setText(QStringLiteral("made"));
    QTest::mouseClick(create->primaryButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!state().showCreateTableSheet(), 30000);
    EXPECT_TRUE(exists(QStringLiteral("made")));

    // The create-table sheet empties when the database selection goes.
    state().setShowCreateTableSheet(true);
    QPointer<QDialog> full = m_view->createTableSheet();
    ASSERT_NE(qobject_cast<CreateTableSheet *>(full.data()), nullptr);
    m_vm->setSelectedDatabase(std::nullopt);
    QTRY_VERIFY(!full);
    ASSERT_NE(m_view->createTableSheet(), nullptr);
    // The flag stays set and a dialog stays open, but it is no longer a CreateTableSheet, since
    // there is no database to create a table in.
    EXPECT_EQ(qobject_cast<CreateTableSheet *>(m_view->createTableSheet()), nullptr);
    EXPECT_TRUE(state().showCreateTableSheet());
}

TEST_F(SidebarCommands, OddNamesShowAsPlainTextWrapped)
{
    // Mixes markup, quotes, right-to-left letters and 300 characters without a break. No such
    // table exists on the server; the dialog needs just the text, and it is rejected at the end.
    const QString name = QStringLiteral("<b>x</b> `q' \"d\" \u05E9\u05DC\u05D5\u05DD ") + QString(300, u'n');
    state().setPendingDropTable(SidebarItem{m_database.name(), name, SidebarItem::Kind::table});
    AlertDialog *drop = m_view->dropTableConfirmation();
    ASSERT_NE(drop, nullptr);
    // The tags must survive as characters of the message.
    EXPECT_TRUE(drop->message().startsWith(QStringLiteral("Drop table <b>x</b>")));
    QTRY_VERIFY(drop->isVisible());
    // Without wrapping inside the long run of letters, that run alone would push the dialog past
    // this width.
    EXPECT_LE(drop->width(), 400);
    // Saves a picture for looking at; whether saving worked is not checked.
    drop->grab().save(WidgetPictures::path(QStringLiteral("sidebar-drop-confirmation.png")));
    static_cast<QDialog *>(drop)->reject();
}

}
