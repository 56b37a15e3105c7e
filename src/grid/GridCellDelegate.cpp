/*
 * Draws the grid's cells and runs the line edit opened on one. Painting takes the colours from the
 * model and a shortened copy of the cell's bytes, so a huge cell stays cheap to draw. Editing
 * loads the whole text, then eventFilter turns the closing keys and a loss of focus into
 * editEnded; the delegate neither closes the editor nor writes to the model.
 */
#include "grid/GridCellDelegate.h"

#include "grid/GridTableModel.h"
#include "look/Appearance.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <limits>

namespace {

// Room between the text and the cell's edges.
constexpr int textInset = 4;

}  // namespace

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Cells are read through cellBytes, so the index must come from a GridTableModel itself; under
    // a proxy model nothing is painted.
    const auto *model = qobject_cast<const GridTableModel *>(index.model());
    if (!model)
        return;
    painter->save();
    const QVariant background = model->data(index, Qt::BackgroundRole);
    if (background.isValid())
        painter->fillRect(option.rect, background.value<QColor>());

    const QVariant foreground = model->data(index, Qt::ForegroundRole);
    painter->setPen(foreground.isValid() ? foreground.value<QColor>() : option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    // The extra pixel on the right keeps the text off the separator line: a cell 100 wide leaves
    // 91 for text.
    const QRect textRect = option.rect.adjusted(textInset, 0, -textInset - 1, 0);
    const QString text = option.fontMetrics.elidedText(paintedText(model->cellBytes(index.row(), index.column())),
                                                       Qt::ElideRight, textRect.width());
    painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, text);

    painter->setPen(Appearance::separator(option.palette));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}

// Cuts the bytes before decoding. The limit is 500 UTF-16 units, for which 2000 bytes suffice, as
// a unit takes at most three; a character split at the byte cut therefore lies beyond the 500
// kept.
QString GridCellDelegate::paintedText(QByteArrayView utf8)
{
    // A UTF-8 character takes at most four bytes.
    QString text = QString::fromUtf8(utf8.first(std::min(utf8.size(), paintedCharacters * 4)));
    if (text.size() > paintedCharacters) {
        text.truncate(paintedCharacters);
        // The cut may fall between the halves of a surrogate pair, and a lone half is not a
        // character.
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    for (QChar &c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    }
    return text;
}

QWidget *GridCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("gridCellEditor"));
    editor->setFrame(false);
    editor->setFont(option.font);
    // A cell may hold far more than a line edit's default 32767 characters.
    editor->setMaxLength(std::numeric_limits<int>::max());
    editor->setAutoFillBackground(true);
    return editor;
}

void GridCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *field = qobject_cast<QLineEdit *>(editor)) {
        field->setText(index.data(Qt::EditRole).toString());
        field->selectAll();
    }
}

void GridCellDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const
{
    // Edits reach the owner through the grid, never the model.
}

bool GridCellDelegate::eventFilter(QObject *watched, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(watched);
    if (!editor)
        return false;
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        // Returning true keeps these keys from the line edit, and Tab from moving the focus.
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            emit editEnded(editor, EditEnd::commitByKey);
            return true;
        case Qt::Key_Escape:
            emit editEnded(editor, EditEnd::cancel);
            return true;
        default:
            return false;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Escape and Return belong to the editor, not to a window's shortcuts.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which the
            // branch above then handles.
            event->accept();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        // The editor's own context menu and a switch to another window leave
        // the edit open; any other move of the focus ends it.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        // Focus on the editor or a child of it does not end the edit; with no focus widget at all
        // the loop is skipped and the edit ends as a focus loss.
        for (QWidget *focus = QApplication::focusWidget(); focus; focus = focus->parentWidget()) {
            if (focus == editor)
                return false;
        }
        emit editEnded(editor, EditEnd::commitByFocusLoss);
        return false;
    }
    return false;
}
