#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class WorkspaceTabButton;

// The row of workspace tab buttons. It keeps no tab state beyond the hover:
// the owner hands it the tabs and the selection and acts on its requests.
class TitlebarWindowTabs : public QWidget {
    Q_OBJECT

public:
    // What the row shows of one tab.
    struct Tab {
        QUuid id;
        QString title;
        bool isConnected = false;
    };

    explicit TitlebarWindowTabs(QWidget *parent = nullptr);

    void setTabs(const QList<Tab> &tabs, const std::optional<QUuid> &selectedTabID);
    std::optional<QUuid> hoveredTabID() const;
    QList<WorkspaceTabButton *> buttons() const;

signals:
    void selectRequested(const QUuid &id);
    void closeRequested(const QUuid &id);

private:
    void rebuildButtons();
    void refreshButtons();
    void setHoveredTabID(const std::optional<QUuid> &id);

    QList<Tab> tabs_;
    std::optional<QUuid> selectedTabID_;
    std::optional<QUuid> hoveredTabID_;
    QList<WorkspaceTabButton *> buttons_;
    QHBoxLayout *layout_;
};
