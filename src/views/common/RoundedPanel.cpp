/*
 * Paints a rounded background, with an optional border, by asking its colour functions for the
 * current palette's colours at each repaint.
 */
#include "views/common/RoundedPanel.h"

#include "look/Appearance.h"

#include <QPainter>

RoundedPanel::RoundedPanel(qreal radius, ColorRole fill, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fill(fill)
{
}

void RoundedPanel::setBorder(ColorRole color, qreal opacity)
{
    m_border = color;
    m_borderOpacity = opacity;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // No border colour is set at first; the pen is then switched off, as QPainter would otherwise
    // draw an outline by default.
    painter.setPen(m_border ? QPen(Appearance::withOpacity(m_border(palette()), m_borderOpacity), 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill(palette()));
    painter.drawRoundedRect(shape, m_radius, m_radius);
}
