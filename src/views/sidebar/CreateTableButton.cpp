/*
 * Paints a fixed 30 by 30 button by hand: a rounded box whose fill follows the pressed state, its
 * outline, then the plus on top.
 */
#include "views/sidebar/CreateTableButton.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"

#include <QPainter>
#include <QPainterPath>

CreateTableButton::CreateTableButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("createTableButton"));
    setToolTip(QStringLiteral("Create table"));
    setFixedSize(30, 30);
    setCursor(Qt::PointingHandCursor);
}

void CreateTableButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    QPainterPath shape;
    // The half-pixel inset keeps the whole 1-pixel outline inside the widget, where its outer half
    // would otherwise be cut off.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, isDown() ? Appearance::tint(pal, 0.1) : Appearance::controlBackground(pal));
    painter.setPen(QPen(Appearance::withOpacity(Appearance::separator(pal), 0.55), 1));
    painter.drawPath(shape);
    // Taking 9 pixels off each side of 30 leaves 12 by 12 for the plus.
    IconFactory::paint(painter, QRectF(rect()).adjusted(9, 9, -9, -9), IconFactory::Symbol::plus,
                       Appearance::primaryLabel(pal), 1.8);
}
