#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Where a sheet goes: inside the main window it belongs to, under the
// window's menu bar, at the top centre of what is left (a sheet of a sheet
// too). A sheet taller or wider than that room is held to it, so its footer
// stays in view and its content scrolls instead.
namespace SheetPlacement {

// The room for sheets of the window that `parent` belongs to, in global
// coordinates: the main window's rectangle under its menu bar, less a
// margin. Empty without a parent or when no main window holds it.
QRect room(const QWidget *parent);

// The designed size held to the room (unchanged without a parent).
QSize fitted(const QWidget *parent, QSize designed);

// Moves the sheet to the top centre of its room.
void place(QWidget *sheet);

}
