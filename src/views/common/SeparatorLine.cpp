/*
 * Fixes one side at a pixel, leaves the other to the surrounding layout, and fills the whole
 * widget with the separator colour.
 */
#include "views/common/SeparatorLine.h"

#include "look/Appearance.h"

#include <QPainter>

SeparatorLine::SeparatorLine(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(1);
    else
        setFixedWidth(1);
}

void SeparatorLine::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Appearance::separator(palette()));
}
