#pragma once

#include <QPointer>
#include <QWidget>

class AppViewModel;
class ConnectionHeader;
class CreateTableButton;
class DatabasePickerButton;
class DatabasePickerList;
class FilterField;
class Popover;
class Preferences;
class QListView;
class QStackedWidget;
class SidebarEmptyState;
class SidebarItemListModel;
class SidebarViewState;

// The left column of a connected tab: the connection header, the database
// picker, the filter with the create-table button while a database is
// selected, and the selected database's tables and views (or a message in
// their place). It reads and writes the given preferences: the stored
// column width, the favourites and the system-database setting.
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
    QListView *itemList() const { return m_itemList; }
    // The message shown in the list's place; null while the list shows.
    SidebarEmptyState *shownEmptyState() const;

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
    QListView *m_itemList = nullptr;
    SidebarItemListModel *m_itemModel = nullptr;
    QPointer<Popover> m_popover;
    QPointer<DatabasePickerList> m_pickerList;
    bool m_hasBeenShown = false;
};
