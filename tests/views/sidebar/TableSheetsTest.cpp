/*
 * Opens the sidebar's sheets for creating, renaming, duplicating and copying over a real window,
 * and checks their texts, when their main button is enabled, what they hand over and when they
 * close. A sheet does not do the work itself: it calls a handler that returns a coroutine, and the
 * answer decides whether it closes or stays. The create and cross-database sheets get a bool and
 * show the view model's error message, while the rename, duplicate and copy-data sheets get a
 * SaveRefusal, which is empty when the name was accepted. The view model is connected to a fresh
 * database, so some tests run a create against the server while the others answer at once.
 */
#include "viewmodel/ViewModelFixture.h"

#include "support/FilterRule.h"
#include "support/TempDatabase.h"
#include "support/WidgetPictures.h"

#include "views/common/CheckBox.h"
#include "views/common/ErrorRow.h"
#include "views/sidebar/CopyTableDataSidebarSheet.h"
#include "views/sidebar/CreateDatabaseSheet.h"
#include "views/sidebar/CreateTableSheet.h"
#include "views/sidebar/CrossDatabaseTableSidebarSheet.h"
#include "views/sidebar/DuplicateTableSidebarSheet.h"
#include "views/sidebar/RenameTableSidebarSheet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Takes the place of the operation behind a sheet: a coroutine that waits for nothing and ends
// with the outcome the test chose. True closes the sheet, false keeps it open.
QCoro::Task<bool> answer(bool value)
{
    co_return value;
}

// The same for sheets that take a reason instead of a bool: std::nullopt accepts and closes, a
// text refuses and is shown in the error row.
QCoro::Task<SheetFrame::SaveRefusal> refusalAnswer(SheetFrame::SaveRefusal refusal)
{
    co_return refusal;
}

// What the sidebar hands the create sheets: the operation, then whether it
// left no error.
QCoro::Task<bool> createThrough(QPointer<AppViewModel> vm, QString table, QString column, QString type, bool key,
                                bool increment)
{
    // The arguments are taken by value because the coroutine goes on after the call that started
    // it has returned. The model may be destroyed during the wait, so the QPointer is tested again
    // before the error is read, and a model that is gone counts as failure.
    co_await vm->createTable(table, column, type, key, increment);
    co_return vm && !vm->errorMessage();
}

// Sheets over a window, on a view model connected to a fresh database.
class TableSheets : public ViewModelFixture {
protected:
    // The table exists before the model connects and selects the database. Its two rows and the
    // code column matter to the filter test, and its name, t, to the test that provokes "already
    // exists". A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        m_database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, code VARCHAR(20));"
                                       "INSERT INTO t VALUES (1, 'a'), (2, 'b')"));
        m_vm = newViewModel();
        run(m_vm->connect(serverConnection()));
        ASSERT_TRUE(m_vm->isConnected());
        run(m_vm->selectDatabase(m_database.name()));
        m_window.resize(800, 600);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // The sheet is deleted by hand because its parent m_window lives until the fixture is
    // destroyed, which is after the model is gone. If the sheet has been deleted already, the
    // QPointer is null and the delete does nothing.
    void TearDown() override
    {
        delete m_sheet;
        m_vm.reset();
    }

    // Uses open(), which returns at once, so the test can go on driving the sheet. The sheet is
    // remembered in m_sheet for TearDown; a later call replaces that pointer without deleting the
    // earlier sheet, so tests that want it gone delete m_sheet first.
    template <typename Sheet>
    Sheet *present(Sheet *sheet)
    {
        m_sheet = sheet;
        sheet->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        return sheet;
    }

    // Tests of the form alone pass a handler with a fixed answer; tests of the whole path to the
    // server pass throughModel().
    CreateTableSheet *presentCreateTable(CreateTableSheet::CreateHandler handler)
    {
        return present(new CreateTableSheet(*m_vm, m_database.name(), std::move(handler), &m_window));
    }

    // The lambda is not a coroutine itself. It copies its captured pointer into the parameters of
    // createThrough, so a create that is still running does not depend on the lambda, which may be
    // destroyed along with the sheet.
    CreateTableSheet::CreateHandler throughModel()
    {
        QPointer<AppViewModel> vm(m_vm.get());
        return [vm](QString table, QString column, QString type, bool key, bool increment) {
            return createThrough(vm, table, column, type, key, increment);
        };
    }

    // Selecting everything and pressing Backspace empties the field whatever it held, so an empty
    // text leaves an empty field.
    static void replaceText(QLineEdit *field, const QString &text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        // As typed; QTest has no keys for every character.
        field->insert(text);
    }

    // Declared first and so destroyed last, after the model that is connected to it.
    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_vm;
    QWidget m_window;
    // A QPointer turns null when the dialog is destroyed by anyone, so deleting m_sheet twice is
    // harmless.
    QPointer<QDialog> m_sheet;
};

