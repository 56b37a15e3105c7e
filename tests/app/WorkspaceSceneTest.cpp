/*
 * Drives a shown WorkspaceSceneView through its view model and checks which screens it builds,
 * keeps and drops as the connection, database, selected item and preferences change. The fixture
 * swaps two of the standard areas, the query editor and the dump sheet, for simple widgets whose
 * text can be read and whose creation is counted. Tests set state on an AppViewModel or post a
 * menu command, then read the scene's accessors, mostly without turning the event loop, so the
 * scene has to react inside the setter itself. Editor text reaches the view model through
 * commitViewState(), which the hand-over test relies on.
 */
#include "app/EmptyStateViews.h"
#include "app/MascotHeader.h"
#include "app/ModeTabBar.h"
#include "app/WorkspaceSceneView.h"
#include "support/TempAppStores.h"
#include "viewmodel/AppViewModel.h"
#include "views/common/CommandCenter.h"
#include "views/common/CommitsViewState.h"
#include "views/common/MenuCommand.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A query view that keeps its editor text to itself until asked to commit it.
class EditorStandIn : public QPlainTextEdit, public CommitsViewState {
public:
    // Reads the first query tab without a check, so the view model must hold at least one tab when
    // the scene builds the editor.
    EditorStandIn(AppViewModel &vm, QWidget *parent)
        : QPlainTextEdit(parent)
        , vm_(vm)
    {
        setObjectName(QStringLiteral("queryEditor"));
        setPlainText(vm.queryTabs().first().text);
    }

    void commitViewState() override
    {
        // The tab list is changed in a local copy and handed back whole through the setter; the
        // first tab's text is replaced and the other tabs go back as they were.
        QList<QueryTab> tabs = vm_.queryTabs();
        tabs.first().text = toPlainText();
        vm_.setQueryTabs(tabs);
    }

private:
    AppViewModel &vm_;
};

class WorkspaceSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factories have to be replaced before the scene is constructed below, because the
        // areas are passed to its constructor.
        WorkspaceAreas areas = WorkspaceAreas::standard();
        areas.queryEditorView = [](AppViewModel &vm, QWidget *parent) { return new EditorStandIn(vm, parent); };
        areas.databaseDumpSheet = [this](AppViewModel &, QWidget *parent) {
            auto *sheet = new QDialog(parent);
            sheet->setObjectName(QStringLiteral("dumpSheet"));
            // Counts factory calls, so a test can tell that no sheet was made even when it never
            // sees one.
            ++sheetsMade;
            return sheet;
        };
        scene = std::make_unique<WorkspaceSceneView>(temp.preferences(), areas);
        scene->resize(1200, 700);
        scene->setViewModel(&vm);
        scene->show();
    }

    // Passing std::nullopt gives a connection with no database chosen, the state that brings up
    // the database picker.
    static void connectWithDatabase(AppViewModel &model, const std::optional<QString> &database)
    {
        model.setIsConnected(true);
        model.setSelectedDatabase(database);
    }

    // Members are destroyed in reverse order: the scene goes first, then the view model it points
    // to, then the stores and preferences both were built on. Moving scene further up would leave
    // it pointing at a destroyed view model.
    TempAppStores temp;
    AppViewModel vm{temp.stores()};
    int sheetsMade = 0;
    std::unique_ptr<WorkspaceSceneView> scene;
};

TEST_F(WorkspaceSceneTest, ShowsTheConnectionScreenExactlyWhileNotConnected)
{
    ASSERT_NE(scene->connectionView(), nullptr);
    EXPECT_EQ(scene->splitView(), nullptr);
    // Posted while disconnected, the command has to be dropped and not kept for later; the sheet
    // count after connecting checks the second half of that.
    CommandCenter::instance().post(MenuCommand::sqlVexelDumpDatabase);
    EXPECT_FALSE(scene->showDatabaseDumpSheet()) << "no dump sheet for a tab that is not connected";

    vm.setIsConnected(true);
    EXPECT_EQ(scene->connectionView(), nullptr);
    ASSERT_NE(scene->splitView(), nullptr);
    EXPECT_EQ(sheetsMade, 0) << "nothing opens later either";

    vm.setIsConnected(false);
    // Asserted before the test ends because connectionView() was null a moment ago: the screen has
    // to be built again, not merely shown.
    ASSERT_NE(scene->connectionView(), nullptr) << "a disconnect brings a fresh connection screen back";
    EXPECT_EQ(scene->splitView(), nullptr);
}

