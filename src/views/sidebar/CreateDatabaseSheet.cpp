/*
 * Collects one name and passes it to the create handler, while the view model's loading flag
 * steers both buttons. Typing and loading changes both end in syncButtons, which works out the
 * whole button state afresh, so the order in which they arrive does not matter.
 */
#include "views/sidebar/CreateDatabaseSheet.h"

#include "viewmodel/AppViewModel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CreateDatabaseSheet::CreateDatabaseSheet(AppViewModel &vm, CreateHandler onCreate, QWidget *parent)
    : SidebarSheet(QStringLiteral("New Database"), QStringLiteral("Create a new database on the connected server."),
                   QStringLiteral("Create Database"), plainSize, parent)
    , m_vm(&vm)
    , m_onCreate(std::move(onCreate))
    , m_name(textField(QStringLiteral("new_database")))
{
    setObjectName(QStringLiteral("createDatabaseSheet"));
    m_name->setObjectName(QStringLiteral("databaseNameField"));
    form()->setSpacing(14);
    form()->addLayout(labeled(QStringLiteral("Database Name"), m_name));
    showErrorsOf(vm, errorSize);
    QObject::connect(m_name, &QLineEdit::textChanged, this, &CreateDatabaseSheet::syncButtons);
    QObject::connect(&vm, &AppViewModel::isLoadingChanged, this, &CreateDatabaseSheet::syncButtons);
    syncButtons();
}

bool CreateDatabaseSheet::canSubmit() const
{
    return !m_name->text().trimmed().isEmpty();
}

void CreateDatabaseSheet::syncButtons()
{
    // The view model is held through a QPointer, so once it is destroyed the sheet counts as idle.
    const bool busy = m_vm && m_vm->isLoading();
    cancelButton()->setEnabled(!busy);
    primaryButton()->setText(busy ? QStringLiteral("Creating…") : QStringLiteral("Create Database"));
    primaryButton()->setEnabled(canSubmit() && !busy);
}

void CreateDatabaseSheet::primaryPressed()
{
    // Trims just as canSubmit does, so " shop " goes out as "shop".
    if (m_onCreate)
        closeWhenDone(this, [onCreate = m_onCreate, name = m_name->text().trimmed()] { return onCreate(name); });
}