TEST_F(TableSheets, CreateTableOpensWithItsStarterValuesAndTexts)
{
    CreateTableSheet *sheet = presentCreateTable([](QString, QString, QString, bool, bool) { return answer(true); });
    EXPECT_EQ(sheet->titleText(), QStringLiteral("New Table"));
    EXPECT_EQ(sheet->subtitleText(), QStringLiteral("Create a starter table in ") + m_database.name() + u'.');
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("Create Table"));
    EXPECT_EQ(sheet->tableNameField()->placeholderText(), QStringLiteral("new_table"));
    EXPECT_EQ(sheet->columnNameField()->text(), QStringLiteral("id"));
    EXPECT_EQ(sheet->columnTypeField()->text(), QStringLiteral("BIGINT UNSIGNED"));
    EXPECT_TRUE(sheet->primaryKeyToggle()->isChecked());
    EXPECT_TRUE(sheet->autoIncrementToggle()->isChecked());
    EXPECT_TRUE(sheet->autoIncrementToggle()->isEnabled());
    EXPECT_EQ(sheet->size(), CreateTableSheet::plainSize);
    EXPECT_FALSE(sheet->showsError());
    // A QPushButton inside a dialog is autoDefault unless told otherwise, and QDialog presses such
    // a button on Enter. Both properties must be off for Enter to leave the sheet alone.
    for (QPushButton *button : sheet->findChildren<QPushButton *>()) {
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
}

// Text made only of spaces or a tab counts as missing, while spaces around a real value do not
// matter: " o " with " c " and " INT " can be submitted.
TEST_F(TableSheets, CreateTableCanSubmitOnlyWithAllThreeTexts)
{
    CreateTableSheet *sheet = presentCreateTable([](QString, QString, QString, bool, bool) { return answer(true); });
    struct Case {
        const char *table;
        const char *column;
        const char *type;
        bool enabled;
    };
    const Case cases[] = {
        {"", "id", "BIGINT UNSIGNED", false},  {"   ", "id", "BIGINT UNSIGNED", false},
        {"orders", "id", "BIGINT UNSIGNED", true}, {"orders", " ", "BIGINT UNSIGNED", false},
        {"orders", "id", "", false},           {"orders", "id", "\t", false},
        {" o ", " c ", " INT ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "|" + c.column + "|" + c.type);
        replaceText(sheet->tableNameField(), QString::fromUtf8(c.table));
        replaceText(sheet->columnNameField(), QString::fromUtf8(c.column));
        replaceText(sheet->columnTypeField(), QString::fromUtf8(c.type));
        // The rule and the button are checked separately, since the button could miss an update
        // when a field changes.
        EXPECT_EQ(sheet->canSubmit(), c.enabled);
        EXPECT_EQ(sheet->primaryButton()->isEnabled(), c.enabled);
    }
}

// Auto increment depends on the primary key. Switching the key off both unticks and disables it;
// switching the key back on only enables it again, so the user has to tick it anew.
TEST_F(TableSheets, PrimaryKeyOffTurnsAutoIncrementOffAndBackOnLeavesItOff)
{
    CreateTableSheet *sheet = presentCreateTable([](QString, QString, QString, bool, bool) { return answer(true); });
    QTest::mouseClick(sheet->primaryKeyToggle(), Qt::LeftButton);
    EXPECT_FALSE(sheet->primaryKeyToggle()->isChecked());
    EXPECT_FALSE(sheet->autoIncrementToggle()->isChecked());
    EXPECT_FALSE(sheet->autoIncrementToggle()->isEnabled());
    QTest::mouseClick(sheet->primaryKeyToggle(), Qt::LeftButton);
    EXPECT_TRUE(sheet->primaryKeyToggle()->isChecked());
    EXPECT_FALSE(sheet->autoIncrementToggle()->isChecked());
    EXPECT_TRUE(sheet->autoIncrementToggle()->isEnabled());
    QTest::mouseClick(sheet->autoIncrementToggle(), Qt::LeftButton);
    EXPECT_TRUE(sheet->autoIncrementToggle()->isChecked());
}

// The menu actions are triggered by position, counted from zero, so index 6 is DECIMAL(10,2).
TEST_F(TableSheets, APresetReplacesTheWholeTypeText)
{
    CreateTableSheet *sheet = presentCreateTable([](QString, QString, QString, bool, bool) { return answer(true); });
    EXPECT_EQ(sheet->presetsButton()->text(), QStringLiteral("Presets"));
    EXPECT_EQ(sheet->presetsButton()->popupMode(), QToolButton::InstantPopup);
    QStringList titles;
    for (const QAction *action : sheet->presetsButton()->menu()->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{"BIGINT UNSIGNED", "INT UNSIGNED", "VARCHAR(255)", "TEXT", "DATETIME", "TIMESTAMP",
                                   "DECIMAL(10,2)", "CHAR(36)"}));
    // Text unlike every preset goes in first, so that a preset which was added to the text instead
    // of replacing it would show up.
    replaceText(sheet->columnTypeField(), QStringLiteral("MEDIUMINT typed"));
    sheet->presetsButton()->menu()->actions().at(6)->trigger();
    EXPECT_EQ(sheet->columnTypeField()->text(), QStringLiteral("DECIMAL(10,2)"));
}

