/*
 * Drives the Query view against a MariaDB test server to check how a connection with production
 * safeguards holds risky statements. Text goes in through the editor and the Run button, the view
 * model publishes a pending warning, and the view's sheet host shows the sheet, which the tests
 * answer with Run Anyway, Cancel or Escape. Row counts read straight from the database then tell
 * whether the statement ran. The database must be filled and the view model connected before the
 * view is built. The last test uses a whole workspace scene instead and starts its run with a
 * posted menu command.
 */
#include "QueryEditorViewFixture.h"

#include "app/WorkspaceSceneView.h"
#include "support/TempDatabase.h"
#include "support/TestSavedConnection.h"
#include "support/WidgetPictures.h"
#include "views/common/CommandCenter.h"
#include "views/common/MenuCommand.h"
#include "views/query/ProductionQueryWarningSheet.h"
#include "views/query/QuerySheetHost.h"
#include "views/query/QueryToolbar.h"
#include "support/TaskWait.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

#include <QCoroTask>

namespace {

// A safeguarded connection (row limit 1) whose database holds t with three rows.
class ProductionWarningSheetView : public QueryEditorViewFixture {
protected:
    // The view model is connected before the base class builds the view, so the view starts on a
    // live connection. If the connection fails, the ASSERT leaves this function with view still
    // null, and GoogleTest then skips the test body.
    void SetUp() override
    {
        database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY); INSERT INTO t VALUES (1), (2), (3)"));
        SavedConnection connection = savedConnectionTo(TestServers::plainMariaDb(), database.name());
        connection.productionSafeguardsEnabled = true;
        // With three rows in t, a limit of 1 lets a statement on one row pass and puts a change of
        // the whole table over it (3 > 1).
        connection.productionSafetyRowLimit = 1;
        waitForTask(vm.connect(connection));
        ASSERT_TRUE(vm.isConnected());
        QueryEditorViewFixture::SetUp();
    }

    // Runs text with the Run button and waits for its sheet.
    ProductionQueryWarningSheet *runToSheet(const QString &text)
    {
        // Clears the editor with keys, as a user would. Without this a second call in one test
        // would append to the earlier statement, because type() writes at the end of the text.
        textView()->selectAll();
        QTest::keyClick(textView(), Qt::Key_Delete);
        type(text);
        QTest::mouseClick(view->findChild<QueryToolbar *>()->runButton(), Qt::LeftButton);
        // The sheet opens some time after the click, once the statement has been judged. On a
        // timeout the EXPECT records the failure and null is returned, so callers must check the
        // pointer before they use it.
        EXPECT_TRUE(QTest::qWaitFor(
            [this] { return qobject_cast<ProductionQueryWarningSheet *>(view->sheets().current()) != nullptr; }, 10000));
        return qobject_cast<ProductionQueryWarningSheet *>(view->sheets().current());
    }

    // Asks the database directly, so the count neither passes through the safeguards nor disturbs
    // the view model's state.
    QString rowCount() { return database.value(QStringLiteral("SELECT COUNT(*) FROM t")); }

    // Gives an empty string both for a missing label and for one without text, so comparing with
    // QString() checks that nothing is said, not that the label exists.
    static QString labelText(QWidget *sheet, const char *name)
    {
        auto *label = sheet->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }

    TempDatabase database;
};

