/*
 * Turns mouse, key and menu events on the table into calls to the grid's handlers; a press or menu
 * request that none takes goes on to QTableView. Single and double presses both go through
 * press(), which finds the row and column under the pointer and picks the handler; a declined left
 * double click then goes to doubleActionHandler. Menus and the in-place editor are opened and
 * closed through helpers the grid can call.
 */
#include "grid/ContextMenuTableView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

ContextMenuTableView::ContextMenuTableView(QWidget *parent) : QTableView(parent) {}

void ContextMenuTableView::layoutNow()
{
    // The headers go first: updateGeometries derives the scroll bar ranges from their section
    // sizes.
    horizontalHeader()->doItemsLayout();
    verticalHeader()->doItemsLayout();
    updateGeometries();
}

// Moves the bar by pixels, just as far as needed, so it relies on per-pixel vertical scrolling. In
// a viewport 300 high, a row at 290 with height 24 ends at 314 and moves the bar by 14; a row at
// -10 moves it back by 10.
void ContextMenuTableView::showRow(int row)
{
    QScrollBar *bar = verticalScrollBar();
    const int y = rowViewportPosition(row);
    const int bottom = y + rowHeight(row);
    if (y < 0)
        bar->setValue(bar->value() + y);
    else if (bottom > viewport()->height())
        bar->setValue(bar->value() + bottom - viewport()->height());
}

QWidget *ContextMenuTableView::openEditor(const QModelIndex &index)
{
    setFocus(Qt::OtherFocusReason);
    // AllEditTriggers forces the edit even where the view's own triggers are off; a cell the model
    // does not report editable still ends in null.
    if (!edit(index, AllEditTriggers, nullptr))
        return nullptr;
    return indexWidget(index);
}

void ContextMenuTableView::closeOpenEditor(QWidget *editor)
{
    if (editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void ContextMenuTableView::popUp(std::unique_ptr<QMenu> menu, const QPoint &globalPosition)
{
    // popup() returns at once, so the menu must outlive this function and the unique_ptr gives it
    // up.
    QMenu *shown = menu.release();
    // Deleted on the next turn, after a chosen entry's action has run.
    QObject::connect(shown, &QMenu::aboutToHide, shown, &QObject::deleteLater);
    shown->popup(globalPosition);
}

void ContextMenuTableView::copy()
{
    if (copyActionHandler)
        copyActionHandler();
}

void ContextMenuTableView::selectAll()
{
    if (selectAllHandler)
        selectAllHandler();
}

bool ContextMenuTableView::press(QMouseEvent *event, int clickCount)
{
    // Other buttons select nothing: the right one asks for the context menu.
    if (event->button() != Qt::LeftButton)
        return false;
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    const int column = columnAt(at.x());
    if (row < 0) {
        // Only the first press of a double click reports here; both are answered false, so the
        // second can still reach doubleActionHandler with no row.
        if (clickCount == 1 && belowRowsMouseDownHandler)
            belowRowsMouseDownHandler();
        return false;
    }
    if (column < 0)
        return rowHeaderMouseDownHandler && rowHeaderMouseDownHandler(row, event->modifiers());
    // The pressed cell is where the keys go on from; nothing is selected by it.
    selectionModel()->setCurrentIndex(model()->index(row, column), QItemSelectionModel::NoUpdate);
    return dataCellMouseDownHandler && dataCellMouseDownHandler(row, column, event->modifiers(), clickCount);
}

void ContextMenuTableView::mousePressEvent(QMouseEvent *event)
{
    if (!press(event, 1))
        QTableView::mousePressEvent(event);
}

// The second press of a double click arrives here instead of as a press.
void ContextMenuTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (press(event, 2))
        return;
    if (event->button() == Qt::LeftButton && doubleActionHandler) {
        const QPoint at = event->position().toPoint();
        const int row = rowAt(at.y());
        const int column = columnAt(at.x());
        doubleActionHandler(row >= 0 ? std::optional<int>(row) : std::nullopt,
                            column >= 0 ? std::optional<int>(column) : std::nullopt);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void ContextMenuTableView::contextMenuEvent(QContextMenuEvent *event)
{
    const int row = rowAt(event->pos().y());
    const int column = columnAt(event->pos().x());
    if (row >= 0) {
        std::unique_ptr<QMenu> menu;
        if (column >= 0 && dataCellContextMenuHandler)
            menu = dataCellContextMenuHandler(row, column);
        if (!menu && menuBuilder)
            menu = menuBuilder(row, column >= 0 ? std::optional<int>(column) : std::nullopt);
        if (menu) {
            popUp(std::move(menu), event->globalPos());
            return;
        }
    }
    QTableView::contextMenuEvent(event);
}

void ContextMenuTableView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Ctrl+C and nothing else copies; Qt's copy of the current cell, which
    // Ctrl+Insert would start too, never runs.
    if (event->key() == Qt::Key_C && modifiers == Qt::ControlModifier) {
        // An ignored key event travels on to the parent widget, which gets its chance when nothing
        // was copied.
        if (copyActionHandler && copyActionHandler())
            event->accept();
        else
            event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    const bool upOrDown = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    // Arrow keys can carry KeypadModifier, so it is masked out; Ctrl+Up keeps a bit and goes to
    // QTableView.
    if (upOrDown && (modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0 && rowMoveHandler) {
        rowMoveHandler(event->key() == Qt::Key_Up ? -1 : 1, modifiers.testFlag(Qt::ShiftModifier));
        return;
    }
    QTableView::keyPressEvent(event);
}
