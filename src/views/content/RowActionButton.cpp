/*
 * Draws a symbol on a rounded plate and accepts clicks only inside that plate. Painting first
 * picks three colours from the enabled state, the tone and the pressed state, then draws fill,
 * outline and symbol in that order. The same plate() path serves painting and hit testing, so what
 * is seen and what can be clicked stay the same shape.
 */
#include "views/content/RowActionButton.h"

#include "look/Appearance.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal plateRadius = 9;

QPainterPath plate(const QRectF &bounds)
{
    QPainterPath path;
    // The inset centres the one-pixel outline on whole pixels: the 26-pixel button gets a plate 25
    // pixels wide, from 0.5 to 25.5.
    path.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), plateRadius, plateRadius);
    return path;
}

}

RowActionButton::RowActionButton(IconFactory::Symbol symbol, Tone tone, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_tone(tone)
{
    setFixedSize(26, 26);
    setCursor(Qt::PointingHandCursor);
    // The button can be reached with Tab, but a click does not take the keyboard focus from the
    // widget that has it.
    setFocusPolicy(Qt::TabFocus);
}

void RowActionButton::paintEvent(QPaintEvent *)
{
    const QPalette &colors = palette();
    const QColor primary = Appearance::primaryLabel(colors);
    QColor foreground;
    QColor fill;
    QColor stroke;
    // The disabled look ignores the tone, so all three kinds of button are muted alike.
    if (!isEnabled()) {
        foreground = Appearance::withOpacity(Appearance::secondaryLabel(colors), 0.55);
        fill = Appearance::withOpacity(primary, 0.035);
        stroke = Appearance::withOpacity(primary, 0.08);
    } else {
        switch (m_tone) {
        case Tone::accent: {
            const QColor accent = Appearance::accent(colors);
            foreground = accent;
            fill = Appearance::withOpacity(accent, 0.10);
            stroke = Appearance::withOpacity(accent, 0.22);
            break;
        }
        case Tone::primary:
            foreground = Appearance::withOpacity(primary, 0.78);
            fill = Appearance::withOpacity(primary, 0.06);
            stroke = Appearance::withOpacity(primary, 0.12);
            break;
        case Tone::destructive: {
            const QColor red = Appearance::destructive(colors);
            foreground = red;
            fill = Appearance::withOpacity(red, 0.10);
            stroke = Appearance::withOpacity(red, 0.18);
            break;
        }
        }
        // Pressing asks for twice the fill's alpha, so 0.10 becomes 0.20; the cap keeps the value
        // within the valid range.
        if (isDown())
            fill = Appearance::withOpacity(fill, qMin(1.0, fill.alphaF() * 2));
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = plate(QRectF(rect()));
    painter.fillPath(shape, fill);
    painter.setPen(QPen(stroke, 1));
    painter.drawPath(shape);
    // The symbol at 13 pixels, drawn with a semibold stroke.
    const QRectF symbol(QPointF(6.5, 6.5), QSizeF(13, 13));
    // The margins of 6.5 on both sides and the 13-pixel symbol add up to 26, which centres it.
    IconFactory::paint(painter, symbol, m_symbol, foreground, 1.8);
}

bool RowActionButton::hitButton(const QPoint &pos) const
{
    // The cut corners do not react: the point (1, 1) is about 12 pixels from the corner's centre
    // at (9.5, 9.5), beyond the radius of 9.
    return plate(QRectF(rect())).contains(pos);
}
