#include "views/query/RowLimitMenuButton.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"

#include <QPainter>

namespace {

constexpr int horizontalPadding = 12;
constexpr int spacing = 8;
constexpr int symbolSize = 14;
constexpr int chevronSize = 10;
constexpr int fieldHeight = 28;

}

RowLimitMenuButton::RowLimitMenuButton(QWidget *parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setFont(Typography::systemFont(13, QFont::Medium));
    setFixedHeight(fieldHeight);
    setCursor(Qt::PointingHandCursor);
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
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text_);
    return {horizontalPadding * 2 + symbolSize + spacing + textWidth + spacing + chevronSize, fieldHeight};
}

void RowLimitMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF field = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Appearance::withOpacity(Appearance::separator(palette()), 0.55), 1));
    painter.setBrush(isDown() ? Appearance::tint(palette(), 0.08) : Appearance::controlBackground(palette()));
    painter.drawRoundedRect(field, 10, 10);

    const QColor primary = isEnabled() ? Appearance::primaryLabel(palette()) : Appearance::tertiaryLabel(palette());
    qreal x = horizontalPadding;
    const qreal middle = fieldHeight / 2.0;
    IconFactory::paint(painter, QRectF(x, middle - symbolSize / 2.0, symbolSize, symbolSize),
                       IconFactory::Symbol::sliderHorizontal3, primary, 1.3);
    x += symbolSize + spacing;
    painter.setFont(font());
    painter.setPen(primary);
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text_);
    painter.drawText(QRectF(x, 0, textWidth + 1, fieldHeight), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text_);
    x += textWidth + spacing;
    IconFactory::paint(painter, QRectF(x, middle - chevronSize / 2.0, chevronSize, chevronSize),
                       IconFactory::Symbol::chevronDown, Appearance::secondaryLabel(palette()), 1.6);
}
