#pragma once

#include "model/SavedConnection.h"
#include "views/common/SheetFrame.h"

#include <functional>

class QLabel;
class QLineEdit;

// Asks for the password of a connection that keeps none, before it is
// opened: its keychain option is off, so a password typed earlier lasted
// only until the app quit. Connect hands the typed text (empty for an
// account without a password) to onConnect; Cancel sends nothing.
class PasswordPromptSheet : public SheetFrame {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{460, 210};

    PasswordPromptSheet(const SavedConnection &connection, std::function<void(QString)> onConnect,
                        QWidget *parent = nullptr);

    QLineEdit *passwordField() const { return m_password; }
    QLabel *noteLabel() const { return m_note; }

private:
    std::function<void(QString)> m_onConnect;
    QLineEdit *m_password;
    QLabel *m_note;
};
