/*
 * Checks the layout and life of the Query pane: the editor height that is stored, bounded and
 * dragged, the completion words that follow the view model's caches, and typed text that must
 * survive a change of view model. The height passes between the preferences, the work area and the
 * divider, so the tests compare all three. The scene test swaps two view models under one scene
 * and reads the text back from the models.
 */
#include "QueryEditorViewFixture.h"

#include "app/WorkspaceSceneView.h"
#include "views/common/CommandCenter.h"
#include "views/common/MenuCommand.h"
#include "views/query/EditorPaneDivider.h"
#include "views/query/QueryWorkArea.h"

#include <QMouseEvent>

#include <limits>

namespace {

using QueryEditorPane = QueryEditorViewFixture;

// At a point on the screen: the divider moves under the pointer while dragged.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    // The local position is worked out anew for each event, because the divider may have moved
    // since the last one.
    QMouseEvent event(type, widget->mapFromGlobal(QPointF(global)), QPointF(global), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST_F(QueryEditorPane, AStoredHeightOfAnyKindGivesABoundedStartingHeight)
{
    // A missing, non-numeric, negative or NaN value falls back to 210. The number 10000 is cut to
    // 320, the most this window's height allows, and 260 is taken as it is.
    const struct {
        QVariant stored;
        double editor;
    } cases[] = {
        {QVariant(), 210},
        {QStringLiteral("tall"), 210},
        {-40.0, 210},
        {std::numeric_limits<double>::quiet_NaN(), 210},
        {10000, 320},
        {260.0, 260},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // An invalid QVariant stands for no stored value, so the key is removed, which also clears
        // what the previous case stored.
        if (c.stored.isValid())
            temp.preferences().setValue(QueryEditorView::queryEditorHeightKey, c.stored);
        else
            temp.preferences().remove(QueryEditorView::queryEditorHeightKey);
        // Each case goes through a fresh show, so the height checked is the one the pane starts
        // with.
        view->hide();
        view->show();
        EXPECT_DOUBLE_EQ(view->workArea()->editorHeight(), c.editor);
        EXPECT_EQ(view->editor()->height(), int(c.editor));
    }
}

TEST_F(QueryEditorPane, DraggingTheDividerResizesTheEditorAndStoresTheHeight)
{
    // Tall enough that the editor may grow past its starting height.
    window->resize(1000, 1200);
    // The new window size reaches the work area later; dragging before that could meet the smaller
    // window's bound.
    QTRY_VERIFY(view->workArea()->height() > 1000);
    temp.preferences().remove(QueryEditorView::queryEditorHeightKey);
    view->hide();
    view->show();
    EditorPaneDivider *divider = view->workArea()->divider();
    ASSERT_EQ(view->editor()->height(), 210);
    // Later points are counted from this fixed screen position and not from the divider, which
    // moves along. Going 50 down turns the starting 210 into 260.
    const QPoint press = divider->mapToGlobal(QPoint(100, 4));
    sendMouse(divider, QEvent::MouseButtonPress, press, Qt::LeftButton);
    sendMouse(divider, QEvent::MouseMove, press + QPoint(0, 50), Qt::LeftButton);
    EXPECT_EQ(view->editor()->height(), 260);
    // The divider lies directly below the editor, so its top equals the editor's height.
    EXPECT_EQ(divider->y(), 260);
    sendMouse(divider, QEvent::MouseButtonRelease, press + QPoint(0, 50), Qt::NoButton);
    // The height is looked up after the release, the end of the drag.
    EXPECT_DOUBLE_EQ(temp.preferences().value(QueryEditorView::queryEditorHeightKey).toDouble(), 260);
    EXPECT_EQ(view->editor()->height(), 260);

    // A window resize brings the starting height back.
    window->resize(1000, 1100);
    // The starting height is now the stored 260, no longer 210.
    QTRY_COMPARE(view->editor()->height(), 260);
    temp.preferences().setValue(QueryEditorView::queryEditorHeightKey, 230.0);
    // With the drag over and the window resized, a new stored value takes effect at once, without
    // another hide and show.
    EXPECT_EQ(view->editor()->height(), 230);
}

TEST_F(QueryEditorPane, CompletionWordsFollowTheNameCaches)
{
    vm.setSelectedDatabase(QStringLiteral("shop"));
    vm.setTablesForDatabase({{QStringLiteral("shop"), {QStringLiteral("orders")}}});
    QHash<SidebarItemKey, QStringList> columns;
    // The map grows by one table in each pass and is set 50 times in a row, so the words must end
    // up matching the last state however the updates are gathered.
    for (int table = 0; table < 50; ++table) {
        columns.insert(SidebarItemKey{QStringLiteral("shop"), QStringLiteral("t%1").arg(table)},
                       {QStringLiteral("c%1").arg(table), QStringLiteral("ID")});
        vm.setQueryAutocompleteColumnsByItemID(columns);
    }
    columns.insert(SidebarItemKey{QStringLiteral("shopping"), QStringLiteral("x")}, {QStringLiteral("elsewhere")});
    vm.setQueryAutocompleteColumnsByItemID(columns);
    // One table, fifty different c columns and a single ID shared by all fifty tables; the column
    // under shopping adds nothing.
    QTRY_COMPARE(view->editor()->completions().size(), 1 + 50 + 1);
    EXPECT_TRUE(view->editor()->completions().contains(QStringLiteral("orders")));
    EXPECT_FALSE(view->editor()->completions().contains(QStringLiteral("elsewhere")));
}

// The scene hands its views another tab's view model after they commit.
TEST(QueryEditorScene, SwitchingWorkspaceTabsKeepsTypedTextAndHiddenPanesIgnoreCommands)
{
    TempAppStores temp;
    AppViewModel first{temp.stores()};
    AppViewModel second{temp.stores()};
    // Declared after both view models, so it is destroyed before them while it still points at
    // one.
    WorkspaceSceneView scene(temp.preferences(), WorkspaceAreas::standard());
    scene.resize(1200, 800);
    scene.show();
    for (AppViewModel *vm : {&first, &second}) {
        // The state is set directly, so the scene shows its panes without a server.
        vm->setIsConnected(true);
        vm->setSelectedDatabase(QStringLiteral("shop"));
        vm->storeActiveTab(ContentTab::query);
    }
    scene.setViewModel(&first);
    auto *view = qobject_cast<QueryEditorView *>(scene.paneContent(ContentTab::query));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    view->editor()->textView()->setFocus();
    QTest::keyClicks(view->editor()->textView(), QStringLiteral("SELECT 7"));
    scene.setViewModel(&second);
    // The text was typed while first was shown, so it has to be written there before second takes
    // over.
    EXPECT_EQ(first.queryTabs().first().text, QStringLiteral("SELECT 7"));

    // In the Content mode the Query pane is hidden and takes no command.
    second.storeActiveTab(ContentTab::content);
    auto *hidden = qobject_cast<QueryEditorView *>(scene.paneContent(ContentTab::query));
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    CommandCenter::instance().post(MenuCommand::sqlVexelNewQueryTab);
    // A new view model starts with one tab; a second one would mean that the hidden pane had
    // obeyed the command.
    EXPECT_EQ(second.queryTabs().size(), 1);

    scene.setViewModel(&first);
    view = qobject_cast<QueryEditorView *>(scene.paneContent(ContentTab::query));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->editor()->text(), QStringLiteral("SELECT 7"));

    // Dropping the database deletes the pane without hiding it; it commits.
    view->editor()->textView()->setFocus();
    // The cursor's place after the switch is not relied on; typing at the end gives the text
    // expected below.
    QTextCursor end = view->editor()->textView()->textCursor();
    end.movePosition(QTextCursor::End);
    view->editor()->textView()->setTextCursor(end);
    QTest::keyClicks(view->editor()->textView(), QStringLiteral(" + 1"));
    // The pane is deleted here, so view must not be used afterwards and the text is read from the
    // view model.
    first.setSelectedDatabase(std::nullopt);
    EXPECT_EQ(first.queryTabs().first().text, QStringLiteral("SELECT 7 + 1"));
}

}
