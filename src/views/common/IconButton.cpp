/*
 * Draws a flat tool button by hand: a tint while pressed, an accent outline while focused, and the
 * symbol on top through IconButtonLabel.
 */
#include "views/common/IconButton.h"

#include "look/Appearance.h"
#include "views/common/IconButtonLabel.h"

#include <QPainter>

IconButton::IconButton(IconFactory::Symbol symbol, QWidget *parent)
    : QToolButton(parent)
    , m_symbol(symbol)
{
    setAutoRaise(true);
    setFixedSize(IconButtonLabel::squareSize, IconButtonLabel::squareSize);
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab and not by a click, so a mouse press does not leave the focus outline
    // behind.
    setFocusPolicy(Qt::TabFocus);
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || hasFocus()) {
        painter.setPen(hasFocus() ? QPen(Appearance::accent(palette()), 1) : QPen(Qt::NoPen));
        painter.setBrush(isDown() ? Appearance::tint(palette(), 0.1) : QBrush(Qt::NoBrush));
        // The half-pixel inset puts the 1-wide outline on pixel centres, from 0.5 to 27.5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    }
    const QColor color = palette().color(QPalette::ButtonText);
    IconButtonLabel::paint(painter, rect(), m_symbol, isEnabled() ? color : Appearance::withOpacity(color, 0.35));
}