// Walks the error row through its whole life: an old error cleared on opening, a real one from the
// server, one that survives editing, and its removal together with the message.
TEST_F(TableSheets, TheErrorRowAndTheHeightFollowTheErrorMessage)
{
    m_vm->setErrorMessage(QStringLiteral("an earlier error"));
    CreateTableSheet *sheet = presentCreateTable(throughModel());
    // A fresh sheet opens without an earlier error.
    EXPECT_EQ(m_vm->errorMessage(), std::nullopt);
    EXPECT_EQ(sheet->height(), 300);

    // SetUp has already created a table t, so the server refuses this one. The wait is long
    // because the answer comes from a real server.
    QTest::keyClicks(sheet->tableNameField(), QStringLiteral("t"));
    QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_vm->errorMessage().has_value(), 30000);
    EXPECT_TRUE(m_vm->errorMessage()->contains(QStringLiteral("already exists")));
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Create table failed"));
    QTRY_VERIFY(sheet->showsError());
    // The sheet has two fixed sizes and switches between them with the error row.
    EXPECT_EQ(sheet->size(), CreateTableSheet::errorSize);
    EXPECT_EQ(sheet->errorRow()->text(), *m_vm->errorMessage());
    EXPECT_TRUE(sheet->isVisible());
    // Editing keeps the error; it goes when the message does.
    QTest::keyClicks(sheet->tableNameField(), QStringLiteral("2"));
    EXPECT_TRUE(sheet->showsError());
    m_vm->setErrorMessage(std::nullopt);
    EXPECT_FALSE(sheet->showsError());
    EXPECT_EQ(sheet->height(), 300);

    CreateDatabaseSheet *database = new CreateDatabaseSheet(
        *m_vm, [](QString) { return answer(false); }, &m_window);
    // present() would overwrite m_sheet, so the table sheet is deleted while it is still the one
    // held there.
    delete m_sheet;
    present(database);
    EXPECT_EQ(database->size(), CreateDatabaseSheet::plainSize);
    // No create is attempted here: the message on the model alone makes this sheet grow, and
    // clearing it makes the sheet shrink.
    m_vm->setErrorMessage(QStringLiteral("Can't create database; database exists"));
    EXPECT_EQ(database->size(), CreateDatabaseSheet::errorSize);
    EXPECT_EQ(database->errorRow()->text(), QStringLiteral("Can't create database; database exists"));
    m_vm->setErrorMessage(std::nullopt);
    EXPECT_EQ(database->size(), CreateDatabaseSheet::plainSize);
}

