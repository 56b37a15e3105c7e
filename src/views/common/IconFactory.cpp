/*
 * Draws symbols from lines and paths, so that they come out in the size, colour and line width
 * asked for. IconFactory::paint() sets up the pen, clears the brush, centres a square in the given
 * rectangle and picks a helper by symbol; the helpers place their points as fractions of that
 * square, with y growing downwards. pixmap() paints into a transparent pixmap, and icon() collects
 * such pixmaps for the normal and disabled states. Some helpers leave the pen or brush changed and
 * count on paint() to restore them. The numbers in the comments below are for a square of side 100
 * at the origin with a line width of 2.
 */
#include "views/common/IconFactory.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// The round cap matters beyond looks: drawPoint() with this pen gives a round dot as wide as the
// line, which some helpers use for bullets and the dot of an exclamation mark.
QPen strokePen(const QColor &color, qreal lineWidth)
{
    return QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void paintPlus(QPainter &p, const QRectF &r)
{
    const QPointF c = r.center();
    // The arms reach 42 each way from the centre, so from 8 to 92. Both take their length from the
    // width, which keeps them equal.
    const qreal h = r.width() * 0.42;
    p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
}

void paintXmark(QPainter &p, const QRectF &r)
{
    // The margin of 14 on each side leaves room for the round caps, which reach half a line width
    // past the ends.
    const QRectF s = r.adjusted(r.width() * 0.14, r.height() * 0.14, -r.width() * 0.14, -r.height() * 0.14);
    p.drawLine(s.topLeft(), s.bottomRight());
    p.drawLine(s.topRight(), s.bottomLeft());
}

void paintTableCells(QPainter &p, const QRectF &r, qreal lineWidth)
{
    // A stroke lies half on each side of its path, so the box is drawn in by half a line width to
    // keep the stroke within its margin: here from 5 to 95 across and 15 to 85 down.
    const QRectF box = r.adjusted(lineWidth / 2 + r.width() * 0.04, r.height() * 0.14 + lineWidth / 2,
                                  -lineWidth / 2 - r.width() * 0.04, -r.height() * 0.14 - lineWidth / 2);
    const qreal radius = box.height() * 0.16;
    p.drawRoundedRect(box, radius, radius);
    const qreal rowHeight = box.height() / 3;
    // The rounded box already gives the outer edges, so the loop runs over the inner dividers: two
    // lines at 1/3 and 2/3 of the height, and below, the same across the width.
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
    // The prompt is laid out in sixths of the box's height, sideways too, so that its shape does
    // not depend on the box's width. Here the box is 74 high and a unit is about 12.3.
    const qreal unit = box.height() / 6;
    QPainterPath chevron;
    // The prompt's arms run from 1.7 to 4.3 units, evenly about the middle at 3.0, and the cursor
    // line below sits level with the lower arm.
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
    // Two gaps lie between three columns and one between two rows. The area is 94 x 62, so the gap
    // is 9.4 and the cells come out at about 25.1 x 26.3, close to square.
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
    // The outer radius gives up half a line width and a small margin, so that the stroke on the
    // teeth stays inside the square.
    const qreal outer = r.width() / 2 - lineWidth / 2 - r.width() * 0.02;
    const qreal inner = outer * 0.76;
    constexpr int teeth = 8;
    QPainterPath gear;
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth: rise, top, fall, valley, in quarter steps of one tooth pitch.
        const qreal angle = (i - 0.5) * (2 * M_PI / (teeth * 4));
        // There are 32 points, 11.25 degrees apart. Points 1 and 2 lie on the outer radius at 5.6
        // and 16.9 degrees and make the top of the first tooth; points 3 and 4 lie on the inner
        // one and make the valley after it.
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
    // With no brush set, the hole is a ring drawn inside the outline, not a cut in a filled shape.
    p.drawEllipse(c, hole, hole);
}

QRectF circleRect(const QRectF &r, qreal lineWidth)
{
    // One inset for the ringed symbols, so that their circles match: 1 for half the stroke plus 6
    // of margin, which gives a circle from 7 to 93.
    const qreal inset = lineWidth / 2 + r.width() * 0.06;
    return r.adjusted(inset, inset, -inset, -inset);
}

QPainterPath folderPath(const QRectF &r)
{
    // A folder with its tab on the upper left.
    const QRectF body(r.left() + r.width() * 0.06, r.top() + r.height() * 0.24, r.width() * 0.88, r.height() * 0.58);
    // The corners are quadratic curves with the body's own corner as control point, starting and
    // ending one radius away from it.
    const qreal radius = r.width() * 0.08;
    QPainterPath path;
    path.moveTo(body.left(), body.top() + radius);
    path.lineTo(body.left(), body.bottom() - radius);
    path.quadTo(body.left(), body.bottom(), body.left() + radius, body.bottom());
    path.lineTo(body.right() - radius, body.bottom());
    path.quadTo(body.right(), body.bottom(), body.right(), body.bottom() - radius);
    // The right part of the top edge lies a tenth of the height below the tab: the tab's top is at
    // 24 and this edge at 34.
    path.lineTo(body.right(), body.top() + r.height() * 0.1 + radius);
    path.quadTo(body.right(), body.top() + r.height() * 0.1, body.right() - radius, body.top() + r.height() * 0.1);
    path.lineTo(body.left() + body.width() * 0.46, body.top() + r.height() * 0.1);
    // The tab's slanted side climbs from 46% to 36% of the body's width. The last curve ends on
    // the starting point, so the outline is whole without closeSubpath().
    path.lineTo(body.left() + body.width() * 0.36, body.top());
    path.lineTo(body.left() + radius, body.top());
    path.quadTo(body.left(), body.top(), body.left(), body.top() + radius);
    return path;
}

void paintFolder(QPainter &p, const QRectF &r, qreal lineWidth)
{
    // folderPath() knows nothing of the line width, so the room for half the stroke is taken off
    // here.
    p.drawPath(folderPath(r.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2)));
}

void paintFolderBadgePlus(QPainter &p, const QRectF &r, qreal lineWidth)
{
    // The folder shrinks to 82 in the upper left to make way for the badge, which covers 56 to 100
    // across and 52 to 96 down and so overlaps the folder's corner.
    const QRectF folder(r.left(), r.top(), r.width() * 0.82, r.height() * 0.82);
    paintFolder(p, folder, lineWidth);
    const qreal badge = r.width() * 0.44;
    const QRectF badgeRect(r.right() - badge, r.bottom() - badge - r.height() * 0.04, badge, badge);
    p.save();
    // Clear mode turns the pixels it touches transparent, whatever the brush's colour. It wipes
    // the folder's strokes from under the badge, so that the plus does not run into them.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setBrush(Qt::black);
    // The ellipse is one line width larger than the badge, and the pen, also in Clear mode, adds
    // another half line to the gap.
    p.drawEllipse(badgeRect.adjusted(-lineWidth, -lineWidth, lineWidth, lineWidth));
    // Needed before the plus is drawn: in Clear mode it would be erased instead of painted.
    p.restore();
    paintPlus(p, badgeRect);
}

