#pragma once

class AppViewModel;
class CreateStatementSheet;
class QWidget;
class TableOptionsSheet;

// The structure sheets of the view model's selected item, as the Structure
// tab presents them. Each is built from the view model's state when it opens
// and follows what the view model publishes again for that same item (a
// reload after a change made from the sheet), keeping its own state.

// The options of the selected table: Save, a unique create and a unique drop
// each start the view model's command on the table the sheet was opened for;
// Save and the create answer the error it left, the drop returns at once. Opening starts the read of the server's collations and
// engines; the menus follow as they arrive. Null unless a table is selected
// and its details are loaded.
TableOptionsSheet *makeTableOptionsSheet(AppViewModel &vm, QWidget *parent);

// The CREATE statement of the selected table or view. Null unless an item is
// selected and its details are loaded.
CreateStatementSheet *makeCreateStatementSheet(AppViewModel &vm, QWidget *parent);