TEST_F(WorkspaceSceneTest, ConnectedWithoutADatabaseAsksToPickOne)
{
    connectWithDatabase(vm, std::nullopt);
    EXPECT_NE(scene->pickDatabaseState(), nullptr);
    EXPECT_NE(qobject_cast<PickDatabaseState *>(scene->pickDatabaseState()), nullptr);
    for (ModeTabButton *button : scene->modeTabs()->buttons())
        EXPECT_FALSE(button->isEnabled());
    // Without a database there are no mode panes at all, so pane() gives null here and not a
    // hidden widget.
    EXPECT_EQ(scene->pane(ContentTab::query), nullptr);

    CommandCenter::instance().post(MenuCommand::sqlVexelDumpDatabase);
    EXPECT_EQ(sheetsMade, 1) << "the dump sheet opens without a database";
    EXPECT_TRUE(scene->showDatabaseDumpSheet());
}

TEST_F(WorkspaceSceneTest, ModePanesStayBuiltWhileADatabaseIsSelected)
{
    connectWithDatabase(vm, QStringLiteral("shop"));
    EXPECT_EQ(scene->pickDatabaseState(), nullptr);
    for (ModeTabButton *button : scene->modeTabs()->buttons())
        EXPECT_TRUE(button->isEnabled());
    // With a database but no selected item, the content and structure panes hold the placeholder,
    // while the query pane already holds its editor.
    EXPECT_NE(qobject_cast<ChooseTableState *>(scene->paneContent(ContentTab::content)), nullptr);
    EXPECT_NE(qobject_cast<ChooseTableState *>(scene->paneContent(ContentTab::structure)), nullptr);
    // Kept for the whole test: later checks compare this address to prove that the same widget is
    // still in place.
    QWidget *editor = scene->paneContent(ContentTab::query);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), QStringLiteral("queryEditor"));

    // The button at index 1 is the query mode, as the next two lines confirm; the one at index 0
    // leads away from it.
    QTest::mouseClick(scene->modeTabs()->buttons().at(1), Qt::LeftButton);
    EXPECT_EQ(vm.activeTab(), ContentTab::query);
    EXPECT_EQ(scene->shownMode(), ContentTab::query);
    EXPECT_TRUE(editor->isVisible());
    // The typed text lives in the widget alone, since nothing commits it here. If switching modes
    // rebuilt the pane, the text would be lost.
    static_cast<QPlainTextEdit *>(editor)->setPlainText(QStringLiteral("SELECT 42"));
    QTest::mouseClick(scene->modeTabs()->buttons().at(0), Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    QTest::mouseClick(scene->modeTabs()->buttons().at(1), Qt::LeftButton);
    EXPECT_EQ(scene->paneContent(ContentTab::query), editor) << "switching modes rebuilds nothing";
    EXPECT_EQ(static_cast<QPlainTextEdit *>(editor)->toPlainText(), QStringLiteral("SELECT 42"));

    // Another database keeps the panes; no database drops them.
    vm.setSelectedDatabase(QStringLiteral("crm"));
    EXPECT_EQ(scene->paneContent(ContentTab::query), editor);
    vm.setSelectedDatabase(std::nullopt);
    EXPECT_EQ(scene->pane(ContentTab::query), nullptr);
    EXPECT_NE(scene->pickDatabaseState(), nullptr);
}

