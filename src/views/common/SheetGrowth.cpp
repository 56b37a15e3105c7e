#include "views/common/SheetGrowth.h"

#include "views/common/SheetPlacement.h"
#include "views/common/TextExtent.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>

#include <cmath>

SheetGrowth::SheetGrowth(QWidget *sheet, QSize designed, Wanted wanted)
    : QObject(sheet)
    , m_sheet(sheet)
    , m_designed(designed)
    , m_wanted(std::move(wanted))
{
    sheet->installEventFilter(this);
}

void SheetGrowth::setDesigned(QSize designed)
{
    m_designed = designed;
}

void SheetGrowth::setWanted(Wanted wanted)
{
    m_wanted = std::move(wanted);
}

void SheetGrowth::apply()
{
    if (!m_sheet)
        return;
    const QWidget *parent = m_sheet->parentWidget();
    QSize size = m_designed;
    const QSize wanted = m_wanted ? m_wanted() : QSize();
    // A designed side of 0 is as long as the content wants.
    if (size.width() <= 0)
        size.setWidth(wanted.width());
    if (size.height() <= 0)
        size.setHeight(wanted.height());
    // Grown only as far as a window gives room; without one the designed
    // size stands.
    const QRect room = SheetPlacement::room(parent);
    if (!room.isEmpty())
        size = size.expandedTo(wanted.boundedTo(room.size()));
    m_sheet->setFixedSize(SheetPlacement::fitted(parent, size));
    if (m_sheet->isVisible())
        SheetPlacement::place(m_sheet);
}

void SheetGrowth::follow(QWidget *content)
{
    content->installEventFilter(this);
}

bool SheetGrowth::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sheet && event->type() == QEvent::Show) {
        apply();
        settleScrollBars();
    }
    else if (event->type() == QEvent::LayoutRequest && m_sheet && m_sheet->isVisible() && !m_applyQueued) {
        m_applyQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_applyQueued = false;
            apply();
        });
    }
    return QObject::eventFilter(watched, event);
}

void SheetGrowth::settleScrollBars()
{
    // A bar a scroll area showed while the sheet was hidden at another size
    // would stay beside content that fits until a later turn of the event
    // loop (and in every picture taken meanwhile). Setting the policy again
    // lays the bars out for the size shown, now.
    for (QAbstractScrollArea *area : m_sheet->findChildren<QAbstractScrollArea *>()) {
        area->setVerticalScrollBarPolicy(area->verticalScrollBarPolicy());
        area->setHorizontalScrollBarPolicy(area->horizontalScrollBarPolicy());
    }
}

QSize SheetGrowth::layoutWants(const QWidget *sheet, int width)
{
    const QLayout *layout = sheet->layout();
    if (!layout)
        return {};
    return QSize(width, layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                    : layout->totalSizeHint().height());
}

QSize SheetGrowth::listWants(const QWidget *sheet, const QAbstractItemView *list, int room)
{
    const QAbstractItemModel *model = list->model();
    if (!model)
        return {};
    int rows = 0;
    for (int row = 0; row < model->rowCount() && rows < room; ++row)
        rows += list->sizeHintForRow(row);
    const int around = sheet->height() - list->viewport()->height();
    return QSize(0, around + rows);
}

QSize SheetGrowth::plainTextWants(const QWidget *sheet, const QPlainTextEdit *view, QStringView text)
{
    // Measured around the text area at the sheet's present size.
    if (QLayout *layout = sheet->layout())
        layout->activate();
    const QSize around = sheet->size() - view->viewport()->size();
    const int margins = 2 * int(std::ceil(view->document()->documentMargin()));
    const QRect room = SheetPlacement::room(sheet->parentWidget());
    const int wrapWidth = qMax(room.width(), sheet->width()) - around.width() - margins;
    return around + QSize(margins, margins) + TextExtent::of(text, view->font(), wrapWidth);
}

QSize SheetGrowth::scrollContentWants(const QWidget *sheet, const QScrollArea *scroll)
{
    const QWidget *content = scroll->widget();
    if (!content)
        return {};
    // What lies around the scroll area is measured at the sheet's present
    // size, its layout brought up to date first.
    if (QLayout *layout = sheet->layout())
        layout->activate();
    const int frame = 2 * scroll->frameWidth();
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    const int aroundWidth = sheet->width() - scroll->width() + frame;
    const int aroundHeight = sheet->height() - scroll->height() + frame;
    const int width = aroundWidth + content->minimumSizeHint().width() + bar;
    const int contentWidth = qMax(content->minimumSizeHint().width(), scroll->width() - frame - bar);
    const int contentHeight =
        content->hasHeightForWidth() ? content->heightForWidth(contentWidth) : content->sizeHint().height();
    return QSize(width, aroundHeight + contentHeight);
}
