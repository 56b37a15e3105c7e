/*
 * Lays out the window's content and keeps the scene and the tab strip in step with the workspace
 * manager. Requests from the strip change the manager, whose signals come back here and make
 * showSelectedTab() and refreshStrip() read its state afresh. A new selection or tab list updates
 * both widgets, while a change within a tab refreshes only the strip.
 */
#include "app/ContentView.h"

#include "app/WorkspaceManager.h"
#include "app/WorkspaceSceneView.h"
#include "app/WorkspaceTab.h"
#include "app/WorkspaceTabStrip.h"
#include "viewmodel/AppViewModel.h"
#include "look/Appearance.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// 4 points of space, then a 1-point line in the separator colour at 70%.
class TopSeparator : public QWidget {
public:
    explicit TopSeparator(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(5);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 4, width(), 1), Appearance::withOpacity(Appearance::separator(palette()), 0.7));
    }
};

}

ContentView::ContentView(WorkspaceManager &workspaces, Preferences &preferences, WorkspaceAreas areas, QWidget *parent)
    : QWidget(parent)
    , workspaces_(workspaces)
    , scene_(new WorkspaceSceneView(preferences, std::move(areas), this))
    , strip_(new WorkspaceTabStrip(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopSeparator(this));
    // The stretch factor gives the scene all spare height, including the strip's share while that
    // is hidden.
    layout->addWidget(scene_, 1);
    layout->addWidget(strip_);

    QObject::connect(strip_, &WorkspaceTabStrip::selectRequested, this,
                     [this](const QUuid &id) { workspaces_.setSelectedTabID(id); });
    QObject::connect(strip_, &WorkspaceTabStrip::closeRequested, this,
                     [this](const QUuid &id) { workspaces_.closeTab(id); });
    QObject::connect(strip_, &WorkspaceTabStrip::addRequested, this, [this] { workspaces_.addTab(); });

    QObject::connect(&workspaces_, &WorkspaceManager::tabsChanged, this, [this] {
        showSelectedTab();
        refreshStrip();
    });
    QObject::connect(&workspaces_, &WorkspaceManager::selectedTabIDChanged, this, [this] {
        showSelectedTab();
        refreshStrip();
    });
    QObject::connect(&workspaces_, &WorkspaceManager::tabChanged, this, &ContentView::refreshStrip);
    // The signals report only later changes, so the starting state is pulled in once here.
    showSelectedTab();
    refreshStrip();
}

WorkspaceSceneView *ContentView::scene() const
{
    return scene_;
}

WorkspaceTabStrip *ContentView::tabStrip() const
{
    return strip_;
}

void ContentView::showSelectedTab()
{
    WorkspaceTab *selected = workspaces_.selectedTab();
    // With no selected tab the scene is handed null instead of keeping the earlier tab's model.
    scene_->setViewModel(selected ? &selected->vm() : nullptr);
}

void ContentView::refreshStrip()
{
    const bool shown = workspaces_.isAnyTabConnected();
    strip_->setVisible(shown);
    // A hidden strip keeps its last list, but the call that shows it again goes on to replace that
    // list.
    if (!shown)
        return;
    QList<TitlebarWindowTabs::Tab> tabs;
    // One connected tab is enough to list every tab; the third field tells connected ones from the
    // rest.
    for (WorkspaceTab *tab : workspaces_.tabs())
        tabs.append({tab->id(), tab->title(), tab->vm().isConnected()});
    strip_->setTabs(tabs, workspaces_.selectedTabID());
}
