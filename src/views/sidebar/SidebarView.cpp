/*
 * Shows the sidebar as a picture of SidebarViewState: clicks and menu commands call the state,
 * change signals call the sync methods, and those bring the header, picker, list, popover, sheets
 * and alerts into line. The sync methods take no arguments and read the present state, so several
 * signals can share one of them. Sheets that follow a field of the state go through
 * SidebarSheetSlot, while the dump sheet and the alerts are opened and closed here by hand. The
 * constructor builds the widgets before it connects their signals, then runs the first syncs
 * itself.
 */
#include "views/sidebar/SidebarView.h"

#include "model/Preferences.h"
#include "viewmodel/AppViewModel.h"
#include "views/common/AlertDialog.h"
#include "look/Appearance.h"
#include "views/common/CommandCenter.h"
#include "views/common/CommandRefusal.h"
#include "views/common/IconFactory.h"
#include "views/common/MenuCommand.h"
#include "views/common/Popover.h"
#include "views/common/SaveFileChooser.h"
#include "views/common/SeparatorLine.h"
#include "views/sidebar/ConnectionHeader.h"
#include "views/sidebar/CopyTableDataSidebarSheet.h"
#include "views/sidebar/CreateDatabaseSheet.h"
#include "views/sidebar/CreateTableButton.h"
#include "views/sidebar/CreateTableSheet.h"
#include "views/sidebar/CrossDatabaseTableSidebarSheet.h"
#include "views/sidebar/DatabasePickerButton.h"
#include "views/sidebar/DatabasePickerList.h"
#include "views/sidebar/DuplicateTableSidebarSheet.h"
#include "views/sidebar/FilterField.h"
#include "views/sidebar/RenameTableSidebarSheet.h"
#include "views/sidebar/SidebarEmptyState.h"
#include "views/sidebar/SidebarDumpProgressSheet.h"
#include "views/sidebar/SidebarItemList.h"
#include "views/sidebar/SidebarItemListModel.h"
#include "views/sidebar/SidebarSheetSlot.h"
#include "views/sidebar/SidebarViewState.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

// The shared preferences are the default; the other constructor lets a caller pass its own.
SidebarView::SidebarView(AppViewModel &vm, QWidget *parent)
    : SidebarView(vm, Preferences::shared(), parent)
{
}

SidebarView::SidebarView(AppViewModel &vm, Preferences &preferences, QWidget *parent)
    : QWidget(parent)
    , m_state(new SidebarViewState(vm, preferences, this))
    , m_header(new ConnectionHeader(this))
{
    setObjectName(QStringLiteral("sidebar"));
    setMinimumWidth(int(SidebarViewState::minimumWidth));
    setMaximumWidth(int(SidebarViewState::maximumWidth));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(buildPickerRow());
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(buildToolRow());
    // The item area must exist before applyBackground runs, because that method also colours the
    // list inside it.
    buildItemArea();
    layout->addWidget(m_itemArea, 1);
    applyBackground();

    QObject::connect(m_state, &SidebarViewState::headerChanged, this, &SidebarView::syncHeader);
    QObject::connect(m_state, &SidebarViewState::visibleDatabasesChanged, this, &SidebarView::syncPicker);
    QObject::connect(m_state, &SidebarViewState::itemListChanged, this, &SidebarView::syncItemList);
    QObject::connect(m_state, &SidebarViewState::showDatabasePickerChanged, this, &SidebarView::syncPopover);
    // The filter field writes to the state and the state writes back, so a search text changed
    // elsewhere also appears in the field.
    QObject::connect(m_state, &SidebarViewState::searchTextChanged, this,
                     [this] { m_filterField->setText(m_state->searchText()); });
    QObject::connect(m_state, &SidebarViewState::selectedSidebarItemIDsChanged, this, &SidebarView::syncHighlight);
    QObject::connect(&vm, &AppViewModel::selectedItemChanged, this, &SidebarView::syncHighlight);
    QObject::connect(m_state, &SidebarViewState::dumpProgressChanged, this, &SidebarView::syncDumpSheet);
    QObject::connect(m_state, &SidebarViewState::dumpOutputNameChanged, this, &SidebarView::syncDumpSheet);
    QObject::connect(m_state, &SidebarViewState::dumpErrorMessageChanged, this, &SidebarView::syncDumpAlert);
    QObject::connect(m_itemList, &SidebarItemList::itemPressed, m_state, &SidebarViewState::handleItemTap);
    QObject::connect(m_itemList, &SidebarItemList::contextMenuRequested, this,
                     [this](const SidebarItem &item, const QPoint &globalPos) {
                         // Run here, so a command's own dialog opens after the menu has gone.
                         if (std::unique_ptr<QMenu> menu = rowContextMenu(item))
                             menu->exec(globalPos);
                     });
    // The state asks for the dump's file through this function. window() is looked up at the time
    // of the call, so the chooser opens over the window that holds the sidebar then.
    m_state->setDumpFileChooser([this](QString proposedName) {
        return chooseSaveFile(window(), QStringLiteral("Save Dump"), std::move(proposedName),
                              QStringLiteral("SQL files (*.sql)"), QStringLiteral("sql"));
    });
    buildSheetSlots();
    observeMenuCommands();
    // The signals report only later changes, so the present state is shown here once by hand. This
    // must come after the building above, since the syncs use the widgets made there.
    syncHeader();
    syncPicker();
    syncItemList();
}

