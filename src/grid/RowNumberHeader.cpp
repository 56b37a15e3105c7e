/*
 * Paints the row numbers and offers mouse input to the owner's handlers before Qt's own. Painting
 * asks the model for the number and the selected rows each time, so a changed selection shows once
 * the header is repainted. Presses and right clicks are turned into a row and passed to the
 * matching handler; an unset handler, or one that declines, leaves the event to QHeaderView.
 */
#include "grid/RowNumberHeader.h"

#include "grid/ContextMenuTableView.h"
#include "grid/GridTableModel.h"
#include "look/Appearance.h"
#include "look/Typography.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

RowNumberHeader::RowNumberHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    // Clicking and highlighting by Qt stay off: the press handler acts on clicks, and the
    // highlight comes from the model's selected rows.
    setSectionsClickable(false);
    setHighlightSections(false);
    setFont(Typography::monospacedFont(12));
    setFixedWidth(m_width);
}

void RowNumberHeader::setSectionWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    setFixedWidth(width);
    // The table lays out its viewport beside the header again.
    emit geometriesChanged();
}

QSize RowNumberHeader::sizeHint() const
{
    // Must agree with the fixed width, since the table sizes the header's column from this hint.
    return {m_width, length()};
}

void RowNumberHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const auto *gridModel = qobject_cast<const GridTableModel *>(model());
    if (!gridModel)
        return;
    const QPalette &colors = palette();
    const bool highlighted = gridModel->selectedRows().contains(logicalIndex);
    QColor background = colors.color(logicalIndex % 2 ? QPalette::AlternateBase : QPalette::Base);
    if (highlighted)
        background = colors.color(QPalette::Highlight);
    painter->fillRect(rect, background);
    painter->setPen(highlighted ? colors.color(QPalette::HighlightedText) : Appearance::secondaryLabel(colors));
    const QString text = gridModel->headerData(logicalIndex, Qt::Vertical).toString();
    painter->drawText(rect, int(Qt::AlignCenter) | Qt::TextSingleLine,
                      fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
    painter->setPen(Appearance::separator(colors));
    painter->drawLine(rect.topRight(), rect.bottomRight());
}

bool RowNumberHeader::press(QMouseEvent *event)
{
    // Gives -1 outside the sections, for example below the last row, and such a press falls
    // through to Qt.
    const int row = logicalIndexAt(event->position().toPoint());
    return event->button() == Qt::LeftButton && row >= 0 && rowHeaderMouseDownHandler
        && rowHeaderMouseDownHandler(row, event->modifiers());
}

void RowNumberHeader::mousePressEvent(QMouseEvent *event)
{
    if (!press(event))
        QHeaderView::mousePressEvent(event);
}

void RowNumberHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!press(event))
        QHeaderView::mouseDoubleClickEvent(event);
}

void RowNumberHeader::contextMenuEvent(QContextMenuEvent *event)
{
    const int row = logicalIndexAt(event->pos());
    if (row >= 0 && menuBuilder) {
        if (std::unique_ptr<QMenu> menu = menuBuilder(row)) {
            // The menu's ownership moves to popUp. A builder that returns null ends up in the
            // standard handling below.
            ContextMenuTableView::popUp(std::move(menu), event->globalPos());
            return;
        }
    }
    QHeaderView::contextMenuEvent(event);
}
