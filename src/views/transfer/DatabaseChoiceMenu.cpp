/*
 * Puts the connection's visible databases behind a menu button and reports a pick by signal
 * without adopting it. The owner answers databaseChosen by calling setSelectedDatabase, which
 * updates the face and the name that is ticked next time.
 */
#include "views/transfer/DatabaseChoiceMenu.h"

#include "model/DatabaseListPreferences.h"
#include "model/ListOrders.h"
#include "viewmodel/AppViewModel.h"

#include <QMenu>

DatabaseChoiceMenu::DatabaseChoiceMenu(AppViewModel &vm, Preferences &preferences, QWidget *parent)
    : MenuLabelButton(parent)
    , m_vm(&vm)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("databaseMenu"));
    setLeadingSymbol(IconFactory::Symbol::cylinderSplit1x2);
    setInsets(12, 11);
    setMenuFiller([this](QMenu &menu) { fill(menu); });
    setSelectedDatabase(initialDatabase(vm, preferences));
}

QString DatabaseChoiceMenu::initialDatabase(const AppViewModel &vm, Preferences &preferences)
{
    const QStringList visible =
        DatabaseListPreferences(preferences).visibleDatabaseNames(vm.databases(), vm.selectedDatabase(), {});
    if (vm.selectedDatabase() && visible.contains(*vm.selectedDatabase()))
        return *vm.selectedDatabase();
    if (!visible.isEmpty())
        return visible.first();
    return vm.databases().isEmpty() ? QString() : vm.databases().first();
}

QStringList DatabaseChoiceMenu::choices() const
{
    // The view model is held by QPointer and may be gone before this widget.
    if (!m_vm)
        return {};
    // Passes the menu's own choice, not the tab's, so that the chosen name stays listed.
    QStringList names = DatabaseListPreferences(m_preferences).visibleDatabaseNames(m_vm->databases(), m_selected, {});
    sortStringsCaseInsensitive(names);
    return names;
}

void DatabaseChoiceMenu::setSelectedDatabase(const QString &name)
{
    m_selected = name;
    setLabelText(name.isEmpty() ? QStringLiteral("Select a database") : name);
    setPlaceholder(name.isEmpty());
}

void DatabaseChoiceMenu::fill(QMenu &menu)
{
    for (const QString &name : choices()) {
        QAction *action = menu.addAction(menuText(name));
        action->setCheckable(true);
        action->setChecked(name == m_selected);
        // The name is captured by value, because the loop's reference is gone when the action
        // fires.
        QObject::connect(action, &QAction::triggered, this, [this, name] { emit databaseChosen(name); });
    }
}