void paintTray(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const QRectF box = r.adjusted(lineWidth / 2 + r.width() * 0.06, r.height() * 0.22, -lineWidth / 2 - r.width() * 0.06,
                                  -r.height() * 0.2);
    const qreal radius = r.width() * 0.1;
    p.drawRoundedRect(box, radius, radius);
    // The rim runs across the middle of the box and dips by a fifth of its height between the
    // slanted sides. With the box from 22 to 80, the rim is at 51 and the dip's floor at 62.6.
    const qreal rim = box.top() + box.height() * 0.5;
    QPainterPath notch;
    notch.moveTo(box.left(), rim);
    notch.lineTo(box.left() + box.width() * 0.3, rim);
    notch.lineTo(box.left() + box.width() * 0.36, rim + box.height() * 0.2);
    notch.lineTo(box.right() - box.width() * 0.36, rim + box.height() * 0.2);
    notch.lineTo(box.right() - box.width() * 0.3, rim);
    notch.lineTo(box.right(), rim);
    p.drawPath(notch);
}

void paintTrash(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const qreal w = r.width();
    const qreal h = r.height();
    // The lid line is shared: the handle and the can are open paths that start and end on it, so
    // it closes both of them.
    const qreal lidY = r.top() + h * 0.24;
    p.drawLine(QPointF(r.left() + w * 0.14, lidY), QPointF(r.right() - w * 0.14, lidY));
    QPainterPath handle;
    handle.moveTo(r.left() + w * 0.38, lidY);
    handle.lineTo(r.left() + w * 0.38, r.top() + h * 0.12);
    handle.lineTo(r.right() - w * 0.38, r.top() + h * 0.12);
    handle.lineTo(r.right() - w * 0.38, lidY);
    p.drawPath(handle);
    QPainterPath can;
    can.moveTo(r.left() + w * 0.22, lidY);
    // The can narrows towards the bottom, from 22 in from each side at the lid to 27 at the floor,
    // which is raised by half a line to hold the stroke.
    can.lineTo(r.left() + w * 0.27, r.bottom() - h * 0.1 - lineWidth / 2);
    can.lineTo(r.right() - w * 0.27, r.bottom() - h * 0.1 - lineWidth / 2);
    can.lineTo(r.right() - w * 0.22, lidY);
    p.drawPath(can);
}

// A circle holding three lines, each shorter than the one above: a filter.
// The funnel's three lines, shorter from top to bottom.
QPainterPath decreaseLines(const QRectF &r)
{
    QPainterPath lines;
    const QPointF c = r.center();
    const qreal step = r.height() * 0.15;
    // The lines are 52, 34 and 16 long, at heights 35, 50 and 65. They come back as a path because
    // one symbol strokes them and another cuts them out of a disc.
    const qreal halfWidths[] = {r.width() * 0.26, r.width() * 0.17, r.width() * 0.08};
    for (int i = 0; i < 3; ++i) {
        const qreal y = c.y() + (i - 1) * step;
        lines.moveTo(c.x() - halfWidths[i], y);
        lines.lineTo(c.x() + halfWidths[i], y);
    }
    return lines;
}

void paintDecreaseCircle(QPainter &p, const QRectF &r, qreal lineWidth)
{
    p.drawEllipse(circleRect(r, lineWidth));
    p.drawPath(decreaseLines(r));
}

void paintPencil(QPainter &p, const QRectF &r)
{
    const qreal w = r.width();
    const qreal h = r.height();
    QPainterPath pencil;
    // The outline starts at the point on the lower left, goes up one side to the blunt end on the
    // upper right and comes back down the other. Some x offsets use the height, which equals the
    // width in the square that paint() passes.
    pencil.moveTo(r.left() + w * 0.18, r.bottom() - h * 0.18);
    pencil.lineTo(r.left() + w * 0.24, r.bottom() - h * 0.38);
    pencil.lineTo(r.right() - h * 0.3, r.top() + h * 0.16);
    pencil.lineTo(r.right() - h * 0.16, r.top() + h * 0.3);
    pencil.lineTo(r.left() + w * 0.38, r.bottom() - h * 0.24);
    pencil.closeSubpath();
    p.drawPath(pencil);
}

void paintMinus(QPainter &p, const QRectF &r)
{
    const QPointF c = r.center();
    // The same reach as an arm of paintPlus(), so the two symbols have equal widths.
    const qreal h = r.width() * 0.42;
    p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
}

void paintArrowClockwise(QPainter &p, const QRectF &r, qreal lineWidth)
{
    // The ring is drawn in by another tenth so that the arrowhead, which sticks out above it,
    // stays inside the square.
    const QRectF ring = circleRect(r, lineWidth).adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1,
                                                          -r.height() * 0.1);
    // From the top, clockwise almost all the way round.
    p.drawArc(ring, 90 * 16, -300 * 16);
    const qreal a = qDegreesToRadians(90.0);
    // The arrowhead sits at the arc's start. The sine is subtracted because angles grow upwards
    // while y grows downwards.
    const QPointF tip(ring.center().x() + ring.width() / 2 * qCos(a), ring.center().y() - ring.height() / 2 * qSin(a));
    const qreal s = r.width() * 0.16;
    QPainterPath head;
    head.moveTo(tip.x() - s, tip.y() - s);
    head.lineTo(tip.x() + s * 0.2, tip.y());
    head.lineTo(tip.x() - s, tip.y() + s);
    p.drawPath(head);
}

void paintChevron(QPainter &p, const QRectF &r, bool left)
{
    const qreal w = r.width();
    const qreal h = r.height();
    const qreal cx = r.center().x();
    // From the open side to the tip: the tip points the way the chevron names.
    const qreal dx = left ? -w * 0.14 : w * 0.14;
    QPainterPath chevron;
    // For the left chevron dx is -14, so the open ends lie at x = 64 and the tip at 36; for the
    // right one the two change places.
    chevron.moveTo(cx - dx, r.top() + h * 0.2);
    chevron.lineTo(cx + dx, r.center().y());
    chevron.lineTo(cx - dx, r.bottom() - h * 0.2);
    p.drawPath(chevron);
}

