/*
 * Paints a translucent rounded capsule and an optional icon, then lets QLabel draw the text on
 * top. The label's own WindowText colour is the shared state: setColorRole() stores the colour
 * there, and both the fill and the text read it back. Room for padding and icon is made through
 * the contents margins, which also enter the size hint.
 */
#include "views/common/CapsuleBadge.h"

#include "look/Appearance.h"
#include "look/Typography.h"

#include <QPainter>
#include <QPainterPath>

CapsuleBadge::CapsuleBadge(int horizontalPadding, int verticalPadding, qreal fillOpacity, QWidget *parent)
    : QLabel(parent)
    , m_horizontalPadding(horizontalPadding)
    , m_verticalPadding(verticalPadding)
    , m_fillOpacity(fillOpacity)
    , m_colorRole(&Appearance::secondaryLabel)
{
    setTextFormat(Qt::PlainText);
    setFont(Typography::font(Typography::Style::caption, QFont::Medium));
    setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setColorRole(m_colorRole);
}

void CapsuleBadge::setColorRole(ColorRole role)
{
    m_colorRole = role;
    QPalette p = palette();
    // Taken from the parent's palette, since this label's WindowText is already overridden:
    // deriving from it again would fade a half-opaque colour to a quarter.
    p.setColor(QPalette::WindowText, m_colorRole(parentWidget() ? parentWidget()->palette() : QPalette()));
    setPalette(p);
}

void CapsuleBadge::setLeadingIcon(const QPixmap &icon, int spacing)
{
    m_leadingIcon = icon;
    // The pixmap's width is in device pixels: 32 at a ratio of 2 takes 16, plus the spacing.
    const int iconWidth = icon.isNull() ? 0 : qRound(icon.width() / icon.devicePixelRatio()) + spacing;
    setContentsMargins(m_horizontalPadding + iconWidth, m_verticalPadding, m_horizontalPadding, m_verticalPadding);
    update();
}

void CapsuleBadge::paintEvent(QPaintEvent *event)
{
    {
        // This painter must end before QLabel::paintEvent opens its own, as a widget takes one
        // painter at a time; the enclosing block sees to that.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        const QRectF r = QRectF(rect());
        capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
        painter.fillPath(capsule, Appearance::withOpacity(palette().color(QPalette::WindowText), m_fillOpacity));
        if (!m_leadingIcon.isNull()) {
            const QSizeF size = m_leadingIcon.deviceIndependentSize();
            painter.drawPixmap(QPointF(m_horizontalPadding, (r.height() - size.height()) / 2), m_leadingIcon);
        }
    }
    QLabel::paintEvent(event);
}
