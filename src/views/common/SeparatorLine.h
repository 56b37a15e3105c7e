#pragma once

#include <QWidget>

// A one-pixel divider in the separator colour, across (horizontal) or down
// (vertical) whatever holds it.
class SeparatorLine : public QWidget {
    Q_OBJECT

public:
    explicit SeparatorLine(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