TEST_F(ProductionWarningSheetView, DeleteWithoutWhereIsHeldUntilRunAnyway)
{
    // A QPointer, because the sheet may be deleted once it closes; the pointer then turns null
    // instead of dangling.
    QPointer<ProductionQueryWarningSheet> sheet = runToSheet(QStringLiteral("DELETE FROM t"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(labelText(sheet, "warningTitle"), QStringLiteral("DELETE Missing WHERE"));
    EXPECT_EQ(labelText(sheet, "warningPosition"), QString());
    EXPECT_EQ(labelText(sheet, "warningReason"),
              ProductionQueryWarningSheet::reasonText(ProductionQueryWarning::Reason::missingWhere));
    EXPECT_NE(sheet->previewButton(), nullptr);
    EXPECT_EQ(sheet->width(), ProductionQueryWarningSheet::sheetWidth);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet->statementBox()->isReadOnly());
    EXPECT_EQ(sheet->statementBox()->toPlainText(), QStringLiteral("DELETE FROM t"));

    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible()) << "Return presses nothing";
    // The warning still pending shows that Return neither confirmed the statement nor cancelled
    // it.
    EXPECT_TRUE(vm.pendingProductionQueryWarning().has_value());

    QTest::mouseClick(sheet->runAnywayButton(), Qt::LeftButton);
    // Deleted and merely hidden both count as closed.
    QTRY_VERIFY(sheet.isNull() || !sheet->isVisible());
    // The DELETE runs after the sheet has gone, so its end is awaited. Both halves are needed: the
    // run flag may still be false just before the run starts, and the count of 0 rules that moment
    // out.
    QTRY_VERIFY_WITH_TIMEOUT(!vm.isRunningQuery() && rowCount() == QStringLiteral("0"), 10000);
    EXPECT_FALSE(vm.pendingProductionQueryWarning().has_value());
}

TEST_F(ProductionWarningSheetView, EscapeCancelsAndNothingRuns)
{
    QPointer<ProductionQueryWarningSheet> sheet = runToSheet(QStringLiteral("DELETE FROM t"));
    ASSERT_NE(sheet, nullptr);
    QTest::keyClick(sheet, Qt::Key_Escape);
    // Checked without waiting: the cancel must have dropped the warning and the sheet by the time
    // the key event returns.
    EXPECT_FALSE(vm.pendingProductionQueryWarning().has_value());
    EXPECT_EQ(view->sheets().current(), nullptr);
    EXPECT_EQ(rowCount(), QStringLiteral("3"));
}

// What an earlier statement left (its result, its note) does not stand
// under the statement held, nor after its Cancel: nothing ran.
TEST_F(ProductionWarningSheetView, CancelLeavesNoNoteOrResultOfAnEarlierStatement)
{
    // Reads the summary as a user sees it: text left in a hidden label, or in one with a hidden
    // parent, counts as none.
    const auto shownSummary = [this] {
        auto *summary = view->findChild<QLabel *>(QStringLiteral("statementSummary"));
        return summary && summary->isVisible() ? summary->text() : QString();
    };
    textView()->selectAll();
    QTest::keyClick(textView(), Qt::Key_Delete);
    // Matches one row, which is within the limit of 1, so it runs without a sheet. It changes an
    // id and not the number of rows, so the table still counts three at the end.
    type(QStringLiteral("UPDATE t SET id = 10 WHERE id = 1"));
    QTest::mouseClick(view->findChild<QueryToolbar *>()->runButton(), Qt::LeftButton);
    // The first result must be on show before the next statement is typed, or its absence later
    // would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(shownSummary().startsWith(QStringLiteral("1 row affected")), 10000);

    QPointer<ProductionQueryWarningSheet> sheet = runToSheet(QStringLiteral("DELETE FROM t"));
    ASSERT_NE(sheet, nullptr);
    // The status line speaks of the warning while the statement is held and must be empty again
    // after the Cancel.
    EXPECT_EQ(vm.statusMessage(), QStringLiteral("Review production safeguard warning"));
    EXPECT_EQ(shownSummary(), QString());
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    QTRY_COMPARE(view->sheets().current(), nullptr);
    EXPECT_EQ(vm.statusMessage(), QString());
    EXPECT_EQ(shownSummary(), QString());
    EXPECT_EQ(rowCount(), QStringLiteral("3"));
}

