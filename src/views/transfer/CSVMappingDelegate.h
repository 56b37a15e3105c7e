#pragma once

#include <QStyledItemDelegate>

// Paints a row of the CSV import sheet's Column Mapping: the source name, its
// sample value and its target's summary at the left, and the target menu's
// label (260 pixels wide) at the right. A row whose target is used twice gets
// a red border.
class CSVMappingDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 86;  // the 10-pixel gap below included
    static constexpr int menuWidth = 260;

    explicit CSVMappingDelegate(QObject *parent = nullptr);

    // Where the target menu's label lies in a row's rectangle.
    static QRect menuRect(const QRect &row);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