// A tray with an arrow into it (down) or out of it (up).
void paintSquareAndArrow(QPainter &p, const QRectF &r, bool down)
{
    const qreal w = r.width();
    const qreal h = r.height();
    QPainterPath tray;
    // The tray's top edge is left open from 34 to 66, so that the arrow's shaft at 50 passes
    // through without touching it.
    tray.moveTo(r.left() + w * 0.34, r.top() + h * 0.4);
    tray.lineTo(r.left() + w * 0.18, r.top() + h * 0.4);
    tray.lineTo(r.left() + w * 0.18, r.bottom() - h * 0.1);
    tray.lineTo(r.right() - w * 0.18, r.bottom() - h * 0.1);
    tray.lineTo(r.right() - w * 0.18, r.top() + h * 0.4);
    tray.lineTo(r.right() - w * 0.34, r.top() + h * 0.4);
    p.drawPath(tray);
    const qreal cx = r.center().x();
    const qreal top = r.top() + h * 0.08;
    const qreal bottom = r.top() + h * 0.64;
    p.drawLine(QPointF(cx, top), QPointF(cx, bottom));
    const qreal s = w * 0.14;
    const qreal tipY = down ? bottom : top;
    // The barbs start behind the tip as seen along the arrow. Down, the tip is at 64 and the barbs
    // at 50; up, the tip is at 8 and the barbs at 22.
    const qreal back = down ? -s : s;
    QPainterPath head;
    head.moveTo(cx - s, tipY + back);
    head.lineTo(cx, tipY);
    head.lineTo(cx + s, tipY + back);
    p.drawPath(head);
}


void paintExternalDrive(QPainter &p, const QRectF &r, const QColor &color, qreal lineWidth)
{
    const qreal w = r.width();
    const qreal h = r.height();
    const QRectF drive(r.left() + w * 0.1, r.top() + h * 0.12, w * 0.8, h * 0.42);
    p.drawRoundedRect(drive, h * 0.09, h * 0.09);
    // The lamp is a filled dot without an outline. Saving around it brings back the stroke pen and
    // the empty brush for the stand below.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The dot's radius follows the line width, not the size of the drive, so it keeps its weight
    // next to the strokes.
    p.drawEllipse(QPointF(drive.right() - w * 0.16, drive.center().y()), lineWidth * 0.8, lineWidth * 0.8);
    p.restore();
    const qreal lineY = r.bottom() - h * 0.14;
    p.drawLine(QPointF(r.center().x(), drive.bottom()), QPointF(r.center().x(), lineY));
    p.drawLine(QPointF(r.left() + w * 0.06, lineY), QPointF(r.right() - w * 0.06, lineY));
}

void paintChevronUpDown(QPainter &p, const QRectF &r)
{
    const qreal w = r.width();
    const qreal h = r.height();
    const qreal cx = r.center().x();
    QPainterPath up;
    // The two chevrons mirror each other about the middle: the tips are at 14 and 86, the open
    // ends at 38 and 62, which leaves a gap of 24 between them.
    up.moveTo(cx - w * 0.26, r.top() + h * 0.38);
    up.lineTo(cx, r.top() + h * 0.14);
    up.lineTo(cx + w * 0.26, r.top() + h * 0.38);
    QPainterPath down;
    down.moveTo(cx - w * 0.26, r.bottom() - h * 0.38);
    down.lineTo(cx, r.bottom() - h * 0.14);
    down.lineTo(cx + w * 0.26, r.bottom() - h * 0.38);
    p.drawPath(up);
    p.drawPath(down);
}

QPainterPath checkPath(const QRectF &r)
{
    QPainterPath path;
    // From (14, 54) down to (40, 80) and up to (88, 22). The path nearly fills its rectangle, so
    // callers that put it inside a circle pass a smaller one.
    path.moveTo(r.left() + r.width() * 0.14, r.top() + r.height() * 0.54);
    path.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.8);
    path.lineTo(r.right() - r.width() * 0.12, r.top() + r.height() * 0.22);
    return path;
}

QPainterPath xPath(const QRectF &r)
{
    QPainterPath path;
    // Corner to corner without a margin: the caller's rectangle sets the size of the cross. The
    // second moveTo() starts a separate stroke, so that no line joins the two.
    path.moveTo(r.topLeft());
    path.lineTo(r.bottomRight());
    path.moveTo(r.topRight());
    path.lineTo(r.bottomLeft());
    return path;
}

// A filled disc with the mark cut out of it, so that whatever lies beneath
// shows through the mark as it does on the system's filled symbols.
void paintKnockoutCircle(QPainter &p, const QRectF &r, const QPainterPath &mark, const QColor &color, qreal lineWidth)
{
    QPainterPath disc;
    disc.addEllipse(r.adjusted(r.width() * 0.04, r.height() * 0.04, -r.width() * 0.04, -r.height() * 0.04));
    QPainterPathStroker stroker;
    // The mark is a bare line with no area, so subtracting it as it stands would remove nothing.
    // The stroker turns it into an outline with a width that can be cut out.
    stroker.setWidth(lineWidth * 1.3);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // fillPath() uses neither the painter's pen nor its brush, so no stroke is drawn over the
    // edges of the cut.
    p.fillPath(disc.subtracted(stroker.createStroke(mark)), color);
}

// A filled warning triangle with the exclamation mark cut out of it.
void paintKnockoutTriangle(QPainter &p, const QRectF &r, const QColor &color, qreal lineWidth)
{
    const qreal w = r.width();
    const qreal h = r.height();
    QPainterPath triangle;
    triangle.moveTo(r.center().x(), r.top() + h * 0.08);
    triangle.lineTo(r.right() - w * 0.04, r.bottom() - h * 0.1);
    triangle.lineTo(r.left() + w * 0.04, r.bottom() - h * 0.1);
    triangle.closeSubpath();
    QPainterPathStroker rounding;
    rounding.setWidth(lineWidth);
    rounding.setJoinStyle(Qt::RoundJoin);
    // Adding the triangle's own stroke with round joins rounds the corners and grows the shape by
    // half a line width on each side.
    const QPainterPath body = triangle.united(rounding.createStroke(triangle));
    QPainterPath mark;
    mark.moveTo(r.center().x(), r.top() + h * 0.38);
    mark.lineTo(r.center().x(), r.top() + h * 0.62);
    QPainterPathStroker stroker;
    stroker.setWidth(qMax(lineWidth * 1.2, w * 0.1));
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath cut = stroker.createStroke(mark);
    const qreal dot = qMax(lineWidth * 0.65, w * 0.06);
    cut.addEllipse(QPointF(r.center().x(), r.top() + h * 0.76), dot, dot);
    p.fillPath(body.subtracted(cut), color);
}

