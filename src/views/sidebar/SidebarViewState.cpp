/*
 * Holds what the sidebar shows and asks for, and signals when any of it may read differently. View
 * model changes come in through connections made in the constructor; they adjust favourites or
 * selection where needed and go out again as list, picker or header signals. User actions come in
 * through the setters and picker operations, which change a field first and signal afterwards, so
 * a slot reads the new value. Lists and titles are computed from the view model on request, not
 * cached, so a listener has to read them again after a signal.
 */
#include "views/sidebar/SidebarViewState.h"

#include "model/PreferenceValues.h"
#include "model/Preferences.h"
#include "viewmodel/AppViewModel.h"

#include <cmath>

namespace {

// Assigns and announces only a real change.
template <typename T, typename Signal>
void assign(SidebarViewState *state, T &field, T value, Signal changed)
{
    // Stopping on an equal value also ends feedback loops: a widget that writes the value back
    // from its slot causes no second signal.
    if (field == value)
        return;
    field = std::move(value);
    emit(state->*changed)();
}

}

// The two last-seen ids are read in the initialiser list, and currentConnectionID() goes through
// m_vm, so m_vm must stay declared before them in the class. Seeding them here keeps a repeated
// signal for the starting connection or item from counting as a change.
SidebarViewState::SidebarViewState(AppViewModel &vm, Preferences &preferences, QObject *parent)
    : QObject(parent)
    , m_vm(&vm)
    , m_preferences(preferences)
    , m_databaseList(preferences)
    , m_lastConnectionID(currentConnectionID())
    , m_lastSelectedItemID(itemID(vm.selectedItem()))
{
    QObject::connect(&vm, &AppViewModel::currentConnectionConfigChanged, this, &SidebarViewState::followConnection);
    QObject::connect(&vm, &AppViewModel::isConnectedChanged, this, &SidebarViewState::headerChanged);
    QObject::connect(&vm, &AppViewModel::isConnectionLostChanged, this, &SidebarViewState::headerChanged);
    QObject::connect(&vm, &AppViewModel::connectedHostChanged, this, &SidebarViewState::headerChanged);
    QObject::connect(&vm, &AppViewModel::databasesChanged, this, [this] {
        // Favourites come first because the picker list is ordered by them. When they do change,
        // visibleDatabasesChanged goes out twice, so its slots must bear repeats.
        syncFavorites();
        emit visibleDatabasesChanged();
    });
    QObject::connect(&vm, &AppViewModel::selectedDatabaseChanged, this, [this] {
        // The selection is emptied before itemListChanged, so a list rebuilt by that signal finds
        // no ids left from the previous database.
        clearSelectionOnDatabaseChange();
        emit visibleDatabasesChanged();
        emit itemListChanged();
    });
    QObject::connect(&vm, &AppViewModel::selectedItemChanged, this, &SidebarViewState::followSelectedItem);
    QObject::connect(&vm, &AppViewModel::tablesForDatabaseChanged, this, &SidebarViewState::itemListChanged);
    QObject::connect(&vm, &AppViewModel::viewsForDatabaseChanged, this, &SidebarViewState::itemListChanged);
    QObject::connect(&vm, &AppViewModel::isLoadingChanged, this, &SidebarViewState::itemListChanged);
    // Favourites need no branch here: setFavoriteDatabases announces the list itself.
    QObject::connect(&preferences, &Preferences::changed, this, [this](const QString &key) {
        if (key == showSystemDatabasesKey)
            emit visibleDatabasesChanged();
    });
}

double SidebarViewState::sidebarWidth() const
{
    const double stored = PreferenceValues::number(m_preferences, sidebarWidthKey, defaultWidth);
    // The stored number is not clamped on reading: a stored 500 is returned as 500. The range is
    // applied only when a width is written.
    return std::isfinite(stored) ? stored : defaultWidth;
}

void SidebarViewState::persistSidebarWidth(double width)
{
    if (!std::isfinite(width) || width <= 0)
        return;
    // Clamping before comparing avoids repeated writes at the limits. With 240 stored, a measured
    // 240.4 is skipped and 400 stores 340; a second 400 then differs by 0 and writes nothing.
    const double clamped = std::clamp(width, minimumWidth, maximumWidth);
    if (std::abs(clamped - sidebarWidth()) > 0.5)
        m_preferences.setValue(sidebarWidthKey, clamped);
}

void SidebarViewState::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchTextChanged();
    emit itemListChanged();
}

