/*
 * Wraps a content widget in a popup window, places it by its own size and reports its hiding
 * through closed(), whatever caused it.
 */
#include "views/common/Popover.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

Popover::Popover(QWidget *content, QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

void Popover::showBelow(QWidget *anchor)
{
    // The size must be settled first, as the placement below reads width() and height().
    adjustSize();
    const QPoint anchorBottom = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    QPoint topLeft(anchorBottom.x() - width() / 2, anchorBottom.y() + 4);
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // The inner qMax keeps the bounds in order when the panel is wider than the screen; it
        // then starts at the left edge.
        topLeft.setX(qBound(available.left(), topLeft.x(), qMax(available.left(), available.right() - width())));
        if (topLeft.y() + height() > available.bottom())
            topLeft.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height() - 4);
    }
    move(topLeft);
    show();
}

void Popover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    emit closed();
}