void paintQuestionmarkCircle(QPainter &p, const QRectF &r, const QColor &color, qreal lineWidth)
{
    p.drawEllipse(circleRect(r, lineWidth));
    const qreal w = r.width();
    const qreal h = r.height();
    QPainterPath hook;
    // The first curve goes from (36, 38) over the top to (65, 38); the second turns back to the
    // middle and ends at (50, 60), above the dot.
    hook.moveTo(r.center().x() - w * 0.14, r.top() + h * 0.38);
    hook.cubicTo(r.center().x() - w * 0.14, r.top() + h * 0.22, r.center().x() + w * 0.16, r.top() + h * 0.22,
                 r.center().x() + w * 0.15, r.top() + h * 0.38);
    hook.cubicTo(r.center().x() + w * 0.14, r.top() + h * 0.48, r.center().x(), r.top() + h * 0.48, r.center().x(),
                 r.top() + h * 0.6);
    p.drawPath(hook);
    p.save();
    // Without a pen the dot is exactly 1.4 line widths across; an outline would add another whole
    // line to that.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(r.center().x(), r.top() + h * 0.73), lineWidth * 0.7, lineWidth * 0.7);
    p.restore();
}

// Two strands from the top corners that meet and run down as one, with an
// arrowhead at the top of each: "arrow.triangle.merge".
void paintMergeArrows(QPainter &p, const QRectF &r)
{
    const qreal w = r.width();
    const qreal h = r.height();
    const QPointF join(r.center().x(), r.top() + h * 0.55);
    const QPointF left(r.left() + w * 0.2, r.top() + h * 0.15);
    const QPointF right(r.right() - w * 0.2, r.top() + h * 0.15);
    QPainterPath path;
    // One subpath makes both strands, bent at the point where they meet; the move back to that
    // point starts the shared stem.
    path.moveTo(left);
    path.lineTo(join);
    path.lineTo(right);
    path.moveTo(join);
    path.lineTo(r.center().x(), r.bottom() - h * 0.08);
    const qreal head = w * 0.16;
    for (const QPointF &tip : {left, right}) {
        path.moveTo(tip + QPointF(head, 0));
        path.lineTo(tip);
        path.lineTo(tip + QPointF(0, head));
    }
    p.drawPath(path);
}

void paintInfoCircle(QPainter &p, const QRectF &r, const QColor &color, qreal lineWidth)
{
    p.drawEllipse(circleRect(r, lineWidth));
    const qreal h = r.height();
    // The bar runs from 45 to 72 and the dot sits above it at 30, the question mark's arrangement
    // turned over, with a dot of the same size.
    p.drawLine(QPointF(r.center().x(), r.top() + h * 0.45), QPointF(r.center().x(), r.top() + h * 0.72));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(r.center().x(), r.top() + h * 0.3), lineWidth * 0.7, lineWidth * 0.7);
    p.restore();
}

void paintLockShield(QPainter &p, const QRectF &r, const QColor &color, qreal lineWidth)
{
    const qreal w = r.width();
    const qreal h = r.height();
    QPainterPath shield;
    // Clockwise from the top: shoulder, right side, left side, shoulder. The left curves mirror
    // the right ones, so a change to a point on one side needs the same change on the other.
    shield.moveTo(r.center().x(), r.top() + h * 0.06);
    shield.cubicTo(r.center().x() + w * 0.2, r.top() + h * 0.16, r.right() - w * 0.14, r.top() + h * 0.16,
                   r.right() - w * 0.14, r.top() + h * 0.2);
    shield.cubicTo(r.right() - w * 0.14, r.top() + h * 0.6, r.center().x() + w * 0.2, r.bottom() - h * 0.14,
                   r.center().x(), r.bottom() - h * 0.04);
    shield.cubicTo(r.center().x() - w * 0.2, r.bottom() - h * 0.14, r.left() + w * 0.14, r.top() + h * 0.6,
                   r.left() + w * 0.14, r.top() + h * 0.2);
    shield.cubicTo(r.left() + w * 0.14, r.top() + h * 0.16, r.center().x() - w * 0.2, r.top() + h * 0.16,
                   r.center().x(), r.top() + h * 0.06);
    p.drawPath(shield);
    const QRectF body(r.center().x() - w * 0.15, r.top() + h * 0.46, w * 0.3, h * 0.22);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(body, w * 0.04, w * 0.04);
    p.restore();
    // Half an ellipse, from three o'clock over the top to nine. Its box is 26 high from y = 32, so
    // the ends come down at 45, just above the lock's body at 46.
    p.drawArc(QRectF(body.left() + w * 0.04, body.top() - h * 0.14, body.width() - w * 0.08, h * 0.26), 0, 180 * 16);
    Q_UNUSED(lineWidth);
}

void paintMagnifyingGlass(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const qreal d = r.width() * 0.58;
    const QRectF lens(r.left() + r.width() * 0.1 + lineWidth / 2, r.top() + r.height() * 0.1 + lineWidth / 2, d, d);
    p.drawEllipse(lens);
    const QPointF c = lens.center();
    // 0.7071 is the sine and cosine of 45 degrees. The handle starts on the lens's rim: the centre
    // is at 40, the reach is 20.5, and the line goes from 60.5 to 90.
    const qreal reach = d / 2 * 0.7071;
    p.drawLine(QPointF(c.x() + reach, c.y() + reach), QPointF(r.right() - r.width() * 0.1, r.bottom() - r.height() * 0.1));
}

// A database drum: an elliptic top, straight sides and `bands` arcs across
// the body (the last one being the bottom rim).
void paintCylinder(QPainter &p, const QRectF &r, qreal lineWidth, int bands)
{
    const QRectF body = r.adjusted(r.width() * 0.16 + lineWidth / 2, r.height() * 0.06 + lineWidth / 2,
                                   -r.width() * 0.16 - lineWidth / 2, -r.height() * 0.06 - lineWidth / 2);
    const qreal capHeight = body.height() * 0.26;
    p.drawEllipse(QRectF(body.left(), body.top(), body.width(), capHeight));
    // The sides start and end half a cap inside the body, at the level where the ellipses are
    // widest, so that they meet the curves without a corner.
    const qreal sideTop = body.top() + capHeight / 2;
    const qreal sideBottom = body.bottom() - capHeight / 2;
    p.drawLine(QPointF(body.left(), sideTop), QPointF(body.left(), sideBottom));
    p.drawLine(QPointF(body.right(), sideTop), QPointF(body.right(), sideBottom));
    for (int band = 1; band <= bands; ++band) {
        // With one band this gives the bottom rim alone; with two, the first falls halfway down
        // and the second on the rim. With none, the drum would have no bottom.
        const qreal centreY = sideTop + (sideBottom - sideTop) * band / bands;
        // From nine o'clock anticlockwise by half a turn, which passes through the bottom: the
        // front half of the ellipse.
        p.drawArc(QRectF(body.left(), centreY - capHeight / 2, body.width(), capHeight), 180 * 16, 180 * 16);
    }
}

