/*
 * Paints a dashed rounded box around a short label and takes its drop handling from
 * ConnectionDropArea. Only the border colour depends on whether a drag is over it.
 */
#include "views/connections/EmptyGroupPlaceholder.h"

#include "look/Appearance.h"
#include "look/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

const QMargins placeholderOuterPadding(12, 2, 12, 4);

}

EmptyGroupPlaceholder::EmptyGroupPlaceholder(ConnectionViewState &state, const QString &group, QWidget *parent)
    : ConnectionDropArea(state, group, group, parent)
{
    setObjectName(QStringLiteral("emptyGroupPlaceholder"));
    auto *text = new QLabel(QStringLiteral("No servers yet"), this);
    text->setFont(Typography::font(Typography::Style::caption));
    QPalette textPalette = text->palette();
    textPalette.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette()));
    text->setPalette(textPalette);
    auto *layout = new QHBoxLayout(this);
    // The label is inset from the painted box, not from the widget's edge: 12 + 10 = 22 at the
    // left and 2 + 8 = 10 at the top.
    layout->setContentsMargins(placeholderOuterPadding.left() + 10, placeholderOuterPadding.top() + 8, placeholderOuterPadding.right() + 10,
                               placeholderOuterPadding.bottom() + 8);
    layout->addWidget(text, 1);
}

void EmptyGroupPlaceholder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor border = isDropTargeted() ? Appearance::withOpacity(Appearance::accent(palette()), 0.35)
                                           : Appearance::withOpacity(Appearance::secondaryLabel(palette()), 0.18 / 0.5);
    QPen pen(border, 1);
    pen.setDashPattern({5, 3});
    painter.setPen(pen);
    painter.setBrush(Appearance::controlBackground(palette()));
    // The half-pixel inset centres the 1-wide pen on whole pixels. In a widget 200 wide the box
    // runs from 12.5 to 187.5.
    painter.drawRoundedRect(QRectF(rect().marginsRemoved(placeholderOuterPadding)).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
