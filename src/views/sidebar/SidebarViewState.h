#pragma once

#include "model/DatabaseDumpObject.h"
#include "model/DatabaseDumpProgress.h"
#include "model/DatabaseListPreferences.h"
#include "model/SidebarItem.h"
#include "views/sidebar/SidebarDumpProgress.h"
#include "views/sidebar/SidebarRowCommand.h"
#include "views/sidebar/SidebarRowMenu.h"
#include "views/sidebar/TableUtilitySheet.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

class AppViewModel;
class Preferences;

// The state of the schema sidebar of one tab and its rules, without widgets:
// the filter, the favourites and the picker list, the pending commands, the
// multi-selection with its click rule and row menus, the table dumps, and
// the stored column width. Widgets read it and call its
// operations; it follows the tab's view model, which it does not own.
//
// The handlers that follow the view model run only on changes after the
// state is built, never for the values it starts with; the favourites are
// computed when the view first comes on screen (syncFavorites).
//
// Main thread only.
class SidebarViewState : public QObject {
    Q_OBJECT

public:
    static constexpr double minimumWidth = 220;
    static constexpr double maximumWidth = 340;
    static constexpr double defaultWidth = 240;
    static inline const QString sidebarWidthKey = QStringLiteral("preferences.sidebarWidth");
    static inline const QString showSystemDatabasesKey = QStringLiteral("preferences.showSystemDatabases");

    SidebarViewState(AppViewModel &vm, Preferences &preferences, QObject *parent = nullptr);

    AppViewModel &vm() const { return *m_vm; }

    // The stored column width; absent, of the wrong type or not finite
    // reads as 240.
    double sidebarWidth() const;
    // Stores a measured width clamped to 220...340 when it moved by more than
    // half a pixel; widths that are not positive and finite are ignored.
    void persistSidebarWidth(double width);

    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    const QSet<QString> &favoriteDatabases() const { return m_favoriteDatabases; }
    bool showDatabasePicker() const { return m_showDatabasePicker; }
    void setShowDatabasePicker(bool show);
    bool showCreateDatabaseSheet() const { return m_showCreateDatabaseSheet; }
    void setShowCreateDatabaseSheet(bool show);
    bool showCreateTableSheet() const { return m_showCreateTableSheet; }
    void setShowCreateTableSheet(bool show);
    const std::optional<SidebarItem> &renamingTable() const { return m_renamingTable; }
    void setRenamingTable(std::optional<SidebarItem> item);
    const std::optional<TableUtilitySheet> &tableUtilitySheet() const { return m_tableUtilitySheet; }
    void setTableUtilitySheet(std::optional<TableUtilitySheet> sheet);
    const std::optional<SidebarItem> &pendingDropTable() const { return m_pendingDropTable; }
    void setPendingDropTable(std::optional<SidebarItem> item);
    const std::optional<SidebarItem> &pendingTruncateTable() const { return m_pendingTruncateTable; }
    void setPendingTruncateTable(std::optional<SidebarItem> item);
    const std::optional<QString> &pendingDropDatabase() const { return m_pendingDropDatabase; }
    void setPendingDropDatabase(std::optional<QString> name);
    const std::optional<QString> &dumpErrorMessage() const { return m_dumpErrorMessage; }
    void setDumpErrorMessage(std::optional<QString> message);
    const std::optional<DatabaseDumpProgress> &dumpProgress() const { return m_dumpProgress; }
    void setDumpProgress(std::optional<DatabaseDumpProgress> progress);
    const QString &dumpOutputName() const { return m_dumpOutputName; }
    void setDumpOutputName(const QString &name);
    const QSet<QString> &selectedSidebarItemIDs() const { return m_selectedSidebarItemIDs; }
    void setSelectedSidebarItemIDs(QSet<QString> ids);
    const std::optional<QString> &sidebarSelectionAnchorID() const { return m_sidebarSelectionAnchorID; }
    void setSidebarSelectionAnchorID(std::optional<QString> id);

