#pragma once

#include "app/MenuRules.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>

#include <functional>

class AppDelegate;
class AppUpdater;
class QAction;
class QMenu;
class QMenuBar;
class WorkspaceManager;

// The menu bar: the application, Edit, Workspace, Query, Table, Database and
// Help menus. Most items post a command through the CommandCenter for the
// selected tab's views; every item's enabled state follows the rules and is
// recomputed on every change of what they read, so a disabled item's shortcut
// does not fire.
class MainMenu : public QObject {
    Q_OBJECT

public:
    MainMenu(QMenuBar *menuBar, WorkspaceManager &workspaces, AppDelegate &appDelegate, AppUpdater &appUpdater,
             QObject *parent = nullptr);

    QAction *action(MenuRules::Item item) const;
    // Reads the state that the rules use from the selected tab and the updater.
    static MenuRules::State stateOf(const WorkspaceManager &workspaces, bool canCheckForUpdates);

    void refresh();

private:
    void buildApplicationMenu(QMenuBar *menuBar);
    void buildEditMenu(QMenuBar *menuBar);
    void buildWorkspaceMenu(QMenuBar *menuBar);
    void buildQueryMenu(QMenuBar *menuBar);
    void buildTableMenu(QMenuBar *menuBar);
    void buildDatabaseMenu(QMenuBar *menuBar);
    void buildHelpMenu(QMenuBar *menuBar);
    QAction *addItem(QMenu *menu, MenuRules::Item item, const QString &label, const QKeySequence &shortcut,
                     std::function<void()> action);
    QAction *addCommand(QMenu *menu, MenuRules::Item item, const QString &label, const QKeySequence &shortcut,
                        const QString &command);
    void observeSelectedTab();

    WorkspaceManager &workspaces_;
    AppDelegate &appDelegate_;
    AppUpdater &appUpdater_;
    QHash<MenuRules::Item, QAction *> actions_;
    QList<QMetaObject::Connection> tabConnections_;
};
