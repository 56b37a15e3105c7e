/*
 * Paints a rounded box behind one horizontal row, into which callers put the controls.
 */
#include "views/connections/FieldBox.h"

#include "look/Appearance.h"

#include <QHBoxLayout>
#include <QPainter>

FieldBox::FieldBox(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(9, 7, 9, 7);
    m_row->setSpacing(8);
    // Spare height in the form goes elsewhere, so the box stays as tall as its row asks.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FieldBox::addWidget(QWidget *widget, int stretch)
{
    m_row->addWidget(widget, stretch);
}

void FieldBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Appearance::separator(palette()), 1));
    painter.setBrush(Appearance::controlBackground(palette()));
    // Inset by half the pen width so the border is not clipped at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}