void paintShippingBox(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const QRectF box = r.adjusted(r.width() * 0.1 + lineWidth / 2, r.height() * 0.14 + lineWidth / 2,
                                  -r.width() * 0.1 - lineWidth / 2, -r.height() * 0.1 - lineWidth / 2);
    const qreal lidHeight = box.height() * 0.28;
    p.drawRoundedRect(QRectF(box.left(), box.top(), box.width(), lidHeight), lidHeight * 0.2, lidHeight * 0.2);
    // The lower part hangs directly from the lid and is 6% of the box's width narrower on each
    // side, so that the lid stands out over it.
    const QRectF bottom(box.left() + box.width() * 0.06, box.top() + lidHeight, box.width() * 0.88,
                        box.height() - lidHeight);
    p.drawRoundedRect(bottom, lidHeight * 0.2, lidHeight * 0.2);
    const qreal slot = box.width() * 0.14;
    p.drawLine(QPointF(box.center().x() - slot, bottom.top() + bottom.height() * 0.3),
               QPointF(box.center().x() + slot, bottom.top() + bottom.height() * 0.3));
}

QPainterPath starPath(const QRectF &r, qreal lineWidth)
{
    // The centre is lowered by 4 because a star reaches a full radius up but about 0.81 of it
    // down, its lower tips being 54 degrees below the horizontal.
    const QPointF c(r.center().x(), r.center().y() + r.height() * 0.04);
    const qreal outer = r.width() * 0.46 - lineWidth / 2;
    const qreal inner = outer * 0.45;
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Ten points, 36 degrees apart, take turns between tip and notch. With y growing
        // downwards, -90 degrees is straight up, so the first tip is at the top.
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        const qreal radius = i % 2 == 0 ? outer : inner;
        const QPointF point(c.x() + radius * qCos(angle), c.y() + radius * qSin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

void paintEye(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const QRectF e = r.adjusted(r.width() * 0.06 + lineWidth / 2, r.height() * 0.24, -r.width() * 0.06 - lineWidth / 2,
                                -r.height() * 0.24);
    QPainterPath outline;
    outline.moveTo(e.left(), e.center().y());
    // A quadratic curve gets halfway to its control point. The control lies 0.95 of the height
    // from the centre, so the lid rises 0.475 and the outline stays within e.
    outline.quadTo(e.center().x(), e.top() - e.height() * 0.45, e.right(), e.center().y());
    outline.quadTo(e.center().x(), e.bottom() + e.height() * 0.45, e.left(), e.center().y());
    p.drawPath(outline);
    // With a radius of 0.42 of the height, the pupil stays just inside the lids at 0.475.
    const qreal pupil = e.height() * 0.42;
    p.drawEllipse(e.center(), pupil, pupil);
}

void paintDocument(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const QRectF page = r.adjusted(r.width() * 0.2 + lineWidth / 2, r.height() * 0.08 + lineWidth / 2,
                                   -r.width() * 0.2 - lineWidth / 2, -r.height() * 0.08 - lineWidth / 2);
    // The page is 58 wide, so the fold takes about 20.9 from the corner. The outline cuts straight
    // across it, and the second path draws the flap turned down inside.
    const qreal fold = page.width() * 0.36;
    QPainterPath outline;
    outline.moveTo(page.left(), page.top());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.right(), page.bottom());
    outline.lineTo(page.left(), page.bottom());
    outline.closeSubpath();
    p.drawPath(outline);
    QPainterPath corner;
    corner.moveTo(page.right() - fold, page.top());
    corner.lineTo(page.right() - fold, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    p.drawPath(corner);
}

// A triangle pointing right, filled.
void paintPlayFill(QPainter &p, const QRectF &r, const QColor &color)
{
    QPainterPath triangle;
    triangle.moveTo(r.left() + r.width() * 0.24, r.top() + r.height() * 0.14);
    triangle.lineTo(r.right() - r.width() * 0.14, r.center().y());
    triangle.lineTo(r.left() + r.width() * 0.24, r.bottom() - r.height() * 0.14);
    triangle.closeSubpath();
    // The brush is left set, which paint() undoes with its restore(). The pen still strokes the
    // edge, so the corners come out round and the shape is half a line larger all round.
    p.setBrush(color);
    p.drawPath(triangle);
}

void paintStopFill(QPainter &p, const QRectF &r, const QColor &color)
{
    const QRectF square = r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2);
    p.setBrush(color);
    // Filled and stroked alike: the square is 60 wide, and the pen adds half a line width on each
    // side.
    p.drawRoundedRect(square, square.width() * 0.14, square.width() * 0.14);
}

void paintBookmark(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const QRectF b = r.adjusted(r.width() * 0.26 + lineWidth / 2, r.height() * 0.1 + lineWidth / 2,
                                -r.width() * 0.26 - lineWidth / 2, -r.height() * 0.1 - lineWidth / 2);
    QPainterPath outline;
    outline.moveTo(b.left(), b.bottom());
    outline.lineTo(b.left(), b.top());
    outline.lineTo(b.right(), b.top());
    outline.lineTo(b.right(), b.bottom());
    // The notch: the middle of the lower edge is pulled up by 26% of the height, between the two
    // pointed ends.
    outline.lineTo(b.center().x(), b.bottom() - b.height() * 0.26);
    outline.closeSubpath();
    p.drawPath(outline);
}

// Two upright books and one leaning on them.
void paintBooksVertical(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const qreal top = r.top() + r.height() * 0.14 + lineWidth / 2;
    const qreal bottom = r.bottom() - r.height() * 0.1 - lineWidth / 2;
    const qreal w = r.width() * 0.2;
    const qreal left = r.left() + r.width() * 0.1;
    p.drawRect(QRectF(left, top, w, bottom - top));
    // The second book shares an edge with the first and is lower by 6 at the top, while both stand
    // on the same floor.
    p.drawRect(QRectF(left + w, top + r.height() * 0.06, w, bottom - top - r.height() * 0.06));
    p.save();
    // The origin moves to the foot of the third book, so that the turn is about that corner and it
    // stays on the floor. A negative angle turns anticlockwise on screen and tips the book's top
    // left, towards the others.
    p.translate(left + 2 * w + r.width() * 0.06, bottom);
    p.rotate(-16);
    // The rectangle goes up from the moved origin, hence the negative y; at 92% it is a little
    // shorter than the first book.
    p.drawRect(QRectF(0, -(bottom - top) * 0.92, w, (bottom - top) * 0.92));
    p.restore();
}

// A clock face inside an arrow that circles back on itself.
void paintClockArrowCirclepath(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const QRectF ring = r.adjusted(r.width() * 0.1 + lineWidth / 2, r.height() * 0.1 + lineWidth / 2,
                                   -r.width() * 0.1 - lineWidth / 2, -r.height() * 0.1 - lineWidth / 2);
    // Clockwise from 200 degrees, just below nine o'clock, over the top and round to the bottom at
    // -100, with a gap of 60 degrees at the lower left.
    p.drawArc(ring, 200 * 16, -300 * 16);
    const QPointF c = ring.center();
    const qreal radius = ring.width() / 2;
    const qreal start = qDegreesToRadians(200.0);
    // The arrowhead is placed at the arc's start, so the angle must stay the same as the one
    // passed to drawArc().
    const QPointF tip(c.x() + radius * qCos(start), c.y() - radius * qSin(start));
    const qreal head = r.width() * 0.16;
    p.drawLine(tip, QPointF(tip.x() - head * 0.2, tip.y() - head));
    p.drawLine(tip, QPointF(tip.x() + head, tip.y() - head * 0.25));
    // The hands have different lengths: the upright one is half the radius, the other points to
    // the lower right and is a little shorter.
    p.drawLine(c, QPointF(c.x(), c.y() - radius * 0.5));
    p.drawLine(c, QPointF(c.x() + radius * 0.38, c.y() + radius * 0.22));
}

// Three rails with a knob each, at different places.
void paintSliderHorizontal3(QPainter &p, const QRectF &r, qreal lineWidth, const QColor &color)
{
    const qreal left = r.left() + r.width() * 0.1;
    const qreal right = r.right() - r.width() * 0.1;
    const qreal knob = r.width() * 0.1;
    const qreal positions[] = {0.68, 0.3, 0.55};
    for (int rail = 0; rail < 3; ++rail) {
        // The rails lie at 24, 50 and 76, evenly about the middle.
        const qreal y = r.top() + r.height() * (0.24 + rail * 0.26);
        p.drawLine(QPointF(left, y), QPointF(right, y));
        p.save();
        p.setBrush(color);
        // The positions are fractions of the rail, which runs from 10 to 90: the knobs fall at
        // 64.4, 34 and 54. Being filled, they cover the rail drawn before them.
        p.drawEllipse(QPointF(left + (right - left) * positions[rail], y), knob + lineWidth / 4, knob + lineWidth / 4);
        p.restore();
    }
}

void paintChevronDown(QPainter &p, const QRectF &r)
{
    QPainterPath chevron;
    // Wide and shallow: from (20, 36) to the tip at (50, 64) and up to (80, 36).
    chevron.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.36);
    chevron.lineTo(r.center().x(), r.top() + r.height() * 0.64);
    chevron.lineTo(r.right() - r.width() * 0.2, r.top() + r.height() * 0.36);
    p.drawPath(chevron);
}

