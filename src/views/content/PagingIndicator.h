#pragma once

#include <QWidget>

// The "Loading page…" pill laid over the grid's rows while a page change or
// reload runs: a small spinner and the text in a capsule. Clicks go through
// it to the grid.
class PagingIndicator : public QWidget {
    Q_OBJECT

public:
    explicit PagingIndicator(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
