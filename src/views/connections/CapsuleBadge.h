#pragma once

#include <QLabel>

// A short caption on a capsule of the secondary label colour.
class CapsuleBadge : public QLabel {
    Q_OBJECT

public:
    CapsuleBadge(int horizontalPadding, int verticalPadding, qreal fillOpacity, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_fillOpacity;
};
