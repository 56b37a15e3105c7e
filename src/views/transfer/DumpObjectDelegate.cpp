/*
 * Paints the rows of the object list and turns clicks and keys into ticks. It keeps no state of
 * its own: name, kind and tick are read from the model by role, and a toggle goes back through
 * setData(), whose change signal makes the view repaint the row. sizeHint() and paint() measure
 * with the same fonts and paddings and have to be changed together.
 */
#include "views/transfer/DumpObjectDelegate.h"

#include "model/DatabaseDumpObject.h"
#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/transfer/DumpObjectListModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int rowHorizontalPadding = 12;
constexpr int rowVerticalPadding = 8;
constexpr int checkSize = 16;
constexpr int checkNameGap = 10;
constexpr int nameBadgeGap = 8;

QFont objectNameFont()
{
    return Typography::monospacedFont(12, QFont::Medium);
}

QFont badgeFont()
{
    return Typography::font(Typography::Style::caption2, QFont::DemiBold);
}

}

// The kind comes as an int because it travels through a QVariant under kindRole. Whatever is not a
// view is labelled a table.
QString DumpObjectDelegate::badgeText(int kind)
{
    return DatabaseDumpObject::Kind(kind) == DatabaseDumpObject::Kind::view ? QStringLiteral("View")
                                                                           : QStringLiteral("Table");
}

QSize DumpObjectDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The tallest of check box, name and badge sets the height; the 8 added to the badge must
    // match badgeSize in paint(). With a name height of 15 and a badge font height of 14 this is
    // max(16, 15, 22) = 22, and 38 with the padding.
    const int content = std::max({checkSize, QFontMetrics(objectNameFont()).height(), QFontMetrics(badgeFont()).height() + 8});
    return QSize(option.rect.width(), content + rowVerticalPadding * 2);
}

void DumpObjectDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QPalette &colors = option.palette;
    const bool enabled = option.state & QStyle::State_Enabled;
    // The view paints its rows with one painter, so pen, brush, font and render hint must be
    // restored at the end or they leak into the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Appearance::windowBackground(colors));
    painter->drawRoundedRect(QRectF(option.rect), 10, 10);

    const QRect content = option.rect.adjusted(rowHorizontalPadding, rowVerticalPadding, -rowHorizontalPadding, -rowVerticalPadding);
    QStyleOptionViewItem check = option;
    check.rect = QRect(content.left(), content.center().y() - checkSize / 2, checkSize, checkSize);
    // The copied option may already carry one of these flags; both are cleared so that the style
    // sees just the one matching the model.
    check.state &= ~(QStyle::State_On | QStyle::State_Off);
    check.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);

    // The badge at the right end, a capsule around its word.
    const QString badge = badgeText(index.data(DumpObjectListModel::kindRole).toInt());
    const QFontMetrics badgeMetrics(badgeFont());
    const QSize badgeSize(badgeMetrics.horizontalAdvance(badge) + 14, badgeMetrics.height() + 8);
    // QRect::right() is the last pixel inside, hence the + 1. In a row 400 wide starting at 0, the
    // content ends at 387, and a badge 50 wide covers 338 to 387.
    const QRect badgeRect(content.right() + 1 - badgeSize.width(), content.center().y() - badgeSize.height() / 2,
                          badgeSize.width(), badgeSize.height());
    const QColor secondary = enabled ? Appearance::secondaryLabel(colors) : Appearance::tertiaryLabel(colors);
    painter->setBrush(Appearance::withOpacity(secondary, 0.12));
    painter->drawRoundedRect(QRectF(badgeRect), badgeRect.height() / 2.0, badgeRect.height() / 2.0);
    painter->setFont(badgeFont());
    painter->setPen(secondary);
    painter->drawText(badgeRect, Qt::AlignCenter, badge);

    QRect nameRect = content;
    // The name gets what lies between check box and badge: in that same row, from 38 to 330. A
    // longer name is cut with an ellipsis instead of running under the badge.
    nameRect.setLeft(check.rect.right() + 1 + checkNameGap);
    nameRect.setRight(badgeRect.left() - nameBadgeGap);
    painter->setFont(objectNameFont());
    painter->setPen(enabled ? Appearance::primaryLabel(colors) : Appearance::tertiaryLabel(colors));
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetrics(objectNameFont()).elidedText(name, Qt::ElideRight, nameRect.width()));
    painter->restore();
}

// True tells the view that the event is used up. The toggle waits for the left button's release
// inside the row, so dragging off the row before letting go leaves the tick alone.
bool DumpObjectDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    if (!(option.state & QStyle::State_Enabled))
        return false;
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // Taken here so a double click does not toggle twice more.
        return event->type() == QEvent::MouseButtonDblClick;
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
    }
    if (!toggle)
        return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // The model decides: it stores the tick and reports it, and its answer becomes the event's
    // result.
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
