/*
 * Paints a rounded background behind a padded column layout that callers fill through content().
 */
#include "views/common/SheetCard.h"

#include "look/Appearance.h"

#include <QPainter>
#include <QVBoxLayout>

SheetCard::SheetCard(QWidget *parent)
    : QWidget(parent)
    , m_content(new QVBoxLayout(this))
{
    m_content->setContentsMargins(14, 14, 14, 14);
    m_content->setSpacing(10);
    // Maximum caps the height at what the content asks for, so a card does not stretch in a tall
    // column.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void SheetCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Appearance::controlBackground(palette()));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}
