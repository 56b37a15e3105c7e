#pragma once

#include <QStyledItemDelegate>

// Draws the item list's rows: section headers in small secondary capitals
// with their space above; names on one elided line after a bar and a table
// or view symbol, in the accent colour with a tinted card when current and
// a lighter card when selected. Sizes are arithmetic, so laying out thousands of rows is cheap.
class SidebarItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int horizontalInset = 10;
    static constexpr int nameRowHeight = 28;
    static constexpr int headerTextHeight = 16;
    static constexpr int headerSpacingBelow = 6;
    static constexpr qreal barWidth = 3;
    static constexpr qreal barHeight = 18;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
