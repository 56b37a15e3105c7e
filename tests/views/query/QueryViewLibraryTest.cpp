#include "QueryEditorViewFixture.h"

#include "support/TempDatabase.h"
#include "support/TestSavedConnection.h"
#include "support/TestServers.h"

#include "views/common/CommandCenter.h"
#include "views/common/MenuCommand.h"
#include "views/query/QueryHistoryView.h"
#include "views/query/QuerySheetHost.h"
#include "views/query/SaveQuerySheet.h"
#include "views/query/SavedQueriesSheet.h"
#include "views/query/SavedQueryDetailPane.h"
#include "support/TaskWait.h"

#include <QCoroTask>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The Query view with its own sheets, over a view model connected to the
// test server: the history and the saved-query library opened from the
// view's commands, the way the window opens them.
class QueryViewLibrary : public QueryEditorViewFixture {
protected:
    void SetUp() override
    {
        QueryEditorViewFixture::SetUp();
        waitForTask(vm.connect(savedConnectionTo(TestServers::plainMariaDb())));
        ASSERT_TRUE(vm.isConnected());
        waitForTask(vm.selectDatabase(database.name()));
        ASSERT_EQ(vm.selectedDatabase(), database.name());
        textView()->setFocus();
    }

    void TearDown() override
    {
        window.reset();
        waitForTask(vm.disconnect());
    }

    QString editorText() const { return view->editor()->text(); }

    void replaceEditorText(const QString &text) const
    {
        textView()->selectAll();
        QTest::keyClick(textView(), Qt::Key_Delete);
        type(text);
    }

    // Runs what the editor holds with Ctrl+Return and waits for the end.
    void runEditor() const
    {
        QTest::keyClick(textView(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!vm.isRunningQuery(), 30000);
    }

    QueryTab selectedTab() const { return vm.queryTabs().at(*vm.selectedQueryTabIndex()); }

    // The sheet the command opened, as the class it must be.
    template <typename Sheet>
    Sheet *openSheet(const QString &command) const
    {
        CommandCenter::instance().post(command);
        auto *sheet = qobject_cast<Sheet *>(view->sheets().current());
        if (sheet && !QTest::qWaitForWindowExposed(sheet))
            return nullptr;
        return sheet;
    }

    // Clicks the button and waits until the sheet it sits on has gone.
    void clickAndAwaitClose(QPushButton *button) const
    {
        ASSERT_TRUE(button->isVisible());
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(view->sheets().current() == nullptr, 30000);
    }

    TempDatabase database;
};

}