// A shield, its left half filled, with a warning triangle on its lower right.
void paintShieldExclamationmark(QPainter &p, const QRectF &r, const QColor &color, qreal lineWidth)
{
    // The larger margins on the right and at the bottom make room for the warning triangle, which
    // takes 50 x 45 in the lower right corner and overlaps the shield there.
    const QRectF s = r.adjusted(r.width() * 0.08 + lineWidth / 2, r.height() * 0.06 + lineWidth / 2,
                                -r.width() * 0.3, -r.height() * 0.14);
    QPainterPath shield;
    shield.moveTo(s.center().x(), s.top());
    shield.lineTo(s.right(), s.top() + s.height() * 0.16);
    shield.quadTo(s.right(), s.bottom() - s.height() * 0.2, s.center().x(), s.bottom());
    shield.quadTo(s.left(), s.bottom() - s.height() * 0.2, s.left(), s.top() + s.height() * 0.16);
    shield.closeSubpath();
    p.drawPath(shield);
    QPainterPath leftHalf;
    leftHalf.moveTo(s.center().x(), s.top());
    leftHalf.lineTo(s.center().x(), s.bottom());
    // The same end points and control point as the shield's left side, so that the fill meets the
    // outline exactly. Change both together.
    leftHalf.quadTo(s.left(), s.bottom() - s.height() * 0.2, s.left(), s.top() + s.height() * 0.16);
    leftHalf.closeSubpath();
    p.save();
    p.setBrush(color);
    p.drawPath(leftHalf);
    p.restore();
    const qreal side = r.width() * 0.5;
    const QRectF badge(r.right() - side, r.bottom() - side * 0.9, side, side * 0.9);
    // Drawn last, to lie over the shield. Its exclamation mark is a cut, so what was painted
    // beneath shows through it.
    paintKnockoutTriangle(p, badge, color, lineWidth);
}

// Lines of text, ragged on the right.
void paintTextAlignleft(QPainter &p, const QRectF &r)
{
    const qreal left = r.left() + r.width() * 0.12;
    const qreal lengths[] = {0.76, 0.56, 0.76, 0.42};
    for (int line = 0; line < 4; ++line) {
        // Four lines at 20, 40, 60 and 80. The longest go from 12 to 88, which leaves equal
        // margins on both sides.
        const qreal y = r.top() + r.height() * (0.2 + line * 0.2);
        p.drawLine(QPointF(left, y), QPointF(left + r.width() * lengths[line], y));
    }
}

void paintTriangleOutline(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const QRectF s = r.adjusted(lineWidth, lineWidth * 1.5, -lineWidth, -lineWidth);
    QPainterPath triangle;
    triangle.moveTo(s.center().x(), s.top());
    triangle.lineTo(s.right(), s.bottom());
    triangle.lineTo(s.left(), s.bottom());
    triangle.closeSubpath();
    p.drawPath(triangle);
    const qreal x = s.center().x();
    p.drawLine(QPointF(x, s.top() + s.height() * 0.36), QPointF(x, s.top() + s.height() * 0.66));
    // A single point, which the round-capped pen turns into a dot as wide as the line.
    p.drawPoint(QPointF(x, s.top() + s.height() * 0.82));
}



