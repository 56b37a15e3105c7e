/*
 * Draws a faint full ring with a stronger arc over it, advanced by a timer that runs only between
 * the show and hide events, so a hidden spinner causes no wakeups.
 */
#include "views/common/BusySpinner.h"

#include "look/Appearance.h"

#include <QPainter>

BusySpinner::BusySpinner(int diameter, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(diameter, diameter);
    m_timer.setInterval(40);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
        // 30 degrees every 40 ms makes a full turn in 12 steps, about half a second.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = qMax(1.5, width() / 8.0);
    const QRectF arc = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.setPen(QPen(Appearance::withOpacity(Appearance::secondaryLabel(palette()), 0.35), pen));
    painter.drawEllipse(arc);
    painter.setPen(QPen(Appearance::secondaryLabel(palette()), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the negated angle turns it
    // clockwise.
    painter.drawArc(arc, -m_angle * 16, 100 * 16);
}

void BusySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void BusySpinner::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}
