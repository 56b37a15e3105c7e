/*
 * Lays out one button per workspace tab and keeps the row in step with the list its owner passes
 * in. A changed sequence of ids rebuilds the buttons, while a change of title, selection or hover
 * only updates the existing ones. Clicks go out as signals and change nothing here, so the owner
 * has to answer with another setTabs call.
 */
#include "app/TitlebarWindowTabs.h"

#include "app/WorkspaceTabButton.h"

#include <QHBoxLayout>

TitlebarWindowTabs::TitlebarWindowTabs(QWidget *parent)
    : QWidget(parent)
    , layout_(new QHBoxLayout(this))
{
    layout_->setContentsMargins(4, 2, 4, 2);
    layout_->setSpacing(6);
    // The widget takes exactly the size its layout asks for, so the row grows and shrinks with its
    // buttons.
    layout_->setSizeConstraint(QLayout::SetFixedSize);
}

void TitlebarWindowTabs::setTabs(const QList<Tab> &tabs, const std::optional<QUuid> &selectedTabID)
{
    // Ids are compared in order, so a reordered list counts as changed. The size test comes first
    // and keeps the index valid in both lists.
    bool sameIds = tabs.size() == tabs_.size();
    for (qsizetype i = 0; sameIds && i < tabs.size(); ++i)
        sameIds = tabs.at(i).id == tabs_.at(i).id;
    tabs_ = tabs;
    selectedTabID_ = selectedTabID;
    if (!sameIds)
        rebuildButtons();
    refreshButtons();
}

std::optional<QUuid> TitlebarWindowTabs::hoveredTabID() const
{
    return hoveredTabID_;
}

QList<WorkspaceTabButton *> TitlebarWindowTabs::buttons() const
{
    return buttons_;
}

void TitlebarWindowTabs::rebuildButtons()
{
    qDeleteAll(buttons_);
    buttons_.clear();
    for (const Tab &tab : tabs_) {
        auto *button = new WorkspaceTabButton(tab.id, this);
        QObject::connect(button, &WorkspaceTabButton::clicked, this, &TitlebarWindowTabs::selectRequested);
        QObject::connect(button, &WorkspaceTabButton::closeClicked, this, &TitlebarWindowTabs::closeRequested);
        QObject::connect(button, &WorkspaceTabButton::hoverEntered, this,
                         [this](const QUuid &id) { setHoveredTabID(id); });
        // Leaving clears the hover only when it still names this tab, so moving
        // straight onto the next tab keeps that one lit whichever event comes first.
        QObject::connect(button, &WorkspaceTabButton::hoverLeft, this, [this](const QUuid &id) {
            if (hoveredTabID_ == id)
                setHoveredTabID(std::nullopt);
        });
        layout_->addWidget(button, 0, Qt::AlignVCenter);
        // Shown now rather than when the layout gets round to it, so the row's
        // size counts it at once.
        button->show();
        buttons_.append(button);
    }
}

void TitlebarWindowTabs::refreshButtons()
{
    for (qsizetype i = 0; i < buttons_.size(); ++i) {
        // Buttons and tabs run in parallel by index, which holds because setTabs rebuilds on a
        // changed id sequence before refreshing.
        const Tab &tab = tabs_.at(i);
        const bool selected = selectedTabID_ == tab.id;
        // A sole tab can be closed only while it is connected; with two tabs the selected one
        // shows its close button either way.
        const bool showsClose = selected && (tabs_.size() > 1 || tab.isConnected);
        buttons_.at(i)->setState(tab.title, selected, hoveredTabID_ == tab.id, showsClose);
    }
}

void TitlebarWindowTabs::setHoveredTabID(const std::optional<QUuid> &id)
{
    if (hoveredTabID_ == id)
        return;
    hoveredTabID_ = id;
    refreshButtons();
}