// The busy flag is set on the model directly, so it stands for anything the tab may be doing, not
// just a create started from this sheet.
TEST_F(TableSheets, CreateDatabaseIsBlockedWhileTheTabIsBusy)
{
    QStringList handed;
    CreateDatabaseSheet *sheet = present(new CreateDatabaseSheet(
        *m_vm,
        [&handed](QString name) {
            handed.append(name);
            return answer(false);
        },
        &m_window));
    EXPECT_EQ(sheet->titleText(), QStringLiteral("New Database"));
    EXPECT_EQ(sheet->subtitleText(), QStringLiteral("Create a new database on the connected server."));
    EXPECT_EQ(sheet->nameField()->placeholderText(), QStringLiteral("new_database"));
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    // The surrounding spaces neither block the button nor reach the handler, which later gets
    // plain "shop". The create table sheet differs here and passes its texts on untrimmed.
    QTest::keyClicks(sheet->nameField(), QStringLiteral("  shop \t"));
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());

    m_vm->setIsLoading(true);
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("Creating…"));
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    // While busy, neither close() nor Ctrl+Escape may take the sheet away, in line with the
    // disabled Cancel button.
    sheet->close();
    QTest::keyClick(sheet->nameField(), Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_TRUE(sheet->isVisible());

    m_vm->setIsLoading(false);
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("Create Database"));
    QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
    QTRY_COMPARE(handed, QStringList{QStringLiteral("shop")});
    // The handler answered false, so the sheet stays open although the click went through.
    EXPECT_TRUE(sheet->isVisible());
}

// QDialog rejects on a plain Escape and presses a default button on Enter. The sheets turn both
// off, so that a stray key can neither lose typed text nor start an operation.
TEST_F(TableSheets, OnlyCtrlEscapeCloses)
{
    bool called = false;
    RenameTableSidebarSheet *sheet = present(new RenameTableSidebarSheet(
        QStringLiteral("orders"),
        [&called](QString) {
            called = true;
            return refusalAnswer(std::nullopt);
        },
        &m_window));
    QTest::keyClicks(sheet->nameField(), QStringLiteral("_new"));
    // Sent to the field, where the user would be typing. The name has been changed to orders_new,
    // so the main button is enabled and a working Enter would have called the handler.
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    QTest::keyClick(sheet->nameField(), Qt::Key_Enter);
    QTest::keyClick(sheet->nameField(), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(called);
    QTest::keyClick(sheet->nameField(), Qt::Key_Escape, Qt::ControlModifier);
    QTRY_VERIFY(!sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_FALSE(called);

    // The same keys on a create sheet, which is another class with another kind of handler. Its
    // handler would answer true, so a submit by Enter would show both in the flag and in a closed
    // sheet.
    CreateTableSheet *create = presentCreateTable([&called](QString, QString, QString, bool, bool) {
        called = true;
        return answer(true);
    });
    QTest::keyClicks(create->tableNameField(), QStringLiteral("x"));
    QTest::keyClick(create->tableNameField(), Qt::Key_Return);
    QTest::keyClick(create->tableNameField(), Qt::Key_Escape);
    EXPECT_TRUE(create->isVisible());
    EXPECT_FALSE(called);
    QTest::keyClick(create->tableNameField(), Qt::Key_Escape, Qt::ControlModifier);
    QTRY_VERIFY(!create->isVisible());
}

// The button compares the trimmed text with the current name, so an unchanged, blank or empty name
// has nothing to submit.
TEST_F(TableSheets, RenameHandsOverTheTrimmedNameAndClosesOnceTaken)
{
    QStringList handed;
    RenameTableSidebarSheet *sheet = present(new RenameTableSidebarSheet(
        QStringLiteral("orders"),
        [&handed](QString name) {
            handed.append(name);
            return refusalAnswer(std::nullopt);
        },
        &m_window));
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Rename Table"));
    EXPECT_EQ(sheet->subtitleText(), QStringLiteral("Change the table name from the sidebar."));
    EXPECT_EQ(sheet->size(), RenameTableSidebarSheet::plainSize);
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("orders"));
    EXPECT_EQ(sheet->nameField()->placeholderText(), QStringLiteral("table_name"));
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    for (const QString &text : {QStringLiteral("  orders "), QStringLiteral("   "), QString()}) {
        replaceText(sheet->nameField(), text);
        EXPECT_FALSE(sheet->primaryButton()->isEnabled()) << text.toStdString();
    }
    // Trims to Orders, which differs from orders only in case. That counts as a new name, so the
    // button comes on.
    replaceText(sheet->nameField(), QStringLiteral("  Orders\t"));
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());
    QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
    // Checked without waiting because the handler is called within the click. Closing depends on
    // the coroutine's answer and is therefore waited for.
    EXPECT_EQ(handed, QStringList{QStringLiteral("Orders")});
    QTRY_VERIFY(!sheet->isVisible());
}

