#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// A rounded rectangle behind its children: the cards of the row editor and
// the frame of its multi-line editors. Colours follow the palette.
class RoundedPanel : public QWidget {
    Q_OBJECT

public:
    using ColorRole = QColor (*)(const QPalette &);

    RoundedPanel(qreal radius, ColorRole fill, QWidget *parent = nullptr);

    // A one-pixel border inside the edge, in the colour at this opacity.
    void setBorder(ColorRole color, qreal opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    ColorRole m_fill;
    ColorRole m_border = nullptr;
    qreal m_borderOpacity = 1.0;
};
