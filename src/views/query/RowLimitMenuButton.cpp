/*
 * Draws a tool button wholly by itself, as a rounded field with a symbol, a text and a chevron in
 * a row. The size hint and the painting walk through the same paddings, gaps and symbol sizes, so
 * a change to the row has to be made in both. A new label asks for a new layout as well as a
 * repaint, because the width follows the text.
 */
#include "views/query/RowLimitMenuButton.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/TextWidth.h"
#include "look/Typography.h"

#include <QPainter>

namespace {

constexpr int limitHorizontalPadding = 12;
constexpr int limitSpacing = 8;
constexpr int limitSymbolSize = 14;
constexpr int limitChevronSize = 10;
constexpr int fieldHeight = 28;

}

RowLimitMenuButton::RowLimitMenuButton(QWidget *parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setFont(Typography::systemFont(13, QFont::Medium));
    setFixedHeight(fieldHeight);
    setCursor(Qt::PointingHandCursor);
    // Reached with the Tab key only: a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void RowLimitMenuButton::setLabelText(const QString &text)
{
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize RowLimitMenuButton::sizeHint() const
{
    const int textWidth = TextWidth::of(font(), text_);
    // The fixed parts come to 24 + 14 + 8 + 8 + 10 = 64 px, so a 50 px text asks for a width of
    // 114.
    return {limitHorizontalPadding * 2 + limitSymbolSize + limitSpacing + textWidth + limitSpacing + limitChevronSize, fieldHeight};
}

void RowLimitMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that the 1 px outline falls on whole pixels and is not
    // clipped at the edge.
    const QRectF field = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Appearance::withOpacity(Appearance::separator(palette()), 0.55), 1));
    painter.setBrush(isDown() ? Appearance::tint(palette(), 0.08) : Appearance::controlBackground(palette()));
    painter.drawRoundedRect(field, 10, 10);

    const QColor primary = isEnabled() ? Appearance::primaryLabel(palette()) : Appearance::tertiaryLabel(palette());
    qreal x = limitHorizontalPadding;
    const qreal middle = fieldHeight / 2.0;
    IconFactory::paint(painter, QRectF(x, middle - limitSymbolSize / 2.0, limitSymbolSize, limitSymbolSize),
                       IconFactory::Symbol::sliderHorizontal3, primary, 1.3);
    x += limitSymbolSize + limitSpacing;
    painter.setFont(font());
    painter.setPen(primary);
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text_);
    painter.drawText(QRectF(x, 0, textWidth + 1, fieldHeight), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text_);
    x += textWidth + limitSpacing;
    IconFactory::paint(painter, QRectF(x, middle - limitChevronSize / 2.0, limitChevronSize, limitChevronSize),
                       IconFactory::Symbol::chevronDown, Appearance::secondaryLabel(palette()), 1.6);
}
