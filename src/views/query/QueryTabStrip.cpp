/*
 * Shows the query tabs as a row of chips inside a scroll area without bars. setTabs() compares the
 * new state with the last one shown and, on a difference, replaces all the chips, sets the strip's
 * height and brings the selected chip into view. Chip signals are passed straight on, so the owner
 * changes the tabs and calls setTabs() again. The layout itself is the record of the current
 * chips, which chips() reads back.
 */
#include "views/query/QueryTabStrip.h"

#include "look/Appearance.h"
#include "views/query/AddQueryTabButton.h"
#include "views/query/QueryTabChip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

QueryTabStrip::QueryTabStrip(QWidget *parent)
    : QWidget(parent)
    , scroll_(new QScrollArea(this))
    , row_(new QWidget)
    , rowLayout_(new QHBoxLayout(row_))
    , add_(new AddQueryTabButton(this))
{
    setObjectName(QStringLiteral("queryTabStrip"));
    add_->setObjectName(QStringLiteral("addQueryTab"));
    row_->setObjectName(QStringLiteral("queryTabChipRow"));
    rowLayout_->setContentsMargins(12, 8, 12, 8);
    rowLayout_->setSpacing(8);
    // Holds the row at the size its chips need, so it can grow wider than the viewport and be
    // scrolled instead of squeezed.
    rowLayout_->setSizeConstraint(QLayout::SetFixedSize);

    // The row was made without a parent; the scroll area owns it from here.
    scroll_->setWidget(row_);
    scroll_->setWidgetResizable(false);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    scroll_->viewport()->setAutoFillBackground(false);
    row_->setAutoFillBackground(false);
    // Wheel events arrive at the viewport, so the filter sits there and sees them before the
    // scroll area does.
    scroll_->viewport()->installEventFilter(this);
    // A narrower strip (the window shrinking) leaves more of the row out of
    // view: the selected chip is brought back into it.
    QObject::connect(scroll_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &QueryTabStrip::scrollToSelected);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 12, 0);
    layout->setSpacing(8);
    layout->addWidget(scroll_, 1);
    layout->addWidget(add_, 0, Qt::AlignVCenter);
    QObject::connect(add_, &QAbstractButton::clicked, this, &QueryTabStrip::addRequested);
}

void QueryTabStrip::setTabs(const QList<Tab> &tabs, const std::optional<QUuid> &selected)
{
    // The flag lets the first call through even with no tabs and no selection, which would equal
    // the initial fields and leave the height unset.
    if (built_ && tabs == shownTabs_ && selected == shownSelection_)
        return;
    built_ = true;
    shownTabs_ = tabs;
    shownSelection_ = selected;
    // Later: the click that led here may still be running in a chip.
    for (QueryTabChip *chip : chips()) {
        // The loop runs over a list returned by value, so taking items out of the layout does not
        // disturb it. Once removed, an old chip no longer turns up in chips(), though it lives
        // until the event loop deletes it.
        rowLayout_->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    // A lone tab gets no close button. Going from one tab to two changes the list, so the first
    // chip is rebuilt with one.
    const bool closable = tabs.size() >= 2;
    for (const Tab &tab : tabs) {
        // An empty selection equals no id, so then no chip is drawn as selected.
        auto *chip = new QueryTabChip(tab.id, tab.title, selected == tab.id, closable, row_);
        QObject::connect(chip, &QueryTabChip::selectRequested, this, &QueryTabStrip::selectRequested);
        QObject::connect(chip, &QueryTabChip::closeRequested, this, &QueryTabStrip::closeRequested);
        rowLayout_->addWidget(chip);
    }
    // From the chips themselves: the layout shows them only later, and a
    // hidden chip counts for nothing in the row's own size hint.
    int chipHeight = 0;
    for (QueryTabChip *chip : chips())
        chipHeight = std::max(chipHeight, chip->sizeHint().height());
    const QMargins margins = rowLayout_->contentsMargins();
    // Chips 30 high give a strip of 8 + 30 + 8 = 46.
    setFixedHeight(chipHeight + margins.top() + margins.bottom());
    row_->adjustSize();
    scrollToSelected();
    // Once laid out, in case the strip has not been sized yet.
    QTimer::singleShot(0, this, &QueryTabStrip::scrollToSelected);
}

QList<QueryTabChip *> QueryTabStrip::chips() const
{
    QList<QueryTabChip *> found;
    for (int i = 0; i < rowLayout_->count(); ++i) {
        // Layout items that hold no chip give null here and are skipped.
        if (auto *chip = qobject_cast<QueryTabChip *>(rowLayout_->itemAt(i)->widget()))
            found.append(chip);
    }
    return found;
}

bool QueryTabStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Pixel deltas, where the device reports them, are used as they are; otherwise the angle
        // is halved, so a usual wheel notch of 120 moves the row by 60. In both cases a sideways
        // movement wins over a vertical one.
        const QPoint pixels = wheel->pixelDelta();
        const QPoint angle = wheel->angleDelta();
        // Either direction of the wheel moves the row sideways.
        const int delta = !pixels.isNull() ? (pixels.x() != 0 ? pixels.x() : pixels.y())
                                           : (angle.x() != 0 ? angle.x() : angle.y()) / 2;
        QScrollBar *bar = scroll_->horizontalScrollBar();
        // Turning the wheel down gives a negative delta, so the value rises and later chips come
        // into view. The scroll bar holds the value to its range at both ends.
        bar->setValue(bar->value() - delta);
        // Marks the event as handled, so the scroll area does not act on it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void QueryTabStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::withOpacity(Appearance::controlBackground(palette()), 0.38));
}

void QueryTabStrip::scrollToSelected()
{
    for (QueryTabChip *chip : chips()) {
        // The margin of 12 equals the row's side margin, so the first and last chips come into
        // view with their outer space.
        if (chip->isSelected())
            scroll_->ensureWidgetVisible(chip, 12, 0);
    }
}
