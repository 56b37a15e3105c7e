/*
 * Opens the sheets behind the structure view's header buttons (indexes, foreign keys, table
 * options, CREATE statement, database objects) with simulated clicks and keys, then checks the
 * outcome in the widgets and, for schema changes, by SQL through m_database. A test shows the
 * view, selects an item, waits for the main page, presses a header button and fetches the sheet
 * from presentedSheet() by the state flag that stands for it. Loads and schema changes finish
 * later than the call that starts them, so their results are awaited with the QTRY macros. Several
 * tests change the selection under an open sheet to pin whether it closes or keeps the table it
 * was opened for.
 */
#include "views/structure/StructureViewFixture.h"

#include "views/common/AlertDialog.h"
#include "views/common/CheckBox.h"
#include "views/common/SegmentedControl.h"
#include "views/structure/AddForeignKeySheet.h"
#include "views/structure/AddIndexSheet.h"
#include "views/structure/CreateStatementSheet.h"
#include "views/structure/DatabaseObjectsSheet.h"
#include "views/structure/ReadOnlyCodeView.h"
#include "views/structure/StorageOptionsCard.h"
#include "views/structure/TableOptionsSheet.h"
#include "views/structure/ForeignKeyManagerSheet.h"
#include "views/structure/IndexManagerSheet.h"
#include "views/structure/StructureHeaderBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// The index and foreign-key managers as the Structure mode opens them from
// its header, driven on the real server.
class TableStructureSheetsTest : public StructureViewFixture {
protected:
    // The wait runs the event loop until the main page is up, so a test can press header buttons
    // as soon as this returns.
    void showPairs()
    {
        showView();
        select(item(QStringLiteral("pairs")));
        QTRY_COMPARE(m_view->page(), Page::main);
    }
    // The sheet is looked up right after the click, with no wait, so the press has to present it
    // at once. The result is null when nothing is presented under the flag or the sheet is of
    // another class; callers assert on it before using it.
    IndexManagerSheet *openIndexes()
    {
        QTest::mouseClick(m_view->headerBar()->indexesButton(), Qt::LeftButton);
        return qobject_cast<IndexManagerSheet *>(m_view->presentedSheet(&TableStructureState::showIndexManager));
    }
    ForeignKeyManagerSheet *openForeignKeys()
    {
        QTest::mouseClick(m_view->headerBar()->foreignKeysButton(), Qt::LeftButton);
        return qobject_cast<ForeignKeyManagerSheet *>(m_view->presentedSheet(&TableStructureState::showForeignKeyManager));
    }
    static QStringList indexNames(const QList<IndexInfo> &indexes)
    {
        QStringList names;
        for (const IndexInfo &index : indexes)
            names.append(index.name);
        return names;
    }
    // Fills the add sheet and presses Create.
    static void addIndex(IndexManagerSheet *sheet, const QString &name, IndexManagerSheet::IndexKind kind,
                         const QString &column)
    {
        sheet->openAddIndex();
        AddIndexSheet *add = sheet->addIndexSheet();
        // A fatal assertion leaves only this helper, not the test that called it, and it compiles
        // here because the helper returns void.
        ASSERT_NE(add, nullptr);
        QTest::keyClicks(add->nameField(), name);
        // The kind's numeric value doubles as the position of its segment, so the order of the
        // enum and the order of the segments have to stay the same.
        QTest::mouseClick(add->typeControl()->segment(int(kind)), Qt::LeftButton);
        // Boxes are told apart by their columnName property, not by their label. A name that
        // matches no box ticks nothing.
        for (CheckBox *box : add->columnBoxes()) {
            if (box->property("columnName").toString() == column)
                box->setChecked(true);
        }
        // Qt ignores a click on a disabled button, so without this check a form that is not
        // accepted would only show up as a timeout in the caller's wait.
        ASSERT_TRUE(add->createButton()->isEnabled());
        QTest::mouseClick(add->createButton(), Qt::LeftButton);
    }
    // SHOW INDEX answers with one row per indexed column and the key's name in its third field,
    // hence value(2). An index over two columns comes back twice, and the contains() check keeps
    // its name once.
    QStringList serverIndexes(const QString &table)
    {
        QStringList names;
        for (const QStringList &row : m_database.rows(QStringLiteral("SHOW INDEX FROM ") + quoteIdentifier(table))) {
            if (!names.contains(row.value(2)))
                names.append(row.value(2));
        }
        return names;
    }
    static void choose(QComboBox *picker, const QString &text)
    {
        const int index = picker->findText(text);
        // findText() gives -1 for a text the picker does not offer; the failure then prints the
        // text that was looked for.
        ASSERT_GE(index, 0) << text.toStdString();
        // Setting the index from code emits currentIndexChanged but not activated, and emits
        // nothing when the entry is already the current one.
        picker->setCurrentIndex(index);
    }
    static QStringList items(const QComboBox *picker)
    {
        QStringList texts;
        for (int i = 0; i < picker->count(); ++i)
            texts.append(picker->itemText(i));
        return texts;
    }
};