// A QPointer whose alert has already been deleted reads as null, and deleting null does nothing,
// so alerts that were closed earlier need no test.
SidebarView::~SidebarView()
{
    // The confirmations belong to the window; they go with the sidebar that
    // asked (the sheets go with their slots).
    for (AlertDialog *alert : {m_dropDatabaseAlert.data(), m_dropTableAlert.data(), m_truncateTableAlert.data()})
        delete alert;
}

QWidget *SidebarView::buildPickerRow()
{
    auto *row = new QWidget(this);
    row->setFixedHeight(44);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 12, 0);
    m_pickerButton = new DatabasePickerButton(row);
    layout->addWidget(m_pickerButton);
    // The click only sets a flag in the state; the popover opens when the flag's change signal
    // reaches syncPopover.
    QObject::connect(m_pickerButton, &QAbstractButton::clicked, this, [this] { m_state->setShowDatabasePicker(true); });
    return row;
}

QWidget *SidebarView::buildToolRow()
{
    m_toolArea = new QWidget(this);
    m_toolArea->setObjectName(QStringLiteral("toolRow"));
    auto *area = new QVBoxLayout(m_toolArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    auto *row = new QWidget(m_toolArea);
    row->setFixedHeight(44);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(8);
    m_filterField = new FilterField(row);
    m_createTableButton = new CreateTableButton(row);
    layout->addWidget(m_filterField, 1);
    layout->addWidget(m_createTableButton);
    area->addWidget(row);
    // The line sits in m_toolArea rather than in the sidebar's own layout, so syncItemList hides
    // the row and its line together when no database is selected.
    area->addWidget(new SeparatorLine(Qt::Horizontal, m_toolArea));
    QObject::connect(m_filterField, &FilterField::textEdited, m_state, &SidebarViewState::setSearchText);
    QObject::connect(m_createTableButton, &QAbstractButton::clicked, this,
                     [this] { m_state->setShowCreateTableSheet(true); });
    return m_toolArea;
}

// Builds the pages of the item area once: four empty states and the list. The stack shows one of
// them at a time and syncItemList chooses which, so a new page also needs a branch there.
void SidebarView::buildItemArea()
{
    m_itemArea = new QStackedWidget(this);
    m_itemArea->setObjectName(QStringLiteral("itemArea"));
    m_noDatabaseState = new SidebarEmptyState(
        IconFactory::Symbol::cylinderSplit1x2, QStringLiteral("Pick a Database"),
        QStringLiteral("You’re connected. Choose a database above and the tables and views will show up here."),
        m_itemArea);
    m_loadingState = new SidebarEmptyState(QStringLiteral("Loading tables…"), m_itemArea);
    m_emptyListState = new SidebarEmptyState(
        IconFactory::Symbol::shippingbox, QStringLiteral("Nothing Here Yet"),
        QStringLiteral("This database does not have any tables or views to browse yet."), m_itemArea);
    m_unlistedState = new SidebarEmptyState(
        IconFactory::Symbol::exclamationmarkTriangleFill, QStringLiteral("Tables Not Loaded"),
        QStringLiteral("The tables and views of this database could not be loaded. Refresh Current View tries again."),
        m_itemArea);

    m_itemList = new SidebarItemList(m_itemArea);

    for (QWidget *page : {static_cast<QWidget *>(m_noDatabaseState), static_cast<QWidget *>(m_loadingState),
                          static_cast<QWidget *>(m_emptyListState), static_cast<QWidget *>(m_unlistedState),
                          static_cast<QWidget *>(m_itemList)})
        m_itemArea->addWidget(page);
}

DatabasePickerList *SidebarView::pickerList() const
{
    return m_pickerList;
}

Popover *SidebarView::pickerPopover() const
{
    return m_popover;
}

bool SidebarView::showsToolRow() const
{
    // isHidden tells of the row's own flag, whereas isVisible would also be false while the window
    // itself is not on screen.
    return !m_toolArea->isHidden();
}

// The cast gives null when the list is the current page, so null means that no empty state is
// shown.
SidebarEmptyState *SidebarView::shownEmptyState() const
{
    return qobject_cast<SidebarEmptyState *>(m_itemArea->currentWidget());
}

// Width changes reach the state from here, including those made by the surrounding layout. A
// change of height alone passes the same width again.
void SidebarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_state->persistSidebarWidth(width());
}