TEST_F(QueryViewLibrary, HistoryOpenHereIsOneUndoableStepAndRunRunsTheEntry)
{
    type(u"SELECT 'entry' AS e"_qs);
    runEditor();
    ASSERT_FALSE(vm.queryHistory().isEmpty());
    const QString entrySQL = vm.queryHistory().first().sql;
    ASSERT_EQ(entrySQL, u"SELECT 'entry' AS e"_qs);

    replaceEditorText(u"SELECT 'typed' AS t"_qs);
    auto *history = openSheet<QueryHistoryView>(MenuCommand::sqlVexelShowQueryHistory);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(selectedTab().text, u"SELECT 'typed' AS t"_qs) << "opening the sheet commits the editor";
    ASSERT_EQ(history->selectedEntry().value_or(QueryHistoryEntry{}).sql, entrySQL);
    clickAndAwaitClose(history->openHereButton());
    EXPECT_EQ(editorText(), entrySQL);
    EXPECT_EQ(selectedTab().text, entrySQL);

    // Ctrl+Z brings the typed text back; redo shows the entry again.
    undo();
    EXPECT_EQ(editorText(), u"SELECT 'typed' AS t"_qs);
    QTest::keyClick(textView(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editorText(), entrySQL);

    // Run runs the entry, not the text typed before the open.
    runEditor();
    const QueryTab tab = selectedTab();
    ASSERT_TRUE(tab.result.has_value());
    ASSERT_FALSE(tab.result->error.has_value()) << tab.result->error->toStdString();
    EXPECT_EQ(tab.result->columns, QStringList{u"e"_qs});
    EXPECT_EQ(tab.result->rows.cell(0, 0), u"entry"_qs);
    EXPECT_EQ(tab.text, entrySQL);
    EXPECT_EQ(vm.queryHistory().first().sql, entrySQL);
    for (const QueryHistoryEntry &ran : vm.queryHistory())
        EXPECT_NE(ran.sql, u"SELECT 'typed' AS t"_qs) << "the typed text never ran";
}

TEST_F(QueryViewLibrary, HistoryOpenInNewTabKeepsTheTypedTextInTheFirstTab)
{
    type(u"SELECT 'entry' AS e"_qs);
    runEditor();
    const QString entrySQL = vm.queryHistory().first().sql;
    const QUuid firstTab = selectedTab().id;
    const qsizetype tabsBefore = vm.queryTabs().size();

    replaceEditorText(u"SELECT 'typed'"_qs);
    auto *history = openSheet<QueryHistoryView>(MenuCommand::sqlVexelShowQueryHistory);
    ASSERT_NE(history, nullptr);
    clickAndAwaitClose(history->openInNewTabButton());
    ASSERT_EQ(vm.queryTabs().size(), tabsBefore + 1);
    EXPECT_NE(selectedTab().id, firstTab);
    EXPECT_EQ(editorText(), entrySQL);
    EXPECT_EQ(tabText(firstTab), u"SELECT 'typed'"_qs);

    // Back in the first tab, the editor shows what was typed there, and
    // undo there never brings the other tab's text.
    clickChip(firstTab);
    EXPECT_EQ(editorText(), u"SELECT 'typed'"_qs);
    undo();
    EXPECT_NE(editorText(), entrySQL);
}

TEST_F(QueryViewLibrary, ASavedQueryOpensFromTheLibraryHereAndInANewTab)
{
    type(u"SELECT 'saved' AS s"_qs);
    auto *save = openSheet<SaveQuerySheet>(MenuCommand::sqlVexelSaveQuery);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->sqlPreview()->toPlainText(), u"SELECT 'saved' AS s"_qs);
    QTest::keyClicks(save->nameField(), u"Check"_qs);
    clickAndAwaitClose(save->saveButton());
    ASSERT_EQ(vm.savedQueries().size(), 1);
    const SavedQuery query = vm.savedQueries().first();
    EXPECT_EQ(query.name, u"Check"_qs);
    EXPECT_EQ(query.sql, u"SELECT 'saved' AS s"_qs);
    EXPECT_EQ(query.database, database.name());

    // Open into the current tab: one undoable step over the typed text.
    replaceEditorText(u"SELECT 'typed'"_qs);
    auto *library = openSheet<SavedQueriesSheet>(MenuCommand::sqlVexelShowSavedQueries);
    ASSERT_NE(library, nullptr);
    auto *currentEditor = library->detailPane()->currentEditorBox()->findChild<QPlainTextEdit *>();
    ASSERT_NE(currentEditor, nullptr);
    EXPECT_EQ(currentEditor->toPlainText(), u"SELECT 'typed'"_qs) << "the library gets the editor's text";
    ASSERT_EQ(library->selectedQueryID(), query.id);
    clickAndAwaitClose(library->detailPane()->openButton());
    EXPECT_EQ(editorText(), query.sql);
    runEditor();
    ASSERT_TRUE(selectedTab().result.has_value());
    EXPECT_EQ(selectedTab().result->rows.cell(0, 0), u"saved"_qs);
    undo();
    EXPECT_EQ(editorText(), u"SELECT 'typed'"_qs);

    // Open in a new tab: the typed text stays in its tab.
    const QUuid firstTab = selectedTab().id;
    replaceEditorText(u"SELECT 'kept'"_qs);
    library = openSheet<SavedQueriesSheet>(MenuCommand::sqlVexelShowSavedQueries);
    ASSERT_NE(library, nullptr);
    clickAndAwaitClose(library->detailPane()->openInNewTabButton());
    EXPECT_NE(selectedTab().id, firstTab);
    EXPECT_EQ(editorText(), query.sql);
    EXPECT_EQ(tabText(firstTab), u"SELECT 'kept'"_qs);
}
