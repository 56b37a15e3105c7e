#pragma once

#include "app/WorkspaceAreas.h"
#include "viewmodel/AppStores.h"

#include <QObject>
#include <QVariantMap>

#include <memory>

class AppDelegate;
class AppUpdater;
class MainMenu;
class MainWindow;
class Preferences;
class WorkspaceManager;

// The application object: the workspace tabs, the delegate and the update
// hook, and the workspace window that shows them.
class SQLVexelApp : public QObject {
    Q_OBJECT

public:
    SQLVexelApp(Preferences &preferences, AppStores stores, QVariantMap bundleInfo,
                WorkspaceAreas areas = WorkspaceAreas::standard(), QObject *parent = nullptr);
    ~SQLVexelApp() override;

    WorkspaceManager &workspaces() const;
    AppDelegate &appDelegate() const;
    // Built on first use.
    AppUpdater &appUpdater();

    MainWindow *window() const;
    MainMenu *menu() const;

private:
    void showSettingsProblem(const QString &message);

    Preferences &preferences_;
    QVariantMap bundleInfo_;
    std::unique_ptr<WorkspaceManager> workspaces_;
    std::unique_ptr<AppDelegate> appDelegate_;
    std::unique_ptr<AppUpdater> appUpdater_;
    std::unique_ptr<MainWindow> window_;
    MainMenu *menu_ = nullptr;
};
