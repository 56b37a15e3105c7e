#pragma once

class AppViewModel;
class DatabaseObjectsSheet;
class QWidget;

// The objects sheet of the view model's selected database, as the Structure
// tab presents it: the loaders read through the tab's database service and
// pass its errors on; create, replace and drop run the view model's object
// commands, create and replace answering true when the view model holds no
// error message afterwards. Null while no database is selected.
DatabaseObjectsSheet *makeDatabaseObjectsSheet(AppViewModel &vm, QWidget *parent);
