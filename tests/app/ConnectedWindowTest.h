/*
 * Drives the application's main window against a live database server with mouse clicks and typed
 * text. A test calls connectFromScreen() first, because the sidebar and table helpers work on
 * widgets that exist only once connected. The accessors look their widget up on each call, so they
 * follow the window as its pages are replaced. The helpers' ASSERT checks end only the helper
 * itself, so a test that must stop there has to check for a fatal failure.
 */
#pragma once

#include "ConnectionScreenTyping.h"

#include "app/ApplicationInfo.h"
#include "app/ContentView.h"
#include "app/MainWindow.h"
#include "app/SQLVexelApp.h"
#include "app/WorkspaceManager.h"
#include "app/WorkspaceSceneView.h"
#include "app/WorkspaceTab.h"
#include "support/TempAppStores.h"
#include "viewmodel/AppViewModel.h"
#include "views/content/TableContentView.h"
#include "views/sidebar/ConnectionHeader.h"
#include "views/sidebar/SidebarItemList.h"
#include "views/sidebar/SidebarView.h"
#include "support/TaskWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The main window on the real server, reached as a user does: the
// connection screen filled in, tables opened from the sidebar.
class ConnectedWindowTest : public ::testing::Test {
protected:
    // In milliseconds, as QTest::qWaitFor takes it.
    static constexpr int patience = 20000;

    void SetUp() override
    {
        m_app = std::make_unique<SQLVexelApp>(m_temp.preferences(), m_temp.stores(), ApplicationInfo::mainBundle());
        m_app->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app->window()));
    }

    void TearDown() override
    {
        // disconnect() is a coroutine, so it is waited for here, while m_app and its view model
        // still exist; the members are destroyed only after TearDown.
        if (vm().isConnected())
            waitForTask(vm().disconnect());
    }

    WorkspaceSceneView *scene() const { return m_app->window()->contentView()->scene(); }
    // Follows the selected tab: after a switch of tabs, this and the disconnect in TearDown mean
    // the newly selected one.
    AppViewModel &vm() const { return m_app->workspaces().selectedTab()->vm(); }
    // Null as long as the scene has no SidebarView in that place; connectFromScreen() waits for
    // this to change.
    SidebarView *sidebar() const { return qobject_cast<SidebarView *>(scene()->sidebarView()); }
    ConnectionHeader *header() const { return sidebar()->connectionHeader(); }
    TableContentView *content() const { return scene()->findChild<TableContentView *>(); }
    template <typename T = QAbstractButton>
    T *contentChild(const char *name) const
    {
        // Null without a table page or without such a child, so it can be polled while a page
        // loads.
        return content() ? content()->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }

    // Fills the connection screen and presses Connect, as a user does.
    void connectFromScreen(const SavedConnection &connection)
    {
        QWidget *screen = scene()->connectionView();
        ASSERT_NE(screen, nullptr);
        typeIntoField(screen, "hostField", connection.host);
        typeIntoField(screen, "portField", QString::number(connection.port));
        typeIntoField(screen, "userField", connection.user);
        typeIntoField(screen, "passwordField", connection.password);
        typeIntoField(screen, "databaseField", connection.database);
        QTest::mouseClick(screen->findChild<QAbstractButton *>(QStringLiteral("connectButton")), Qt::LeftButton);
        // The end of loading alone is not enough, since loading may not have begun yet. If no
        // sidebar appears, the wait runs its full 20 seconds and then prints the view model's
        // error.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar() && !vm().isLoading(); }, patience))
            << vm().errorMessage().value_or(QString()).toStdString();
        ASSERT_TRUE(vm().isConnected());
    }

    // The sidebar's rows as shown: "TABLES", names, "VIEWS", names.
    QStringList sidebarRows() const
    {
        QStringList rows;
        const QAbstractItemModel *model = sidebar()->itemList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append(model->index(row, 0).data().toString());
        return rows;
    }

    // Clicks the table's row in the sidebar and waits for its page.
    void openTable(const QString &database, const QString &name)
    {
        SidebarItemList *list = sidebar()->itemList();
        // Rows are looked up by a joined key such as "shop.orders". An invalid index gives an
        // empty rectangle, which the next check reports by name. The rectangle is in viewport
        // coordinates, so the click goes to the viewport and not to the list.
        const QRect rect = list->visualRect(list->model()->index(list->rowOf(database + u'.' + name), 0));
        ASSERT_TRUE(rect.isValid()) << name.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        // Right after the click settled() may still be true for the page before, so the selected
        // name and the loaded data are checked with it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && vm().selectedItem() && vm().selectedItem()->name == name && vm().tableData(); },
                                    patience))
            << vm().errorMessage().value_or(QString()).toStdString();
    }

    // The structure preloads run apart from isLoading(), so both have to be finished.
    bool settled() const { return !vm().isLoading() && vm().contentStructurePreloadTasks().isEmpty(); }

    QString shownRange() const
    {
        const QLabel *range = contentChild<QLabel>("pageRangeText");
        return range ? range->text() : QString();
    }

    void clickRefresh() const { QTest::mouseClick(contentChild("refreshButton"), Qt::LeftButton); }

    // The grid's in-place editor, asked for anew each time: a reload of the
    // rows replaces it, so one kept across an event loop may be gone.
    static QLineEdit *focusedEditor()
    {
        // Other line edits can hold the focus too; the object name tells the grid's editor from
        // them.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return editor && editor->objectName() == QStringLiteral("gridCellEditor") ? editor : nullptr;
    }

    // Declared before m_app and so destroyed after it, as the application works on these
    // preferences and stores.
    TempAppStores m_temp;
    std::unique_ptr<SQLVexelApp> m_app;
};
