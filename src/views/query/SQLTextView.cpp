#include "views/query/SQLTextView.h"

#include <QKeyEvent>

namespace {

Qt::KeyboardModifiers withoutKeypad(const QKeyEvent &event)
{
    return event.modifiers() & ~Qt::KeypadModifier;
}

bool isReturn(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}

SQLTextView::SQLTextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
}

bool SQLTextView::event(QEvent *event)
{
    // Claims its own keys before window shortcuts see them, so Ctrl+Return
    // runs once through the editor and not a second time through the menu.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = withoutKeypad(*key);
        if ((isReturn(*key) && (modifiers & Qt::ControlModifier))
            || (key->key() == Qt::Key_Y && modifiers == Qt::ControlModifier)) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void SQLTextView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = withoutKeypad(*event);
    if (isReturn(*event) && (modifiers & Qt::ControlModifier)) {
        emit runRequested();
        event->accept();
        return;
    }
    if (isReturn(*event) && modifiers == Qt::ShiftModifier) {
        // QPlainTextEdit would type U+2028, which the server reads as a stray
        // character in the statement, not as a line break.
        QKeyEvent plain(QEvent::KeyPress, event->key(), event->modifiers() & Qt::KeypadModifier, event->text());
        QPlainTextEdit::keyPressEvent(&plain);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Tab && modifiers == Qt::NoModifier) {
        emit tabPressed();
        event->accept();
        return;
    }
    // No other key combination types a tab character; the event goes on to
    // the parents (Ctrl+Tab, say) instead.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab || event->text().contains(u'\t')) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier) {
        redo();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool SQLTextView::focusNextPrevChild(bool next)
{
    // Tab stays in the view for completion; Shift+Tab moves the focus back.
    return next ? false : QAbstractScrollArea::focusNextPrevChild(false);
}
