/*
 * Builds the menu bar and keeps its items enabled or disabled to match the application's state.
 * The constructor fills the menus first, because addItem() registers the actions that refresh()
 * walks over. After that, changes in the workspaces, the selected tab's view model or the updater
 * lead to refresh(), which takes a snapshot with stateOf() and asks MenuRules about each
 * registered item. Triggered items either call an object held here or post a named command through
 * CommandCenter.
 */
#include "app/MainMenu.h"

#include "app/AppDelegate.h"
#include "app/AppUpdater.h"
#include "app/SelectedQueryText.h"
#include "app/WorkspaceManager.h"
#include "app/WorkspaceTab.h"
#include "viewmodel/AppViewModel.h"
#include "views/common/CommandCenter.h"
#include "views/common/MenuCommand.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

namespace {

using Item = MenuRules::Item;

// The standard editing commands go to whichever widget has the keyboard focus,
// when it knows them.
void sendToFocusWidget(const char *slot)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    // indexOfMethod() needs the full signature, such as "copy()", while invokeMethod() takes the
    // bare name, "copy". Looking it up first means a focused widget without that method ignores
    // the command quietly, with no runtime warning from Qt.
    const QByteArray signature = QByteArray(slot) + "()";
    if (focus->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(focus, slot);
}

QString supportPage(const QString &page)
{
    return QStringLiteral("https://sqlvexel.tallowmere.com/support/") + page;
}

}

MainMenu::MainMenu(QMenuBar *menuBar, WorkspaceManager &workspaces, AppDelegate &appDelegate, AppUpdater &appUpdater,
                   QObject *parent)
    : QObject(parent)
    , workspaces_(workspaces)
    , appDelegate_(appDelegate)
    , appUpdater_(appUpdater)
{
    buildApplicationMenu(menuBar);
    buildEditMenu(menuBar);
    buildWorkspaceMenu(menuBar);
    buildQueryMenu(menuBar);
    buildTableMenu(menuBar);
    buildDatabaseMenu(menuBar);
    buildHelpMenu(menuBar);

    // A changed tab list or selection can mean a different view model, so the per-tab connections
    // are renewed before the state is read.
    QObject::connect(&workspaces_, &WorkspaceManager::tabsChanged, this, [this] {
        observeSelectedTab();
        refresh();
    });
    QObject::connect(&workspaces_, &WorkspaceManager::selectedTabIDChanged, this, [this] {
        observeSelectedTab();
        refresh();
    });
    // Only the enabled states are recomputed here; the per-tab connections stay as they are.
    QObject::connect(&workspaces_, &WorkspaceManager::tabChanged, this, &MainMenu::refresh);
    QObject::connect(&appUpdater_, &AppUpdater::canCheckForUpdatesChanged, this, &MainMenu::refresh);
    observeSelectedTab();
    refresh();
}

QAction *MainMenu::action(MenuRules::Item item) const
{
    // Gives null for an item that was never registered through addItem().
    return actions_.value(item);
}

MenuRules::State MainMenu::stateOf(const WorkspaceManager &workspaces, bool canCheckForUpdates)
{
    MenuRules::State state;
    // These two flags do not depend on a selected tab, so they are set before the early return.
    // Without a tab, the others keep the defaults of MenuRules::State.
    state.canCloseCurrentConnection = workspaces.canCloseCurrentConnection();
    state.canCheckForUpdates = canCheckForUpdates;
    const WorkspaceTab *tab = workspaces.selectedTab();
    if (!tab)
        return state;
    const AppViewModel &vm = tab->vm();
    state.hasSelectedTab = true;
    state.queryMode = vm.activeTab() == ContentTab::query;
    state.contentMode = vm.activeTab() == ContentTab::content;
    state.isConnected = vm.isConnected();
    state.hasDatabase = vm.selectedDatabase().has_value();
    state.hasItem = vm.selectedItem().has_value();
    // hasItem guards the dereference: with nothing selected, && stops before the empty optional is
    // read. A selected item of another kind leaves hasItem true and this flag false.
    state.itemIsTable = state.hasItem && vm.selectedItem()->kind == SidebarItem::Kind::table;
    state.hasSelectedRow = vm.selectedRowIndex().has_value();
    // A query made only of spaces or line breaks counts as having no text.
    state.queryHasText = !selectedQueryText(vm).trimmed().isEmpty();
    state.isRunningQuery = vm.isRunningQuery();
    return state;
}

void MainMenu::refresh()
{
    // One snapshot serves the whole loop, so the items are judged against the same state.
    const MenuRules::State state = stateOf(workspaces_, appUpdater_.canCheckForUpdates());
    // Disabling an action also switches off its shortcut, so this governs the keyboard too.
    // Actions added straight to a menu, such as About, Quit, Undo or the help pages, are not in
    // actions_ and stay enabled.
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
        it.value()->setEnabled(MenuRules::isEnabled(it.key(), state));
}

