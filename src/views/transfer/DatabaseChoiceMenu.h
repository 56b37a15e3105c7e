#pragma once

#include "views/common/MenuLabelButton.h"

#include <QPointer>
#include <QStringList>

class AppViewModel;
class Preferences;

// The database menu of the dump and import windows: the connection's
// visible databases (the chosen one always among them) in case-insensitive
// order, the chosen one ticked; its face shows the choice, or "Select a
// database" in the secondary colour when there is none.
class DatabaseChoiceMenu : public MenuLabelButton {
    Q_OBJECT

public:
    DatabaseChoiceMenu(AppViewModel &vm, Preferences &preferences, QWidget *parent = nullptr);

    // The tab's database when the menu shows it, else the first the menu
    // shows, else the first the server listed; empty when there is none.
    static QString initialDatabase(const AppViewModel &vm, Preferences &preferences);

    QStringList choices() const;
    const QString &selectedDatabase() const { return m_selected; }
    void setSelectedDatabase(const QString &name);

signals:
    // The user picked a name from the menu.
    void databaseChosen(const QString &name);

private:
    void fill(QMenu &menu);

    QPointer<AppViewModel> m_vm;
    Preferences &m_preferences;
    QString m_selected;
};
