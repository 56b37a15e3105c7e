#include "views/common/IconFactory.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

QPen strokePen(const QColor &color, qreal lineWidth)
{
    return QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void paintPlus(QPainter &p, const QRectF &r)
{
    const QPointF c = r.center();
    const qreal h = r.width() * 0.42;
    p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
}

void paintXmark(QPainter &p, const QRectF &r)
{
    const QRectF s = r.adjusted(r.width() * 0.14, r.height() * 0.14, -r.width() * 0.14, -r.height() * 0.14);
    p.drawLine(s.topLeft(), s.bottomRight());
    p.drawLine(s.topRight(), s.bottomLeft());
}

void paintTableCells(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const QRectF box = r.adjusted(lineWidth / 2 + r.width() * 0.04, r.height() * 0.14 + lineWidth / 2,
                                  -lineWidth / 2 - r.width() * 0.04, -r.height() * 0.14 - lineWidth / 2);
    const qreal radius = box.height() * 0.16;
    p.drawRoundedRect(box, radius, radius);
    const qreal rowHeight = box.height() / 3;
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(box.left(), box.top() + rowHeight * i), QPointF(box.right(), box.top() + rowHeight * i));
    const qreal columnWidth = box.width() / 3;
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(box.left() + columnWidth * i, box.top()), QPointF(box.left() + columnWidth * i, box.bottom()));
}

void paintTerminal(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const QRectF box = r.adjusted(lineWidth / 2 + r.width() * 0.04, r.height() * 0.12 + lineWidth / 2,
                                  -lineWidth / 2 - r.width() * 0.04, -r.height() * 0.12 - lineWidth / 2);
    const qreal radius = box.height() * 0.18;
    p.drawRoundedRect(box, radius, radius);
    const qreal unit = box.height() / 6;
    QPainterPath chevron;
    chevron.moveTo(box.left() + unit * 1.3, box.top() + unit * 1.7);
    chevron.lineTo(box.left() + unit * 2.6, box.top() + unit * 3.0);
    chevron.lineTo(box.left() + unit * 1.3, box.top() + unit * 4.3);
    p.drawPath(chevron);
    p.drawLine(QPointF(box.left() + unit * 3.2, box.top() + unit * 4.3), QPointF(box.left() + unit * 5.2, box.top() + unit * 4.3));
}

void paintSquareGrid(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const QRectF area = r.adjusted(lineWidth / 2 + r.width() * 0.02, r.height() * 0.18 + lineWidth / 2,
                                   -lineWidth / 2 - r.width() * 0.02, -r.height() * 0.18 - lineWidth / 2);
    const qreal gap = area.width() * 0.1;
    const qreal cellWidth = (area.width() - 2 * gap) / 3;
    const qreal cellHeight = (area.height() - gap) / 2;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF cell(area.left() + column * (cellWidth + gap), area.top() + row * (cellHeight + gap),
                              cellWidth, cellHeight);
            p.drawRoundedRect(cell, cellWidth * 0.22, cellWidth * 0.22);
        }
    }
}

void paintGear(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const QPointF c = r.center();
    const qreal outer = r.width() / 2 - lineWidth / 2 - r.width() * 0.02;
    const qreal inner = outer * 0.76;
    constexpr int teeth = 8;
    QPainterPath gear;
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth: rise, top, fall, valley, in quarter steps of one tooth pitch.
        const qreal angle = (i - 0.5) * (2 * M_PI / (teeth * 4));
        const qreal radius = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
        const QPointF point(c.x() + radius * qCos(angle), c.y() + radius * qSin(angle));
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    p.drawPath(gear);
    const qreal hole = outer * 0.34;
    p.drawEllipse(c, hole, hole);
}

}

void IconFactory::paint(QPainter &painter, const QRectF &rect, Symbol symbol, const QColor &color, qreal lineWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokePen(color, lineWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal side = qMin(rect.width(), rect.height());
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    switch (symbol) {
    case Symbol::plus:
        paintPlus(painter, square);
        break;
    case Symbol::xmark:
        paintXmark(painter, square);
        break;
    case Symbol::tableCells:
        paintTableCells(painter, square, lineWidth);
        break;
    case Symbol::terminal:
        paintTerminal(painter, square, lineWidth);
        break;
    case Symbol::squareGrid3x2:
        paintSquareGrid(painter, square, lineWidth);
        break;
    case Symbol::gearshape:
        paintGear(painter, square, lineWidth);
        break;
    }
    painter.restore();
}

QPixmap IconFactory::pixmap(Symbol symbol, const QColor &color, int size, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, size, size), symbol, color, qMax(1.0, size / 11.0));
    return pixmap;
}

QIcon IconFactory::icon(Symbol symbol, const QColor &color, int size)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(pixmap(symbol, color, size, ratio), QIcon::Normal);
        QColor faded = color;
        faded.setAlphaF(color.alphaF() * 0.35f);
        icon.addPixmap(pixmap(symbol, faded, size, ratio), QIcon::Disabled);
    }
    return icon;
}
