/*
 * Paints the chosen pose across a widget that is fixed to the given size and lets mouse events
 * through to whatever lies beneath it.
 */
#include "app/FennickView.h"

#include "app/FennickArt.h"

#include <QPainter>

FennickView::FennickView(Pose pose, QSize size, QWidget *parent)
    : QWidget(parent)
    , pose_(pose)
    , size_(size)
{
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize FennickView::sizeHint() const
{
    return size_;
}

void FennickView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (pose_ == Pose::head)
        FennickArt::paintHead(painter, rect());
    else
        FennickArt::paintFull(painter, rect());
}