void MainMenu::buildApplicationMenu(QMenuBar *menuBar)
{
    QMenu *menu = menuBar->addMenu(QStringLiteral("SQL Vexel"));
    menu->addAction(QStringLiteral("About SQL Vexel"), &appDelegate_, &AppDelegate::showAbout);
    menu->addSeparator();
    addItem(menu, Item::checkForUpdates, QStringLiteral("Check for Updates…"), {},
            [this] { appUpdater_.checkForUpdates(); });
    menu->addSeparator();
    addItem(menu, Item::settings, QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma),
            [this] { appDelegate_.showSettingsWindow(); });
    menu->addSeparator();
    // Quitting asks each window to close in turn, so a window can still refuse in its close event.
    QAction *quit = menu->addAction(QStringLiteral("Quit SQL Vexel"), qApp, &QApplication::closeAllWindows);
    quit->setShortcut(QKeySequence::Quit);
    // The role lets the platform put the item where it belongs; on macOS that is the application
    // menu.
    quit->setMenuRole(QAction::QuitRole);
}

void MainMenu::buildEditMenu(QMenuBar *menuBar)
{
    QMenu *menu = menuBar->addMenu(QStringLiteral("Edit"));
    const struct {
        const char *label;
        QKeySequence::StandardKey key;
        const char *slot;
    } editing[] = {
        {"Undo", QKeySequence::Undo, "undo"},   {"Redo", QKeySequence::Redo, "redo"},
        {nullptr, QKeySequence::UnknownKey, nullptr},
        {"Cut", QKeySequence::Cut, "cut"},      {"Copy", QKeySequence::Copy, "copy"},
        {"Paste", QKeySequence::Paste, "paste"}, {"Select All", QKeySequence::SelectAll, "selectAll"},
    };
    for (const auto &entry : editing) {
        // The entry with a null label stands for a separator and must be handled before the label
        // is converted or the slot captured.
        if (!entry.label) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromLatin1(entry.label));
        action->setShortcut(entry.key);
        // Copies the pointer out of the local array. It points to a string literal, which lives as
        // long as the program, so the lambda stays valid after this method has returned.
        const char *slot = entry.slot;
        QObject::connect(action, &QAction::triggered, this, [slot] { sendToFocusWidget(slot); });
    }
    menu->addSeparator();
    addCommand(menu, Item::find, QStringLiteral("Find…"), QKeySequence(Qt::CTRL | Qt::Key_F),
               MenuCommand::sqlVexelFindInQuery);
    addCommand(menu, Item::replace, QStringLiteral("Replace…"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F),
               MenuCommand::sqlVexelReplaceInQuery);
}

void MainMenu::buildWorkspaceMenu(QMenuBar *menuBar)
{
    QMenu *menu = menuBar->addMenu(QStringLiteral("Workspace"));
    addItem(menu, Item::newConnectionTab, QStringLiteral("New Connection Tab"), QKeySequence(Qt::CTRL | Qt::Key_N),
            [this] { workspaces_.addTab(); });
    addItem(menu, Item::closeCurrentConnection, QStringLiteral("Close Current Connection"),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), [this] {
                // The selection is read when the item is triggered, so it is the tab selected at
                // that moment that closes. The ID is optional, and the test keeps an empty one
                // from being dereferenced.
                if (workspaces_.selectedTabID())
                    workspaces_.closeTab(*workspaces_.selectedTabID());
            });
}

