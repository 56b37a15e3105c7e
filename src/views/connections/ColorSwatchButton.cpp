/*
 * Paints a round colour swatch in one of two looks, chosen by the style fixed at construction. The
 * setters return early when nothing changes and otherwise request a repaint; paintEvent then draws
 * from the current tag, selection and palette.
 */
#include "views/connections/ColorSwatchButton.h"

#include "look/Appearance.h"
#include "views/common/ConnectionColorSwatch.h"
#include "views/common/IconFactory.h"

#include <QPainter>

ColorSwatchButton::ColorSwatchButton(Style style, SavedConnection::ConnectionColor tag, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_tag(tag)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // The sizes leave room around the circles: 18 in 22 for the editor's shadow, and up to 21.2 in
    // 26 for a selected choice.
    setFixedSize(style == Style::editorButton ? QSize(22, 22) : QSize(26, 26));
    if (style == Style::pickerChoice)
        setToolTip(ConnectionColorSwatch::title(tag));
    setAccessibleName(ConnectionColorSwatch::title(tag));
}

void ColorSwatchButton::setTag(SavedConnection::ConnectionColor tag)
{
    if (tag == m_tag)
        return;
    m_tag = tag;
    // The accessible name is the tag's title, so it has to follow the tag.
    setAccessibleName(ConnectionColorSwatch::title(tag));
    update();
}

void ColorSwatchButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void ColorSwatchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_style == Style::editorButton)
        paintEditorButton(painter);
    else
        paintPickerChoice(painter);
}

void ColorSwatchButton::paintEditorButton(QPainter &painter) const
{
    const QPointF centre = QRectF(rect()).center();
    // In the 22 x 22 button the circle spans 2 to 20 on both axes.
    const QRectF circle(centre.x() - 9, centre.y() - 9, 18, 18);
    // A soft shadow a point below the swatch.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 20));
    // One pixel larger all round and one lower, the shadow spans 2 to 22 vertically and just fits
    // the button.
    painter.drawEllipse(circle.translated(0, 1).adjusted(-1, -1, 1, 1));
    painter.setBrush(ConnectionColorSwatch::color(m_tag));
    painter.drawEllipse(circle);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 178), 2));
    // The pen is centred on its path, so a 2-pixel line inset by 2 covers 1 to 3 pixels inside the
    // edge. That leaves the outermost pixel for the grey ring drawn next.
    painter.drawEllipse(circle.adjusted(2, 2, -2, -2));
    painter.setPen(QPen(Appearance::withOpacity(Appearance::secondaryLabel(palette()), 0.35), 1));
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
}

void ColorSwatchButton::paintPickerChoice(QPainter &painter) const
{
    // A selected swatch grows from 20 to 21.2 and stays centred.
    const qreal side = m_selected ? 20 * 1.06 : 20;
    const QPointF centre = QRectF(rect()).center();
    const QRectF circle(centre.x() - side / 2, centre.y() - side / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ConnectionColorSwatch::color(m_tag));
    painter.drawEllipse(circle);
    if (m_selected) {
        // Insets of 27 percent leave the check mark 46 percent of the side, about 9.75 of 21.2.
        const QRectF mark = circle.adjusted(side * 0.27, side * 0.27, -side * 0.27, -side * 0.27);
        IconFactory::paint(painter, mark, IconFactory::Symbol::checkmark, Qt::white, 2);
    }
    painter.setBrush(Qt::NoBrush);
    if (m_selected) {
        painter.setPen(QPen(Appearance::withOpacity(Appearance::primaryLabel(palette()), 0.28), 2));
        // An inset of half the pen width keeps the ring inside the coloured circle; the thinner
        // ring below uses 0.5 for the same reason.
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    } else {
        painter.setPen(QPen(Appearance::withOpacity(Appearance::secondaryLabel(palette()), 0.18), 1));
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}