TEST_F(ProductionWarningSheetView, DropHasNoPreviewAndAScriptShowsItsPosition)
{
    QPointer<ProductionQueryWarningSheet> sheet = runToSheet(QStringLiteral("DROP TABLE t"));
    ASSERT_NE(sheet, nullptr);
    // The button is absent here, not just disabled, so previewButton() can return null.
    EXPECT_EQ(sheet->previewButton(), nullptr);
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(vm.pendingProductionQueryWarning().has_value());

    // The UPDATE has no WHERE and stands between two harmless SELECTs, so the hold falls on the
    // second of three statements.
    sheet = runToSheet(QStringLiteral("SELECT 1;\nUPDATE t SET id = id + 10;\nSELECT 2;"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(labelText(sheet, "warningPosition"), QStringLiteral("Statement 2 of 3"));
    QTest::keyClick(sheet, Qt::Key_Escape);
    // That t still answers with three rows shows that the DROP cancelled above did not run.
    EXPECT_EQ(rowCount(), QStringLiteral("3"));
}

TEST_F(ProductionWarningSheetView, PlainTextAndLongStatementsStayInTheirBox)
{
    // The sheet is built from a hand-made warning, so its layout is tested without running a
    // statement. The text is 12 characters of markup and line feed followed by 102400 x's, far
    // more than the box can show at once.
    ProductionQueryWarning warning;
    warning.statement = QStringLiteral("<b>bold</b>\n") + QString(100 * 1024, u'x');
    warning.previewSQL = QStringLiteral("SELECT 1");
    ProductionQueryWarningSheet sheet(warning, {}, {}, {});
    sheet.show();
    EXPECT_EQ(sheet.statementBox()->toPlainText(), warning.statement);
    // The box has a least and a greatest height, so a huge statement has to scroll inside it and
    // cannot push the buttons off the screen.
    EXPECT_GE(sheet.statementBox()->height(), 120);
    EXPECT_LE(sheet.statementBox()->height(), 160);
    // A QLabel guesses the format by default and would render a text such as <b>bold</b> as rich
    // text, so each label has to be set to plain text explicitly.
    for (QLabel *label : sheet.findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(ProductionWarningSheetView, ATriggerMadeByTheScriptHoldsTheRunAfterWhatRan)
{
    // The DELETE below matches one row of t, which the limit allows. It is held because of the
    // trigger, which would empty w as well and which does not exist until the first statement of
    // the same script has run.
    database.exec(QStringLiteral("CREATE TABLE w (id INT); INSERT INTO w VALUES (1), (2)"));
    QPointer<ProductionQueryWarningSheet> sheet =
        runToSheet(QStringLiteral("CREATE TRIGGER t_wipe AFTER DELETE ON t FOR EACH ROW DELETE FROM w;\n"
                                  "DELETE FROM t WHERE id = 1;"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(labelText(sheet, "warningTitle"), QStringLiteral("Unable to Verify Destructive Query"));
    EXPECT_EQ(labelText(sheet, "warningPosition"), QStringLiteral("Statement 2 of 2"));
    // The trigger was really created before the hold, so the sheet has to say that cancelling does
    // not take statement 1 back.
    EXPECT_EQ(labelText(sheet, "warningAlreadyRun"), QStringLiteral("Statement 1 has already run."));
    EXPECT_EQ(labelText(sheet, "warningEstimate"),
              QStringLiteral("SQL Vexel could not safely estimate the affected row count for this query."));
    sheet->grab().save(WidgetPictures::path(QStringLiteral("production-warning-trigger.png")));
    EXPECT_EQ(WidgetPictures::drawingFaults(sheet), QStringList());
    QTest::keyClick(sheet, Qt::Key_Escape);
    // Three rows in t and two in w show that neither the DELETE nor the trigger's own DELETE ran.
    EXPECT_EQ(rowCount(), QStringLiteral("3"));
    EXPECT_EQ(database.value(QStringLiteral("SELECT COUNT(*) FROM w")), QStringLiteral("2"));
}

TEST_F(ProductionWarningSheetView, ACascadeHoldNamesTheTablesItReaches)
{
    // Both rows of c point at id 1 of t. Deleting that one row would stay within the limit when t
    // is counted, yet it would take two more rows with it.
    database.exec(QStringLiteral("CREATE TABLE c (id INT PRIMARY KEY, pid INT, CONSTRAINT c_t FOREIGN KEY (pid)"
                                 " REFERENCES t (id) ON DELETE CASCADE); INSERT INTO c VALUES (1, 1), (2, 1)"));
    QPointer<ProductionQueryWarningSheet> sheet = runToSheet(QStringLiteral("DELETE FROM t WHERE id = 1"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(labelText(sheet, "warningTitle"), QStringLiteral("Unable to Verify Destructive Query"));
    EXPECT_EQ(labelText(sheet, "warningReason"),
              QStringLiteral("It also changes rows no count sees, through the table `%1`.`c` (a cascading foreign key).")
                  .arg(database.name()));
    sheet->grab().save(WidgetPictures::path(QStringLiteral("production-warning-cascade.png")));
    QTest::keyClick(sheet, Qt::Key_Escape);
    // Both child rows are still there, so the cascade did not happen.
    EXPECT_EQ(database.value(QStringLiteral("SELECT COUNT(*) FROM c")), QStringLiteral("2"));
}

TEST_F(ProductionWarningSheetView, ALoadableFunctionHoldSaysItsCodeCannotBeRead)
{
    // Listed as the server lists a loadable function; no library is loaded.
    const QString name = QStringLiteral("udf_") + database.name();
    // The database name makes the function name differ from those of tests working in other
    // databases, as mysql.func is shared by the whole server.
    database.exec(QStringLiteral("INSERT INTO mysql.func VALUES ('%1', 2, 'vx_absent.so', 'function')").arg(name));
    // Dropping the test database would not remove this row, so the guard deletes it, also when an
    // ASSERT below leaves the test early.
    const auto unlist = qScopeGuard(
        [&] { database.exec(QStringLiteral("DELETE FROM mysql.func WHERE name = '%1'").arg(name)); });
    // Even a SELECT is held here: calling a function may change data, and this one has no SQL body
    // to inspect.
    QPointer<ProductionQueryWarningSheet> sheet = runToSheet(QStringLiteral("SELECT %1(id) FROM t").arg(name));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(labelText(sheet, "warningTitle"), QStringLiteral("Unable to Verify Destructive Query"));
    EXPECT_EQ(labelText(sheet, "warningReason"),
              QStringLiteral("It calls the loadable function %1, whose code SQL Vexel cannot read.").arg(name));
    sheet->grab().save(WidgetPictures::path(QStringLiteral("production-warning-loadable.png")));
    EXPECT_EQ(WidgetPictures::drawingFaults(sheet), QStringList());
    QTest::keyClick(sheet, Qt::Key_Escape);
}

// Refresh Current View runs what the editor shows, and never while a run is on.
TEST(QueryRefreshCurrentView, RunsTheTypedTextThroughTheScene)
{
    // The scene is declared last and so destroyed first, while the view model and the stores it
    // uses still exist.
    TempDatabase database;
    TempAppStores temp;
    AppViewModel vm{temp.stores()};
    waitForTask(vm.connect(savedConnectionTo(TestServers::plainMariaDb(), database.name())));
    ASSERT_TRUE(vm.isConnected());
    WorkspaceSceneView scene(temp.preferences(), WorkspaceAreas::standard());
    scene.resize(1200, 800);
    scene.show();
    scene.setViewModel(&vm);
    // The Query tab has to be active before its pane is fetched and typed into.
    waitForTask(vm.setActiveTab(ContentTab::query));
    auto *view = qobject_cast<QueryEditorView *>(scene.paneContent(ContentTab::query));
    ASSERT_NE(view, nullptr);
    QTest::keyClicks(view->editor()->textView(), QStringLiteral("SELECT 5 AS five"));
    // Posted to the shared command center, so the command has to find its way to the visible view
    // without the test naming it.
    CommandCenter::instance().post(MenuCommand::sqlVexelRefreshCurrent);
    QTRY_VERIFY_WITH_TIMEOUT(vm.queryTabs().first().result.has_value() && !vm.isRunningQuery(), 10000);
    // The column takes its name from the alias just typed, which proves that the run used the
    // editor's text although the test never committed it.
    EXPECT_EQ(vm.queryTabs().first().result->columns, QStringList{QStringLiteral("five")});
}

}
