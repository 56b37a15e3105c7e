#pragma once

#include <QHeaderView>

#include <functional>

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

    // A press on a row number: (row, event), true when handled; otherwise the
    // header's standard handling runs.
    std::function<bool(int, QMouseEvent *)> rowHeaderMouseDownHandler;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_width = 46;
};
