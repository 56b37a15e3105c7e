/*
 * Paints a picker button by hand from an optional database name: the box, a focus ring, an icon at
 * either end and the label in the width left between them. setDatabase stores the name and asks
 * for a repaint, and labelText turns a missing name into the prompt. Size hints and painting share
 * the same padding and icon constants, so changing one of these affects both.
 */
#include "views/sidebar/DatabasePickerButton.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int pickerHorizontalPadding = 10;
constexpr int pickerVerticalPadding = 7;
constexpr int pickerSpacing = 8;
constexpr int cylinderSize = 13;
constexpr int pickerChevronSize = 10;

// Serves both measuring and painting, so the height hint matches the text drawn.
QFont labelFont()
{
    return Typography::systemFont(12, QFont::Medium);
}

}

DatabasePickerButton::DatabasePickerButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("databasePicker"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void DatabasePickerButton::setDatabase(const std::optional<QString> &database)
{
    m_database = database;
    // Qt tooltips render text that looks like markup, so angle brackets in a name are escaped to
    // be shown rather than interpreted.
    setToolTip(database ? database->toHtmlEscaped() : QString());
    update();
}

QString DatabasePickerButton::labelText() const
{
    return m_database.value_or(QStringLiteral("Select a database…"));
}

QSize DatabasePickerButton::sizeHint() const
{
    const int textHeight = QFontMetrics(labelFont()).height();
    // A text height of 15 gives 15 + 2 * 7 = 29; a text lower than 13 still gives 27, enough for
    // the cylinder.
    return QSize(200, qMax(textHeight, cylinderSize) + 2 * pickerVerticalPadding);
}

QSize DatabasePickerButton::minimumSizeHint() const
{
    // This is 2 * 10 + 13 + 10 + 3 * 8 = 67 pixels, which leaves the label 8 pixels between its
    // gaps.
    return QSize(2 * pickerHorizontalPadding + cylinderSize + pickerChevronSize + 3 * pickerSpacing, sizeHint().height());
}

void DatabasePickerButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const qreal enabledOpacity = isEnabled() ? 1.0 : 0.45;

    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    painter.fillPath(shape, isDown() ? Appearance::tint(pal, 0.08) : Appearance::controlBackground(pal));
    painter.setPen(QPen(Appearance::withOpacity(Appearance::separator(pal), 0.65), 1));
    painter.drawPath(shape);
    if (hasFocus()) {
        painter.setPen(QPen(Appearance::withOpacity(Appearance::accent(pal), 0.6), 2));
        // Drawn one pixel further in with the radius down from 10 to 9, so the ring's corners run
        // parallel to the outline's.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 9, 9);
    }

    const QRect content = rect().adjusted(pickerHorizontalPadding, pickerVerticalPadding, -pickerHorizontalPadding, -pickerVerticalPadding);
    const QRectF cylinder(content.left(), content.center().y() - cylinderSize / 2.0 + 0.5, cylinderSize, cylinderSize);
    IconFactory::paint(painter, cylinder, IconFactory::Symbol::cylinder,
                       Appearance::withOpacity(Appearance::accent(pal), enabledOpacity), 1.5);
    // QRect::right lies one pixel short of the real edge, hence the + 1: at width 200
    // content.right() is 189 and the chevron spans 180 to 190.
    const QRectF chevron(content.right() + 1 - pickerChevronSize, content.center().y() - pickerChevronSize / 2.0 + 0.5, pickerChevronSize,
                         pickerChevronSize);
    IconFactory::paint(painter, chevron, IconFactory::Symbol::chevronUpDown, Appearance::secondaryLabel(pal), 1.5);

    // At width 200 the text starts at 23 + 8 = 31 and ends at 180 - 8 = 172, so it is 141 wide.
    const QRect textRect(int(cylinder.right()) + pickerSpacing, content.top(),
                         int(chevron.left()) - pickerSpacing - (int(cylinder.right()) + pickerSpacing), content.height());
    painter.setFont(labelFont());
    const QColor textColor = m_database ? Appearance::primaryLabel(pal) : Appearance::secondaryLabel(pal);
    // Scales the colour's own alpha, so a translucent label colour is dimmed further when disabled
    // and kept as it is when enabled.
    painter.setPen(Appearance::withOpacity(textColor, textColor.alphaF() * enabledOpacity));
    const QString elided = painter.fontMetrics().elidedText(labelText(), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
}
