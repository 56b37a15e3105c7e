/*
 * Turns presses and context-menu requests into signals that carry the item under the pointer. Both
 * handlers go from position to index with indexAt and from index to item with the model's itemAt,
 * which has no item for headers and empty space.
 */
#include "views/sidebar/SidebarItemList.h"

#include "views/sidebar/SidebarItemDelegate.h"
#include "views/sidebar/SidebarItemListModel.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

SidebarItemList::SidebarItemList(QWidget *parent)
    : QListView(parent)
    , m_model(new SidebarItemListModel(this))
{
    setObjectName(QStringLiteral("itemList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The sidebar keeps its own selection; the view draws it from the model.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setModel(m_model);
    setItemDelegate(new SidebarItemDelegate(this));
}

// Walks the rows in order and compares ids, so the cost grows with the list. Headers have no item
// but still count as rows: the first table is at row 1, not 0.
int SidebarItemList::rowOf(const QString &itemID) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const std::optional<SidebarItem> item = m_model->itemAt(m_model->index(row, 0));
        if (item && item->id() == itemID)
            return row;
    }
    return -1;
}

void SidebarItemList::mousePressEvent(QMouseEvent *event)
{
    QListView::mousePressEvent(event);
    // Other buttons get only the base class's handling; the menu is asked for in contextMenuEvent.
    if (event->button() != Qt::LeftButton)
        return;
    // The modifiers of this press, not of whatever event comes later.
    if (const std::optional<SidebarItem> item = m_model->itemAt(indexAt(event->position().toPoint())))
        emit itemPressed(*item, event->modifiers());
}

void SidebarItemList::contextMenuEvent(QContextMenuEvent *event)
{
    const std::optional<SidebarItem> item = m_model->itemAt(indexAt(event->pos()));
    if (!item)
        return;
    event->accept();
    emit contextMenuRequested(*item, event->globalPos());
}
