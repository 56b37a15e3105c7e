#pragma once

#include <QByteArrayView>
#include <QStyledItemDelegate>

// Paints a data cell the way the grid wants it, whatever the style would do:
// the highlight of a selected row or cell, the text on one line elided at
// the tail in the colour the model gives, and the one-pixel line that parts
// a cell from the next column. Rows have no line between them.
//
// It also makes the in-place editor: a line edit holding the cell's whole
// text (line breaks included), all of it selected. The editor writes nothing
// back itself: how an edit ends is signalled, and the grid decides.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class EditEnd {
        // Return, Enter, Tab, Shift+Tab: commit, the focus stays on the grid.
        commitByKey,
        // The focus went elsewhere: commit.
        commitByFocusLoss,
        // Escape.
        cancel,
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // Characters of a cell that painting converts at most: a narrow column
    // shows far fewer, and a cell of a megabyte must not cost a megabyte.
    static constexpr qsizetype paintedCharacters = 500;
    // The text painted for a cell's bytes: its first paintedCharacters
    // characters, with line breaks and tabs as blanks.
    static QString paintedText(QByteArrayView utf8);

signals:
    void editEnded(QWidget *editor, GridCellDelegate::EditEnd end);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