TEST_F(TableSheets, ARefusedNameKeepsItsSheetOpenWithTheReason)
{
    const QString reason = QStringLiteral("MySQL error: Table 'taken' already exists");
    using Make = std::function<SidebarSheet *(TableNameSheet::Submit)>;
    // One maker for each sheet, because their constructors take different arguments. Both return
    // the SidebarSheet base, so the loop below can treat them alike.
    const QList<Make> makes{
        [this](TableNameSheet::Submit submit) {
            return present(new RenameTableSidebarSheet(QStringLiteral("orders"), std::move(submit), &m_window));
        },
        [this](TableNameSheet::Submit submit) {
            return present(new DuplicateTableSidebarSheet(QStringLiteral("Duplicate Table"), QString(),
                                                          QStringLiteral("Duplicate"), QStringLiteral("orders"),
                                                          QStringLiteral("orders_copy"), std::move(submit), &m_window));
        },
    };
    for (const Make &make : makes) {
        SidebarSheet *sheet = make([reason](QString) { return refusalAnswer(reason); });
        // Found by object name, which both sheets give their name field.
        auto *field = sheet->findChild<QLineEdit *>(QStringLiteral("tableNameField"));
        replaceText(field, QStringLiteral("taken"));
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(sheet->showsError());
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->errorRow()->text(), reason);
        // The refused text stays in the field, so the user can correct it instead of typing it
        // again. The sheet also has to be taller than its plain size to make room for the reason.
        EXPECT_EQ(field->text(), QStringLiteral("taken"));
        EXPECT_GT(sheet->height(), RenameTableSidebarSheet::plainSize.height());
        EXPECT_EQ(WidgetPictures::drawingFaults(sheet), QStringList());
        sheet->grab().save(WidgetPictures::path(sheet->objectName() + QStringLiteral("-refused.png")));
        // Clears the way for the next maker, whose sheet takes over m_sheet.
        delete m_sheet;
    }
}

// Runs the same input twice, and only the handler's answer differs. After false the sheet is still
// open and is deleted here; after true it has closed, and TearDown takes care of it.
TEST_F(TableSheets, CreateTableClosesOnTrueAndStaysOnFalse)
{
    for (const bool outcome : {false, true}) {
        SCOPED_TRACE(outcome);
        QList<QStringList> handed;
        CreateTableSheet *sheet = presentCreateTable([&handed, outcome](QString t, QString c, QString type, bool k, bool i) {
            // The two flags become words or empty strings, so that one list comparison covers all
            // five arguments.
            handed.append(QStringList{t, c, type, k ? "key" : "", i ? "increment" : ""});
            return answer(outcome);
        });
        QTest::keyClicks(sheet->tableNameField(), QStringLiteral(" orders "));
        // Turning the key off also turns auto increment off, which is why both of the last two
        // entries are expected to be empty.
        QTest::mouseClick(sheet->primaryKeyToggle(), Qt::LeftButton);
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        // Untrimmed, as typed: the operation trims.
        EXPECT_EQ(handed, (QList<QStringList>{QStringList{" orders ", "id", "BIGINT UNSIGNED", "", ""}}));
        QTRY_COMPARE(sheet->isVisible(), !outcome);
        if (!outcome)
            delete m_sheet;
    }
}

// The create belongs to the model, so it must finish after its sheet is gone, and the answer that
// comes back late must not touch the deleted sheet.
TEST_F(TableSheets, ASheetClosedWhileCreatingIsLeftAlone)
{
    CreateTableSheet *sheet = presentCreateTable(throughModel());
    QTest::keyClicks(sheet->tableNameField(), QStringLiteral("late"));
    QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
    // Cancel stays enabled while the create runs; the sheet goes at once.
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    delete m_sheet;
    // The status message shows that the table was still created. Waiting for loading to end as
    // well keeps TearDown from destroying the model in the middle of the operation.
    QTRY_COMPARE_WITH_TIMEOUT(m_vm->statusMessage(), QStringLiteral("Created table ") + m_database.name() + QStringLiteral(".late"), 30000);
    QTRY_VERIFY(!m_vm->isLoading());
}