void SidebarView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_hasBeenShown)
        return;
    // Set before the calls below, so a show event caused by them would not repeat the work. A
    // sidebar that is hidden and shown again skips it too.
    m_hasBeenShown = true;
    m_state->syncFavorites();
    m_state->persistSidebarWidth(width());
}

// The title and badge come from the state, the connection facts from the view model. After
// construction headerChanged is the one signal that leads here, so the state has to emit it for
// changes in the view model's values as well.
void SidebarView::syncHeader()
{
    const AppViewModel &vm = m_state->vm();
    m_header->show(m_state->connectionTitle(), m_state->showsSafeguardBadge(), vm.isConnected(), vm.isConnectionLost(),
                   vm.connectedHost());
}

// The selected name is shown in either case, but without visible databases the button is disabled,
// so a click cannot open an empty list.
void SidebarView::syncPicker()
{
    m_pickerButton->setDatabase(m_state->vm().selectedDatabase());
    m_pickerButton->setEnabled(!m_state->visibleDatabases().isEmpty());
}

// Picks the page by precedence: no selected database, then any name to list, then loading, then a
// database with no entry in tablesForDatabase, and last the empty list. Names come before loading,
// so a reload that still has names keeps the list in view. For example, with no names and
// isLoading false, a database without an entry gives "Tables Not Loaded", and one with an entry
// gives "Nothing Here Yet".
void SidebarView::syncItemList()
{
    const AppViewModel &vm = m_state->vm();
    m_toolArea->setVisible(vm.selectedDatabase().has_value());
    if (!vm.selectedDatabase()) {
        m_itemArea->setCurrentWidget(m_noDatabaseState);
        // The model is emptied as well as hidden, so no row of the former database stays in it.
        m_itemList->itemModel()->setNames(std::nullopt, {}, {});
        return;
    }
    const QStringList tables = m_state->filteredTables();
    const QStringList views = m_state->filteredViews();
    m_itemList->itemModel()->setNames(vm.selectedDatabase(), tables, views);
    // Called after setNames, so the highlight is applied to the new rows and not to the ones just
    // replaced.
    syncHighlight();
    if (!tables.isEmpty() || !views.isEmpty())
        m_itemArea->setCurrentWidget(m_itemList);
    else if (vm.isLoading())
        m_itemArea->setCurrentWidget(m_loadingState);
    else if (!vm.tablesForDatabase().contains(*vm.selectedDatabase()))
        m_itemArea->setCurrentWidget(m_unlistedState);
    else
        m_itemArea->setCurrentWidget(m_emptyListState);
}

