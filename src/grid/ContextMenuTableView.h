#pragma once

#include <QTableView>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

// The grid's data table. Rows and cells paint their own highlight, so Qt's
// selection and edit triggers stay off; presses, double clicks, context
// menus, the row keys and copying go to the grid's handlers, and to the
// standard table handling when they answer false or no menu. Qt's own copy
// of the current cell never runs.
class ContextMenuTableView : public QTableView {
    Q_OBJECT

public:
    explicit ContextMenuTableView(QWidget *parent = nullptr);

    // The copy key and the Edit menu's Copy: true when handled.
    std::function<bool()> copyActionHandler;
    // A press on a data cell: (row, column position, modifiers, click count),
    // true when handled.
    std::function<bool(int, int, Qt::KeyboardModifiers, int)> dataCellMouseDownHandler;
    // A press right of the last column acts as one on the row's number:
    // (row, modifiers), true when handled.
    std::function<bool(int, Qt::KeyboardModifiers)> rowHeaderMouseDownHandler;
    // A double click the press handlers declined: (row or none, column
    // position or none).
    std::function<void(std::optional<int>, std::optional<int>)> doubleActionHandler;
    // A press below the last row.
    std::function<void()> belowRowsMouseDownHandler;
    // Up or Down (-1, +1), with Shift or not.
    std::function<void(int, bool)> rowMoveHandler;
    std::function<void()> selectAllHandler;
    // The menu for a data cell: (row, column position).
    std::function<std::unique_ptr<QMenu>(int, int)> dataCellContextMenuHandler;
    // The menu for a row, when no cell menu was given: (row, column position or none).
    std::function<std::unique_ptr<QMenu>(int, std::optional<int>)> menuBuilder;

    // Lays out the header sections and scroll bar ranges now, not on the next
    // event-loop turn, so that a scroll offset can be clamped against them.
    void layoutNow();
    // Scrolls vertically, never sideways, until the row is in view.
    void showRow(int row);
    // Opens the in-place editor on a cell the model reports editable, and
    // closes it without writing anything back.
    QWidget *openEditor(const QModelIndex &index);
    void closeOpenEditor(QWidget *editor);
    // Pops a menu up at a global position; it deletes itself when it closes.
    static void popUp(std::unique_ptr<QMenu> menu, const QPoint &globalPosition);

public slots:
    // The Edit menu's Copy, reached through the focus widget.
    void copy();
    // The Edit menu's Select All and the Select All key.
    void selectAll() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Answers whether a handler took the press.
    bool press(QMouseEvent *event, int clickCount);
};
