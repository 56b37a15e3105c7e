/*
 * Owns the workspace tabs and the selection, and reports changes to both by signals. Tabs enter
 * through append, which also forwards their own change signal, and leave through closeTab, which
 * takes a tab off the list before its connection is shut down from the event loop. The constructor
 * adds the first tab and closeTab keeps the last one, so the list is not empty afterwards.
 */
#include "app/WorkspaceManager.h"

#include "app/WorkspaceTab.h"
#include "model/WholeNumber.h"
#include "viewmodel/AppViewModel.h"

#include <QCoroTask>

#include <limits>

namespace {

// A tab is a control character in Unicode, not a space separator, so it needs its own test. Line
// breaks match neither test.
bool isBlankOrTab(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// The parameter must stay by value: it is stored in the coroutine's frame, while a reference would
// dangle across the co_await once the calling lambda is gone.
QCoro::Task<> disconnectTab(std::shared_ptr<WorkspaceTab> tab)
{
    co_await tab->vm().disconnect();
}

}

WorkspaceManager::WorkspaceManager(AppStores stores, QObject *parent)
    : QObject(parent)
    , stores_(stores)
{
    append(std::make_shared<WorkspaceTab>(firstTabTitle, std::make_unique<AppViewModel>(stores_)));
    setSelectedTabID(tabs_.front()->id());
}

WorkspaceManager::~WorkspaceManager() = default;

QList<WorkspaceTab *> WorkspaceManager::tabs() const
{
    QList<WorkspaceTab *> result;
    for (const auto &tab : tabs_)
        result.append(tab.get());
    return result;
}

const std::optional<QUuid> &WorkspaceManager::selectedTabID() const
{
    return selectedTabID_;
}

// The id is not checked against the list. With an unknown or absent one, selectedTab falls back to
// the first tab.
void WorkspaceManager::setSelectedTabID(const std::optional<QUuid> &id)
{
    if (id == selectedTabID_)
        return;
    selectedTabID_ = id;
    emit selectedTabIDChanged();
}

WorkspaceTab *WorkspaceManager::selectedTab() const
{
    if (selectedTabID_) {
        if (WorkspaceTab *selected = tab(*selectedTabID_))
            return selected;
    }
    return tabs_.isEmpty() ? nullptr : tabs_.front().get();
}

WorkspaceTab *WorkspaceManager::tab(const QUuid &id) const
{
    for (const auto &tab : tabs_) {
        if (tab->id() == id)
            return tab.get();
    }
    return nullptr;
}

bool WorkspaceManager::isAnyTabConnected() const
{
    for (const auto &tab : tabs_) {
        if (tab->vm().isConnected())
            return true;
    }
    return false;
}

bool WorkspaceManager::canCloseCurrentConnection() const
{
    const WorkspaceTab *selected = selectedTab();
    if (selected && selected->vm().isConnected())
        return true;
    // With two or more tabs, closing removes one even if it is not connected. A sole unconnected
    // tab has nothing to close.
    return tabs_.size() >= 2;
}

void WorkspaceManager::addTab()
{
    // The title is worked out before the append, so the new tab does not count itself.
    const QString title = nextNewConnectionTitle();
    append(std::make_shared<WorkspaceTab>(title, std::make_unique<AppViewModel>(stores_)));
    setSelectedTabID(tabs_.back()->id());
}

QString WorkspaceManager::nextNewConnectionTitle() const
{
    QStringList fallbackTitles;
    for (const auto &tab : tabs_)
        fallbackTitles.append(tab->fallbackTitle());
    return nextNewConnectionTitle(fallbackTitles);
}

// The titles "New Connection", "New Connection 4" and "Sales" yield 1, 4 and nothing, so the next
// title is "New Connection 5". An empty list yields "New Connection 2".
QString WorkspaceManager::nextNewConnectionTitle(const QStringList &fallbackTitles)
{
    std::optional<qint64> largest;
    for (const QString &title : fallbackTitles) {
        if (!title.startsWith(firstTabTitle))
            continue;
        QStringView rest = QStringView(title).mid(firstTabTitle.size());
        while (!rest.isEmpty() && isBlankOrTab(rest.front()))
            rest = rest.mid(1);
        while (!rest.isEmpty() && isBlankOrTab(rest.back()))
            rest.chop(1);
        const std::optional<qint64> number = rest.isEmpty() ? std::optional<qint64>(1) : readWholeNumber(rest);
        if (number && (!largest || *number > *largest))
            largest = number;
    }
    // The bare title stands for number 1, so the result is at least 2 even if the only number
    // found is 0.
    const qint64 m = largest.value_or(1);
    // The largest number cannot grow further: it is reused rather than wrapped.
    const qint64 n = m == std::numeric_limits<qint64>::max() ? m : std::max<qint64>(m + 1, 2);
    return firstTabTitle + u' ' + QString::number(n);
}

void WorkspaceManager::closeTab(const QUuid &id)
{
    qsizetype index = -1;
    for (qsizetype i = 0; i < tabs_.size() && index < 0; ++i) {
        if (tabs_.at(i)->id() == id)
            index = i;
    }
    if (index < 0)
        return;
    // This copy keeps the tab alive when removeAt drops the list's own reference.
    std::shared_ptr<WorkspaceTab> closing = tabs_.at(index);
    if (tabs_.size() == 1) {
        disconnectLater(closing);
        setSelectedTabID(id);
        return;
    }
    // The tab lives on until its disconnect has finished. Cutting this link first keeps its later
    // changes from being announced for a tab that is no longer listed.
    QObject::disconnect(closing.get(), nullptr, this, nullptr);
    tabs_.removeAt(index);
    // Listeners run before the selection moves; if the closed tab was selected, selectedTab gives
    // them the first tab for the moment.
    emit tabsChanged();
    // The right-hand neighbour has moved into the freed index and is selected. Closing the last of
    // three tabs, index 2, selects index 1 instead.
    if (selectedTabID_ == id)
        setSelectedTabID(tabs_.at(std::min(index, tabs_.size() - 1))->id());
    disconnectLater(std::move(closing));
}

void WorkspaceManager::append(std::shared_ptr<WorkspaceTab> tab)
{
    WorkspaceTab *raw = tab.get();
    QObject::connect(raw, &WorkspaceTab::changed, this, [this, raw] { emit tabChanged(raw); });
    tabs_.append(std::move(tab));
    emit tabsChanged();
}

void WorkspaceManager::disconnectLater(std::shared_ptr<WorkspaceTab> tab)
{
    // Started from the event loop, after the caller has shown the new state;
    // the task keeps the tab and its view model alive until it has finished.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [tab = std::move(tab)]() mutable { disconnectTab(std::move(tab)); },
        Qt::QueuedConnection);
}