    // The names of the selected database in `names` that contain the filter
    // text, ignoring letter case, in their order. The text is not trimmed.
    QStringList filteredObjectNames(const QHash<QString, QStringList> &names) const;
    QStringList filteredTables() const;
    QStringList filteredViews() const;
    // The picker's names: favourites first, system databases hidden unless
    // shown, a hidden selected database appended.
    QStringList visibleDatabases() const;
    // The current connection's id as upper-case UUID text; none without one.
    std::optional<QString> currentConnectionID() const;
    // How many names at the head of visibleDatabases() are favourites.
    int leadingFavoriteCount() const;
    // The trimmed connection name, or the user and host when it is blank.
    QString connectionTitle() const;
    bool showsSafeguardBadge() const;

    // The stored favourites of the connection that the server still lists.
    void syncFavorites();
    void clearSelectionOnDatabaseChange();
    void syncSelectionWithSelectedItem(const std::optional<QString> &itemID);

    void toggleFavorite(const QString &name);
    // Closes the picker, then selects the database without waiting.
    void selectDatabaseFromPicker(const QString &name);
    // Leaves the database waiting for its drop confirmation and closes the picker.
    void requestDropDatabase(const QString &name);

    // Item rows and the multi-selection (SidebarViewStateSelection.cpp).
    // Each walks the visible list once, so long lists stay quick.
    //
    // The selected database's filtered tables, then its filtered views.
    QList<SidebarItem> visibleSidebarItems() const;
    // The visible items that are selected, in display order; a selected item
    // the filter hides takes no part.
    QList<SidebarItem> selectedItems() const;
    // What a row command applies to: the selection when it holds the clicked
    // item, else the clicked item alone.
    QList<SidebarItem> contextItems(const SidebarItem &clicked) const;
    // Selects the visible range between the anchor (else the current item,
    // else the item itself) and the item, across both sections; the anchor
    // stays. An anchor that is not visible makes it a plain selection.
    void extendSelection(const SidebarItem &item);
    void toggleSelection(const SidebarItem &item);
    // The click rule: Shift (first) extends, Ctrl toggles and anchors, a
    // plain click selects the row alone. True when the item is to open;
    // in the Query mode nothing changes and nothing opens.
    bool applyItemTap(const SidebarItem &item, Qt::KeyboardModifiers modifiers);
    // applyItemTap, then opens the item in a task nobody awaits; a plain
    // click on the item already open and alone selected does neither.
    void handleItemTap(const SidebarItem &item, Qt::KeyboardModifiers modifiers);
    // The row's menu: none for a view; the dump of the context items when
    // they are two or more tables; else the single-table commands.
    SidebarRowMenu rowMenu(const SidebarItem &clicked) const;
    // Runs a command of a row menu on the items that menu named: the dumps
    // ask for a file and start; every other command only records its table
    // in its own field for the sheet or confirmation that follows.
    void runRowCommand(SidebarRowCommand command, const QList<SidebarItem> &items);

    // Sheets, confirmations and menu commands (SidebarViewStateCommands.cpp).
    // Every operation runs as a task nobody awaits and reports through the
    // view model; nothing here shows an error of its own.
    //
    // The copy-data sheet's targets: the cached tables of the source's
    // database without the source (exact names), in cache order.
    QStringList copyDataCandidates(const SidebarItem &source) const;
    // The cross-database sheets' targets: the picker's databases without the
    // source's own, in the picker's order.
    QStringList crossDatabaseCandidates(const SidebarItem &source) const;
    // The create sheets' callbacks: the operation, then true when it left no
    // error. The view model may go meanwhile (then false).
    static QCoro::Task<bool> createTable(QPointer<AppViewModel> vm, QString tableName, QString columnName,
                                         QString columnType, bool primaryKey, bool autoIncrement);
    static QCoro::Task<bool> createDatabase(QPointer<AppViewModel> vm, QString name);
    static QCoro::Task<bool> duplicateTableAcrossDatabases(QPointer<AppViewModel> vm, SidebarItem source,
                                                           QString targetDatabase, QString targetName,
                                                           bool includeRows);
    // The confirmations' destructive buttons: the operation on the pending
    // value (none: nothing), then the field is cleared.
    void confirmDropDatabase();
    void confirmDropTable();
    void confirmTruncateTable();
    // The menu commands, each behind its guard; a failed guard does nothing.
    void handleCreateTableCommand();
    void handleCreateDatabaseCommand();
    void handleDropDatabaseCommand();
    void handleDumpTableCommand();
    void handleTruncateTableCommand();

