/*
 * Draws a fixed bold text on a tinted capsule. The constructor sets text, font, margins and colour
 * once; paintEvent then fills and outlines the capsule and hands over to QLabel, which draws the
 * text on top.
 */
#include "views/sidebar/SafeguardBadge.h"

#include "look/Appearance.h"
#include "look/Typography.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor badgeOrange(255, 149, 0);

}

SafeguardBadge::SafeguardBadge(QWidget *parent)
    : QLabel(QStringLiteral("SAFE"), parent)
{
    setObjectName(QStringLiteral("safeguardBadge"));
    setTextFormat(Qt::PlainText);
    setFont(Typography::systemFont(9, QFont::Bold));
    // The margins count in the label's size hint, so the fixed size leaves room for the capsule
    // around the text.
    setContentsMargins(6, 2, 6, 2);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("Production Safeguards are enabled for this connection."));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, badgeOrange);
    setPalette(p);
}

void SafeguardBadge::paintEvent(QPaintEvent *event)
{
    {
        // This painter must be gone before QLabel opens its own on the same widget, hence the
        // inner block.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF outer = QRectF(rect());
        QPainterPath capsule;
        // A radius of half the height makes the ends half circles: 16 pixels high gives a radius
        // of 8.
        capsule.addRoundedRect(outer, outer.height() / 2, outer.height() / 2);
        painter.fillPath(capsule, Appearance::withOpacity(badgeOrange, 0.12));
        const QRectF inner = outer.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Appearance::withOpacity(badgeOrange, 0.28), 1));
        painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    }
    QLabel::paintEvent(event);
}
