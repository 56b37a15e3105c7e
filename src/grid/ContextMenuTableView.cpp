#include "grid/ContextMenuTableView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

ContextMenuTableView::ContextMenuTableView(QWidget *parent) : QTableView(parent) {}

void ContextMenuTableView::layoutNow()
{
    horizontalHeader()->doItemsLayout();
    verticalHeader()->doItemsLayout();
    updateGeometries();
}

void ContextMenuTableView::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    const int column = columnAt(at.x());
    if (row >= 0) {
        const bool handled = column < 0
            ? rowHeaderMouseDownHandler && rowHeaderMouseDownHandler(row, event)
            : dataCellMouseDownHandler && dataCellMouseDownHandler(row, column, event);
        if (handled)
            return;
    }
    QTableView::mousePressEvent(event);
}

void ContextMenuTableView::contextMenuEvent(QContextMenuEvent *event)
{
    const int row = rowAt(event->pos().y());
    const int column = columnAt(event->pos().x());
    if (row >= 0 && column >= 0 && dataCellContextMenuHandler) {
        if (const std::unique_ptr<QMenu> menu = dataCellContextMenuHandler(row, column, event)) {
            menu->exec(event->globalPos());
            return;
        }
    }
    QTableView::contextMenuEvent(event);
}

void ContextMenuTableView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) && copyActionHandler && copyActionHandler())
        return;
    QTableView::keyPressEvent(event);
}
