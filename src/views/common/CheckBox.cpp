/*
 * Leaves the label to the style and paints the box, tick and focus ring by hand. The style still
 * decides where the indicator and text sit, so clicks and size hints inherited from QCheckBox keep
 * matching what is drawn.
 */
#include "views/common/CheckBox.h"

#include "look/Appearance.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

CheckBox::CheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
}

QColor CheckBox::boxBorderColor() const
{
    return Appearance::withOpacity(Appearance::primaryLabel(palette()), Appearance::isDark(palette()) ? 0.6 : 0.45);
}

void CheckBox::paintEvent(QPaintEvent *)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    QStylePainter painter(this);

    QStyleOptionButton label = option;
    label.rect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    painter.drawControl(QStyle::CE_CheckBoxLabel, label);

    // The inset leaves room for the focus ring, which is drawn the same 1.5 pixels outside the box
    // and so follows the indicator's edge.
    const QRectF box = QRectF(style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this))
                           .adjusted(1.5, 1.5, -1.5, -1.5);
    // A partially checked box counts as ticked and looks the same as a checked one.
    const bool ticked = checkState() != Qt::Unchecked;
    const QColor accent = Appearance::accent(palette());
    painter.setRenderHint(QPainter::Antialiasing);
    // Set after the label is drawn, so the dimming covers only the box, the tick and the ring.
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    painter.setPen(QPen(ticked ? accent : boxBorderColor(), 1));
    painter.setBrush(ticked ? accent : Appearance::controlBackground(palette()));
    painter.drawRoundedRect(box, 3, 3);
    if (ticked) {
        QPainterPath mark;
        // The points are fractions of the box, so the tick scales with it: in a 13 pixel box it
        // starts about 2.9 across and 6.8 down.
        mark.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        mark.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
        mark.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.3);
        painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(mark);
    }
    if (hasFocus()) {
        painter.setPen(QPen(Appearance::withOpacity(accent, 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), 4, 4);
    }
}