// Opens or removes the popover to match the flag in the state. When the popover reports that it
// was closed, the flag is cleared, and its change signal brings control back here to the removal
// branch. A call while the popover is already open changes nothing.
void SidebarView::syncPopover()
{
    if (!m_state->showDatabasePicker()) {
        if (m_popover) {
            m_popover->hide();
            m_popover->deleteLater();
        }
        return;
    }
    if (m_popover)
        return;
    m_pickerList = new DatabasePickerList(*m_state);
    m_popover = new Popover(m_pickerList, this);
    // Clicking outside closes it; the state follows.
    QObject::connect(m_popover, &Popover::closed, this, [this] { m_state->setShowDatabasePicker(false); });
    m_popover->showBelow(m_pickerButton);
}

void SidebarView::applyBackground()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, Appearance::controlBackground(palette()));
    setPalette(p);
    // A child widget does not fill itself with its Window colour unless this is set.
    setAutoFillBackground(true);
    // The list needs its own entry because Qt's item views paint their background with Base, not
    // Window.
    QPalette listPalette = m_itemList->palette();
    listPalette.setColor(QPalette::Base, Appearance::controlBackground(palette()));
    m_itemList->setPalette(listPalette);
}

// Passes both marks together, the id of the current item, or none, and the set of selected ids, so
// a change of either one can call this method.
void SidebarView::syncHighlight()
{
    const std::optional<SidebarItem> &current = m_state->vm().selectedItem();
    m_itemList->itemModel()->setHighlight(current ? std::optional<QString>(current->id()) : std::nullopt,
                                          m_state->selectedSidebarItemIDs());
}

// Builds a fresh menu for each request, because rowMenu decides from the clicked item and the
// selection of that moment. A null result means that no menu is shown. The caller owns the menu
// although it also has a Qt parent; destroying it takes it off that parent, so it is not deleted
// twice.
std::unique_ptr<QMenu> SidebarView::rowContextMenu(const SidebarItem &item)
{
    const SidebarRowMenu decided = m_state->rowMenu(item);
    if (decided.kind == SidebarRowMenu::Kind::none)
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("sidebarRowMenu"));
    if (decided.kind == SidebarRowMenu::Kind::dumpSelectedTables) {
        addRowCommand(menu.get(), SidebarRowCommand::dumpSelectedTables, decided.items);
        return menu;
    }
    addRowCommand(menu.get(), SidebarRowCommand::renameTable, decided.items);
    QMenu *utilities = menu->addMenu(QStringLiteral("Table Utilities"));
    utilities->setObjectName(QStringLiteral("tableUtilitiesMenu"));
    addRowCommand(utilities, SidebarRowCommand::dumpTable, decided.items);
    utilities->addSeparator();
    addRowCommand(utilities, SidebarRowCommand::duplicateTable, decided.items);
    addRowCommand(utilities, SidebarRowCommand::copySchema, decided.items);
    addRowCommand(utilities, SidebarRowCommand::copyData, decided.items);
    utilities->addSeparator();
    addRowCommand(utilities, SidebarRowCommand::duplicateToDatabase, decided.items);
    addRowCommand(utilities, SidebarRowCommand::copySchemaToDatabase, decided.items);
    utilities->addSeparator();
    addRowCommand(utilities, SidebarRowCommand::truncateTable, decided.items);
    addRowCommand(menu.get(), SidebarRowCommand::dropTable, decided.items);
    return menu;
}

// Availability is read once, while the menu is being built, so setRowCommandAvailable must have
// been called beforehand for the command to be enabled.
void SidebarView::addRowCommand(QMenu *menu, SidebarRowCommand command, const QList<SidebarItem> &items)
{
    QAction *action = menu->addAction(sidebarRowCommandTitle(command));
    action->setEnabled(m_availableRowCommands.contains(command));
    // Menus have no destructive role here: a warning-coloured symbol marks it.
    if (sidebarRowCommandIsDestructive(command))
        action->setIcon(IconFactory::icon(IconFactory::Symbol::trash, Appearance::destructive(palette())));
    QPointer<SidebarViewState> state(m_state);
    // The handler keeps its own copies of the command and the items, so it does not depend on the
    // values local to rowContextMenu. With the state as context, the connection ends when the
    // state does.
    QObject::connect(action, &QAction::triggered, m_state, [state, command, items] {
        if (state)
            state->runRowCommand(command, items);
    });
}

