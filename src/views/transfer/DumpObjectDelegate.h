#pragma once

#include <QStyledItemDelegate>

// A row of the dump window's object list: a check box, the object's name in
// a monospaced font and a "Table" or "View" badge, on a rounded field. A
// click anywhere on the row, or Space, toggles the tick.
class DumpObjectDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static QString badgeText(int kind);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
