#pragma once

#include "app/TitlebarWindowTabs.h"

#include <QWidget>

class AddWorkspaceButton;

// The strip along the bottom edge of the window: the workspace tab buttons and
// the "+" button, centred, on a light tint. When the tabs are wider than the
// window the row is clipped and slides so that the selected tab stays in view.
class WorkspaceTabStrip : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceTabStrip(QWidget *parent = nullptr);

    void setTabs(const QList<TitlebarWindowTabs::Tab> &tabs, const std::optional<QUuid> &selectedTabID);
    TitlebarWindowTabs *tabs() const;
    AddWorkspaceButton *addButton() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void selectRequested(const QUuid &id);
    void closeRequested(const QUuid &id);
    void addRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeRow();

    QWidget *viewport_;
    TitlebarWindowTabs *tabs_;
    AddWorkspaceButton *add_;
    std::optional<QUuid> selectedTabID_;
};
