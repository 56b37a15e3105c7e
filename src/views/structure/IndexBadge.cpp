/*
 * Draws a short text centred in a filled capsule and sizes itself to that text, with the primary
 * flag, not the text, choosing the colours.
 */
#include "views/structure/IndexBadge.h"

#include "look/Appearance.h"
#include "look/Typography.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int badgeHorizontalPadding = 6;
constexpr int badgeVerticalPadding = 3;

QColor systemYellow(const QPalette &palette)
{
    return Appearance::isDark(palette) ? QColor(0xFF, 0xD6, 0x0A) : QColor(0xFF, 0xCC, 0x00);
}

}

IndexBadge::IndexBadge(const QString &text, bool primary, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_primary(primary)
{
    // Set before any measuring, since sizeHint takes its metrics from this font.
    setFont(Typography::font(Typography::Style::caption2, QFont::DemiBold));
    // Keeps a layout from stretching the capsule beyond its text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QColor IndexBadge::textColor() const
{
    return m_primary ? Appearance::systemOrange(palette()) : Appearance::accent(palette());
}

QColor IndexBadge::fillColor() const
{
    return m_primary ? Appearance::withOpacity(systemYellow(palette()), 0.18)
                     : Appearance::withOpacity(Appearance::accent(palette()), 0.1);
}

QSize IndexBadge::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Padding counts on both sides: text 40 wide and 14 high gives 40 + 12 by 14 + 6, so 52 x 20.
    return QSize(metrics.horizontalAdvance(m_text) + 2 * badgeHorizontalPadding, metrics.height() + 2 * badgeVerticalPadding);
}

void IndexBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QPainterPath capsule;
    // A radius of half the height turns the short ends into half circles.
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    painter.fillPath(capsule, fillColor());
    painter.setPen(textColor());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