TEST_F(WorkspaceSceneTest, SelectingAnItemReplacesChooseATable)
{
    connectWithDatabase(vm, QStringLiteral("shop"));
    vm.setSelectedItem(SidebarItem{QStringLiteral("shop"), QStringLiteral("orders"), SidebarItem::Kind::table});
    // The cast yields null both for a missing widget and for one of another type, so the object
    // name checks that follow show what took the placeholder's place.
    EXPECT_EQ(qobject_cast<ChooseTableState *>(scene->paneContent(ContentTab::content)), nullptr);
    EXPECT_EQ(scene->paneContent(ContentTab::content)->objectName(), QStringLiteral("tableContent"));
    EXPECT_EQ(scene->paneContent(ContentTab::structure)->objectName(), QStringLiteral("tableStructure"));
    QWidget *content = scene->paneContent(ContentTab::content);
    vm.setSelectedItem(SidebarItem{QStringLiteral("shop"), QStringLiteral("items"), SidebarItem::Kind::table});
    // Going from one table to another reuses the content widget; clearing the selection afterwards
    // brings the placeholder back.
    EXPECT_EQ(scene->paneContent(ContentTab::content), content);
    vm.setSelectedItem(std::nullopt);
    EXPECT_NE(qobject_cast<ChooseTableState *>(scene->paneContent(ContentTab::content)), nullptr);
}

TEST_F(WorkspaceSceneTest, HandingOverATabCommitsTheOldTabsEditorFirst)
{
    AppViewModel other(temp.stores());
    connectWithDatabase(vm, QStringLiteral("shop"));
    connectWithDatabase(other, QStringLiteral("crm"));
    auto *editor = static_cast<QPlainTextEdit *>(scene->paneContent(ContentTab::query));
    editor->setPlainText(QStringLiteral("SELECT * FROM orders"));

    // The old editor must commit before it is replaced, as its text was never written to vm until
    // now.
    scene->setViewModel(&other);
    EXPECT_EQ(vm.queryTabs().first().text, QStringLiteral("SELECT * FROM orders"));
    // The second view model's first query tab is still empty, so text left over from the first one
    // would show up here.
    EXPECT_EQ(static_cast<QPlainTextEdit *>(scene->paneContent(ContentTab::query))->toPlainText(), QString());
    scene->setViewModel(&vm);
    // The editor is filled from vm's first tab, so the statement can be back only because the
    // earlier hand-over stored it.
    EXPECT_EQ(static_cast<QPlainTextEdit *>(scene->paneContent(ContentTab::query))->toPlainText(),
              QStringLiteral("SELECT * FROM orders"));
}

TEST_F(WorkspaceSceneTest, SidebarWidthIsHeldBetweenItsBounds)
{
    // A stored width of 500 is cut to 340, 100 is raised to 220, and 260 lies between the bounds
    // and stays.
    for (const auto &[stored, expected] : {std::pair{500.0, 340}, std::pair{100.0, 220}, std::pair{260.0, 260}}) {
        temp.preferences().setValue(WorkspaceSceneView::sidebarWidthKey, stored);
        // Disconnecting and connecting again rebuilds the split view, so the width stored just
        // before is applied to a new sidebar.
        vm.setIsConnected(false);
        vm.setIsConnected(true);
        // Lets the pending layout run; the sidebar's width is measured right after.
        QCoreApplication::processEvents();
        EXPECT_EQ(scene->sidebarView()->width(), expected) << stored;
    }
}

TEST_F(WorkspaceSceneTest, MascotCaptionFollowsTheWisdomPreference)
{
    vm.setIsConnected(true);
    MascotHeader *header = scene->wisdomHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->isCaptionShown());
    const QString shown = scene->currentVexelWisdom();
    EXPECT_FALSE(shown.isEmpty()) << "an aphorism appears at once";
    EXPECT_EQ(header->aphorism(), shown);

    temp.preferences().setValue(WorkspaceSceneView::showVexelWisdomKey, false);
    // No event loop turn lies between the preference change and this check, so the header has to
    // follow the change directly.
    EXPECT_FALSE(header->isCaptionShown());
    temp.preferences().setValue(WorkspaceSceneView::showVexelWisdomKey, true);
    EXPECT_TRUE(header->isCaptionShown());
    // Hiding the caption must not discard or replace the aphorism, so the text read before hiding
    // is compared here.
    EXPECT_EQ(scene->currentVexelWisdom(), shown) << "the last aphorism comes back at once";

    // The aphorism belongs to the scene: another tab shows the same one.
    AppViewModel other(temp.stores());
    other.setIsConnected(true);
    scene->setViewModel(&other);
    EXPECT_EQ(scene->wisdomHeader()->aphorism(), shown);
}

}