void paintKeyFill(QPainter &p, const QRectF &r, const QColor &color, qreal lineWidth)
{
    const qreal d = r.width() * 0.42;
    const QRectF bow(r.left() + r.width() * 0.08, r.top() + r.height() * 0.08, d, d);
    QPainterPath key;
    key.addEllipse(bow);
    p.setBrush(color);
    p.drawPath(key);
    p.setBrush(Qt::NoBrush);
    // The stem starts at the bow's centre and not at its rim. In one colour with the filled bow,
    // the joint shows no gap.
    const QPointF from = bow.center();
    const QPointF to(r.right() - r.width() * 0.1, r.bottom() - r.height() * 0.1);
    // The thicker pen is set after the bow, whose edge keeps the normal line, and stays set until
    // paint() restores the painter.
    p.setPen(QPen(color, lineWidth * 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // The stem runs at 45 degrees from (29, 29) to (90, 90). The tooth leaves it at (74, 74) and
    // goes to (86, 62), at a right angle to the stem.
    const QPointF tooth(to.x() - r.width() * 0.16, to.y() - r.height() * 0.16);
    p.drawLine(tooth, QPointF(tooth.x() + r.width() * 0.12, tooth.y() - r.height() * 0.12));
}

void paintArrowUpRightDiamond(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const QRectF s = r.adjusted(lineWidth, lineWidth, -lineWidth, -lineWidth);
    QPainterPath diamond;
    diamond.moveTo(s.center().x(), s.top());
    diamond.lineTo(s.right(), s.center().y());
    diamond.lineTo(s.center().x(), s.bottom());
    diamond.lineTo(s.left(), s.center().y());
    diamond.closeSubpath();
    p.drawPath(diamond);
    // The arrow reaches 16% of the diamond's width from the centre each way: a shaft through the
    // middle and two barbs that follow the axes back from its tip.
    const qreal u = s.width() * 0.16;
    const QPointF c = s.center();
    p.drawLine(QPointF(c.x() - u, c.y() + u), QPointF(c.x() + u, c.y() - u));
    p.drawLine(QPointF(c.x(), c.y() - u), QPointF(c.x() + u, c.y() - u));
    p.drawLine(QPointF(c.x() + u, c.y() - u), QPointF(c.x() + u, c.y()));
}

void paintLines(QPainter &p, const QRectF &r, int count, qreal left)
{
    for (int i = 0; i < count; ++i) {
        // The first line is at 30% of the height and the others follow in steps of 20%. Note that
        // left is a position on the painter, not an offset into r, while the right margin is taken
        // from r.
        const qreal y = r.top() + r.height() * (0.3 + 0.2 * i);
        p.drawLine(QPointF(left, y), QPointF(r.right() - r.width() * 0.14, y));
    }
}

void paintListBulletRectangle(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const QRectF box = r.adjusted(lineWidth / 2 + r.width() * 0.04, r.height() * 0.14 + lineWidth / 2,
                                  -lineWidth / 2 - r.width() * 0.04, -r.height() * 0.14 - lineWidth / 2);
    p.drawRoundedRect(box, box.height() * 0.16, box.height() * 0.16);
    for (int i = 0; i < 3; ++i) {
        // Rows at 28%, 50% and 72% of the box, evenly about its middle. The bullets are points
        // that the round-capped pen turns into dots.
        const qreal y = box.top() + box.height() * (0.28 + 0.22 * i);
        p.drawPoint(QPointF(box.left() + box.width() * 0.22, y));
        p.drawLine(QPointF(box.left() + box.width() * 0.36, y), QPointF(box.right() - box.width() * 0.16, y));
    }
}

void paintDocTextMagnifyingglass(QPainter &p, const QRectF &r, qreal lineWidth)
{
    const QRectF page = r.adjusted(r.width() * 0.14, r.height() * 0.08, -r.width() * 0.3, -r.height() * 0.08);
    p.drawRoundedRect(page, page.width() * 0.12, page.width() * 0.12);
    // The rectangle passed on is moved up and made shorter than the page, which puts the two lines
    // at about 14.7 and 24.8, in the upper part and clear of the lens that starts at 46.
    paintLines(p, QRectF(page.left(), page.top() - page.height() * 0.1, page.width() * 0.9, page.height() * 0.6), 2,
               page.left() + page.width() * 0.22);
    const qreal d = r.width() * 0.34;
    const QRectF lens(r.right() - d - r.width() * 0.16, r.bottom() - d - r.height() * 0.2, d, d);
    p.drawEllipse(lens);
    p.drawLine(QPointF(lens.right() - lineWidth * 0.3, lens.bottom() - lineWidth * 0.3),
               QPointF(r.right() - r.width() * 0.04, r.bottom() - r.height() * 0.06));
}

void paintLink(QPainter &p, const QRectF &r)
{
    const qreal w = r.width() * 0.5;
    const qreal h = r.height() * 0.26;
    p.save();
    // With the origin in the centre, both links are drawn lying flat and the turn by -45 degrees
    // raises their right end.
    p.translate(r.center());
    p.rotate(-45);
    // A corner radius of half the height gives fully round ends. The links reach from -45 to 5 and
    // from -5 to 45, so they overlap by 10 in the middle.
    p.drawRoundedRect(QRectF(-w * 0.9, -h / 2, w, h), h / 2, h / 2);
    p.drawRoundedRect(QRectF(-w * 0.1, -h / 2, w, h), h / 2, h / 2);
    p.restore();
}

void paintConnectedPoints(QPainter &p, const QRectF &r, const QColor &color)
{
    const QPointF a(r.center().x(), r.top() + r.height() * 0.2);
    const QPointF b(r.left() + r.width() * 0.2, r.bottom() - r.height() * 0.22);
    const QPointF c(r.right() - r.width() * 0.2, r.bottom() - r.height() * 0.22);
    // A copy of the current pen keeps its colour and width and changes the style alone.
    QPen dotted = p.pen();
    dotted.setStyle(Qt::DotLine);
    p.save();
    p.setPen(dotted);
    p.drawLine(a, b);
    p.drawLine(a, c);
    p.drawLine(b, c);
    // Back to the solid pen before the discs, whose outlines would otherwise be dotted too. They
    // are drawn after the lines and cover their ends.
    p.restore();
    p.setBrush(color);
    const qreal radius = r.width() * 0.1;
    for (const QPointF &point : {a, b, c})
        p.drawEllipse(point, radius, radius);
    p.setBrush(Qt::NoBrush);
}

}

void IconFactory::paint(QPainter &painter, const QRectF &rect, Symbol symbol, const QColor &color, qreal lineWidth)
{
    // Paired with the restore() at the end, so that the caller's pen, brush and render hints
    // survive. A case must therefore leave by break, not by return.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokePen(color, lineWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal side = qMin(rect.width(), rect.height());
    // The largest square that fits, centred: a rectangle of 40 x 20 gives a square of 20 that
    // starts at x = 10, so symbols are not stretched.
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    // There is no default: a symbol added to the enum draws nothing until it gets a case here.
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
    case Symbol::folder:
        paintFolder(painter, square, lineWidth);
        break;
    case Symbol::folderBadgePlus:
        paintFolderBadgePlus(painter, square, lineWidth);
        break;
    case Symbol::tray:
        paintTray(painter, square, lineWidth);
        break;
    case Symbol::trash:
        paintTrash(painter, square, lineWidth);
        break;
    case Symbol::externalDrive:
        paintExternalDrive(painter, square, color, lineWidth);
        break;
    case Symbol::chevronUpDown:
        paintChevronUpDown(painter, square);
        break;
    case Symbol::checkmark:
        painter.drawPath(checkPath(square));
        break;
    case Symbol::checkmarkCircleFill:
        // The check shrinks to 60% of the square to lie well inside the disc that it is cut from.
        paintKnockoutCircle(painter, square, checkPath(square.adjusted(square.width() * 0.2, square.height() * 0.2,
                                                                     -square.width() * 0.2, -square.height() * 0.2)),
                            color, lineWidth);
        break;
    case Symbol::xmarkCircleFill:
        // The cross takes the middle third, from 33 to 67, since xPath() adds no margin of its
        // own.
        paintKnockoutCircle(painter, square, xPath(square.adjusted(square.width() * 0.33, square.height() * 0.33,
                                                                 -square.width() * 0.33, -square.height() * 0.33)),
                            color, lineWidth);
        break;
    case Symbol::circle:
        painter.drawEllipse(circleRect(square, lineWidth));
        break;
    case Symbol::plusCircle:
        painter.drawEllipse(circleRect(square, lineWidth));
        // The plus is drawn in the middle 60, where its arms reach 25.2 from the centre and stay
        // clear of the circle.
        paintPlus(painter, square.adjusted(square.width() * 0.2, square.height() * 0.2, -square.width() * 0.2,
                                           -square.height() * 0.2));
        break;
    case Symbol::questionmarkCircle:
        paintQuestionmarkCircle(painter, square, color, lineWidth);
        break;
    case Symbol::lockShield:
        paintLockShield(painter, square, color, lineWidth);
        break;
    case Symbol::magnifyingglass:
        paintMagnifyingGlass(painter, square, lineWidth);
        break;
    case Symbol::cylinder:
        paintCylinder(painter, square, lineWidth, 1);
        break;
    case Symbol::cylinderSplit1x2:
        paintCylinder(painter, square, lineWidth, 2);
        break;
    case Symbol::shippingbox:
        paintShippingBox(painter, square, lineWidth);
        break;
    case Symbol::star:
        painter.drawPath(starPath(square, lineWidth));
        break;
    case Symbol::starFill:
        // The brush makes the difference from the plain star; both use the same path, so they line
        // up when one replaces the other.
        painter.setBrush(color);
        painter.drawPath(starPath(square, lineWidth));
        break;
    case Symbol::eye:
        paintEye(painter, square, lineWidth);
        break;
    case Symbol::document:
        paintDocument(painter, square, lineWidth);
        break;
    case Symbol::line3HorizontalDecreaseCircle:
        paintDecreaseCircle(painter, square, lineWidth);
        break;
    case Symbol::exclamationmarkTriangleFill:
        paintKnockoutTriangle(painter, square, color, lineWidth);
        break;
    case Symbol::line3HorizontalDecreaseCircleFill:
        paintKnockoutCircle(painter, square, decreaseLines(square), color, lineWidth);
        break;
    case Symbol::pencil:
        paintPencil(painter, square);
        break;
    case Symbol::exclamationmarkTriangle:
        paintTriangleOutline(painter, square, lineWidth);
        break;
    case Symbol::minus:
        paintMinus(painter, square);
        break;
    case Symbol::playFill:
        paintPlayFill(painter, square, color);
        break;
    case Symbol::stopFill:
        paintStopFill(painter, square, color);
        break;
    case Symbol::bookmark:
        paintBookmark(painter, square, lineWidth);
        break;
    case Symbol::booksVertical:
        paintBooksVertical(painter, square, lineWidth);
        break;
    case Symbol::clockArrowCirclepath:
        paintClockArrowCirclepath(painter, square, lineWidth);
        break;
    case Symbol::sliderHorizontal3:
        paintSliderHorizontal3(painter, square, lineWidth, color);
        break;
    case Symbol::chevronDown:
        paintChevronDown(painter, square);
        break;
    case Symbol::shieldExclamationmark:
        paintShieldExclamationmark(painter, square, color, lineWidth);
        break;
    case Symbol::arrowClockwise:
        paintArrowClockwise(painter, square, lineWidth);
        break;
    case Symbol::chevronLeft:
        paintChevron(painter, square, true);
        break;
    case Symbol::chevronRight:
        paintChevron(painter, square, false);
        break;
    case Symbol::squareAndArrowDown:
        paintSquareAndArrow(painter, square, true);
        break;
    case Symbol::squareAndArrowUp:
        paintSquareAndArrow(painter, square, false);
        break;
    case Symbol::textAlignleft:
        paintTextAlignleft(painter, square);
        break;
    case Symbol::keyFill:
        paintKeyFill(painter, square, color, lineWidth);
        break;
    case Symbol::arrowUpRightDiamond:
        paintArrowUpRightDiamond(painter, square, lineWidth);
        break;
    case Symbol::line3Horizontal:
        paintLines(painter, square.adjusted(0, -square.height() * 0.1, 0, -square.height() * 0.1), 3,
                   square.left() + square.width() * 0.14);
        break;
    case Symbol::listBulletRectangle:
        paintListBulletRectangle(painter, square, lineWidth);
        break;
    case Symbol::docTextMagnifyingglass:
        paintDocTextMagnifyingglass(painter, square, lineWidth);
        break;
    case Symbol::link:
        paintLink(painter, square);
        break;
    case Symbol::point3ConnectedTrianglepathDotted:
        paintConnectedPoints(painter, square, color);
        break;
    case Symbol::infoCircle:
        paintInfoCircle(painter, square, color, lineWidth);
        break;
    case Symbol::checkmarkCircle:
        painter.drawEllipse(circleRect(square, lineWidth));
        // The inset of 27 leaves a check from about 33 to 67 across, smaller than in the filled
        // disc, as the ring's stroke also needs room.
        painter.drawPath(checkPath(square.adjusted(square.width() * 0.27, square.height() * 0.27,
                                                   -square.width() * 0.27, -square.height() * 0.27)));
        break;
    case Symbol::arrowTriangleMerge:
        paintMergeArrows(painter, square);
        break;
    }
    painter.restore();
}

