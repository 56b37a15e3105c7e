/*
 * Centres a row of tabs between an empty square and the add button, and shifts the row when it is
 * too wide. The row lives inside viewport_, whose edges clip it; placeRow() sizes the viewport and
 * moves the row within. It runs after setTabs(), when the strip is resized and when the row
 * resizes itself. Requests from the children are passed on as the strip's own signals.
 */
#include "app/WorkspaceTabStrip.h"

#include "app/AddWorkspaceButton.h"
#include "app/WorkspaceTabButton.h"
#include "look/Appearance.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int sideMargin = 10;
constexpr int verticalMargin = 8;
constexpr int itemSpacing = 6;
constexpr int balanceWidth = 24; // the empty square that mirrors the "+" button

}

WorkspaceTabStrip::WorkspaceTabStrip(QWidget *parent)
    : QWidget(parent)
    , viewport_(new QWidget(this))
    , tabs_(new TitlebarWindowTabs(viewport_))
    , add_(new AddWorkspaceButton(this))
{
    // Ignored, with the zero minimum width below, lets the strip be narrower than its row, so many
    // tabs don't force the window wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    tabs_->installEventFilter(this);
    QObject::connect(tabs_, &TitlebarWindowTabs::selectRequested, this, &WorkspaceTabStrip::selectRequested);
    QObject::connect(tabs_, &TitlebarWindowTabs::closeRequested, this, &WorkspaceTabStrip::closeRequested);
    QObject::connect(add_, &AddWorkspaceButton::clicked, this, &WorkspaceTabStrip::addRequested);
}

void WorkspaceTabStrip::setTabs(const QList<TitlebarWindowTabs::Tab> &tabs, const std::optional<QUuid> &selectedTabID)
{
    // Stored first, since adjustSize() can resize the row and run placeRow() through the event
    // filter. The explicit placeRow() covers a new selection that leaves the size unchanged.
    selectedTabID_ = selectedTabID;
    tabs_->setTabs(tabs, selectedTabID);
    tabs_->adjustSize();
    placeRow();
}

TitlebarWindowTabs *WorkspaceTabStrip::tabs() const
{
    return tabs_;
}

AddWorkspaceButton *WorkspaceTabStrip::addButton() const
{
    return add_;
}

QSize WorkspaceTabStrip::sizeHint() const
{
    const int rowHeight = qMax(tabs_->sizeHint().height(), add_->height());
    return QSize(tabs_->sizeHint().width() + 2 * (balanceWidth + itemSpacing + sideMargin),
                 1 + rowHeight + 2 * verticalMargin);
}

QSize WorkspaceTabStrip::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void WorkspaceTabStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::tint(palette(), Appearance::isDark(palette()) ? 0.05 : 0.10));
    painter.fillRect(QRect(0, 0, width(), 1), Appearance::separator(palette()));
}

bool WorkspaceTabStrip::eventFilter(QObject *watched, QEvent *event)
{
    // The row changes its own size as its tabs and captions change.
    if (watched == tabs_ && event->type() == QEvent::Resize)
        placeRow();
    return QWidget::eventFilter(watched, event);
}

void WorkspaceTabStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeRow();
}

void WorkspaceTabStrip::placeRow()
{
    const QSize row = tabs_->sizeHint();
    const int centreY = 1 + (height() - 1) / 2;
    // The tabs get what is left between the balancing square and the "+".
    const int room = qMax(0, width() - 2 * (sideMargin + balanceWidth + itemSpacing));
    // At width 500 the room is 420: a 300 px row is shown whole from x = 100, a 600 px one is cut
    // to 420 from x = 40.
    const int shown = qMin(row.width(), room);
    const int left = (width() - shown) / 2;
    viewport_->setGeometry(left, centreY - row.height() / 2, shown, row.height());

    int offset = 0;
    for (WorkspaceTabButton *button : tabs_->buttons()) {
        // With 420 px shown and the selected tab's right edge at 500, the row moves 84 px left,
        // which leaves 4 px spare. With no selected tab the offset stays 0.
        if (button->id() == selectedTabID_ && button->geometry().right() + 4 > shown)
            offset = button->geometry().right() + 4 - shown;
    }
    // A move raises no Resize event, so the filter doesn't call back into this method.
    tabs_->move(-offset, 0);
    add_->move(left + shown + itemSpacing, centreY - add_->height() / 2);
}