TEST_F(TableStructureSheetsTest, TheIndexSheetShowsTheTableAndFollowsItsReloads)
{
    showPairs();
    IndexManagerSheet *sheet = openIndexes();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(m_view->state().showIndexManager);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->columns(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("code"), QStringLiteral("parent")}));
    // PRIMARY is the name the server gives to the index of a primary key, so it is there without
    // anyone having named it.
    EXPECT_TRUE(indexNames(sheet->indexes()).contains(QStringLiteral("PRIMARY")));
    EXPECT_TRUE(indexNames(sheet->indexes()).contains(QStringLiteral("code_unique")));

    // A unique constraint made in the sheet shows in it after the reload.
    addIndex(sheet, QStringLiteral("label_unique"), IndexManagerSheet::IndexKind::unique, QStringLiteral("a"));
    QTRY_VERIFY(indexNames(sheet->indexes()).contains(QStringLiteral("label_unique")));
    // The same pointer as before: the reload fills the open sheet anew and does not replace it
    // with another one.
    EXPECT_EQ(m_view->presentedSheet(&TableStructureState::showIndexManager), sheet);
    EXPECT_TRUE(serverIndexes(QStringLiteral("pairs")).contains(QStringLiteral("label_unique")));

    // Its drop goes through the shared index drop.
    for (const IndexInfo &index : sheet->indexes()) {
        if (index.name == QStringLiteral("label_unique"))
            sheet->requestDrop(index);
    }
    // The drop takes two calls: requestDrop() names the index and confirmDrop() carries it out.
    // The server is read only after the list in the sheet has lost the name.
    sheet->confirmDrop();
    QTRY_VERIFY(!indexNames(sheet->indexes()).contains(QStringLiteral("label_unique")));
    EXPECT_FALSE(serverIndexes(QStringLiteral("pairs")).contains(QStringLiteral("label_unique")));

    sheet->dismissButton()->click();
    QTRY_COMPARE(m_view->presentedSheet(&TableStructureState::showIndexManager), nullptr);
    EXPECT_FALSE(m_view->state().showIndexManager);
}

TEST_F(TableStructureSheetsTest, TheForeignKeySheetReferencesTablesOfTheDatabaseAndPassesTheRulesInOrder)
{
    showPairs();
    ForeignKeyManagerSheet *sheet = openForeignKeys();
    ASSERT_NE(sheet, nullptr);
    // `pairs` starts out with this one key. The wait for a size of 2 further down counts on it,
    // and first() needs a list that is not empty.
    ASSERT_EQ(sheet->foreignKeys().size(), 1);
    EXPECT_EQ(sheet->foreignKeys().first().name, QStringLiteral("pairs_parent"));

    sheet->openAddForeignKey();
    AddForeignKeySheet *add = sheet->addForeignKeySheet();
    ASSERT_NE(add, nullptr);
    // The add sheet may still be loading the columns of its first table when it opens. Letting
    // that end first keeps it apart from the load that the choice of `parents` sets off below.
    QTRY_VERIFY(!add->isLoadingColumns());
    const QStringList tables = items(add->referencedTablePicker());
    // Base tables only, the table itself among them.
    EXPECT_TRUE(tables.contains(QStringLiteral("pairs")));
    EXPECT_TRUE(tables.contains(QStringLiteral("parents")));
    // `item_codes` is a view, and a foreign key cannot reference a view.
    EXPECT_FALSE(tables.contains(QStringLiteral("item_codes")));
    choose(add->referencedTablePicker(), QStringLiteral("parents"));
    QTRY_VERIFY(!add->isLoadingColumns());
    // The server's column order.
    EXPECT_EQ(add->referencedColumns(), (QStringList{QStringLiteral("id"), QStringLiteral("label")}));

    QTest::keyClicks(add->nameField(), QStringLiteral("pairs_parent_rules"));
    choose(add->sourceColumnPicker(), QStringLiteral("parent"));
    choose(add->referencedColumnPicker(), QStringLiteral("id"));
    choose(add->deleteRulePicker(), QStringLiteral("CASCADE"));
    // The two rules differ, so a mix-up shows: swapped, the statement would read ON DELETE SET
    // NULL ON UPDATE CASCADE and the comparison below would fail.
    choose(add->updateRulePicker(), QStringLiteral("SET NULL"));
    add->submit();
    QTRY_COMPARE(sheet->foreignKeys().size(), 2);
    // SHOW CREATE TABLE gives one row with the table's name first and the statement second.
    // value() yields an empty text when the row is not there, so a failure prints as a mismatch
    // and does not crash.
    const QString create = m_database.rows(QStringLiteral("SHOW CREATE TABLE pairs")).value(0).value(1);
    EXPECT_TRUE(create.contains(QStringLiteral("CONSTRAINT `pairs_parent_rules` FOREIGN KEY (`parent`) REFERENCES "
                                               "`parents` (`id`) ON DELETE CASCADE ON UPDATE SET NULL")))
        << create.toStdString();
}

