#pragma once

#include <QLabel>

// A short caption on a capsule of its colour (the secondary label colour
// unless set), the text in that colour.
class CapsuleBadge : public QLabel {
    Q_OBJECT

public:
    using ColorRole = QColor (*)(const QPalette &);

    CapsuleBadge(int horizontalPadding, int verticalPadding, qreal fillOpacity, QWidget *parent = nullptr);

    void setColorRole(ColorRole role);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_fillOpacity;
    ColorRole m_colorRole;
};