QPixmap IconFactory::pixmap(Symbol symbol, const QColor &color, int size, qreal devicePixelRatio)
{
    // The pixmap is made in device pixels: size 16 at a ratio of 2 is 32 x 32.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    // Set before the painter is opened, so that it works in logical units and the drawing below
    // spans 0 to 16 at either ratio.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's contents are undefined, and the symbols leave most of it untouched.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The line grows with the symbol, about 1.45 at size 16, and does not fall below 1 for sizes
    // of 11 and less.
    paint(painter, QRectF(0, 0, size, size), symbol, color, qMax(1.0, size / 11.0));
    return pixmap;
}

QIcon IconFactory::icon(Symbol symbol, const QColor &color, int size)
{
    QIcon icon;
    // One set of pixmaps for plain screens and one for those with doubled pixels, from which QIcon
    // takes the fitting one.
    for (const qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(pixmap(symbol, color, size, ratio), QIcon::Normal);
        QColor faded = color;
        faded.setAlphaF(color.alphaF() * 0.35f);
        // A disabled pixmap of its own keeps Qt from deriving a greyed one through the style. The
        // fading multiplies the colour's own alpha: 0.5 becomes 0.175.
        icon.addPixmap(pixmap(symbol, faded, size, ratio), QIcon::Disabled);
    }
    return icon;
}
