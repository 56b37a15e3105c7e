#pragma once

#include "views/sidebar/SidebarSheet.h"

#include <QPointer>

#include <functional>

// Asks for a new database's name. "Create Database" hands the trimmed name
// to onCreate and closes the sheet when it answers true. While the tab is
// busy both buttons are disabled and the primary one reads "Creating…".
class CreateDatabaseSheet : public SidebarSheet {
    Q_OBJECT

public:
    using CreateHandler = std::function<QCoro::Task<bool>(QString name)>;

    static constexpr QSize plainSize{460, 190};
    static constexpr QSize errorSize{460, 270};

    CreateDatabaseSheet(AppViewModel &vm, CreateHandler onCreate, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    bool canSubmit() const;

protected:
    void primaryPressed() override;

private:
    void syncButtons();

    QPointer<AppViewModel> m_vm;
    CreateHandler m_onCreate;
    QLineEdit *m_name;
};