// Affects menus built from now on; an action that already exists keeps its enabled flag. Setting
// the same value twice changes nothing, since the commands are kept as a set.
void SidebarView::setRowCommandAvailable(SidebarRowCommand command, bool available)
{
    if (available)
        m_availableRowCommands.insert(command);
    else
        m_availableRowCommands.remove(command);
}

bool SidebarView::isRowCommandAvailable(SidebarRowCommand command) const
{
    return m_availableRowCommands.contains(command);
}

SidebarDumpProgressSheet *SidebarView::dumpProgressSheet() const
{
    return m_dumpSheet;
}

AlertDialog *SidebarView::dumpFailedAlert() const
{
    return m_dumpAlert;
}

// Serves two signals, progress and output name, in the same way: no shown dump removes the sheet,
// the first dump opens it, and further calls only pass new values to the open sheet.
void SidebarView::syncDumpSheet()
{
    const std::optional<SidebarDumpProgress> dump = m_state->shownDump();
    if (!dump) {
        if (SidebarDumpProgressSheet *closing = m_dumpSheet) {
            // The field is cleared before finish, so a call that comes back into this method finds
            // no sheet and cannot finish it twice.
            m_dumpSheet = nullptr;
            closing->finish();
            closing->deleteLater();
        }
        return;
    }
    if (!m_dumpSheet) {
        QPointer<SidebarViewState> state(m_state);
        m_dumpSheet = new SidebarDumpProgressSheet(
            [state] {
                if (state)
                    state->cancelDump();
            },
            window());
        m_dumpSheet->open();
    }
    // Reached for a new sheet as well as an open one, so the first values need no path of their
    // own. open returns at once and does not hold this line back.
    m_dumpSheet->setDump(*dump);
}

// OK clears the message in the state, whose change signal leads back here to the branch that lets
// the alert go. A new message that arrives while the alert is open replaces its text instead of
// opening a second one.
void SidebarView::syncDumpAlert()
{
    const std::optional<QString> &message = m_state->dumpErrorMessage();
    if (!message) {
        if (AlertDialog *closing = m_dumpAlert) {
            m_dumpAlert = nullptr;
            closing->close();
        }
        return;
    }
    if (!m_dumpAlert) {
        auto *alert = new AlertDialog(QStringLiteral("Dump Failed"), window());
        alert->setObjectName(QStringLiteral("dumpFailedAlert"));
        alert->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<SidebarViewState> state(m_state);
        alert->addButton(QStringLiteral("OK"), AlertDialog::Role::cancel, [state] {
            if (state)
                state->setDumpErrorMessage(std::nullopt);
        });
        m_dumpAlert = alert;
        alert->open();
    }
    m_dumpAlert->setMessage(*message);
}

// Gives each sheet field of the state a slot and closes the loop: the field changes, a sync method
// passes an identity to the slot, and when the user closes the sheet the function given here
// clears the field. These functions hold the state by raw pointer. That relies on a slot's
// destructor never running them, as the state is a child of the same view and may be destroyed
// first.
void SidebarView::buildSheetSlots()
{
    SidebarViewState *state = m_state;
    m_createTableSlot = new SidebarSheetSlot([state] { state->setShowCreateTableSheet(false); }, this);
    m_createDatabaseSlot = new SidebarSheetSlot([state] { state->setShowCreateDatabaseSheet(false); }, this);
    m_renameSlot = new SidebarSheetSlot([state] { state->setRenamingTable(std::nullopt); }, this);
    m_tableUtilitySlot = new SidebarSheetSlot([state] { state->setTableUtilitySheet(std::nullopt); }, this);
    QObject::connect(m_state, &SidebarViewState::showCreateTableSheetChanged, this, &SidebarView::syncCreateTableSheet);
    // The create-table sheet belongs to one database, so choosing another while it is open must
    // replace it.
    QObject::connect(&m_state->vm(), &AppViewModel::selectedDatabaseChanged, this, &SidebarView::syncCreateTableSheet);
    QObject::connect(m_state, &SidebarViewState::showCreateDatabaseSheetChanged, this,
                     &SidebarView::syncCreateDatabaseSheet);
    QObject::connect(m_state, &SidebarViewState::renamingTableChanged, this, &SidebarView::syncRenameSheet);
    QObject::connect(m_state, &SidebarViewState::tableUtilitySheetChanged, this, &SidebarView::syncTableUtilitySheet);
    // One method can serve all three signals because it checks all three alerts on each call.
    for (auto changed : {&SidebarViewState::pendingDropDatabaseChanged, &SidebarViewState::pendingDropTableChanged,
                         &SidebarViewState::pendingTruncateTableChanged})
        QObject::connect(m_state, changed, this, &SidebarView::syncConfirmations);
}

