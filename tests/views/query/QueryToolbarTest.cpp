/*
 * Checks the query toolbar in two settings: the plain fixture for the row limit texts and button
 * states, and a view model connected to a test database for running and cancelling statements. The
 * limit shown comes from the stored preference unless the selected tab overrides it. Runs are
 * asynchronous, so a test starts one with the button or Ctrl+Return, waits on the view model's
 * running flag or the tab's result, and only then reads the result, the history or the table.
 */
#include "QueryEditorViewFixture.h"

#include "support/ServerSessions.h"
#include "support/TempDatabase.h"
#include "support/TestSavedConnection.h"
#include "views/query/QueryRowLimit.h"
#include "views/query/QueryToolbar.h"
#include "views/query/RowLimitMenuButton.h"
#include "support/TaskWait.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>

#include <QCoroTask>

namespace {

using QueryToolbarLimits = QueryEditorViewFixture;

// Searches the view's whole widget tree and gives null when it holds no toolbar.
QueryToolbar *toolbarOf(QueryEditorView *view)
{
    return view->findChild<QueryToolbar *>();
}

TEST_F(QueryToolbarLimits, RowLimitTextsFollowTheStoredDefault)
{
    // Stored numbers are held between 50 and 100000: 10 and -3 become 50, 250000 becomes 100000,
    // and 500 stays. A missing value, zero or a text that is no number gives 1000.
    const struct {
        QVariant stored;
        QString text;
    } cases[] = {
        {QVariant(), "LIMIT 1000"},     {0, "LIMIT 1000"},       {10, "LIMIT 50"},
        {500, "LIMIT 500"},             {250000, "LIMIT 100000"}, {-3, "LIMIT 50"},
        {QStringLiteral("many"), "LIMIT 1000"},
    };
    QueryToolbar *toolbar = toolbarOf(view);
    ASSERT_NE(toolbar, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // An invalid QVariant stands for a preference that was never stored, so the key is removed
        // rather than set. This also clears what the pass before left.
        if (c.stored.isValid())
            temp.preferences().setValue(QueryRowLimit::safetyLimitKey, c.stored);
        else
            temp.preferences().remove(QueryRowLimit::safetyLimitKey);
        // Nothing tells the toolbar to refresh between the write and this read: it has to follow
        // the preference by itself.
        EXPECT_EQ(toolbar->rowLimitButton()->labelText(), c.text);
        EXPECT_EQ(toolbar->rowLimitButton()->toolTip(), QStringLiteral("Query row limit: ") + c.text);
        // Dropping the six characters of "LIMIT " leaves the bare number, so "LIMIT 500" gives
        // "Use App Default (500)".
        EXPECT_EQ(toolbar->defaultLimitAction()->text(),
                  QStringLiteral("Use App Default (") + c.text.mid(6) + QStringLiteral(")"));
        EXPECT_TRUE(toolbar->defaultLimitAction()->isChecked());
        EXPECT_FALSE(toolbar->unlimitedAction()->isChecked());
    }
}

TEST_F(QueryToolbarLimits, RunFullResultChangesOnlyTheSelectedTab)
{
    const QList<QUuid> ids = makeTabs({{"A", "SELECT 1"}, {"B", "SELECT 2"}});
    QueryToolbar *toolbar = toolbarOf(view);
    // Acts on tab A, which is selected once the tabs are made. The clicks on B and back to A then
    // show that the choice is kept with the tab and the toolbar reads it again on each switch.
    toolbar->unlimitedAction()->trigger();
    EXPECT_EQ(toolbar->rowLimitButton()->labelText(), QStringLiteral("No LIMIT"));
    EXPECT_TRUE(toolbar->unlimitedAction()->isChecked());
    EXPECT_FALSE(toolbar->defaultLimitAction()->isChecked());
    clickChip(ids[1]);
    EXPECT_EQ(toolbar->rowLimitButton()->labelText(), QStringLiteral("LIMIT 1000"));
    EXPECT_EQ(vm.queryTabs().at(1).safetyMode, QuerySafetyMode::automatic());
    clickChip(ids[0]);
    EXPECT_EQ(toolbar->rowLimitButton()->labelText(), QStringLiteral("No LIMIT"));
}

TEST_F(QueryToolbarLimits, RunAndSaveAreOffForABlankEditor)
{
    // Blanks and line breaks alone count as an empty editor. The saved queries and the history
    // need no text, so their buttons stay on.
    makeTabs({{"A", "  \n "}});
    QueryToolbar *toolbar = toolbarOf(view);
    EXPECT_FALSE(toolbar->runButton()->isEnabled());
    EXPECT_FALSE(toolbar->saveButton()->isEnabled());
    EXPECT_TRUE(toolbar->savedButton()->isEnabled());
    EXPECT_TRUE(toolbar->historyButton()->isEnabled());
    type(QStringLiteral("S"));
    EXPECT_TRUE(toolbar->runButton()->isEnabled());
    EXPECT_TRUE(toolbar->saveButton()->isEnabled());
    EXPECT_TRUE(toolbar->runButton()->shortcut().isEmpty()) << "Ctrl+Return belongs to the menu's Run Query";
}

// The view over a connected view model, its database holding t (empty).
class QueryToolbarRuns : public QueryEditorViewFixture {
protected:
    // The base set-up runs last, so it meets a view model that is already connected.
    void SetUp() override
    {
        database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY)"));
        connect(false);
        QueryEditorViewFixture::SetUp();
    }

