#pragma once

#include <QProxyStyle>

class QStyleOptionSlider;

// The application's style: the desktop's own, except for scroll bars, whose
// thumb is drawn as a solid rounded bar over a faint track. The desktop style
// draws a pale thumb over a darker groove, so when the content overflows
// only a little the bit of groove the thumb leaves bare reads as the thumb,
// at the far end, moving against the drag. Geometry, arrows and behaviour
// stay the desktop style's. Installed once on the application, main thread.
class ScrollBarStyle : public QProxyStyle {
public:
    // Makes the application use this style over its current one, unless it
    // already does.
    static void install();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

private:
    explicit ScrollBarStyle(QStyle *desktopStyle);

    void drawTrack(const QStyleOptionSlider &bar, QPainter *painter) const;
    void drawThumb(const QStyleOptionSlider &bar, QPainter *painter, const QWidget *widget) const;
};