void SidebarView::observeMenuCommands()
{
    // Only the sidebar on screen, that of the shown tab, takes a command.
    const auto receive = [this](const QString &command, void (SidebarViewState::*handle)()) {
        // The handler captures the member pointer by value, as the parameters of receive are gone
        // by the time a command arrives.
        CommandCenter::observe(this, command, [this, handle] {
            if (isVisible())
                (m_state->*handle)();
        });
    };
    receive(MenuCommand::sqlVexelCreateTable, &SidebarViewState::handleCreateTableCommand);
    receive(MenuCommand::sqlVexelCreateDatabase, &SidebarViewState::handleCreateDatabaseCommand);
    receive(MenuCommand::sqlVexelDropSelectedDatabase, &SidebarViewState::handleDropDatabaseCommand);
    receive(MenuCommand::sqlVexelDumpSelectedTable, &SidebarViewState::handleDumpTableCommand);
    receive(MenuCommand::sqlVexelTruncateSelectedTable, &SidebarViewState::handleTruncateTableCommand);
}

QDialog *SidebarView::createTableSheet() const
{
    return m_createTableSlot->sheet();
}

QDialog *SidebarView::createDatabaseSheet() const
{
    return m_createDatabaseSlot->sheet();
}

QDialog *SidebarView::renameSheet() const
{
    return m_renameSlot->sheet();
}

QDialog *SidebarView::tableUtilitySheet() const
{
    return m_tableUtilitySlot->sheet();
}

AlertDialog *SidebarView::dropDatabaseConfirmation() const
{
    return m_dropDatabaseAlert;
}

AlertDialog *SidebarView::dropTableConfirmation() const
{
    return m_dropTableAlert;
}

AlertDialog *SidebarView::truncateTableConfirmation() const
{
    return m_truncateTableAlert;
}

// Turns the flag and the selected database into one identity, so the slot notices a change of
// either. With a database called shop it is "database:shop", and without a database it is "none".
// The prefix keeps a database that is itself called none, "database:none", apart from that case.
// With the flag off the identity stays unset and the slot closes the sheet.
void SidebarView::syncCreateTableSheet()
{
    const std::optional<QString> database = m_state->vm().selectedDatabase();
    std::optional<QString> identity;
    if (m_state->showCreateTableSheet())
        identity = database ? QStringLiteral("database:") + *database : QStringLiteral("none");
    // The guarded pointer lives on inside the sheet's create function, and the view model may be
    // gone by the time the user submits.
    QPointer<AppViewModel> vm(&m_state->vm());
    m_createTableSlot->show(identity, [this, vm, database]() -> QDialog * {
        if (!database) {
            // Without a database the sheet has nothing to offer.
            auto *empty = new QDialog(window());
            empty->setObjectName(QStringLiteral("emptyCreateTableSheet"));
            empty->setWindowModality(Qt::WindowModal);
            empty->setFixedSize(CreateTableSheet::plainSize);
            return empty;
        }
        return new CreateTableSheet(
            *vm, *database,
            [vm](QString table, QString column, QString type, bool key, bool increment) {
                return SidebarViewState::createTable(vm, table, column, type, key, increment);
            },
            window());
    });
}

