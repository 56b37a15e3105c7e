#pragma once

#include <QByteArrayView>
#include <QStyledItemDelegate>

// Paints a data cell the way the grid wants it, whatever the style would do:
// the highlight of a selected row or cell, the text on one line elided at
// the tail in the colour the model gives, and the one-pixel line that parts
// a cell from the next column. Rows have no line between them.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Characters of a cell that painting converts at most: a narrow column
    // shows far fewer, and a cell of a megabyte must not cost a megabyte.
    static constexpr qsizetype paintedCharacters = 500;
    // The text painted for a cell's bytes: its first paintedCharacters
    // characters, with line breaks and tabs as blanks.
    static QString paintedText(QByteArrayView utf8);
};
