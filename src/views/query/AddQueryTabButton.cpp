/*
 * Draws a round button whose colours depend on the palette and on whether the pointer is over it.
 * Enter and leave events go through setHovering, which repaints and emits hoveringChanged only on
 * a real change; paintEvent then asks look for the colours.
 */
#include "views/query/AddQueryTabButton.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"

#include <QPainter>

AddQueryTabButton::AddQueryTabButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(26, 26);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a click does not take the keyboard focus away from where the
    // user is working.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(QStringLiteral("Open another query tab"));
    setAccessibleName(QStringLiteral("New Query Tab"));
}

AddQueryTabButton::Look AddQueryTabButton::look(const QPalette &palette, bool hovering)
{
    const QColor accent = Appearance::accent(palette);
    if (!hovering)
        return {Appearance::secondaryLabel(palette), Qt::transparent, Qt::transparent};
    if (Appearance::isDark(palette))
        return {Qt::white, Appearance::withOpacity(accent, 0.22), Appearance::withOpacity(accent, 0.34)};
    return {accent, Appearance::withOpacity(accent, 0.12), Appearance::withOpacity(accent, 0.22)};
}

void AddQueryTabButton::enterEvent(QEnterEvent *event)
{
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void AddQueryTabButton::leaveEvent(QEvent *event)
{
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

void AddQueryTabButton::setHovering(bool hovering)
{
    if (hovering == hovering_)
        return;
    hovering_ = hovering;
    update();
    emit hoveringChanged(hovering);
}

void AddQueryTabButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look colours = look(palette(), hovering_);
    // A fully transparent border means no pen at all, as in the resting look.
    painter.setPen(colours.border.alpha() ? QPen(colours.border, 1) : QPen(Qt::NoPen));
    painter.setBrush(colours.fill);
    // The half-pixel inset keeps the 1-pixel outline inside the widget: 26 pixels become a circle
    // 25 wide, from 0.5 to 25.5.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    IconFactory::paint(painter, QRectF(rect()).adjusted(8, 8, -8, -8), IconFactory::Symbol::plus, colours.symbol, 1.8);
}
