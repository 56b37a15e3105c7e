#pragma once

#include <QHeaderView>

#include <functional>
#include <memory>

class QMenu;

// The pinned row numbers: the data table's vertical header, so it scrolls
// with the rows and never sideways. Each section shows "#" and the row's
// number as the model gives it, centred, highlighted while its row is
// selected. Its width is set by the grid, never by its contents.
class RowNumberHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit RowNumberHeader(QWidget *parent = nullptr);

    void setSectionWidth(int width);
    QSize sizeHint() const override;

    // A press on a row number: (row, modifiers), true when handled; otherwise
    // the header's standard handling runs. The second press of a double click
    // is a press too.
    std::function<bool(int, Qt::KeyboardModifiers)> rowHeaderMouseDownHandler;
    // The menu for a right click on a row number.
    std::function<std::unique_ptr<QMenu>(int)> menuBuilder;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool press(QMouseEvent *event);

    int m_width = 46;
};