// Only the step from closed to open reloads the lists; showing an open picker again neither loads
// nor signals.
void SidebarViewState::setShowDatabasePicker(bool show)
{
    // The picker offers the databases as they are now: databases come and
    // go from other clients. Not awaited: the list follows when it arrives,
    // and the held one stays when it cannot be read.
    if (show && !m_showDatabasePicker && m_vm)
        m_vm->loadDatabaseObjectListsIfNeeded();
    assign(this, m_showDatabasePicker, show, &SidebarViewState::showDatabasePickerChanged);
}

void SidebarViewState::setShowCreateDatabaseSheet(bool show)
{
    assign(this, m_showCreateDatabaseSheet, show, &SidebarViewState::showCreateDatabaseSheetChanged);
}

void SidebarViewState::setShowCreateTableSheet(bool show)
{
    assign(this, m_showCreateTableSheet, show, &SidebarViewState::showCreateTableSheetChanged);
}

// An equal item is no change and sends no signal, so the field has to go back to none before the
// same table can be asked for again. The other optional request fields behave alike.
void SidebarViewState::setRenamingTable(std::optional<SidebarItem> item)
{
    assign(this, m_renamingTable, std::move(item), &SidebarViewState::renamingTableChanged);
}

void SidebarViewState::setTableUtilitySheet(std::optional<TableUtilitySheet> sheet)
{
    assign(this, m_tableUtilitySheet, std::move(sheet), &SidebarViewState::tableUtilitySheetChanged);
}

void SidebarViewState::setPendingDropTable(std::optional<SidebarItem> item)
{
    assign(this, m_pendingDropTable, std::move(item), &SidebarViewState::pendingDropTableChanged);
}

void SidebarViewState::setPendingTruncateTable(std::optional<SidebarItem> item)
{
    assign(this, m_pendingTruncateTable, std::move(item), &SidebarViewState::pendingTruncateTableChanged);
}

void SidebarViewState::setPendingDropDatabase(std::optional<QString> name)
{
    assign(this, m_pendingDropDatabase, std::move(name), &SidebarViewState::pendingDropDatabaseChanged);
}

void SidebarViewState::setDumpErrorMessage(std::optional<QString> message)
{
    assign(this, m_dumpErrorMessage, std::move(message), &SidebarViewState::dumpErrorMessageChanged);
}

void SidebarViewState::setDumpProgress(std::optional<DatabaseDumpProgress> progress)
{
    // Each report is news to the progress sheet, even with the same figures.
    m_dumpProgress = std::move(progress);
    emit dumpProgressChanged();
}

void SidebarViewState::setDumpOutputName(const QString &name)
{
    assign(this, m_dumpOutputName, name, &SidebarViewState::dumpOutputNameChanged);
}

void SidebarViewState::setSelectedSidebarItemIDs(QSet<QString> ids)
{
    assign(this, m_selectedSidebarItemIDs, std::move(ids), &SidebarViewState::selectedSidebarItemIDsChanged);
}

void SidebarViewState::setSidebarSelectionAnchorID(std::optional<QString> id)
{
    assign(this, m_sidebarSelectionAnchorID, std::move(id), &SidebarViewState::sidebarSelectionAnchorIDChanged);
}

// Looks up the selected database's names; without a selection, or with no entry for it in the
// hash, the result is empty. The filter matches anywhere in a name: "us" keeps both "users" and
// "Status".
QStringList SidebarViewState::filteredObjectNames(const QHash<QString, QStringList> &names) const
{
    const std::optional<QString> &database = m_vm->selectedDatabase();
    if (!database)
        return {};
    const QStringList all = names.value(*database);
    if (m_searchText.isEmpty())
        return all;
    QStringList kept;
    for (const QString &name : all) {
        if (name.contains(m_searchText, Qt::CaseInsensitive))
            kept.append(name);
    }
    return kept;
}

QStringList SidebarViewState::filteredTables() const
{
    return filteredObjectNames(m_vm->tablesForDatabase());
}

QStringList SidebarViewState::filteredViews() const
{
    return filteredObjectNames(m_vm->viewsForDatabase());
}

QStringList SidebarViewState::visibleDatabases() const
{
    return m_databaseList.visibleDatabaseNames(m_vm->databases(), m_vm->selectedDatabase(), m_favoriteDatabases);
}

std::optional<QString> SidebarViewState::currentConnectionID() const
{
    const std::optional<SavedConnection> &config = m_vm->currentConnectionConfig();
    if (!config)
        return std::nullopt;
    // The favourites are stored and looked up under this text, so a change of its format would
    // leave those already stored unfound.
    return config->id.toString(QUuid::WithoutBraces).toUpper();
}