void MainMenu::buildQueryMenu(QMenuBar *menuBar)
{
    QMenu *menu = menuBar->addMenu(QStringLiteral("Query"));
    QAction *run = addCommand(menu, Item::runQuery, QStringLiteral("Run Query"),
                              QKeySequence(Qt::CTRL | Qt::Key_Return), MenuCommand::sqlVexelRunQuery);
    // setShortcuts() replaces the shortcut given above, so Ctrl+Return has to be listed again
    // beside Ctrl+Enter, which is the key on the numeric keypad.
    run->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    addCommand(menu, Item::newQueryTab, QStringLiteral("New Query Tab"), QKeySequence(Qt::CTRL | Qt::Key_T),
               MenuCommand::sqlVexelNewQueryTab);
    menu->addSeparator();
    addCommand(menu, Item::saveQuery, QStringLiteral("Save Query…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
               MenuCommand::sqlVexelSaveQuery);
    addCommand(menu, Item::savedQueries, QStringLiteral("Saved Queries…"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), MenuCommand::sqlVexelShowSavedQueries);
    addCommand(menu, Item::queryHistory, QStringLiteral("Query History…"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H), MenuCommand::sqlVexelShowQueryHistory);
}

void MainMenu::buildTableMenu(QMenuBar *menuBar)
{
    QMenu *menu = menuBar->addMenu(QStringLiteral("Table"));
    // An empty key sequence leaves an item without a shortcut.
    addCommand(menu, Item::newTable, QStringLiteral("New Table…"), {}, MenuCommand::sqlVexelCreateTable);
    menu->addSeparator();
    addCommand(menu, Item::addRow, QStringLiteral("Add Row"), {}, MenuCommand::sqlVexelAddRow);
    addCommand(menu, Item::editSelectedRow, QStringLiteral("Edit Selected Row…"), {},
               MenuCommand::sqlVexelEditSelectedRow);
    addCommand(menu, Item::deleteSelectedRow, QStringLiteral("Delete Selected Row…"), {},
               MenuCommand::sqlVexelDeleteSelectedRow);
    addCommand(menu, Item::filterRows, QStringLiteral("Filter Rows…"), {}, MenuCommand::sqlVexelShowTableFilters);
    menu->addSeparator();
    addCommand(menu, Item::dumpTable, QStringLiteral("Dump Table…"), {}, MenuCommand::sqlVexelDumpSelectedTable);
    addCommand(menu, Item::truncateTable, QStringLiteral("Truncate Table…"), {},
               MenuCommand::sqlVexelTruncateSelectedTable);
}

void MainMenu::buildDatabaseMenu(QMenuBar *menuBar)
{
    QMenu *menu = menuBar->addMenu(QStringLiteral("Database"));
    // Shift sets this apart from Ctrl+N, which opens a connection tab. Qt treats a shortcut shared
    // by two enabled actions as ambiguous and triggers neither, so a new item needs a combination
    // not yet used in these menus.
    addCommand(menu, Item::newDatabase, QStringLiteral("New Database…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
               MenuCommand::sqlVexelCreateDatabase);
    menu->addSeparator();
    addCommand(menu, Item::dumpDatabase, QStringLiteral("Dump Database…"), {}, MenuCommand::sqlVexelDumpDatabase);
    addCommand(menu, Item::importSQL, QStringLiteral("Import SQL…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
               MenuCommand::sqlVexelImportDatabase);
    menu->addSeparator();
    addCommand(menu, Item::refreshCurrentView, QStringLiteral("Refresh Current View"),
               QKeySequence(Qt::CTRL | Qt::Key_R), MenuCommand::sqlVexelRefreshCurrent);
    menu->addSeparator();
    addCommand(menu, Item::dropSelectedDatabase, QStringLiteral("Drop Selected Database…"), {},
               MenuCommand::sqlVexelDropSelectedDatabase);
}

void MainMenu::buildHelpMenu(QMenuBar *menuBar)
{
    QMenu *menu = menuBar->addMenu(QStringLiteral("Help"));
    const std::pair<const char *, const char *> pages[] = {
        {"SQL Vexel Overview", "overview"},
        {"Getting Started", "getting-started"},
        {"Keyboard Shortcuts", "keyboard-shortcuts"},
        {"Report a Problem", "report-a-problem"},
    };
    for (const auto &[label, page] : pages) {
        // The address is put together once, while the menu is built, and copied into the lambda,
        // so a click only has to hand it to the desktop's browser.
        const QUrl address(supportPage(QString::fromLatin1(page)));
        menu->addAction(QString::fromLatin1(label), this, [address] { QDesktopServices::openUrl(address); });
    }
}

// The only way into actions_, and so the way to make refresh() control an item. Use each Item
// value once: inserting it again would replace the stored action and leave the earlier one outside
// refresh().
QAction *MainMenu::addItem(QMenu *menu, MenuRules::Item item, const QString &label, const QKeySequence &shortcut,
                           std::function<void()> action)
{
    QAction *added = menu->addAction(label);
    added->setShortcut(shortcut);
    // The callback is moved into the connection, which keeps it for as long as the action and this
    // object exist. The checked flag that triggered() carries is ignored.
    QObject::connect(added, &QAction::triggered, this, [action = std::move(action)] { action(); });
    actions_.insert(item, added);
    return added;
}

// Adds an item that posts a command name, so the menu needs no pointer to whatever handles it. The
// lambda captures its own copy of the name, because the reference parameter ends with this call.
QAction *MainMenu::addCommand(QMenu *menu, MenuRules::Item item, const QString &label, const QKeySequence &shortcut,
                              const QString &command)
{
    return addItem(menu, item, label, shortcut, [command] { CommandCenter::instance().post(command); });
}

void MainMenu::observeSelectedTab()
{
    // The old connections go first; otherwise each switch would add another set, and tabs no
    // longer selected would keep calling refresh(). If a view model has already been destroyed,
    // disconnecting its connection simply has no effect.
    for (const auto &connection : tabConnections_)
        QObject::disconnect(connection);
    tabConnections_.clear();
    WorkspaceTab *tab = workspaces_.selectedTab();
    if (!tab)
        return;
    AppViewModel *vm = &tab->vm();
    // These signals cover the view model properties that stateOf() reads. If a new flag there
    // depends on another property, add its signal here, or the menu will show an outdated state
    // until something else causes a refresh. The braced list needs elements of one type, so a
    // signal with different parameters must be connected separately.
    for (auto signal : {&AppViewModel::activeTabChanged, &AppViewModel::isConnectedChanged,
                        &AppViewModel::selectedDatabaseChanged, &AppViewModel::selectedItemChanged,
                        &AppViewModel::selectedRowIndexChanged, &AppViewModel::isRunningQueryChanged,
                        &AppViewModel::queryTabsChanged, &AppViewModel::selectedQueryTabIDChanged})
        tabConnections_.append(QObject::connect(vm, signal, this, &MainMenu::refresh));
}
