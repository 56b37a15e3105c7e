/*
 * Paints a mapping row directly from the model's roles, with no widget per row. paint draws a
 * card, up to three lines of text at its left and a menu-like box at its right, all derived from
 * the row's rectangle through cardRect and menuRect. The box is just a picture; menuRect is public
 * so that other code can find the same place. Heights are fixed by rowHeight, so sizes don't
 * depend on a row's data.
 */
#include "views/transfer/CSVMappingDelegate.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/transfer/CSVMappingListModel.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int cardGap = 10;  // between rows
constexpr int cardInsetX = 12;
constexpr int cardInsetY = 10;
constexpr qreal cardCornerRadius = 10;

// The gap belongs to the row and is cut off its bottom: a row of 86 pixels holds a card of 76.
QRect cardRect(const QRect &row)
{
    return row.adjusted(0, 0, 0, -cardGap);
}

void drawCard(QPainter &painter, const QRectF &rect, const QColor &fill, const QColor &border)
{
    QPainterPath path;
    // The half-pixel inset centres the 1-pixel border on whole pixels, so it stays sharp under
    // antialiasing and inside rect.
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cardCornerRadius, cardCornerRadius);
    painter.fillPath(path, fill);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void drawLine(QPainter &painter, const QRect &rect, const QFont &font, const QColor &color, const QString &text)
{
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}

CSVMappingDelegate::CSVMappingDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// For a row at 0,0 of 600 by 86 the card ends at x 599, so the menu starts at 599 - 12 - 260 + 1 =
// 328 and ends at 587, leaving 12 pixels free. The + 1 is needed because QRect::right() is the
// last pixel inside the rectangle.
QRect CSVMappingDelegate::menuRect(const QRect &row)
{
    const QRect card = cardRect(row);
    const int height = 38;
    return QRect(card.right() - cardInsetX - menuWidth + 1, card.center().y() - height / 2, menuWidth, height);
}

void CSVMappingDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QPalette &palette = option.palette;
    const bool enabled = option.state & QStyle::State_Enabled;
    // The view uses one painter for many rows, so font, pen and render hint must be put back at
    // the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect(option.rect);
    const bool duplicate = index.data(CSVMappingListModel::duplicateTargetRole).toBool();
    drawCard(*painter, card, Appearance::windowBackground(palette),
             duplicate ? Appearance::withOpacity(Appearance::destructive(palette), 0.65)
                       : Appearance::withOpacity(Appearance::separator(palette), 0.35));

    const QRect menu = menuRect(option.rect);
    // The text stops 12 pixels before the menu. With the 600-pixel row it starts at 12 and is 328
    // - 12 - 0 - 12 = 304 wide.
    const QRect text(card.left() + cardInsetX, card.top() + cardInsetY, menu.left() - 12 - card.left() - cardInsetX,
                     card.height() - 2 * cardInsetY);
    const QFont nameFont = Typography::font(Typography::Style::subheadline, QFont::DemiBold);
    const QFont bodyFont = Typography::font(Typography::Style::body);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int bodyHeight = QFontMetrics(bodyFont).height();
    const QString summary = index.data(CSVMappingListModel::targetSummaryRole).toString();
    // The block of lines is centred as a whole, and a missing summary takes its gap along. With
    // font heights of 14 and 16 in a 56-pixel text area, three lines need 52 and start 2 below the
    // top; two need 33 and start 11 below.
    const int lines = nameHeight + 3 + bodyHeight + (summary.isEmpty() ? 0 : 3 + bodyHeight);
    int y = text.top() + (text.height() - lines) / 2;
    const QColor secondary = Appearance::secondaryLabel(palette);
    drawLine(*painter, QRect(text.left(), y, text.width(), nameHeight), nameFont, Appearance::primaryLabel(palette),
             index.data(CSVMappingListModel::sourceNameRole).toString());
    y += nameHeight + 3;
    drawLine(*painter, QRect(text.left(), y, text.width(), bodyHeight), bodyFont, secondary,
             index.data(CSVMappingListModel::sampleValueRole).toString());
    if (!summary.isEmpty()) {
        y += bodyHeight + 3;
        drawLine(*painter, QRect(text.left(), y, text.width(), bodyHeight), bodyFont, secondary, summary);
    }

    drawCard(*painter, menu, Appearance::controlBackground(palette),
             Appearance::withOpacity(Appearance::separator(palette), 0.45));
    const QString target = index.data(CSVMappingListModel::targetNameRole).toString();
    const int chevron = 12;
    // Leaves 12 pixels at both sides plus the chevron and 8 before it: 260 - 24 - 12 - 8 = 216.
    const QRect label(menu.left() + 12, menu.top(), menu.width() - 24 - chevron - 8, menu.height());
    QColor labelColor = target.isEmpty() ? secondary : Appearance::primaryLabel(palette);
    // Being disabled overrides both colours chosen above.
    if (!enabled)
        labelColor = Appearance::tertiaryLabel(palette);
    drawLine(*painter, label, bodyFont, labelColor, target.isEmpty() ? QStringLiteral("Skip This Column") : target);
    IconFactory::paint(*painter, QRectF(menu.right() - 12 - chevron, menu.center().y() - chevron / 2.0, chevron, chevron),
                       IconFactory::Symbol::chevronUpDown, secondary, 1.4);
    painter->restore();
}

QSize CSVMappingDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), rowHeight);
}