// Counts up to the first name that is not a favourite. With favourites a and c, the list a, c, b
// gives 2, while a, b, c gives 1: a favourite further down is not part of the leading group.
int SidebarViewState::leadingFavoriteCount() const
{
    int count = 0;
    for (const QString &name : visibleDatabases()) {
        if (!m_favoriteDatabases.contains(name))
            break;
        ++count;
    }
    return count;
}

QString SidebarViewState::connectionTitle() const
{
    const std::optional<SavedConnection> &config = m_vm->currentConnectionConfig();
    const QString name = config ? config->name.trimmed() : QString();
    // A name such as "  Prod " shows as "Prod", and one of spaces alone falls through to the host.
    return name.isEmpty() ? m_vm->connectedHost() : name;
}

bool SidebarViewState::showsSafeguardBadge() const
{
    const std::optional<SavedConnection> &config = m_vm->currentConnectionConfig();
    return config && config->productionSafeguardsEnabled && m_vm->isConnected();
}

// Keeps the stored names that the server lists. The store itself is not touched, so a favourite
// missing from the list now returns once the database is listed again, and an empty list merely
// empties the set in memory.
void SidebarViewState::syncFavorites()
{
    const QSet<QString> stored = m_databaseList.favoriteDatabases(currentConnectionID());
    QSet<QString> favorites;
    for (const QString &name : m_vm->databases()) {
        if (stored.contains(name))
            favorites.insert(name);
    }
    setFavoriteDatabases(std::move(favorites));
}

void SidebarViewState::clearSelectionOnDatabaseChange()
{
    setSelectedSidebarItemIDs({});
    // A leftover anchor would name a row of the previous database as the start of the next range
    // selection.
    setSidebarSelectionAnchorID(std::nullopt);
}

// An item already selected keeps a multi-selection whole: with A, B and C selected, opening B only
// moves the anchor to B, while opening D leaves D alone selected. No item leaves both selection
// and anchor as they were.
void SidebarViewState::syncSelectionWithSelectedItem(const std::optional<QString> &itemID)
{
    if (!itemID)
        return;
    if (!m_selectedSidebarItemIDs.contains(*itemID))
        setSelectedSidebarItemIDs({*itemID});
    setSidebarSelectionAnchorID(itemID);
}

void SidebarViewState::toggleFavorite(const QString &name)
{
    // Read before the set changes, since the store call below needs the old answer. Slots run by
    // setFavoriteDatabases act before the store is written, so they should read
    // favoriteDatabases() instead of the preferences.
    const bool wasFavorite = m_favoriteDatabases.contains(name);
    QSet<QString> favorites = m_favoriteDatabases;
    if (wasFavorite)
        favorites.remove(name);
    else
        favorites.insert(name);
    setFavoriteDatabases(std::move(favorites));
    m_databaseList.setFavoriteDatabase(name, !wasFavorite, currentConnectionID());
}

void SidebarViewState::selectDatabaseFromPicker(const QString &name)
{
    setShowDatabasePicker(false);
    // Runs on by itself; whatever it reports is the view model's to show.
    m_vm->selectDatabase(name);
}

void SidebarViewState::requestDropDatabase(const QString &name)
{
    // The pending name is set while the picker is still open, so slots of
    // pendingDropDatabaseChanged run before the picker's closing signal.
    setPendingDropDatabase(name);
    setShowDatabasePicker(false);
}

std::optional<QString> SidebarViewState::itemID(const std::optional<SidebarItem> &item)
{
    if (!item)
        return std::nullopt;
    return item->id();
}

void SidebarViewState::setFavoriteDatabases(QSet<QString> favorites)
{
    if (m_favoriteDatabases == favorites)
        return;
    m_favoriteDatabases = std::move(favorites);
    emit favoriteDatabasesChanged();
    // The order of the picker list and leadingFavoriteCount() both depend on this set.
    emit visibleDatabasesChanged();
}

void SidebarViewState::followConnection()
{
    // Sent before the id check because an edited configuration can keep its id and still change
    // the title or the safeguard badge. Favourites belong to the id, so they are read again only
    // when that differs.
    emit headerChanged();
    const std::optional<QString> id = currentConnectionID();
    if (id == m_lastConnectionID)
        return;
    m_lastConnectionID = id;
    syncFavorites();
}

void SidebarViewState::followSelectedItem()
{
    const std::optional<QString> id = itemID(m_vm->selectedItem());
    if (id == m_lastSelectedItemID)
        return;
    // None is remembered too, so closing an item and opening the same one again counts as a change
    // and selects its row once more.
    m_lastSelectedItemID = id;
    syncSelectionWithSelectedItem(id);
}
