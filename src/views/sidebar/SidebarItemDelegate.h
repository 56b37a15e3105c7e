#pragma once

#include <QStyledItemDelegate>

// Draws the item list's rows: section headers in small secondary capitals
// with their space above, names on one elided line after a table or view
// symbol. Sizes are arithmetic, so laying out thousands of rows is cheap.
class SidebarItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int horizontalInset = 10;
    static constexpr int nameRowHeight = 28;
    static constexpr int headerTextHeight = 16;
    static constexpr int headerSpacingBelow = 6;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
