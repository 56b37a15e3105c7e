#pragma once

#include "model/SidebarItem.h"
#include "views/sidebar/SidebarRowCommand.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class AlertDialog;
class QDialog;
class SidebarSheetSlot;
struct TableUtilitySheet;
class AppViewModel;
class QMenu;
class SidebarDumpProgressSheet;
class SidebarItemList;
class ConnectionHeader;
class CreateTableButton;
class DatabasePickerButton;
class DatabasePickerList;
class FilterField;
class Popover;
class Preferences;
class QStackedWidget;
class SidebarEmptyState;
class SidebarViewState;

// The left column of a connected tab: the connection header, the database
// picker, the filter with the create-table button while a database is
// selected, and the selected database's tables and views (or a message in
// their place). A click on a row selects and opens it, a secondary click
// offers the row's menu, and table dumps run behind a progress sheet. The
// table and database sheets and the drop and truncate confirmations follow
// the state's fields, and the Table and Database menu commands act on the
// sidebar on screen. It
// reads and writes the given preferences: the stored column width, the
// favourites and the system-database setting.
class SidebarView : public QWidget {
    Q_OBJECT

public:
    SidebarView(AppViewModel &vm, QWidget *parent = nullptr);
    SidebarView(AppViewModel &vm, Preferences &preferences, QWidget *parent = nullptr);
    ~SidebarView() override;

    SidebarViewState &state() const { return *m_state; }
    ConnectionHeader *connectionHeader() const { return m_header; }
    DatabasePickerButton *pickerButton() const { return m_pickerButton; }
    // The open picker's list; null while the picker is closed.
    DatabasePickerList *pickerList() const;
    Popover *pickerPopover() const;
    FilterField *filterField() const { return m_filterField; }
    CreateTableButton *createTableButton() const { return m_createTableButton; }
    bool showsToolRow() const;
    SidebarItemList *itemList() const { return m_itemList; }
    // The message shown in the list's place; null while the list shows.
    SidebarEmptyState *shownEmptyState() const;

    // The row's context menu as it would open; null for a view. Commands
    // that are not available show disabled.
    std::unique_ptr<QMenu> rowContextMenu(const SidebarItem &item);
    // Turns a row command on or off in the menus; all start on.
    void setRowCommandAvailable(SidebarRowCommand command, bool available);
    bool isRowCommandAvailable(SidebarRowCommand command) const;
    // The open progress sheet and "Dump Failed" alert; null while closed.
    SidebarDumpProgressSheet *dumpProgressSheet() const;
    AlertDialog *dumpFailedAlert() const;
    // The sheets and confirmations its fields show; null while closed.
    QDialog *createTableSheet() const;
    QDialog *createDatabaseSheet() const;
    QDialog *renameSheet() const;
    QDialog *tableUtilitySheet() const;
    AlertDialog *dropDatabaseConfirmation() const;
    AlertDialog *dropTableConfirmation() const;
    AlertDialog *truncateTableConfirmation() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildPickerRow();
    QWidget *buildToolRow();
    void buildItemArea();
    void syncHeader();
    void syncPicker();
    void syncItemList();
    void syncPopover();
    void syncHighlight();
    void syncDumpSheet();
    void syncDumpAlert();
    void buildSheetSlots();
    void observeMenuCommands();
    void syncCreateTableSheet();
    void syncCreateDatabaseSheet();
    void syncRenameSheet();
    void syncTableUtilitySheet();
    QDialog *makeTableUtilitySheet(const TableUtilitySheet &sheet);
    void syncConfirmations();
    void addRowCommand(QMenu *menu, SidebarRowCommand command, const QList<SidebarItem> &items);
    void applyBackground();

    SidebarViewState *m_state;
    ConnectionHeader *m_header;
    DatabasePickerButton *m_pickerButton = nullptr;
    QWidget *m_toolArea = nullptr;
    FilterField *m_filterField = nullptr;
    CreateTableButton *m_createTableButton = nullptr;
    QStackedWidget *m_itemArea = nullptr;
    SidebarEmptyState *m_noDatabaseState = nullptr;
    SidebarEmptyState *m_loadingState = nullptr;
    SidebarEmptyState *m_emptyListState = nullptr;
    // The list of the chosen database could not be read, and none is held.
    SidebarEmptyState *m_unlistedState = nullptr;
    SidebarItemList *m_itemList = nullptr;
    QPointer<Popover> m_popover;
    QPointer<DatabasePickerList> m_pickerList;
    QPointer<SidebarDumpProgressSheet> m_dumpSheet;
    QPointer<AlertDialog> m_dumpAlert;
    SidebarSheetSlot *m_createTableSlot = nullptr;
    SidebarSheetSlot *m_createDatabaseSlot = nullptr;
    SidebarSheetSlot *m_renameSlot = nullptr;
    SidebarSheetSlot *m_tableUtilitySlot = nullptr;
    QPointer<AlertDialog> m_dropDatabaseAlert;
    QPointer<AlertDialog> m_dropTableAlert;
    QPointer<AlertDialog> m_truncateTableAlert;
    QSet<SidebarRowCommand> m_availableRowCommands{
        SidebarRowCommand::dumpSelectedTables, SidebarRowCommand::renameTable,   SidebarRowCommand::dropTable,
        SidebarRowCommand::dumpTable,          SidebarRowCommand::duplicateTable, SidebarRowCommand::copySchema,
        SidebarRowCommand::copyData,           SidebarRowCommand::duplicateToDatabase,
        SidebarRowCommand::copySchemaToDatabase, SidebarRowCommand::truncateTable};
    bool m_hasBeenShown = false;
};
