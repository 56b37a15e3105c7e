#pragma once

#include <QTableView>

#include <functional>
#include <memory>

class QMenu;

// The grid's data table. Rows and cells paint their own highlight, so Qt's
// selection and editing stay off; presses, context menus and the copy key go
// to the grid's handlers first when it has set them, and to the standard
// table handling when they answer false or no menu.
class ContextMenuTableView : public QTableView {
    Q_OBJECT

public:
    explicit ContextMenuTableView(QWidget *parent = nullptr);

    // Copy key: true when handled.
    std::function<bool()> copyActionHandler;
    // A press on a data cell: (row, column position, event), true when handled.
    std::function<bool(int, int, QMouseEvent *)> dataCellMouseDownHandler;
    // A press right of the last column acts as one on the row's number.
    std::function<bool(int, QMouseEvent *)> rowHeaderMouseDownHandler;
    // The menu for a data cell: (row, column position, event).
    std::function<std::unique_ptr<QMenu>(int, int, QContextMenuEvent *)> dataCellContextMenuHandler;

    // Lays out the header sections and scroll bar ranges now, not on the next
    // event-loop turn, so that a scroll offset can be clamped against them.
    void layoutNow();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
