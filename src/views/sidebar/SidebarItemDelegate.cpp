/*
 * Paints the list's rows from the model's roles and reports their heights. A header row is a
 * single line of text; a name row gets a card when highlighted, then a bar, a symbol and the name
 * from left to right. paint and sizeHint branch on the same header role and share the size
 * constants, so they have to change together or the text no longer fits its row. Highlighting
 * comes from the model's roles and not from the view's selection state.
 */
#include "views/sidebar/SidebarItemDelegate.h"

#include "model/SidebarItem.h"
#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/sidebar/SidebarItemListModel.h"

#include <QPainter>

void SidebarItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QPalette &pal = option.palette;
    const QString text = index.data(Qt::DisplayRole).toString();
    // The list is inset from the column's edges.
    const QRect area = option.rect.adjusted(horizontalInset, 0, -horizontalInset, 0);
    // The view uses one painter for many rows, so both ways out, the early return for headers
    // included, must restore it.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (index.data(SidebarItemListModel::IsHeaderRole).toBool()) {
        const int above = index.data(SidebarItemListModel::SpacingAboveRole).toInt();
        // Takes off the space that sizeHint added, leaving the text its 16 pixels: with 14 above,
        // the row is 14 + 16 + 6 = 36 high.
        const QRect textRect = area.adjusted(8, above, -8, -headerSpacingBelow);
        // The font is set before fontMetrics is read, so the text is cut by the widths it is drawn
        // with.
        painter->setFont(Typography::systemFont(11, QFont::DemiBold));
        painter->setPen(Appearance::secondaryLabel(pal));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        painter->restore();
        return;
    }
    const bool isView = index.data(SidebarItemListModel::KindRole).toInt() == int(SidebarItem::Kind::view);
    const bool isCurrent = index.data(SidebarItemListModel::IsCurrentRole).toBool();
    const bool isSelected = index.data(SidebarItemListModel::IsSelectedRole).toBool();
    const bool isHighlighted = isCurrent || isSelected;
    const QColor accent = Appearance::accent(pal);
    const QColor secondary = Appearance::secondaryLabel(pal);

    const QRectF row = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isHighlighted) {
        // The current state wins: a row that is both current and selected gets the stronger tint,
        // 0.24 for the outline and 0.11 for the fill.
        painter->setPen(QPen(Appearance::withOpacity(accent, isCurrent ? 0.24 : 0.14), 1));
        painter->setBrush(Appearance::withOpacity(accent, isCurrent ? 0.11 : 0.06));
        painter->drawRoundedRect(row, 8, 8);
    }
    // The bar, the symbol's frame and the name, 8 pixels apart.
    const qreal centerY = area.top() + area.height() / 2.0;
    // Counted from the area's left edge, the bar covers 8 to 11, the symbol 19 to 33, and the name
    // starts at 41.
    const QRectF bar(area.left() + 8, centerY - barHeight / 2.0, barWidth, barHeight);
    painter->setPen(Qt::NoPen);
    painter->setBrush(isHighlighted ? accent : Appearance::withOpacity(secondary, 0.45));
    painter->drawRoundedRect(bar, barWidth / 2.0, barWidth / 2.0);
    const QRectF icon(bar.right() + 8, centerY - 7, 14, 14);
    IconFactory::paint(*painter, icon.adjusted(1.5, 1.5, -1.5, -1.5),
                       isView ? IconFactory::Symbol::eye : IconFactory::Symbol::tableCells,
                       isHighlighted ? accent : secondary, 1.3);
    const int textLeft = int(icon.right()) + 8;
    // The name also ends 8 pixels short of the right edge. For an area 200 wide starting at 0,
    // right() is 199, which leaves 199 - 8 - 41 = 150 pixels.
    const QRect textRect(textLeft, area.top(), area.right() - 8 - textLeft, area.height());
    painter->setFont(Typography::systemFont(13, isHighlighted ? QFont::DemiBold : QFont::Normal));
    // A row that is only selected keeps the primary text colour, though its bar and symbol are in
    // the accent colour.
    painter->setPen(isCurrent ? accent : Appearance::primaryLabel(pal));
    // Names are drawn as they are: one line, no markup, cut at the end.
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(oneLine, Qt::ElideRight, textRect.width()));
    painter->restore();
}

// No text is measured: a header with 8 above is 8 + 16 + 6 = 30 high and a name row is 28. The
// width of 0 makes no demand, because paint cuts the text to the row it is given.
QSize SidebarItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.data(SidebarItemListModel::IsHeaderRole).toBool())
        return QSize(0, index.data(SidebarItemListModel::SpacingAboveRole).toInt() + headerTextHeight
                            + headerSpacingBelow);
    return QSize(0, nameRowHeight);
}