// One fixed identity is enough, as the sheet depends on no selection. A repeated signal therefore
// keeps the open sheet and what was typed into it.
void SidebarView::syncCreateDatabaseSheet()
{
    QPointer<AppViewModel> vm(&m_state->vm());
    const std::optional<QString> identity =
        m_state->showCreateDatabaseSheet() ? std::optional<QString>(QStringLiteral("database")) : std::nullopt;
    m_createDatabaseSlot->show(identity, [this, vm]() -> QDialog * {
        return new CreateDatabaseSheet(
            *vm, [vm](QString name) { return SidebarViewState::createDatabase(vm, name); }, window());
    });
}

// The item's id is the identity, so asking to rename another table replaces the sheet, while the
// same table keeps it. The item is dereferenced inside the make function, which the slot calls
// only when it was given an identity.
void SidebarView::syncRenameSheet()
{
    const std::optional<SidebarItem> item = m_state->renamingTable();
    const QPointer<AppViewModel> vm(&m_state->vm());
    m_renameSlot->show(item ? std::optional<QString>(item->id()) : std::nullopt, [this, vm, item]() -> QDialog * {
        return new RenameTableSidebarSheet(
            item->name,
            [vm, item](QString name) {
                return refusalAfter(vm, [item, name](AppViewModel &model) { return model.renameTable(*item, name); });
            },
            window());
    });
}

// The slot compares ids alone, so a changed utility sheet replaces the one on screen only if its
// id differs.
void SidebarView::syncTableUtilitySheet()
{
    const std::optional<TableUtilitySheet> sheet = m_state->tableUtilitySheet();
    m_tableUtilitySlot->show(sheet ? std::optional<QString>(sheet->id()) : std::nullopt,
                             [this, sheet] { return makeTableUtilitySheet(*sheet); });
}

// Two pairs of kinds share a sheet class and differ by one flag, whether the rows are copied too.
// The texts and the call to the model follow from that flag, so an edit for one kind must keep its
// partner in mind.
QDialog *SidebarView::makeTableUtilitySheet(const TableUtilitySheet &sheet)
{
    using Kind = TableUtilitySheet::Kind;
    // Copied because the sheets keep it in their functions, while the argument is only needed to
    // last for this call.
    const SidebarItem source = sheet.item;
    QPointer<AppViewModel> vm(&m_state->vm());
    switch (sheet.kind) {
    case Kind::duplicate:
    case Kind::copySchema: {
        // With users as the source, duplicating proposes the name users_copy and copying the
        // schema proposes users_schema. The suffix matters because the new table is made beside
        // the source, where its name is already taken.
        const bool includeData = sheet.kind == Kind::duplicate;
        return new DuplicateTableSidebarSheet(
            includeData ? QStringLiteral("Duplicate Table") : QStringLiteral("Copy Schema"),
            includeData ? QStringLiteral("Create a new table with the same schema and data.")
                        : QStringLiteral("Create a new table with the same structure only."),
            includeData ? QStringLiteral("Duplicate") : QStringLiteral("Create Copy"), source.name,
            source.name + (includeData ? QStringLiteral("_copy") : QStringLiteral("_schema")),
            [vm, source, includeData](QString name) {
                return refusalAfter(
                    vm, [source, name, includeData](AppViewModel &model) { return model.duplicateTable(source, name, includeData); });
            },
            window());
    }
    // Unlike the other kinds this one proposes no new name; the sheet gets a list of candidate
    // tables from the state, and the chosen one becomes the target.
    case Kind::copyData:
        return new CopyTableDataSidebarSheet(
            source.name, m_state->copyDataCandidates(source),
            [vm, source](QString target) {
                return refusalAfter(vm, [source, target](AppViewModel &model) { return model.copyTableData(source, target); });
            },
            window());
    case Kind::duplicateToDatabase:
    case Kind::copySchemaToDatabase: {
        // Here the proposed name is the source's own, without a suffix, since two databases can
        // each hold a table called users.
        const bool includeRows = sheet.kind == Kind::duplicateToDatabase;
        return new CrossDatabaseTableSidebarSheet(
            *vm, includeRows ? QStringLiteral("Duplicate to Database") : QStringLiteral("Copy Schema to Database"),
            includeRows ? QStringLiteral("Create a new table in another database with the same schema and data.")
                        : QStringLiteral("Create a new table in another database with the same structure only."),
            includeRows ? QStringLiteral("Duplicate") : QStringLiteral("Create Copy"), source,
            m_state->crossDatabaseCandidates(source), source.name,
            [vm, source, includeRows](QString database, QString name) {
                return SidebarViewState::duplicateTableAcrossDatabases(vm, source, database, name, includeRows);
            },
            window());
    }
    }
    // Only a kind without a case above gets here. The slot uses the returned dialog directly, so
    // each kind needs its own case.
    return nullptr;
}