TEST_F(TableStructureSheetsTest, ReferencedColumnsOfAMissingTableComeBackAsTheSheetsError)
{
    showPairs();
    ForeignKeyManagerSheet *sheet = openForeignKeys();
    ASSERT_NE(sheet, nullptr);
    sheet->openAddForeignKey();
    AddForeignKeySheet *add = sheet->addForeignKeySheet();
    ASSERT_NE(add, nullptr);
    QTRY_VERIFY(!add->isLoadingColumns());
    // Dropped after the sheet has filled its list of tables: the picker still offers `twin`, and
    // choosing it asks for the columns of a table that is gone.
    m_database.exec(QStringLiteral("DROP TABLE twin"));
    // Taken before the failing load, so the last comparison shows that the error stayed in the
    // sheet and reached neither the status line nor the view model's error message.
    const QString status = m_vm->statusMessage();
    choose(add->referencedTablePicker(), QStringLiteral("twin"));
    QTRY_VERIFY(!add->isLoadingColumns());
    ASSERT_TRUE(add->loadError().has_value());
    EXPECT_TRUE(add->loadError()->contains(QStringLiteral("twin"))) << add->loadError()->toStdString();
    EXPECT_EQ(m_vm->errorMessage(), std::nullopt);
    EXPECT_EQ(m_vm->statusMessage(), status);
}

TEST_F(TableStructureSheetsTest, KeySheetsOpenOnlyForATableAndCloseWhenAViewIsSelected)
{
    showPairs();
    ASSERT_NE(openIndexes(), nullptr);
    // The index sheet has not been dismissed when this one opens, so the single change of
    // selection below has to close both and clear both flags.
    ASSERT_NE(openForeignKeys(), nullptr);
    select(item(QStringLiteral("item_codes"), SidebarItem::Kind::view));
    QTRY_COMPARE(m_view->presentedSheet(&TableStructureState::showIndexManager), nullptr);
    QTRY_COMPARE(m_view->presentedSheet(&TableStructureState::showForeignKeyManager), nullptr);
    EXPECT_FALSE(m_view->state().showIndexManager);
    EXPECT_FALSE(m_view->state().showForeignKeyManager);
    QTRY_COMPARE(m_view->page(), Page::main);
    // isVisibleTo() asks whether the button would show if the view did, so the answer does not
    // depend on the state of the window itself.
    EXPECT_FALSE(m_view->headerBar()->indexesButton()->isVisibleTo(m_view.get()));
}

TEST_F(TableStructureSheetsTest, AnIndexMadeFromTheSheetLandsOnTheTableItWasOpenedFor)
{
    showPairs();
    IndexManagerSheet *sheet = openIndexes();
    ASSERT_NE(sheet, nullptr);
    // A background operation selects another table meanwhile.
    select(item(QStringLiteral("parents")));
    QTRY_COMPARE(m_view->page(), Page::main);
    // The same sheet is still presented although the selection has moved. `code` then tells the
    // two tables apart: `pairs` has that column, while `parents` has only id and label.
    ASSERT_EQ(m_view->presentedSheet(&TableStructureState::showIndexManager), sheet);
    // The sheet still shows the table it was opened for.
    EXPECT_TRUE(sheet->columns().contains(QStringLiteral("code")));
    addIndex(sheet, QStringLiteral("code_plain"), IndexManagerSheet::IndexKind::normal, QStringLiteral("code"));
    QTRY_VERIFY(serverIndexes(QStringLiteral("pairs")).contains(QStringLiteral("code_plain")));
    EXPECT_FALSE(serverIndexes(QStringLiteral("parents")).contains(QStringLiteral("code_plain")));
    // Creating the index must not pull the selection back to `pairs` either.
    EXPECT_EQ(m_vm->selectedItem(), item(QStringLiteral("parents")));
}