    // Table dumps (SidebarViewStateDumps.cpp).
    //
    // Asks for the file to write, given the proposed file name, without a
    // nested event loop; none when the user cancelled.
    using DumpFileChooser = std::function<QCoro::Task<std::optional<QString>>(QString proposedName)>;
    void setDumpFileChooser(DumpFileChooser chooser);
    // The name a save dialog proposes for a dump: a plain file name even for
    // object names with "/" (or NUL), which become "_".
    static QString proposedDumpFileName(const QString &name);
    // One table (or view) through the view model's dump.
    void dumpTable(const SidebarItem &item);
    // The tables of the selected database among items, in one file; views
    // and other databases' items are left out, and none left asks nothing.
    void dumpSelectedTables(const QList<SidebarItem> &items);
    void updateDumpProgress(const DatabaseDumpProgress &progress);
    // Closes the progress; any failure but a cancel becomes dumpErrorMessage.
    void handleDumpFailure(const QString &description);
    // Stops the running dump without waiting.
    void cancelDump();
    // What the progress sheet shows while a dump runs.
    std::optional<SidebarDumpProgress> shownDump() const;

signals:
    void searchTextChanged();
    void favoriteDatabasesChanged();
    void showDatabasePickerChanged();
    void showCreateDatabaseSheetChanged();
    void showCreateTableSheetChanged();
    void renamingTableChanged();
    void tableUtilitySheetChanged();
    void pendingDropTableChanged();
    void pendingTruncateTableChanged();
    void pendingDropDatabaseChanged();
    void dumpErrorMessageChanged();
    void dumpProgressChanged();
    void dumpOutputNameChanged();
    void selectedSidebarItemIDsChanged();
    void sidebarSelectionAnchorIDChanged();
    // The picker list may read differently (names, favourites, selection,
    // the system-database setting).
    void visibleDatabasesChanged();
    // The item list may read differently (database, names, loading, filter).
    void itemListChanged();
    // The header may read differently.
    void headerChanged();

private:
    static std::optional<QString> itemID(const std::optional<SidebarItem> &item);
    void setFavoriteDatabases(QSet<QString> favorites);
    void followConnection();
    void followSelectedItem();
    // Starts showing a dump into path and returns its number.
    quint64 beginDump(const QString &path, const DatabaseDumpProgress &first);
    // Progress of dump `generation`, dropped once that dump has ended or a
    // newer one began, so a late report never reopens the sheet.
    std::function<void(const DatabaseDumpProgress &)> dumpProgressHandler(quint64 generation);
    void finishDump(quint64 generation, const std::exception_ptr &error);
    static QCoro::Task<> chooseThenDumpTable(QPointer<SidebarViewState> self, SidebarItem item);
    static QCoro::Task<> chooseThenDumpTables(QPointer<SidebarViewState> self, QString database,
                                              QList<DatabaseDumpObject> objects);
    static QCoro::Task<> runDumpTask(QPointer<SidebarViewState> self, SidebarItem item, QString path,
                                     quint64 generation);
    static QCoro::Task<> runSelectedTablesDumpTask(QPointer<SidebarViewState> self, QString database,
                                                   QList<DatabaseDumpObject> objects, QString path,
                                                   quint64 generation);

    QPointer<AppViewModel> m_vm;
    Preferences &m_preferences;
    DatabaseListPreferences m_databaseList;

    QString m_searchText;
    QSet<QString> m_favoriteDatabases;
    bool m_showDatabasePicker = false;
    bool m_showCreateDatabaseSheet = false;
    bool m_showCreateTableSheet = false;
    std::optional<SidebarItem> m_renamingTable;
    std::optional<TableUtilitySheet> m_tableUtilitySheet;
    std::optional<SidebarItem> m_pendingDropTable;
    std::optional<SidebarItem> m_pendingTruncateTable;
    std::optional<QString> m_pendingDropDatabase;
    std::optional<QString> m_dumpErrorMessage;
    std::optional<DatabaseDumpProgress> m_dumpProgress;
    QString m_dumpOutputName;
    QSet<QString> m_selectedSidebarItemIDs;
    std::optional<QString> m_sidebarSelectionAnchorID;

    DumpFileChooser m_dumpFileChooser;
    quint64 m_dumpGeneration = 0;

    // What the change handlers last saw, so that they run only on changes.
    std::optional<QString> m_lastConnectionID;
    std::optional<QString> m_lastSelectedItemID;
};
