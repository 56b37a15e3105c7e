/*
 * Turns arbitrary widgets into one clickable row and paints its background tint. The children let
 * mouse events through to the row, which as a button turns them into clicks, while enter and leave
 * events keep the hover state that the painting reads.
 */
#include "views/common/PopoverSelectionRow.h"

#include "look/Appearance.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

PopoverSelectionRow::PopoverSelectionRow(bool isSelected, QWidget *content, QWidget *accessory, QWidget *parent)
    : QAbstractButton(parent)
    , m_isSelected(isSelected)
    , m_layout(new QHBoxLayout(this))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_layout->setContentsMargins(10, 8, 10, 8);
    m_layout->setSpacing(8);
    // Without this a child that accepts mouse presses would keep them, and the row would not be
    // clicked.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout->addWidget(content, 1, Qt::AlignVCenter);
    if (accessory) {
        // A button of its own takes its clicks; anything else is part of the row.
        if (!qobject_cast<QAbstractButton *>(accessory))
            accessory->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_layout->addWidget(accessory, 0, Qt::AlignVCenter);
    }
}

void PopoverSelectionRow::paintEvent(QPaintEvent *)
{
    QColor fill = Qt::transparent;
    // Selection wins over hover, so a selected row looks the same under the pointer.
    if (m_isSelected)
        fill = Appearance::withOpacity(Appearance::accent(palette()), 0.10);
    else if (m_isHovered)
        fill = Appearance::withOpacity(Appearance::primaryLabel(palette()), 0.06);
    if (fill.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, fill);
}

void PopoverSelectionRow::enterEvent(QEnterEvent *event)
{
    m_isHovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PopoverSelectionRow::leaveEvent(QEvent *event)
{
    m_isHovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QSize PopoverSelectionRow::sizeHint() const
{
    // With the fixed vertical policy this sets the row's height: the layout's content plus 8
    // pixels above and below.
    return m_layout->sizeHint();
}