    void connect(bool safeguards)
    {
        SavedConnection connection = savedConnectionTo(TestServers::plainMariaDb(), database.name());
        connection.productionSafeguardsEnabled = safeguards;
        connection.productionSafetyRowLimit = 1;
        waitForTask(vm.connect(connection));
        ASSERT_TRUE(vm.isConnected());
    }

    // Edits with key events rather than by setting the text, so the editor handles the change as
    // it does a user's typing.
    void setEditorText(const QString &text)
    {
        textView()->selectAll();
        QTest::keyClick(textView(), Qt::Key_Delete);
        type(text);
    }

    void runWithKeys() const { QTest::keyClick(textView(), Qt::Key_Return, Qt::ControlModifier); }

    // Empty both when no tab is selected and when the selected tab has no result yet, so a test
    // can wait on it right after starting a run.
    std::optional<QueryResult> selectedResult() const
    {
        const std::optional<qsizetype> index = vm.selectedQueryTabIndex();
        return index ? vm.queryTabs().at(*index).result : std::nullopt;
    }

    QueryToolbar *toolbar() const { return toolbarOf(view); }

    TempDatabase database;
};

TEST_F(QueryToolbarRuns, OnlyTheSelectedStatementRuns)
{
    setEditorText(QStringLiteral("SELECT 1 AS one_col;\nSELECT 2 AS two_col;"));
    QTextCursor cursor = textView()->textCursor();
    // The first statement takes 20 characters and the line break one, so 21 is the start of the
    // second. The document's character count includes a closing paragraph mark, hence the minus
    // one: 42 - 1 = 41, the end of the text.
    cursor.setPosition(21);
    cursor.setPosition(textView()->document()->characterCount() - 1, QTextCursor::KeepAnchor);
    textView()->setTextCursor(cursor);
    QTest::mouseClick(toolbar()->runButton(), Qt::LeftButton);
    QTRY_VERIFY(selectedResult().has_value());
    QTRY_VERIFY(!vm.isRunningQuery());
    EXPECT_EQ(selectedResult()->columns, QStringList{QStringLiteral("two_col")});
    ASSERT_FALSE(vm.queryHistory().isEmpty());
    EXPECT_EQ(vm.queryHistory().first().sql, QStringLiteral("SELECT 2 AS two_col;"));
}

TEST_F(QueryToolbarRuns, CtrlReturnRunsAndCancelStopsASleepQuickly)
{
    setEditorText(QStringLiteral("SELECT 7 AS seven"));
    runWithKeys();
    QTRY_VERIFY(selectedResult().has_value());
    EXPECT_EQ(selectedResult()->columns, QStringList{QStringLiteral("seven")});

    setEditorText(QStringLiteral("SELECT SLEEP(10)"));
    QTest::mouseClick(toolbar()->runButton(), Qt::LeftButton);
    // The buttons swap only while a run is going on, so the test waits for it before looking at
    // them.
    QTRY_VERIFY(vm.isRunningQuery());
    EXPECT_TRUE(toolbar()->cancelButton()->isVisible());
    EXPECT_FALSE(toolbar()->runButton()->isVisible());
    // Once the server runs it, so the cancel has a statement to stop.
    QTRY_COMPARE(database.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ")
                                + inThisDatabase(QStringLiteral("INFO LIKE 'SELECT SLEEP(10)%'"))),
                 QStringLiteral("1"));
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(toolbar()->cancelButton(), Qt::LeftButton);
    // The wait is longer than the limit checked next, so a cancel that takes three seconds fails
    // with its measured time. Left alone, the statement would sleep for 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!vm.isRunningQuery(), 5000);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(toolbar()->runButton()->isVisible());
    EXPECT_TRUE(toolbar()->runButton()->isEnabled());
}

TEST_F(QueryToolbarRuns, ASecondRunWhileOneRunsIsRefused)
{
    setEditorText(QStringLiteral("SELECT SLEEP(2)"));
    runWithKeys();
    QTRY_VERIFY(vm.isRunningQuery());
    // An INSERT leaves a trace if it reaches the server. The row count is read after the sleep has
    // ended, so it would also show a second run that was queued instead of refused.
    setEditorText(QStringLiteral("INSERT INTO t VALUES (1)"));
    runWithKeys();
    EXPECT_TRUE(toolbar()->cancelButton()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!vm.isRunningQuery(), 10000);
    EXPECT_EQ(database.value(QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("0"));
    // The refused run leaves no history entry either.
    ASSERT_EQ(vm.queryHistory().size(), 1);
    EXPECT_EQ(vm.queryHistory().first().sql, QStringLiteral("SELECT SLEEP(2)"));
}

TEST_F(QueryToolbarRuns, ARunStaysWithTheTabItStartedIn)
{
    const QUuid first = *vm.selectedQueryTabID();
    setEditorText(QStringLiteral("SELECT SLEEP(1) AS slept"));
    runWithKeys();
    QTRY_VERIFY(vm.isRunningQuery());
    // Opening a tab selects it, so the running statement's tab is no longer the selected one when
    // the result arrives.
    QTest::mouseClick(view->tabStrip()->addButton(), Qt::LeftButton);
    const QUuid second = *vm.selectedQueryTabID();
    ASSERT_NE(first, second);
    QTRY_VERIFY_WITH_TIMEOUT(!vm.isRunningQuery(), 10000);
    // Tabs are told apart by id, not by selection: the result must be in the tab that started the
    // run and in no other.
    for (const QueryTab &tab : vm.queryTabs()) {
        if (tab.id == first) {
            ASSERT_TRUE(tab.result.has_value());
            EXPECT_EQ(tab.result->columns, QStringList{QStringLiteral("slept")});
        } else {
            EXPECT_FALSE(tab.result.has_value());
        }
    }
}

}
