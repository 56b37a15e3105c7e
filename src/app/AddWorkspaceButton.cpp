/*
 * Draws a fixed-size round button whose look depends on a single flag. The enter and leave
 * handlers set or clear that flag and request a repaint, and the paint handler reads it to choose
 * between a bare glyph and a stronger one on a translucent disc.
 */
#include "app/AddWorkspaceButton.h"

#include "look/Appearance.h"
#include "look/HexColor.h"
#include "views/common/IconFactory.h"

#include <QPainter>

AddWorkspaceButton::AddWorkspaceButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(24, 24);
    setToolTip(QStringLiteral("New Connection Tab"));
    setAccessibleName(QStringLiteral("New Connection Tab"));
    setFocusPolicy(Qt::NoFocus);
}

bool AddWorkspaceButton::isHovering() const
{
    return hovering_;
}

QSize AddWorkspaceButton::sizeHint() const
{
    return QSize(24, 24);
}

void AddWorkspaceButton::paintEvent(QPaintEvent *)
{
    const bool dark = Appearance::isDark(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor glyph = Appearance::secondaryLabel(palette());
    if (hovering_) {
        const QColor white(Qt::white);
        painter.setBrush(Appearance::withOpacity(white, dark ? 0.12 : 0.72));
        painter.setPen(QPen(Appearance::withOpacity(white, dark ? 0.16 : 0.28), 1));
        // A 1-pixel pen is centred on the edge it draws, so the half-pixel inset keeps the whole
        // stroke inside the widget.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        glyph = dark ? white : hexColor(QStringLiteral("#152A53"));
    }
    const QRectF glyphRect(QPointF(0, 0), QSizeF(10, 10));
    // QRectF has its centre at 12, 12, where the integer QRect would round to 11, 11; the glyph
    // moves by 7 and covers 7 to 17.
    IconFactory::paint(painter, glyphRect.translated(QRectF(rect()).center() - glyphRect.center()),
                       IconFactory::Symbol::plus, glyph, 1.8);
}

void AddWorkspaceButton::enterEvent(QEnterEvent *event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AddWorkspaceButton::leaveEvent(QEvent *event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
