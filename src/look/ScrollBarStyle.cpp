/*
 * Takes over the painting of scroll bars and hands every other complex control to the wrapped
 * desktop style. A bar is built in layers: the track over the whole area, then the desktop style's
 * arrows, then the thumb. The order matters, because the track's fill would cover anything drawn
 * before it.
 */
#include "look/ScrollBarStyle.h"

#include "look/Appearance.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace {

// Room left between the thumb and the sides of its track.
constexpr int thumbInset = 3;

bool isThumbActive(const QStyleOptionSlider &bar)
{
    // A pressed or hovered arrow also sets these state flags, so the active part must be the
    // slider for the thumb to darken.
    const bool onThumb = bar.activeSubControls & QStyle::SC_ScrollBarSlider;
    return onThumb && (bar.state & (QStyle::State_Sunken | QStyle::State_MouseOver));
}

}

ScrollBarStyle::ScrollBarStyle(QStyle *desktopStyle)
    : QProxyStyle(desktopStyle)
{
}

void ScrollBarStyle::install()
{
    // A second call stops here, which keeps the style from being wrapped in itself.
    if (dynamic_cast<ScrollBarStyle *>(QApplication::style()))
        return;
    // The desktop's style made anew: the application deletes its current
    // one when given another.
    QApplication::setStyle(new ScrollBarStyle(QStyleFactory::create(QApplication::style()->name())));
}

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                        const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    drawTrack(*bar, painter);
    QStyleOptionSlider arrows = *bar;
    // Leaves the desktop style only the arrows to draw, so its own groove and thumb don't appear
    // over the track.
    arrows.subControls &= SC_ScrollBarSubLine | SC_ScrollBarAddLine;
    QProxyStyle::drawComplexControl(control, &arrows, painter, widget);
    if (bar->subControls & SC_ScrollBarSlider)
        drawThumb(*bar, painter, widget);
}

void ScrollBarStyle::drawTrack(const QStyleOptionSlider &bar, QPainter *painter) const
{
    const QPalette &palette = bar.palette;
    // The tint is translucent and needs this base under it.
    painter->fillRect(bar.rect, Appearance::windowBackground(palette));
    painter->fillRect(bar.rect, Appearance::tint(palette, 0.03));
    // A hairline on the side that faces the content.
    const QRect edge = bar.orientation == Qt::Vertical ? QRect(bar.rect.topLeft(), QSize(1, bar.rect.height()))
                                                       : QRect(bar.rect.topLeft(), QSize(bar.rect.width(), 1));
    painter->fillRect(edge, Appearance::separator(palette));
}

void ScrollBarStyle::drawThumb(const QStyleOptionSlider &bar, QPainter *painter, const QWidget *widget) const
{
    // Asking for the desktop style's own slider rectangle keeps the painted thumb where dragging
    // expects it.
    const QRect slider = subControlRect(CC_ScrollBar, &bar, SC_ScrollBarSlider, widget);
    const QRectF thumb = bar.orientation == Qt::Vertical ? QRectF(slider).adjusted(thumbInset, 1, -thumbInset, -1)
                                                         : QRectF(slider).adjusted(1, thumbInset, -1, -thumbInset);
    // The insets can use up a narrow bar: a vertical slider 6 wide loses 3 on each side and
    // nothing is drawn.
    if (thumb.isEmpty())
        return;
    // Half the shorter side rounds the ends fully: a 14 by 40 vertical slider leaves a thumb of 8
    // by 38 with radius 4.
    const qreal radius = qMin(thumb.width(), thumb.height()) / 2;
    const QColor colour = Appearance::withOpacity(Appearance::primaryLabel(bar.palette), isThumbActive(bar) ? 0.55 : 0.35);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawRoundedRect(thumb, radius, radius);
    painter->restore();
}
