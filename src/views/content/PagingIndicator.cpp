/*
 * Builds a small spinner and label in a row and paints a rounded, nearly opaque background behind
 * them. The colours of the background and outline are read from the palette at each paint, while
 * the label's colour is set once in the constructor.
 */
#include "views/content/PagingIndicator.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/common/BusySpinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

PagingIndicator::PagingIndicator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pagingIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *text = new QLabel(QStringLiteral("Loading page\u2026"), this);
    text->setObjectName(QStringLiteral("pagingIndicatorText"));
    text->setFont(Typography::font(Typography::Style::caption, QFont::Medium));
    QPalette secondary = text->palette();
    secondary.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette()));
    text->setPalette(secondary);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->addWidget(new BusySpinner(14, this));
    layout->addWidget(text);
    // Takes the size from the layout's hint right away, so the pill has its final size without a
    // parent layout.
    adjustSize();
}

void PagingIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the outline sharp and
    // inside the widget. At a height of 30 the capsule is 29 high and its ends have a radius of
    // 14.5.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, Appearance::withOpacity(Appearance::windowBackground(palette()), 0.92));
    painter.setPen(QPen(Appearance::separator(palette()), 1));
    painter.drawPath(capsule);
}
