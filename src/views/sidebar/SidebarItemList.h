#pragma once

#include "model/SidebarItem.h"

#include <QListView>

class SidebarItemListModel;

// The list of a database's tables and views. A press on a name row reports
// the row's item with the modifiers of that press, and a secondary click
// asks for the row's menu; header rows and empty space report nothing.
class SidebarItemList : public QListView {
    Q_OBJECT

public:
    explicit SidebarItemList(QWidget *parent = nullptr);

    SidebarItemListModel *itemModel() const { return m_model; }
    // The row of the item with this id; -1 when it is not listed.
    int rowOf(const QString &itemID) const;

signals:
    void itemPressed(const SidebarItem &item, Qt::KeyboardModifiers modifiers);
    void contextMenuRequested(const SidebarItem &item, const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    SidebarItemListModel *m_model;
};
