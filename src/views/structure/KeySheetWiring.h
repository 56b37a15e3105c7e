#pragma once

#include "model/IndexInfo.h"
#include "model/SidebarItem.h"

#include <QPointer>

class AppViewModel;
class ForeignKeyManagerSheet;
class IndexManagerSheet;
class QWidget;

// The index and foreign-key managers of the view model's selected table, as
// the Structure tab presents them. Each is built from the view model's state
// when it opens and is given the reloaded lists of that same table while it
// stays open, keeping its own state. Every callback acts on the table the
// sheet was opened for, whatever is selected when it runs.

// Starts the drop of an index (or a unique constraint) and returns at once.
void startIndexDropTask(QPointer<AppViewModel> vm, SidebarItem table, IndexInfo index);

// Null unless a table is selected.
IndexManagerSheet *makeIndexManagerSheet(AppViewModel &vm, QWidget *parent);
ForeignKeyManagerSheet *makeForeignKeyManagerSheet(AppViewModel &vm, QWidget *parent);
