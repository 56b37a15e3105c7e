/*
 * Paints a filled circle whose color follows the connection flag: setConnected stores the flag and
 * asks for a repaint, and paintEvent reads the color anew.
 */
#include "views/sidebar/StatusDot.h"

#include <QPainter>

StatusDot::StatusDot(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statusDot"));
    setFixedSize(10, 10);
}

void StatusDot::setConnected(bool connected)
{
    // Repeated reports of the same state cause no repaint.
    if (m_isConnected == connected)
        return;
    m_isConnected = connected;
    update();
}

QColor StatusDot::color() const
{
    return m_isConnected ? QColor(52, 199, 89) : QColor(255, 59, 48);
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    painter.drawEllipse(QRectF(rect()));
}
