/*
 * Checks how the query view opens, replaces and closes its sheets. SetUp swaps the sheet factories
 * for ones that make plain dialogs and note how many were made and what text they were handed.
 * Sheets open in two ways: a posted menu command, tracked by a flag in the view's state, or a
 * production warning set on the view model. In both, closing the sheet has to clear the state that
 * opened it.
 */
#include "QueryEditorViewFixture.h"

#include "views/common/CommandCenter.h"
#include "views/common/MenuCommand.h"
#include "views/query/QuerySheetHost.h"

#include <QDialog>
#include <QPointer>

namespace {

// Stand-ins for the sheets, which come with their own views: the hosting is
// what is tested here.
class QueryViewSheets : public QueryEditorViewFixture {
protected:
    void SetUp() override
    {
        QueryEditorViewFixture::SetUp();
        QuerySheetFactories factories;
        factories.history = [this](AppViewModel &, QWidget *parent) { return made(parent, QString()); };
        factories.savedQueries = [this](AppViewModel &, const QString &sql, QWidget *parent) { return made(parent, sql); };
        factories.saveQuery = [this](AppViewModel &, const QString &sql, QWidget *parent) { return made(parent, sql); };
        factories.productionWarning = [this](AppViewModel &, const ProductionQueryWarning &warning, QWidget *parent) {
            return made(parent, warning.statement);
        };
        // Needs the view, so it comes after the base set-up.
        view->setSheetFactories(factories);
    }

    // The dialog is returned neither shown nor modal, so the visibility and modality the tests
    // find come from the hosting code.
    QDialog *made(QWidget *parent, const QString &handed)
    {
        ++sheetsMade;
        lastHanded = handed;
        return new QDialog(parent);
    }

    int sheetsMade = 0;
    QString lastHanded;
};

TEST_F(QueryViewSheets, EachCommandOpensOneSheetAtATimeAndClosingClearsItsFlag)
{
    // Each command is paired with a pointer to its flag, so one loop can read a different member
    // of the state on each pass.
    const struct {
        QString command;
        bool QueryEditorViewState::*flag;
    } cases[] = {
        {MenuCommand::sqlVexelShowQueryHistory, &QueryEditorViewState::showHistory},
        {MenuCommand::sqlVexelShowSavedQueries, &QueryEditorViewState::showSavedQueries},
        {MenuCommand::sqlVexelSaveQuery, &QueryEditorViewState::showSaveQuery},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        sheetsMade = 0;
        // The same command twice, then the history command: while a sheet is open, neither a
        // repeat nor another command makes a second one, so the count stays at 1.
        CommandCenter::instance().post(c.command);
        CommandCenter::instance().post(c.command);
        CommandCenter::instance().post(MenuCommand::sqlVexelShowQueryHistory);
        EXPECT_EQ(sheetsMade, 1);
        EXPECT_TRUE(view->state().*c.flag);
        QPointer<QDialog> sheet = view->sheets().current();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(sheet->isVisible());
        QTest::keyClick(sheet, Qt::Key_Escape);
        EXPECT_FALSE(view->state().*c.flag);
        // The flag clears at once, but the dialog may be deleted only when the event loop runs, so
        // this waits for the pointer to turn null.
        QTRY_VERIFY(sheet.isNull());
    }
}

TEST_F(QueryViewSheets, SaveSheetsGetTheEditorsTextAndTheTabHoldsIt)
{
    const QList<QUuid> ids = makeTabs({{"A", "SELECT 1"}});
    type(QStringLiteral("   "));
    CommandCenter::instance().post(MenuCommand::sqlVexelSaveQuery);
    // The typed blanks are kept: the sheet and the tab both get all 11 characters, not a trimmed
    // text.
    EXPECT_EQ(lastHanded, QStringLiteral("SELECT 1   "));
    EXPECT_EQ(tabText(ids[0]), QStringLiteral("SELECT 1   ")) << "opening a sheet commits";
    // The sheet has to go first, since a command posted while one is open makes no other.
    view->sheets().current()->reject();

    // A deleted text is not brought back from the tab.
    textView()->selectAll();
    QTest::keyClick(textView(), Qt::Key_Delete);
    CommandCenter::instance().post(MenuCommand::sqlVexelShowSavedQueries);
    // The text noted before was not empty, so an empty one here shows that the second sheet was
    // made and got the editor's current text.
    EXPECT_EQ(lastHanded, QString());
}

TEST_F(QueryViewSheets, TheWarningSheetShowsWhileTheViewModelHoldsAWarning)
{
    ProductionQueryWarning warning;
    warning.statement = QStringLiteral("DELETE FROM t");
    // No command is posted: holding a warning is enough to open the sheet, and it is there as soon
    // as the setter returns.
    vm.setPendingProductionQueryWarning(warning);
    QPointer<QDialog> sheet = view->sheets().current();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(lastHanded, warning.statement);

    // The view model clears it: the sheet closes.
    vm.setPendingProductionQueryWarning(std::nullopt);
    EXPECT_EQ(view->sheets().current(), nullptr);

    // Escape stores none.
    vm.setPendingProductionQueryWarning(warning);
    sheet = view->sheets().current();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(vm.pendingProductionQueryWarning().has_value());

    // Another warning replaces the one on show.
    vm.setPendingProductionQueryWarning(warning);
    ProductionQueryWarning next;
    next.statement = QStringLiteral("DROP TABLE t");
    vm.setPendingProductionQueryWarning(next);
    ASSERT_NE(view->sheets().current(), nullptr);
    EXPECT_EQ(lastHanded, next.statement);
    // Escape clears the pending warning, but closing the first sheet to make room for the second
    // must not, or the new warning would be lost with it.
    ASSERT_TRUE(vm.pendingProductionQueryWarning().has_value());
    EXPECT_EQ(vm.pendingProductionQueryWarning()->id, next.id);
}

}
