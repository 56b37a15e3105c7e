/*
 * Draws a drag handle and reports vertical drags. A left press stores the pointer's height in
 * pressY_, which marks a drag as running until the left button is released; dragChanged carries
 * the total offset since the press, not the step since the last move.
 */
#include "views/query/EditorPaneDivider.h"

#include "look/Appearance.h"

#include <QMouseEvent>
#include <QPainter>

EditorPaneDivider::EditorPaneDivider(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("editorDivider"));
    setFixedHeight(handleHeight);
    setCursor(Qt::SizeVerCursor);
}

void EditorPaneDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Appearance::withOpacity(Appearance::separator(palette()), 0.6));
    const QRectF capsule(width() / 2.0 - 24, handleHeight / 2.0 - 2, 48, 4);
    painter.drawRoundedRect(capsule, 2, 2);
}

void EditorPaneDivider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Global coordinates keep the offset right even if the divider itself moves during the drag:
    // pressed at 400, a pointer at 430 reports 30.
    pressY_ = event->globalPosition().y();
    emit dragChanged(0);
}

void EditorPaneDivider::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressY_)
        return QWidget::mouseMoveEvent(event);
    emit dragChanged(event->globalPosition().y() - *pressY_);
}

void EditorPaneDivider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressY_ || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    emit dragChanged(event->globalPosition().y() - *pressY_);
    // The final offset goes out first, and the drag is already over when dragEnded arrives.
    pressY_.reset();
    emit dragEnded();
}