// The table options sheet saves onto the table it was opened for; the
// CREATE statement sheet also serves a view; both close once their content
// is gone.
TEST_F(TableStructureSheetsTest, OptionsAndCreateStatementSheetsShowTheSelectedItemAndFollowIt)
{
    showPairs();
    // The options and CREATE statement buttons are disabled while there are no table details, and
    // a click on a disabled button would open nothing.
    QTRY_VERIFY(m_vm->tableDetails().has_value());
    QTest::mouseClick(m_view->headerBar()->tableOptionsButton(), Qt::LeftButton);
    auto *options = qobject_cast<TableOptionsSheet *>(m_view->presentedSheet(&TableStructureState::showTableOptions));
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(m_view->state().showTableOptions);
    EXPECT_EQ(options->engine(), QStringLiteral("InnoDB"));
    QTest::keyClicks(options->storageCard()->commentField(), QStringLiteral("pairs of things"));
    options->save();
    QTRY_VERIFY(m_database.rows(QStringLiteral("SHOW CREATE TABLE pairs")).value(0).value(1).contains(
        QStringLiteral("COMMENT='pairs of things'")));
    QTRY_COMPARE(m_view->presentedSheet(&TableStructureState::showTableOptions), nullptr);
    EXPECT_FALSE(m_view->state().showTableOptions);

    // The sheet is handed back as a QPointer, which turns null when the sheet is destroyed. That
    // lets the test below wait for the deletion itself without touching freed memory.
    const auto openStatement = [this] {
        QTest::mouseClick(m_view->headerBar()->createStatementButton(), Qt::LeftButton);
        return QPointer<CreateStatementSheet>(qobject_cast<CreateStatementSheet *>(
            m_view->presentedSheet(&TableStructureState::showCreateStatementSheet)));
    };
    QPointer<CreateStatementSheet> statement = openStatement();
    ASSERT_NE(statement, nullptr);
    QTRY_VERIFY(statement->codeView()->toPlainText().startsWith(QStringLiteral("CREATE TABLE `pairs`")));
    // Another item: its details are reloaded, and the sheet goes with the old ones.
    select(item(QStringLiteral("item_codes"), SidebarItem::Kind::view));
    QTRY_VERIFY(statement.isNull());
    EXPECT_FALSE(m_view->state().showCreateStatementSheet);
    // The view's own details have to arrive before the sheet can be opened a second time.
    QTRY_VERIFY(m_vm->tableDetails().has_value());
    statement = openStatement();
    ASSERT_NE(statement, nullptr);
    // The server's statement for a view has clauses such as its definer between CREATE and VIEW,
    // so the text is searched and not compared from its start.
    QTRY_VERIFY(statement->codeView()->toPlainText().contains(QStringLiteral("VIEW `item_codes`")));
    EXPECT_EQ(m_view->headerBar()->tableOptionsButton()->isVisibleTo(m_view.get()), false);
}

TEST_F(TableStructureSheetsTest, DatabaseObjectsListTheDatabasesProceduresAndCloseWithoutADatabase)
{
    m_database.exec(QStringLiteral("CREATE PROCEDURE touch_pairs() SELECT 1"));
    showPairs();
    QTest::mouseClick(m_view->headerBar()->databaseObjectsButton(), Qt::LeftButton);
    auto *sheet = qobject_cast<DatabaseObjectsSheet *>(m_view->presentedSheet(&TableStructureState::showDatabaseObjects));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(m_view->state().showDatabaseObjects);
    sheet->chooseKind(DatabaseObjectInfo::Kind::procedure);
    const auto names = [sheet] {
        QStringList listed;
        for (const DatabaseObjectInfo &object : sheet->objects())
            listed.append(object.name);
        return listed;
    };
    // Both conditions are polled together, so the wait ends on a finished list that holds the
    // procedure, not on an idle moment before the chosen kind has been listed.
    QTRY_VERIFY(!sheet->isLoadingObjects() && names().contains(QStringLiteral("touch_pairs")));
    // No button is pressed here: losing the database alone has to close the sheet and clear its
    // flag.
    m_vm->setSelectedDatabase(std::nullopt);
    QTRY_COMPARE(m_view->presentedSheet(&TableStructureState::showDatabaseObjects), nullptr);
    EXPECT_FALSE(m_view->state().showDatabaseObjects);
}

}