// Describes the three confirmations as rows of a table and then treats them alike: a row without a
// message closes its alert, and one with a message opens or updates it. If the pending drop is the
// table orders, its row reads "Drop table orders? …"; once the state clears that field, the
// message is none and the alert closes.
void SidebarView::syncConfirmations()
{
    struct Confirmation {
        // Refers to the view's own field, so the loop can set or clear that field even though the
        // rows themselves are const.
        QPointer<AlertDialog> &dialog;
        std::optional<QString> message;
        QString title;
        QString destructive;
        void (SidebarViewState::*confirm)();
        std::function<void()> cancel;
    };
    SidebarViewState *state = m_state;
    const std::optional<QString> &database = m_state->pendingDropDatabase();
    const std::optional<SidebarItem> &dropped = m_state->pendingDropTable();
    const std::optional<SidebarItem> &truncated = m_state->pendingTruncateTable();
    const Confirmation confirmations[] = {
        {m_dropDatabaseAlert,
         database ? std::optional<QString>(QStringLiteral("Drop database ") + *database +
                                           QStringLiteral("? This will permanently remove all tables, views, and data inside it."))
                  : std::nullopt,
         QStringLiteral("Drop this database?"), QStringLiteral("Drop Database"), &SidebarViewState::confirmDropDatabase,
         [state] { state->setPendingDropDatabase(std::nullopt); }},
        {m_dropTableAlert,
         dropped ? std::optional<QString>(QStringLiteral("Drop table ") + dropped->name +
                                          QStringLiteral("? This will permanently remove its structure and data."))
                 : std::nullopt,
         QStringLiteral("Drop this table?"), QStringLiteral("Drop Table"), &SidebarViewState::confirmDropTable,
         [state] { state->setPendingDropTable(std::nullopt); }},
        {m_truncateTableAlert,
         truncated ? std::optional<QString>(QStringLiteral("Truncate table ") + truncated->name +
                                            QStringLiteral("? This will permanently remove all rows but keep the table structure."))
                   : std::nullopt,
         QStringLiteral("Truncate this table?"), QStringLiteral("Truncate Table"), &SidebarViewState::confirmTruncateTable,
         [state] { state->setPendingTruncateTable(std::nullopt); }},
    };
    for (const Confirmation &c : confirmations) {
        if (!c.message) {
            if (AlertDialog *closing = c.dialog) {
                // Cleared first, so a call that comes back into this method during close does not
                // meet the same alert again.
                c.dialog = nullptr;
                closing->close();
            }
            continue;
        }
        // An alert that is already open keeps its title and buttons; only its text is set anew
        // below.
        if (!c.dialog) {
            auto *alert = new AlertDialog(c.title, window());
            alert->setAttribute(Qt::WA_DeleteOnClose);
            QPointer<SidebarViewState> guarded(m_state);
            // The member pointer is copied out of the row, because the array ends with this call
            // and the button outlives it.
            alert->addButton(c.destructive, AlertDialog::Role::destructive, [guarded, confirm = c.confirm] {
                if (guarded)
                    (guarded.data()->*confirm)();
            });
            // The copied cancel function holds the state by raw pointer, so the guard must be
            // tested before it is called.
            alert->addButton(QStringLiteral("Cancel"), AlertDialog::Role::cancel, [guarded, cancel = c.cancel] {
                if (guarded)
                    cancel();
            });
            c.dialog = alert;
            // open does not block, so the message is set straight after it and the loop goes on to
            // the other alerts.
            alert->open();
        }
        c.dialog->setMessage(*c.message);
    }
}
