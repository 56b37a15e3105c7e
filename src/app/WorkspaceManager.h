#pragma once

#include "viewmodel/AppStores.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

class WorkspaceTab;

// The window's workspace tabs in display order and the selected one. There is
// always at least one tab: closing the last one only disconnects it.
class WorkspaceManager : public QObject {
    Q_OBJECT

public:
    static inline const QString firstTabTitle = QStringLiteral("New Connection");

    // Every tab's view model mirrors the same app-wide stores.
    explicit WorkspaceManager(AppStores stores, QObject *parent = nullptr);
    ~WorkspaceManager() override;

    QList<WorkspaceTab *> tabs() const;
    const std::optional<QUuid> &selectedTabID() const;
    void setSelectedTabID(const std::optional<QUuid> &id);
    // The selected tab, else the first one.
    WorkspaceTab *selectedTab() const;
    WorkspaceTab *tab(const QUuid &id) const;
    bool isAnyTabConnected() const;

    bool canCloseCurrentConnection() const;
    void addTab();
    QString nextNewConnectionTitle() const;
    static QString nextNewConnectionTitle(const QStringList &fallbackTitles);
    // Removes the tab (unless it is the only one) and disconnects its view
    // model afterwards, keeping it alive until the disconnect has finished.
    void closeTab(const QUuid &id);

signals:
    void tabsChanged();
    void selectedTabIDChanged();
    // A tab's caption or connection state may have changed.
    void tabChanged(WorkspaceTab *tab);

private:
    void append(std::shared_ptr<WorkspaceTab> tab);
    static void disconnectLater(std::shared_ptr<WorkspaceTab> tab);

    AppStores stores_;
    QList<std::shared_ptr<WorkspaceTab>> tabs_;
    std::optional<QUuid> selectedTabID_;
};