// Sets up a filter and a sort on the column code, then creates a table without that column. If
// either were carried over, the new table's rows would be asked for by a column it does not have.
TEST_F(TableSheets, ACreateOverAFilteredTableOpensTheNewTableClean)
{
    m_vm->storeActiveTab(ContentTab::content);
    run(m_vm->selectSidebarItem(SidebarItem{m_database.name(), QStringLiteral("t"), SidebarItem::Kind::table}));
    m_vm->setTableFilters({filterRule(QStringLiteral("code"), TableFilterOperator::equals, QStringLiteral("a"))});
    m_vm->setTableSortColumn(QStringLiteral("code"));
    run(m_vm->loadTableContent(*m_vm->selectedItem(), 0, false));
    // Only the row with code 'a' of the two in t passes the filter, which proves that it was in
    // effect before the create.
    ASSERT_EQ(m_vm->tableData()->rows.rowCount(), 1);

    CreateTableSheet *sheet = presentCreateTable(throughModel());
    QTest::keyClicks(sheet->tableNameField(), QStringLiteral("fresh"));
    QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->isVisible(), 30000);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    // The create moves the selection to the new table by itself; the test never selects it.
    EXPECT_EQ(m_vm->selectedItem(), (SidebarItem{m_database.name(), QStringLiteral("fresh"), SidebarItem::Kind::table}));
    EXPECT_TRUE(m_vm->tableFilters().isEmpty());
    EXPECT_EQ(m_vm->tableSortColumn(), std::nullopt);
    ASSERT_TRUE(m_vm->tableData().has_value());
    EXPECT_EQ(m_vm->tableData()->page, 0);
    EXPECT_EQ(m_vm->tableData()->rows.rowCount(), 0);
    // The new table has only the starter column id. Together with the row count of zero, this
    // shows that the data on display is its own and not left over from t.
    EXPECT_FALSE(m_vm->tableData()->columns.contains(QStringLiteral("code")));
    EXPECT_EQ(m_vm->errorMessage(), std::nullopt);
}

TEST_F(TableSheets, DuplicateSheetProposesANameAndHandsOverTheTrimmedOne)
{
    QStringList handed;
    DuplicateTableSidebarSheet *sheet = present(new DuplicateTableSidebarSheet(
        QStringLiteral("Duplicate Table"), QStringLiteral("Create a new table with the same schema and data."),
        QStringLiteral("Duplicate"), QStringLiteral("orders"), QStringLiteral("orders_copy"),
        [&handed](QString name) {
            handed.append(name);
            return refusalAnswer(std::nullopt);
        },
        &m_window));
    EXPECT_EQ(sheet->size(), DuplicateTableSidebarSheet::plainSize);
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("Duplicate"));
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("orders_copy"));
    EXPECT_EQ(sheet->nameField()->placeholderText(), QStringLiteral("table_name"));
    // Unlike the rename sheet, this one opens with a name that can be used straight away, so the
    // button is enabled before anything is typed.
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());
    // Besides empty and blank text, the name of the source table is turned down as well, even with
    // spaces around it.
    for (const QString &text : {QString(), QStringLiteral("  \n"), QStringLiteral(" orders ")}) {
        replaceText(sheet->nameField(), text);
        EXPECT_FALSE(sheet->primaryButton()->isEnabled()) << text.toStdString();
    }
    replaceText(sheet->nameField(), QStringLiteral(" orders_2 "));
    QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
    EXPECT_EQ(handed, QStringList{QStringLiteral("orders_2")});
    QTRY_VERIFY(!sheet->isVisible());
}

