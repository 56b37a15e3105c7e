/*
 * Checks that the text in the shared editor and the text stored for each tab stay in step,
 * whichever way the user leaves a tab. Typing reaches the view model at commit points or after a
 * short wait, so several tests look at the stored text before forcing a commit. Others cover undo,
 * which must stay within its tab, texts loaded from the history, and commands that a hidden view
 * must ignore.
 */
#include "QueryEditorViewFixture.h"

#include "views/common/CommandCenter.h"
#include "views/common/MenuCommand.h"
#include "views/query/AddQueryTabButton.h"
#include "support/TaskWait.h"

#include <QCoroTask>

#include <functional>

namespace {

using QueryEditorText = QueryEditorViewFixture;

// Each path starts from tabs A ("a"), B ("b") and C ("c") with A selected and
// " typed" typed into A.
TEST_F(QueryEditorText, TypedTextLandsInItsTabOnEveryPath)
{
    // The stored texts are those found before the explicit commit below. Closing another tab is no
    // commit point, so A still holds "a" there and gets " typed" later. Closing A itself discards
    // its text along with the tab.
    const struct {
        const char *path;
        std::function<void(QueryEditorText &, const QList<QUuid> &)> act;
        QStringList storedAfter;  // A, B, C, then a fourth tab when one is added
        int shownTab;             // the tab the editor then shows
    } cases[] = {
        {"select another chip", [](QueryEditorText &t, const QList<QUuid> &ids) { t.clickChip(ids[1]); },
         {"a typed", "b", "c"}, 1},
        {"add a tab with the button",
         [](QueryEditorText &t, const QList<QUuid> &) {
             QTest::mouseClick(t.view->tabStrip()->addButton(), Qt::LeftButton);
         },
         {"a typed", "b", "c", ""}, 3},
        {"New Query Tab command",
         [](QueryEditorText &, const QList<QUuid> &) {
             CommandCenter::instance().post(MenuCommand::sqlVexelNewQueryTab);
         },
         {"a typed", "b", "c", ""}, 3},
        {"close the selected tab", [](QueryEditorText &t, const QList<QUuid> &ids) { t.closeChip(ids[0]); },
         {"b", "c"}, 0},
        {"close another tab", [](QueryEditorText &t, const QList<QUuid> &ids) { t.closeChip(ids[2]); },
         {"a", "b"}, 0},
        {"hide and show the pane",
         [](QueryEditorText &t, const QList<QUuid> &) {
             t.view->hide();
             t.view->show();
         },
         {"a typed", "b", "c"}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // Replaces all tabs, so no case sees what the one before it left.
        const QList<QUuid> ids = makeTabs({{"A", "a"}, {"B", "b"}, {"C", "c"}});
        ASSERT_EQ(view->editor()->text(), QStringLiteral("a"));
        type(QStringLiteral(" typed"));
        c.act(*this, ids);
        QStringList stored;
        for (const QueryTab &tab : vm.queryTabs())
            stored.append(tab.text);
        EXPECT_EQ(stored, c.storedAfter);
        ASSERT_LT(c.shownTab, vm.queryTabs().size());
        // Compared by position, because the id of an added tab is not known beforehand.
        EXPECT_EQ(vm.selectedQueryTabID(), vm.queryTabs().at(c.shownTab).id);
        // Whatever was not written yet goes at the next commit point.
        view->commitEditorBuffer();
        EXPECT_EQ(view->editor()->text(), vm.queryTabs().at(c.shownTab).text);
        // A list of two that begins with "b" means that A was closed, and tabText() would not find
        // it. The other two-tab case begins with "a" and is still checked.
        if (c.storedAfter.size() != 2 || c.storedAfter.first() != QStringLiteral("b")) {
            EXPECT_EQ(tabText(ids[0]), QStringLiteral("a typed"));
        }
    }
}

TEST_F(QueryEditorText, OutsideLoadIntoTheShownTabIsOneUndoableStep)
{
    const QList<QUuid> ids = makeTabs({{"A", "SELECT 1"}});
    type(QStringLiteral(" + 1"));
    QueryHistoryEntry entry;
    entry.sql = QStringLiteral("SELECT 'from history'");
    // With false the entry replaces the text of the tab on show, both in the editor and in the
    // store.
    waitForTask(vm.loadHistoryEntry(entry, false));
    EXPECT_EQ(view->editor()->text(), entry.sql);
    EXPECT_EQ(tabText(ids[0]), entry.sql);

    // More typing, then a commit, stores the entry with it.
    type(QStringLiteral(";"));
    view->commitEditorBuffer();
    EXPECT_EQ(tabText(ids[0]), QStringLiteral("SELECT 'from history';"));

    // The first undo takes back the semicolon, the second the whole loaded text in one step.
    undo();
    undo();
    EXPECT_EQ(view->editor()->text(), QStringLiteral("SELECT 1 + 1")) << "undo brings the typed text back";
}

TEST_F(QueryEditorText, LoadIntoANewTabKeepsTheTypedTextInTheOldTab)
{
    const QList<QUuid> ids = makeTabs({{"Query 1", "SELECT 1"}});
    type(QStringLiteral(" + 1"));
    QueryHistoryEntry entry;
    entry.sql = QStringLiteral("SHOW TABLES");
    // With true the entry goes into a tab of its own. The selection moves to it, so the typed text
    // must first be written to the old tab.
    waitForTask(vm.loadHistoryEntry(entry, true));
    ASSERT_EQ(vm.queryTabs().size(), 2);
    EXPECT_EQ(tabText(ids[0]), QStringLiteral("SELECT 1 + 1"));
    EXPECT_EQ(vm.selectedQueryTabID(), vm.queryTabs().at(1).id);
    EXPECT_EQ(view->editor()->text(), entry.sql);
}

TEST_F(QueryEditorText, AStoredTextNeverEditedIsNeverRewritten)
{
    // QPlainTextEdit hands its text back with bare line feeds. Writing the editor's content to the
    // store on each switch would therefore change this text although nobody edited it.
    const QString crlf = QStringLiteral("SELECT 1;\r\nSELECT 2;\r\n");
    const QList<QUuid> ids = makeTabs({{"A", crlf}, {"B", "b"}});
    clickChip(ids[1]);
    clickChip(ids[0]);
    view->hide();
    view->show();
    // Committing by hand must not write either, as long as nothing has been typed.
    view->commitViewState();
    EXPECT_EQ(tabText(ids[0]), crlf);
}

TEST_F(QueryEditorText, TheFirstCharacterMakesTheStoredTextNonBlank)
{
    const QList<QUuid> ids = makeTabs({{"A", ""}});
    ASSERT_TRUE(view->state().editorIsEmpty);
    type(QStringLiteral("S"));
    // The view's own flag changes with the keystroke, while the stored text may follow a little
    // later and is waited for.
    EXPECT_FALSE(view->state().editorIsEmpty);
    QTRY_COMPARE(tabText(ids[0]), QStringLiteral("S"));
}

TEST_F(QueryEditorText, UndoNeverCarriesTextBetweenTabs)
{
    // Both tabs start blank, so both show the same empty text and a leftover undo step could
    // easily slip from one to the other.
    const QList<QUuid> ids = makeTabs({{"A", ""}, {"B", ""}});
    type(QStringLiteral("alpha"));
    clickChip(ids[1]);
    ASSERT_EQ(view->editor()->text(), QString());
    // Eight undos are more than the five letters of alpha, so they would reach its start even if
    // each key were a step of its own.
    for (int i = 0; i < 8; ++i)
        undo();
    EXPECT_EQ(view->editor()->text(), QString());
    type(QStringLiteral("beta"));
    clickChip(ids[0]);
    EXPECT_EQ(view->editor()->text(), QStringLiteral("alpha"));
    for (int i = 0; i < 8; ++i)
        undo();
    EXPECT_EQ(view->editor()->text(), QString()) << "tab A's own history";
    EXPECT_EQ(tabText(ids[1]), QStringLiteral("beta"));
}

TEST_F(QueryEditorText, NoTabsLeaveAnEmptyEditorThatWritesNothing)
{
    // With no tab there is nowhere to store text: typing and committing must not create one.
    vm.setQueryTabs({});
    EXPECT_EQ(view->editor()->text(), QString());
    EXPECT_TRUE(view->state().editorIsEmpty);
    type(QStringLiteral("x"));
    view->commitEditorBuffer();
    EXPECT_TRUE(vm.queryTabs().isEmpty());
    // An id that belongs to no tab must be ignored by both calls.
    view->closeQueryTabFromStrip(QUuid::createUuid());
    view->selectQueryTab(QUuid::createUuid());
    EXPECT_TRUE(vm.queryTabs().isEmpty());
}

TEST_F(QueryEditorText, NewQueryTabFocusesTheEmptyEditorAndHiddenViewsIgnoreCommands)
{
    const QList<QUuid> ids = makeTabs({{"Query 1", "SELECT 1"}});
    // The focus is first taken away from the editor; otherwise the focus check below would pass
    // without the command doing anything.
    view->tabStrip()->addButton()->setFocus();
    CommandCenter::instance().post(MenuCommand::sqlVexelNewQueryTab);
    ASSERT_EQ(vm.queryTabs().size(), 2);
    EXPECT_EQ(vm.queryTabs().at(1).title, QStringLiteral("Query 2"));
    EXPECT_EQ(vm.selectedQueryTabID(), vm.queryTabs().at(1).id);
    EXPECT_TRUE(view->state().editorIsEmpty);
    QTRY_VERIFY(textView()->hasFocus());

    // From here on the same command center must get no response: no third tab and no panel opened.
    view->hide();
    for (const QString &command : {MenuCommand::sqlVexelNewQueryTab, MenuCommand::sqlVexelSaveQuery,
                                   MenuCommand::sqlVexelShowSavedQueries, MenuCommand::sqlVexelShowQueryHistory})
        CommandCenter::instance().post(command);
    EXPECT_EQ(vm.queryTabs().size(), 2);
    EXPECT_FALSE(view->state().showSaveQuery);
    EXPECT_FALSE(view->state().showSavedQueries);
    EXPECT_FALSE(view->state().showHistory);
    Q_UNUSED(ids);
}

}
