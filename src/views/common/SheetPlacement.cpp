#include "views/common/SheetPlacement.h"

#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>

namespace {

// Between the room's edges and a sheet held to it.
constexpr int sheetRoomMargin = 8;

// The main window under the chain of sheets that `parent` is in.
const QWidget *hostWindow(const QWidget *parent)
{
    const QWidget *host = parent ? parent->window() : nullptr;
    while (host && qobject_cast<const QDialog *>(host) && host->parentWidget())
        host = host->parentWidget()->window();
    return host;
}

}

namespace SheetPlacement {

QRect room(const QWidget *parent)
{
    // Only a main window sets the room: a sheet over a bare widget (an
    // embedded view) keeps its designed size.
    const auto *host = qobject_cast<const QMainWindow *>(hostWindow(parent));
    if (!host)
        return {};
    int top = 0;
    if (host->menuWidget() && host->menuWidget()->isVisible())
        top = host->menuWidget()->geometry().bottom() + 1;
    const QRect inside = host->rect().adjusted(sheetRoomMargin, top, -sheetRoomMargin, -sheetRoomMargin);
    return QRect(host->mapToGlobal(inside.topLeft()), inside.size());
}

QSize fitted(const QWidget *parent, QSize designed)
{
    const QRect free = room(parent);
    return free.isEmpty() ? designed : designed.boundedTo(free.size());
}

void place(QWidget *sheet)
{
    const QRect free = room(sheet->parentWidget());
    if (free.isEmpty())
        return;
    sheet->move(free.left() + (free.width() - sheet->width()) / 2, free.top());
}

}
