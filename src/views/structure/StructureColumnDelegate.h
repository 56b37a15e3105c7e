#pragma once

#include <QStyledItemDelegate>

// Paints every cell of the column grid (over a StructureColumnModel): the row
// background, the cell content, and the Edit and Delete squares of the
// actions column, whose clicks and tooltips it handles too.
class StructureColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit StructureColumnDelegate(QObject *parent = nullptr);

    // Top and bottom padding of a row's content.
    static constexpr int rowPadding = 9;
    static int rowHeight();

    // The Edit and Delete squares of the actions cell at rect.
    static QRect editSquare(const QRect &cell);
    static QRect deleteSquare(const QRect &cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

signals:
    void editRequested(int row);
    void deleteRequested(int row);
};
