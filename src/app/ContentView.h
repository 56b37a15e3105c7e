#pragma once

#include "app/WorkspaceAreas.h"

#include <QWidget>

class Preferences;
class WorkspaceManager;
class WorkspaceSceneView;
class WorkspaceTabStrip;

// The root of the workspace window: a thin separator line, the selected tab's
// scene, and, while some tab is connected, the strip of tab buttons along the
// bottom edge.
class ContentView : public QWidget {
    Q_OBJECT

public:
    ContentView(WorkspaceManager &workspaces, Preferences &preferences, WorkspaceAreas areas = WorkspaceAreas::standard(),
                QWidget *parent = nullptr);

    WorkspaceSceneView *scene() const;
    WorkspaceTabStrip *tabStrip() const;

private:
    void showSelectedTab();
    void refreshStrip();

    WorkspaceManager &workspaces_;
    WorkspaceSceneView *scene_;
    WorkspaceTabStrip *strip_;
};
