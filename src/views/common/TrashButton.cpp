/*
 * Paints a delete button entirely by itself, so the background, focus ring, pressed look and
 * disabled look all come from paintEvent rather than from the widget style.
 */
#include "views/common/TrashButton.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"

#include <QPainter>

TrashButton::TrashButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Delete"));
}

QColor TrashButton::destructiveRed()
{
    return QColor(0xE5, 0x48, 0x3E);
}

void TrashButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red = destructiveRed();
    painter.setPen(hasFocus() ? QPen(Appearance::accent(palette()), 1) : QPen(Qt::NoPen));
    painter.setBrush(Appearance::withOpacity(red, isDown() ? 0.18 : 0.08));
    // The half-pixel inset keeps the one-pixel focus ring inside the widget instead of cutting it
    // at the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QColor icon = isEnabled() ? red : Appearance::withOpacity(red, 0.35);
    // Insets of 7 leave a 14 x 14 icon in the 28 x 28 button.
    IconFactory::paint(painter, QRectF(rect()).adjusted(7, 7, -7, -7), IconFactory::Symbol::trash, icon, 1.3);
}
