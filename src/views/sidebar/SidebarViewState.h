#pragma once

#include "model/DatabaseDumpProgress.h"
#include "model/DatabaseListPreferences.h"
#include "model/SidebarItem.h"
#include "views/sidebar/TableUtilitySheet.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class AppViewModel;
class Preferences;

// The state of the schema sidebar of one tab and its rules, without widgets:
// the filter, the favourites and the picker list, the pending commands, the
// multi-selection, and the stored column width. Widgets read it and call its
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

    // What the change handlers last saw, so that they run only on changes.
    std::optional<QString> m_lastConnectionID;
    std::optional<QString> m_lastSelectedItemID;
};
