/*
 * Draws the mascot from vector shapes in fixed design units, scaled to the rectangle passed in.
 * Both public methods save the painter, map a design box onto the target with fitDesignBox(),
 * paint and restore. They share paintHeadShape(), which assumes a 100 by 100 box, so paintFull()
 * shifts and shrinks the coordinates before calling it. Later shapes cover earlier ones, so the
 * order of the drawing calls is part of the picture.
 */
#include "app/FennickArt.h"

#include "look/HexColor.h"

#include <QPainter>
#include <QPainterPath>

namespace {

struct Palette {
    QColor fur = hexColor(QStringLiteral("#E9B877"));
    QColor furShade = hexColor(QStringLiteral("#C98B47"));
    QColor outline = hexColor(QStringLiteral("#8A5A2B"));
    QColor innerEar = hexColor(QStringLiteral("#F4C7AE"));
    QColor cream = hexColor(QStringLiteral("#FFF3E2"));
    QColor ink = hexColor(QStringLiteral("#2A2730"));
    QColor blush = hexColor(QStringLiteral("#F2A48F"));
    QColor barrel = hexColor(QStringLiteral("#4A90D9"));
    QColor barrelLight = hexColor(QStringLiteral("#8EC0F0"));
    QColor barrelDark = hexColor(QStringLiteral("#2F6DB0"));
};

// Maps a design box of `width` x `height` units onto `rect`, centred, aspect kept.
void fitDesignBox(QPainter &painter, const QRectF &rect, qreal width, qreal height)
{
    // The smaller ratio lets the box fit both ways. A 100 by 128 box in a 200 by 200 rectangle
    // gets min(2, 1.5625) = 1.5625, so it is 156.25 wide with 21.875 free on either side.
    const qreal scale = qMin(rect.width() / width, rect.height() / height);
    // Translating first keeps the offset in target units; after scale() it would be multiplied as
    // well.
    painter.translate(rect.center().x() - width * scale / 2, rect.center().y() - height * scale / 2);
    painter.scale(scale, scale);
}

QPainterPath triangle(QPointF a, QPointF b, QPointF c)
{
    QPainterPath path;
    path.moveTo(a);
    // Only the side from a to b is curved, towards a point 1.5 units left of its middle: (9, 58)
    // to (13, 3) gives the control point (9.5, 30.5).
    path.quadTo((a + b) / 2 + QPointF(-1.5, 0), b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

// The head in a 100 x 100 box.
void paintHeadShape(QPainter &p, const Palette &c)
{
    const QPen outline(c.outline, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(outline);
    p.setBrush(c.fur);
    p.drawPath(triangle({9, 58}, {13, 3}, {44, 36}));
    // Reversing changes the direction in which the path is traced, not its shape.
    p.drawPath(triangle({91, 58}, {87, 3}, {56, 36}).toReversed());
    p.setPen(Qt::NoPen);
    p.setBrush(c.innerEar);
    p.drawPath(triangle({17, 50}, {17, 14}, {37, 37}));
    p.drawPath(triangle({83, 50}, {83, 14}, {63, 37}));

    // Drawn after the ears so that its fill hides the parts reaching into the head. The curves
    // mirror each other about x = 50, so 86 on the right pairs with 14 on the left; change both
    // sides together.
    QPainterPath face;
    face.moveTo(50, 34);
    face.cubicTo(72, 34, 86, 48, 86, 62);
    face.cubicTo(86, 76, 70, 92, 50, 94);
    face.cubicTo(30, 92, 14, 76, 14, 62);
    face.cubicTo(14, 48, 28, 34, 50, 34);
    p.setPen(outline);
    p.setBrush(c.fur);
    p.drawPath(face);

    QPainterPath muzzle;
    muzzle.moveTo(50, 62);
    muzzle.cubicTo(62, 62, 71, 72, 68, 81);
    muzzle.cubicTo(64, 90, 56, 93, 50, 93);
    muzzle.cubicTo(44, 93, 36, 90, 32, 81);
    muzzle.cubicTo(29, 72, 38, 62, 50, 62);
    p.setPen(Qt::NoPen);
    p.setBrush(c.cream);
    p.drawPath(muzzle);

    p.setBrush(c.blush);
    p.drawEllipse(QPointF(27, 72), 5.5, 3.2);
    p.drawEllipse(QPointF(73, 72), 5.5, 3.2);

    p.setBrush(c.ink);
    p.drawEllipse(QPointF(37, 60), 4.6, 5.6);
    p.drawEllipse(QPointF(63, 60), 4.6, 5.6);
    // Both highlights sit 1.6 right of and 2 above their eye's centre; they are shifted alike, not
    // mirrored, so the light seems to come from one side.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(38.6, 58), 1.6, 1.6);
    p.drawEllipse(QPointF(64.6, 58), 1.6, 1.6);

    QPainterPath nose;
    nose.moveTo(45, 71);
    nose.quadTo(50, 68.5, 55, 71);
    nose.quadTo(52, 76, 50, 76.5);
    nose.quadTo(48, 76, 45, 71);
    p.setBrush(c.ink);
    p.drawPath(nose);

    QPainterPath mouth;
    mouth.moveTo(50, 76.5);
    mouth.lineTo(50, 80);
    mouth.moveTo(44.5, 80.5);
    mouth.quadTo(47.5, 83.5, 50, 80);
    mouth.quadTo(52.5, 83.5, 55.5, 80.5);
    p.setPen(QPen(c.ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The nose left an ink brush set, and drawPath() would fill the curves of this open path with
    // it.
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
}

}

void FennickArt::paintHead(QPainter &painter, const QRectF &rect)
{
    // Without the save and restore pair, the scaling, pen, brush and render hint would carry over
    // into the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    fitDesignBox(painter, rect, 100, 100);
    paintHeadShape(painter, Palette());
    painter.restore();
}

void FennickArt::paintFull(QPainter &painter, const QRectF &rect)
{
    const Palette c;
    const QPen outline(c.outline, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // This box has the proportions of fullAspectRatio, so a rectangle of that shape is filled
    // without margins.
    fitDesignBox(painter, rect, 100, 128);

    // Tail first, so the body overlaps its root.
    QPainterPath tail;
    tail.moveTo(66, 118);
    tail.cubicTo(92, 120, 100, 96, 94, 78);
    tail.cubicTo(91, 70, 84, 68, 82, 74);
    tail.cubicTo(86, 92, 80, 106, 62, 108);
    tail.closeSubpath();
    painter.setPen(outline);
    painter.setBrush(c.fur);
    painter.drawPath(tail);
    QPainterPath tailTip;
    tailTip.moveTo(94, 78);
    // Repeats the tail's own curve from (94, 78) to (82, 74) so that the tip follows its edge; the
    // two must be changed together.
    tailTip.cubicTo(91, 70, 84, 68, 82, 74);
    tailTip.cubicTo(83, 78, 84, 81, 84.5, 84);
    tailTip.cubicTo(88, 82, 92, 81, 94, 78);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.cream);
    painter.drawPath(tailTip);

    QPainterPath body;
    body.moveTo(50, 66);
    body.cubicTo(68, 66, 76, 86, 76, 104);
    body.cubicTo(76, 118, 66, 124, 50, 124);
    body.cubicTo(34, 124, 24, 118, 24, 104);
    body.cubicTo(24, 86, 32, 66, 50, 66);
    painter.setPen(outline);
    painter.setBrush(c.fur);
    painter.drawPath(body);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.cream);
    painter.drawEllipse(QPointF(50, 100), 15, 19);

    // The database barrel Fennick holds.
    const QRectF barrel(37, 88, 26, 24);
    painter.setPen(QPen(c.barrelDark, 1.8));
    painter.setBrush(c.barrel);
    QPainterPath drum;
    drum.moveTo(barrel.left(), barrel.top() + 4);
    drum.lineTo(barrel.left(), barrel.bottom() - 4);
    // The bottom rim is the lower half of an ellipse 8 units high. arcTo() counts degrees
    // counter-clockwise from three o'clock, so starting at 180 and sweeping 180 runs from the left
    // side through the bottom to the right.
    drum.arcTo(QRectF(barrel.left(), barrel.bottom() - 8, barrel.width(), 8), 180, 180);
    drum.lineTo(barrel.right(), barrel.top() + 4);
    drum.closeSubpath();
    painter.drawPath(drum);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(c.barrelLight, 1.6));
    // drawArc() counts in sixteenths of a degree, unlike arcTo(), hence the factor 16. With the
    // barrel's top at 88, the two hoops are centred on y = 99 and 106.
    for (const qreal y : {barrel.top() + 11.0, barrel.top() + 18.0})
        painter.drawArc(QRectF(barrel.left(), y - 4, barrel.width(), 8), 180 * 16, 180 * 16);
    painter.setPen(QPen(c.barrelDark, 1.8));
    painter.setBrush(c.barrelLight);
    // Painted after the drum so that the lid covers its straight closing edge at y = 92.
    painter.drawEllipse(QRectF(barrel.left(), barrel.top(), barrel.width(), 8));

    // Paws over the barrel and on the ground.
    painter.setPen(outline);
    painter.setBrush(c.fur);
    painter.drawEllipse(QPointF(38, 100), 5.5, 4.5);
    painter.drawEllipse(QPointF(62, 100), 5.5, 4.5);
    painter.setBrush(c.cream);
    painter.drawEllipse(QPointF(39, 123), 8, 4);
    painter.drawEllipse(QPointF(61, 123), 8, 4);

    // Keeps the head centred over the body, as x = 50 lands on 8 + 50 * 0.84 = 50. The chin at y =
    // 94 lands on 78.96, below the body's top at 66, so the head, drawn last, overlaps it.
    painter.translate(8, 0);
    painter.scale(0.84, 0.84);
    paintHeadShape(painter, c);
    painter.restore();
}

