#include "views/sidebar/SidebarItemDelegate.h"

#include "model/SidebarItem.h"
#include "views/common/Appearance.h"
#include "views/common/IconFactory.h"
#include "views/common/Typography.h"
#include "views/sidebar/SidebarItemListModel.h"

#include <QPainter>

void SidebarItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QPalette &pal = option.palette;
    const QString text = index.data(Qt::DisplayRole).toString();
    // The list is inset from the column's edges.
    const QRect area = option.rect.adjusted(horizontalInset, 0, -horizontalInset, 0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (index.data(SidebarItemListModel::IsHeaderRole).toBool()) {
        const int above = index.data(SidebarItemListModel::SpacingAboveRole).toInt();
        const QRect textRect = area.adjusted(8, above, -8, -headerSpacingBelow);
        painter->setFont(Typography::systemFont(11, QFont::DemiBold));
        painter->setPen(Appearance::secondaryLabel(pal));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        painter->restore();
        return;
    }
    const bool isView = index.data(SidebarItemListModel::KindRole).toInt() == int(SidebarItem::Kind::view);
    const QRect row = area.adjusted(0, 1, 0, -1);
    const QRectF icon(row.left() + 8, row.center().y() - 7 + 0.5, 14, 14);
    IconFactory::paint(*painter, icon, isView ? IconFactory::Symbol::eye : IconFactory::Symbol::tableCells,
                       Appearance::secondaryLabel(pal), 1.3);
    const QRect textRect(int(icon.right()) + 8, row.top(), row.right() - 8 - (int(icon.right()) + 8), row.height());
    painter->setFont(Typography::systemFont(13));
    painter->setPen(Appearance::primaryLabel(pal));
    // Names are drawn as they are: one line, no markup, cut at the end.
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(oneLine, Qt::ElideRight, textRect.width()));
    painter->restore();
}

QSize SidebarItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.data(SidebarItemListModel::IsHeaderRole).toBool())
        return QSize(0, index.data(SidebarItemListModel::SpacingAboveRole).toInt() + headerTextHeight
                            + headerSpacingBelow);
    return QSize(0, nameRowHeight);
}
