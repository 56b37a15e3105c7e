/*
 * Paints a fixed-size tool button entirely by itself, without the style's drawing, choosing its
 * colours on each paint from the enabled and pressed states.
 */
#include "views/structure/FooterSymbolButton.h"

#include "look/Appearance.h"

#include <QPainter>

FooterSymbolButton::FooterSymbolButton(IconFactory::Symbol symbol, const QColor &tint, qreal fillOpacity,
                                       qreal strokeOpacity, QWidget *parent)
    : QToolButton(parent)
    , m_symbol(symbol)
    , m_tint(tint)
    , m_fillOpacity(fillOpacity)
    , m_strokeOpacity(strokeOpacity)
{
    setFixedSize(26, 26);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a click does not take the focus from where the user was.
    setFocusPolicy(Qt::TabFocus);
}

void FooterSymbolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Appearance::primaryLabel(palette());
    const bool enabled = isEnabled();
    // The half-pixel inset puts the 1-pixel outline on pixel centres, from 0.5 to 25.5, so it
    // stays sharp and inside the widget.
    const QRectF square = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // While pressed the fill is 1.8 times as strong: an opacity of 0.1 becomes 0.18.
    painter.setBrush(enabled ? Appearance::withOpacity(m_tint, m_fillOpacity * (isDown() ? 1.8 : 1.0))
                             : Appearance::withOpacity(primary, 0.035));
    painter.setPen(QPen(enabled ? Appearance::withOpacity(m_tint, m_strokeOpacity) : Appearance::withOpacity(primary, 0.08), 1));
    painter.drawRoundedRect(square, 9, 9);
    const QColor symbol = enabled ? m_tint : Appearance::withOpacity(Appearance::secondaryLabel(palette()), 0.55);
    IconFactory::paint(painter, QRectF(rect()).adjusted(7.5, 7.5, -7.5, -7.5), m_symbol, symbol, 1.8);
}