// Entry 0 of the picker is the prompt and not a table, so the targets start at 1 and index 2 means
// users. Going back to the prompt disables the button again.
TEST_F(TableSheets, CopyDataSheetStartsWithNoTarget)
{
    QStringList handed;
    CopyTableDataSidebarSheet *sheet = present(new CopyTableDataSidebarSheet(
        QStringLiteral("orders"), {QStringLiteral("items"), QStringLiteral("users")},
        [&handed](QString name) {
            handed.append(name);
            return refusalAnswer(std::nullopt);
        },
        &m_window));
    EXPECT_EQ(sheet->size(), CopyTableDataSidebarSheet::plainSize);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Copy Data"));
    EXPECT_EQ(sheet->subtitleText(), QStringLiteral("Copy rows from orders into another table."));
    EXPECT_EQ(sheet->targetPicker()->currentText(), QStringLiteral("Select a target table…"));
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    sheet->targetPicker()->setCurrentIndex(2);
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());
    sheet->targetPicker()->setCurrentIndex(0);
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    sheet->targetPicker()->setCurrentIndex(2);
    QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
    EXPECT_EQ(handed, QStringList{QStringLiteral("users")});
    QTRY_VERIFY(!sheet->isVisible());

    // Without any targets only the prompt is left, hence a count of 1. The button stays off, so
    // the empty handler is not called.
    CopyTableDataSidebarSheet *empty = present(new CopyTableDataSidebarSheet(QStringLiteral("orders"), {}, {}, &m_window));
    EXPECT_EQ(empty->targetPicker()->count(), 1);
    EXPECT_FALSE(empty->primaryButton()->isEnabled());
}

// The picker holds the prompt at 0, archive at 1 and backup at 2. The sheet starts on the first
// real target, so it can be submitted as soon as it opens.
TEST_F(TableSheets, CrossDatabaseSheetWorksWhileBusyAndClosesOnlyOnSuccess)
{
    QList<QStringList> handed;
    bool outcome = false;
    const SidebarItem source{QStringLiteral("shop"), QStringLiteral("orders"), SidebarItem::Kind::table};
    auto *sheet = present(new CrossDatabaseTableSidebarSheet(
        *m_vm, QStringLiteral("Duplicate to Database"),
        QStringLiteral("Create a new table in another database with the same schema and data."),
        QStringLiteral("Duplicate"), source, {QStringLiteral("archive"), QStringLiteral("backup")},
        QStringLiteral("orders"),
        [this, &handed, &outcome](QString database, QString name) {
            handed.append(QStringList{database, name});
            // Leaves its error on the model, as a failed operation would, because a bool carries
            // no reason. The sheet takes the text of its error row from there.
            if (!outcome)
                m_vm->setErrorMessage(QStringLiteral("Table 'orders' already exists"));
            return answer(outcome);
        },
        &m_window));
    EXPECT_EQ(sheet->size(), CrossDatabaseTableSidebarSheet::plainSize);
    EXPECT_EQ(sheet->targetDatabase(), QStringLiteral("archive"));
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("orders"));
    EXPECT_EQ(sheet->sourceText(), QStringLiteral("Source: shop.orders"));
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());
    sheet->databasePicker()->setCurrentIndex(0);
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    sheet->databasePicker()->setCurrentIndex(2);
    replaceText(sheet->nameField(), QStringLiteral("  "));
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    replaceText(sheet->nameField(), QStringLiteral(" copy "));

    // While the tab is busy only the buttons are locked. The picker and the name field stay
    // usable, and the progress text follows the picker even then.
    m_vm->setIsLoading(true);
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("Working…"));
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    EXPECT_EQ(sheet->progressText(), QStringLiteral("Copying table to backup…"));
    EXPECT_TRUE(sheet->databasePicker()->isEnabled());
    EXPECT_TRUE(sheet->nameField()->isEnabled());
    sheet->databasePicker()->setCurrentIndex(0);
    EXPECT_EQ(sheet->progressText(), QStringLiteral("Copying table to selected database…"));
    sheet->grab().save(WidgetPictures::path(QStringLiteral("sheet-cross-database-busy.png")));
    // Back to backup before the submit, since the prompt would leave the button disabled.
    sheet->databasePicker()->setCurrentIndex(2);
    m_vm->setIsLoading(false);
    EXPECT_EQ(sheet->progressText(), QString());
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("Duplicate"));

    QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
    QTRY_COMPARE(handed.size(), 1);
    // The name typed as " copy " arrives trimmed, next to the chosen database.
    EXPECT_EQ(handed.first(), (QStringList{QStringLiteral("backup"), QStringLiteral("copy")}));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->size(), CrossDatabaseTableSidebarSheet::errorSize);
    EXPECT_EQ(sheet->errorRow()->text(), QStringLiteral("Table 'orders' already exists"));
    sheet->grab().save(WidgetPictures::path(QStringLiteral("sheet-cross-database-error.png")));

    // The handler holds outcome by reference, so the same open sheet can be tried again and
    // succeed this time.
    outcome = true;
    m_vm->setErrorMessage(std::nullopt);
    QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
    QTRY_VERIFY(!sheet->isVisible());

    // With no other database to choose from, only the prompt remains: the target is empty and the
    // button is off.
    auto *none = present(new CrossDatabaseTableSidebarSheet(*m_vm, QStringLiteral("Copy Schema to Database"), QString(),
                                                            QStringLiteral("Create Copy"), source, {},
                                                            QStringLiteral("orders"), {}, &m_window));
    EXPECT_EQ(none->databasePicker()->count(), 1);
    EXPECT_EQ(none->targetDatabase(), QString());
    EXPECT_FALSE(none->primaryButton()->isEnabled());
}

// Every sheet, light and dark, draws each of its parts whole; the pictures
// are kept for a person to look at.
TEST_F(TableSheets, SheetsDrawTheirParts)
{
    // Checks a sheet for drawing faults and then saves its picture. The name goes into the failure
    // message, since one test covers many sheets.
    const auto save = [](QWidget *sheet, const QString &name) {
        EXPECT_EQ(WidgetPictures::drawingFaults(sheet), QStringList()) << name.toStdString();
        EXPECT_TRUE(sheet->grab().save(WidgetPictures::path(QStringLiteral("sheet-") + name + QStringLiteral(".png"))));
    };
    CreateTableSheet *create = presentCreateTable([](QString, QString, QString, bool, bool) { return answer(true); });
    QTest::keyClicks(create->tableNameField(), QStringLiteral("orders"));
    save(create, QStringLiteral("create-table"));
    m_vm->setErrorMessage(QStringLiteral("Incorrect table definition; there can be only one auto column and it must be "
                                         "defined as a key, and this message goes on well past four lines of the row "
                                         "so that the last one is cut short with an ellipsis at its end, as it must be "
                                         "when a server answers at length about what it did not like in the statement"));
    // Gives the taller layout and the new error row time to settle before the picture is taken;
    // the wait after the palette change does the same for the repaint.
    QTest::qWait(50);
    save(create, QStringLiteral("create-table-error"));
    // Set on this one sheet only, whose child widgets inherit it, so the sheets after it are drawn
    // in the usual colours.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    create->setPalette(dark);
    QTest::qWait(50);
    save(create, QStringLiteral("create-table-error-dark"));
    delete m_sheet;

    // From here on nothing is submitted, so the handlers can be empty. Each sheet is deleted
    // before the next one opens, and TearDown deletes the last.
    save(present(new CreateDatabaseSheet(*m_vm, {}, &m_window)), QStringLiteral("create-database"));
    delete m_sheet;
    save(present(new RenameTableSidebarSheet(QStringLiteral("orders"), {}, &m_window)), QStringLiteral("rename"));
    delete m_sheet;
    save(present(new DuplicateTableSidebarSheet(QStringLiteral("Copy Schema"),
                                                QStringLiteral("Create a new table with the same structure only."),
                                                QStringLiteral("Create Copy"), QStringLiteral("orders"),
                                                QStringLiteral("orders_schema"), {}, &m_window)),
         QStringLiteral("duplicate"));
    delete m_sheet;
    save(present(new CopyTableDataSidebarSheet(QStringLiteral("orders"), {QStringLiteral("items")}, {}, &m_window)),
         QStringLiteral("copy-data"));
    delete m_sheet;
    save(present(new CrossDatabaseTableSidebarSheet(
             *m_vm, QStringLiteral("Duplicate to Database"),
             QStringLiteral("Create a new table in another database with the same schema and data."),
             QStringLiteral("Duplicate"), SidebarItem{QStringLiteral("shop"), QStringLiteral("orders")},
             {QStringLiteral("archive")}, QStringLiteral("orders"), {}, &m_window)),
         QStringLiteral("cross-database"));
}

}
